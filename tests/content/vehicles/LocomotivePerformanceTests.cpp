/*
 * Runs each locomotive in the vehicle tables at full power and compares the measurements with the
 * showroom figures. FullPowerFromRest samples the speed in the condition it passes to RunFor and
 * returns the time to 60 mph and the last speed. The test gathers those runs first, then checks
 * every showroom entry against its own run and against the other entries.
 */
#include "VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace rh {
namespace {

struct FullPowerRun {
    int id = 0;
    float zero_to_sixty = 0.0f; // seconds
    float top_speed = 0.0f;     // dashboard miles per hour
};

// Full power from rest on the straight until the speed settles.
FullPowerRun FullPowerFromRest(int id) {
    test::VehicleRig rig;
    TrainController& train = rig.SpawnLocomotive(id, 100.0f);
    rig.scene.Step();
    rig.Throttle(train, 1.0f);
    std::optional<float> sixty;
    std::vector<float> history;
    const int frames_per_check = static_cast<int>(5.0f / test::kVehicleStep);
    rig.RunFor(
        [&] {
            history.push_back(train.speed);
            if (!sixty && train.speed >= 60.0f) {
                // Time is the number of samples times the step length, which relies on RunFor
                // evaluating this condition once per step.
                sixty = static_cast<float>(history.size()) * test::kVehicleStep;
            }
            const std::size_t n = history.size();
            // The speed counts as settled when it gained less than 0.02 mph over the last five
            // seconds. The length check must come first, since the unsigned index would otherwise
            // wrap below zero.
            return sixty && n > static_cast<std::size_t>(frames_per_check) &&
                   history[n - 1] - history[n - 1 - static_cast<std::size_t>(frames_per_check)] < 0.02f;
        },
        300.0f);
    EXPECT_TRUE(sixty.has_value()) << "locomotive " << id << " never reached 60 mph";
    // A locomotive that never reaches 60 mph gets a huge time, so it ranks as the slowest.
    return {id, sixty.value_or(1e9f), history.empty() ? 0.0f : history.back()};
}

// The garage's figures are honest: more power accelerates faster, a higher speed figure runs faster, and the speed
// figure is the top speed the locomotive really reaches.
TEST(LocomotivePerformance, GarageFiguresAgreeWithFullPowerRuns) {
    const VehicleTables& tables = *GameVehicleTables();
    std::vector<FullPowerRun> runs;
    for (const LocomotiveData& data : tables.locomotives) {
        runs.push_back(FullPowerFromRest(data.id));
        std::printf("locomotive %2d %-26s 0-60 mph %5.1f s, top %6.1f mph\n", data.id, data.name.c_str(),
                    static_cast<double>(runs.back().zero_to_sixty), static_cast<double>(runs.back().top_speed));
    }
    for (const ShowroomData& a : tables.showroom) {
        // The runs are indexed by vehicle id, so the locomotive table must list ids in order from
        // 0.
        const FullPowerRun& run_a = runs[static_cast<std::size_t>(a.veh_id)];
        EXPECT_NEAR(run_a.top_speed, static_cast<float>(a.speed), 1.5f) << "showroom " << a.index;
        for (const ShowroomData& b : tables.showroom) {
            const FullPowerRun& run_b = runs[static_cast<std::size_t>(b.veh_id)];
            // The two loops visit each pair in both orders, so testing only "greater than" covers
            // every unequal pair once and skips ties.
            if (a.hp > b.hp) {
                EXPECT_LT(run_a.zero_to_sixty, run_b.zero_to_sixty)
                    << "showroom " << a.index << " shows more power than " << b.index;
            }
            if (a.speed > b.speed) {
                EXPECT_GT(run_a.top_speed, run_b.top_speed)
                    << "showroom " << a.index << " shows more speed than " << b.index;
            }
        }
    }
}

} // namespace
} // namespace rh
