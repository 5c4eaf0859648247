/*
 * Measures how a locomotive, alone, with wagons or uphill, accelerates, tops out and brakes, and
 * holds the figures against driving targets. Run lays a track and builds the train in its own
 * scene; Measure() uses one Run for a 240 s pull and a second for braking from 60 mph, then prints
 * and returns the numbers. The heavy and uphill limits are multiples of the light locomotive's
 * figures, so a change in its handling moves them too.
 */
#include "RailTestKit.h"
#include "platform/rail/RailCoupler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace rh {
namespace {

using test::kMph;
using test::kStep;

constexpr float kSixtyMph = 60.0f / kMph;
// Infinity marks a speed not reached yet; a train that never gets there still compares as slower
// than one that does.
constexpr float kNever = std::numeric_limits<float>::infinity();

struct Train {
    const char* name;
    int wagons;
    float grade;
};

struct Figures {
    float seconds_to_60 = kNever;
    float speed_at_45s = 0.0f;
    float speed_10s_after_60 = 0.0f;
    float speed_at_240s = 0.0f;
    float brake_distance = 0.0f; // from 60 mph with the wheels' drag at 5, until the game's stop rule holds it
};

// The game's light locomotive (10 000 in all, four driven wheels of radius 0.5 at 1100 each) with its wagons
// coupled behind it, on a straight line of steady grade.
struct Run {
    // Declared before the vehicle, so that the scene already exists when the constructor asks for
    // Rails() and creates objects.
    TestScene scene{1, kStep};
    test::TestVehicle loco;
    test::TestDriver* driver = nullptr;

    explicit Run(const Train& train) {
        const TrackSegmentId line =
            test::Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 15000.0f, train.grade),
                                               {.start = Vector3(0, train.grade, 1), .end = std::nullopt});
        loco = test::MakeVehicle("loco");
        driver = &loco.object->AddComponent<test::TestDriver>();
        loco.vehicle->PlaceOnTrack({line, 100.0f});
        RailVehicle* ahead = loco.vehicle;
        for (int i = 0; i < train.wagons; ++i) {
            test::TestVehicle wagon = test::MakeWagon("wagon" + std::to_string(i), 30000.0f);
            // With three wagons the centres stand at 86, 70 and 54: 14 behind the locomotive for
            // the first, then 16 from wagon to wagon.
            wagon.vehicle->PlaceOnTrack({line, 100.0f - 14.0f - 16.0f * i});
            wagon.object->AddComponent<RailCoupler>(ahead, wagon.vehicle);
            ahead = wagon.vehicle;
        }
        scene.Step();
    }
};

Figures Measure(const Train& train) {
    Figures figures;
    {
        Run run(train);
        run.driver->torque = 1100.0f;
        // 50 steps make one second at kStep = 0.02, so the loop covers 12 000 steps.
        for (int step = 1; step <= 240 * 50; ++step) {
            run.scene.Step();
            const float seconds = static_cast<float>(step) * kStep;
            const float speed = glm::length(run.loco.chassis->velocity());
            if (figures.seconds_to_60 == kNever && speed >= kSixtyMph) {
                figures.seconds_to_60 = seconds;
            }
            if (step == 45 * 50) {
                figures.speed_at_45s = speed;
            }
            // Until 60 mph is reached the bound is infinite and the value just follows the speed;
            // if that happens at 30 s, it freezes at 40 s.
            if (seconds <= figures.seconds_to_60 + 10.0f) {
                figures.speed_10s_after_60 = speed;
            }
            figures.speed_at_240s = speed;
        }
    }
    {
        Run run(train);
        run.loco.vehicle->SetSpeed(kSixtyMph);
        // Zero torque makes TestDriver apply brake_drag and set the chassis velocity to zero below
        // 1 mph, which is what lets the exact comparison with zero succeed.
        run.driver->torque = 0.0f;
        run.driver->brake_drag = 5.0f; // full brake
        const float from = run.loco.vehicle->Location().distance;
        run.scene.RunUntil([&] { return run.loco.chassis->velocity() == Vector3(0.0f); }, 1000 * 50);
        figures.brake_distance = run.loco.vehicle->Location().distance - from;
    }
    std::printf("[ figures  ] %-30s 0-60 mph %5.1f s, at 45 s %4.1f, 10 s past 60 %4.1f, at 240 s %4.1f units/s, "
                "braking from 60 mph %6.0f units\n",
                train.name, figures.seconds_to_60, figures.speed_at_45s, figures.speed_10s_after_60,
                figures.speed_at_240s, figures.brake_distance);
    return figures;
}

TEST(RailHandling, LocomotiveMeetsTheDrivingTargets) {
    const Figures light = Measure({"light locomotive, level", 0, 0.0f});
    const Figures heavy = Measure({"with three 30 t wagons, level", 3, 0.0f});
    const Figures uphill = Measure({"light locomotive, 2 % up", 0, 0.02f});

    // Full traction reaches 60 mph in 20 to 45 s and still gains beyond it.
    EXPECT_GE(light.seconds_to_60, 20.0f);
    EXPECT_LE(light.seconds_to_60, 45.0f);
    EXPECT_GT(light.speed_10s_after_60, kSixtyMph + 2.0f);
    EXPECT_GT(light.speed_at_240s, light.speed_10s_after_60);
    // Full brake from 60 mph stops within 150 to 600 units.
    EXPECT_GE(light.brake_distance, 150.0f);
    EXPECT_LE(light.brake_distance, 600.0f);
    // A heavy set makes everything slower.
    EXPECT_LT(heavy.speed_at_45s, light.speed_at_45s * 0.5f);
    EXPECT_GT(heavy.seconds_to_60, light.seconds_to_60 * 2.0f);
    EXPECT_GT(heavy.brake_distance, light.brake_distance * 2.0f);
    // A 2 % climb clearly lowers the top speed.
    EXPECT_LT(uphill.speed_at_240s, light.speed_at_240s * 0.9f);
    EXPECT_LT(uphill.speed_at_45s, light.speed_at_45s);
}

} // namespace
} // namespace rh
