/*
 * Runs real physics to check that a locomotive couples to a wagon set, pulls it and brakes it.
 * Each run builds a VehicleRig, spawns a set at 500 and places a locomotive ahead of it, at a
 * distance worked out from the table lengths. The train is then driven through its direction, its
 * power and the rig's slider, and the results are read from the RailVehicle components of
 * locomotive and wagons.
 */
#include "VehicleTestRig.h"
#include "platform/rail/RailVehicle.h"
#include "session/Job.h"
#include "store/Level.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rh {
namespace {

// Indices into the locomotive and wagon set tables; cargo also completes the template name.
struct Pairing {
    int locomotive;
    int cargo;
};

// The locomotive backs onto a set standing behind it: the set's coupler zone couples it at the locomotive's rear
// buffer, and driving off pulls the whole set along at its coupled distances.
TEST(WagonCoupling, LocomotiveBacksOntoASetAndPullsIt) {
    const Pairing cases[] = {{0, 0}, {5, 7}, {12, 13}};
    for (const Pairing& pairing : cases) {
        SCOPED_TRACE(pairing.locomotive);
        test::VehicleRig rig;
        Level::SetFirstTimeTutorial(1);
        // The session needs a current job here, but the job's object stays inactive, like the
        // session's own.
        GameObject& parked = rig.scene.Create("Job");
        parked.SetActive(false);
        rig.session->current_job = &parked.AddComponent<Job>();

        const VehicleTables& tables = rig.Tables();
        const LocomotiveData& data = tables.locomotives[static_cast<std::size_t>(pairing.locomotive)];
        const WagonSetData& set_data = tables.wagon_sets[static_cast<std::size_t>(pairing.cargo)];
        const float first_half =
            tables.wagon_kinds[static_cast<std::size_t>(set_data.wagons.front().kind)].length * 0.5f;
        GameObject& set_root = rig.Spawn("Vehicles/vagoane" + std::to_string(pairing.cargo), 500.0f);
        // Half of each vehicle's length plus a 6 m gap: with a 12 m wagon and a 16 m locomotive
        // the locomotive stands at 500 + 6 + 8 + 6 = 520.
        TrainController& train =
            rig.SpawnLocomotive(pairing.locomotive, 500.0f + first_half + data.length * 0.5f + 6.0f);
        rig.scene.Step(2);

        // Reverse has to be set before the throttle pulls, otherwise the locomotive would drive
        // away from the set.
        train.direction = -1.0f;
        rig.Throttle(train, 0.4f);
        ASSERT_TRUE(rig.RunFor([&] { return train.vagons_attached; }, 60.0f));
        const Vagoane* set = set_root.GetComponent<Vagoane>();
        EXPECT_EQ(train.vagon.Get(), set->vagoane.front().Get());
        RailVehicle* locomotive = train.gameObject().GetComponent<RailVehicle>();
        RailVehicle* first = set->vagoane.front()->gameObject().GetComponent<RailVehicle>();
        RailVehicle* last = set->vagoane.back()->gameObject().GetComponent<RailVehicle>();
        rig.scene.Step();
        ASSERT_TRUE(locomotive->IsCoupledWith(*last));
        const float coupled = std::abs(locomotive->TrackDistanceTo(*first));
        // Takes both half lengths off the distance between origins, which leaves the gap between
        // the buffers: 14.5 - 6 - 8 = 0.5 m. A negative result means that they overlap.
        const float buffers = coupled - first_half - data.length * 0.5f;
        EXPECT_GT(buffers, -0.3f) << "the buffers do not run into each other";
        EXPECT_LT(buffers, 1.8f) << "coupled close to the rear buffer";

        const float last_start = last->transform().Position().z;
        train.direction = 1.0f;
        rig.Throttle(train, 1.0f);
        // The predicate never holds, so this simply drives for the full 40 s, or 2,000 steps of
        // 0.02 s.
        rig.RunFor([] { return false; }, 40.0f);
        EXPECT_GT(last->transform().Position().z - last_start, 40.0f) << "the whole set was pulled";
        EXPECT_NEAR(std::abs(locomotive->TrackDistanceTo(*first)), coupled, 0.05f);
        EXPECT_NEAR(first->Speed(), locomotive->Speed(), 1e-3f);
    }
}

// The slider pulled below neutral with wagons is the full brake: the weakest locomotive with the heaviest set,
// at the 30 mph of a station approach, stands within the approach.
TEST(WagonCoupling, FullBrakeStopsTheHeaviestTrainWithinAStationApproach) {
    test::VehicleRig rig;
    Level::SetFirstTimeTutorial(1);
    const VehicleTables& tables = rig.Tables();
    const float first_half =
        tables.wagon_kinds[static_cast<std::size_t>(tables.wagon_sets[7].wagons.front().kind)].length * 0.5f;
    GameObject& set_root = rig.Spawn("Vehicles/vagoane7", 500.0f);
    // A gap of only 0.4 m puts the locomotive inside the coupler zone from the start, so it
    // couples without being driven.
    TrainController& train = rig.SpawnLocomotive(0, 500.0f + first_half + tables.locomotives[0].length * 0.5f + 0.4f);
    rig.scene.Step(2);
    ASSERT_TRUE(train.vagons_attached) << "stood inside the coupler zone";
    rig.Throttle(train, 1.0f);
    ASSERT_TRUE(rig.RunFor([&] { return train.speed >= 30.0f; }, 200.0f));
    const float braking_from = train.transform().Position().z;
    // Braking is set by hand, because Throttle would turn a slider at 0 into a power of 0 and not
    // into the negative power wanted here.
    rig.power_slider->SetValue(0.0f);
    train.power = -1.0f;
    EXPECT_TRUE(rig.RunFor([&] { return train.speed < 0.5f; }, 30.0f)) << "stopped within 30 s";
    // From 30 mph, about 13.4 m/s, stopping within 150 m takes a mean deceleration of at least 0.6
    // m/s².
    EXPECT_LT(train.transform().Position().z - braking_from, 150.0f);
    EXPECT_TRUE(
        set_root.GetComponent<Vagoane>()->vagoane.back()->gameObject().GetComponent<RailVehicle>()->IsOnTrack());
}

} // namespace
} // namespace rh
