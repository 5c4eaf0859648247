/*
 * Checks that coupled vehicles move as one train, along the same rails, at a fixed spacing and
 * with shared mass and momentum, and part again once the link is gone. The tests add a RailCoupler
 * to the locomotive and step the scene once, after which the coupling is in force. OnSegment() and
 * WorstBogieGap() compare a vehicle with the track network, by segment and by distance. Speeds
 * count along each vehicle's own forward axis, so coupled vehicles facing opposite ways show
 * opposite signs.
 */
#include "RailTestKit.h"
#include "platform/rail/RailCoupler.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::MakeVehicle;
using test::MakeWagon;
using test::Rails;
using test::TestVehicle;

// Asks for both bogies, so a vehicle standing across the switch is on neither segment.
bool OnSegment(const TestVehicle& made, TrackSegmentId segment) {
    return made.vehicle->BogieLocation(true).segment == segment &&
           made.vehicle->BogieLocation(false).segment == segment;
}

// Compares the bogie points given by the body's transform with those given by the track position,
// and returns the larger gap.
float WorstBogieGap(const TestVehicle& made) {
    const RailVehicle& v = *made.vehicle;
    const Transform& body = made.object->transform();
    const TrackNetwork& network = Rails().Network();
    return std::max(
        glm::length(body.TransformPoint({0, 0, v.front_bogie_offset}) - network.PoseAt(v.BogieLocation(true)).position),
        glm::length(body.TransformPoint({0, 0, -v.rear_bogie_offset}) -
                    network.PoseAt(v.BogieLocation(false)).position));
}

// The wagon runs over the rails the train took: through the curve and onto the branch the leading vehicle chose,
// even when the switch is thrown the other way under the train, pulled or pushed, and back out again.
TEST(RailCoupler, WagonFollowsTheTrainThroughCurveAndSwitch) {
    struct Case {
        const char* name;
        bool pushing; // the locomotive faces away from the junction and pushes the wagon ahead of it
    };
    for (const Case& c : {Case{"pulled", false}, Case{"pushed", true}}) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, test::kStep);
        const test::GuidedJunction j = test::MakeGuidedJunction();
        j.Choose(SwitchBranch::Right);
        const TestVehicle loco = MakeVehicle("loco");
        const TestVehicle wagon = MakeWagon("wagon");
        // The trunk meets the junction at distance 200, so the vehicle at 145 leads. Either way
        // the wagon stands 15 behind the locomotive on the locomotive's own axis, which is why
        // watch() adds 15 to a track distance of -15.
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({j.junction.trunk, c.pushing ? 130.0f : 145.0f}, !c.pushing));
        ASSERT_TRUE(wagon.vehicle->PlaceOnTrack({j.junction.trunk, c.pushing ? 145.0f : 130.0f}, true));
        const RailCoupler& coupler = loco.object->AddComponent<RailCoupler>(loco.vehicle, wagon.vehicle);
        scene.Step();
        ASSERT_TRUE(coupler.IsEngaged());
        EXPECT_NEAR(coupler.CoupledDistance(), 15.0f, 1e-3f) << "coupled where they stood";

        const TestVehicle& first = c.pushing ? wagon : loco;
        const TestVehicle& second = c.pushing ? loco : wagon;
        const float towards_junction = c.pushing ? -12.0f : 12.0f; // along the locomotive's forward axis
        loco.vehicle->SetSpeed(towards_junction);
        float worst_gap = 0.0f;
        float worst_spacing_error = 0.0f;
        auto watch = [&] {
            worst_gap = std::max({worst_gap, WorstBogieGap(loco), WorstBogieGap(wagon)});
            worst_spacing_error =
                std::max(worst_spacing_error, std::abs(loco.vehicle->TrackDistanceTo(*wagon.vehicle) + 15.0f));
        };
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                watch();
                return OnSegment(first, j.junction.right);
            },
            1000));
        // The second vehicle's nearest bogie is then still about 5 units short of the switch: 15
        // between centres, less the bogie offsets of 4 and 6.
        j.Choose(SwitchBranch::Left); // thrown under the train: the rest still follows the leading vehicle
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                watch();
                return OnSegment(second, j.junction.right) && second.object->transform().Position().z > 40.0f;
            },
            1000));
        EXPECT_TRUE(OnSegment(first, j.junction.right));
        // At z = 40 the 150-unit arc to the right has reached x = 5.4; the left branch would give
        // a negative x.
        EXPECT_GT(second.object->transform().Position().x, 3.0f);

        // The switch still points left here, while the train comes back from the right branch.
        loco.vehicle->SetSpeed(-towards_junction);
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                watch();
                return OnSegment(first, j.junction.trunk) && first.object->transform().Position().z < -20.0f;
            },
            1000));
        EXPECT_TRUE(OnSegment(second, j.junction.trunk)) << "a trailing move back onto the trunk";
        // A rigid body spans the chord between its bogies, a hair shorter than the rails between them on a curve.
        EXPECT_LT(worst_gap, 5e-3f);
        EXPECT_LT(worst_spacing_error, 1e-3f);
        EXPECT_NEAR(loco.vehicle->Speed(), wagon.vehicle->Speed() * (c.pushing ? -1.0f : 1.0f), 1e-5f)
            << (c.pushing ? "the pushed wagon stands the other way round" : "both face the same way");
    }
}

TEST(RailCoupler, CouplingAddsTheMassAndKeepsTheMomentum) {
    TestScene scene(1, test::kStep);
    const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 1000.0f));
    const TestVehicle loco = MakeVehicle("loco");
    const TestVehicle wagon = MakeWagon("wagon", 30000.0f);
    ASSERT_TRUE(loco.vehicle->PlaceOnTrack({line, 100.0f}));
    ASSERT_TRUE(wagon.vehicle->PlaceOnTrack({line, 140.0f}, false)); // standing the other way round
    loco.vehicle->SetSpeed(5.0f);
    ASSERT_TRUE(scene.RunUntil(
        [&] { return wagon.object->transform().Position().z - loco.object->transform().Position().z < 13.5f; }, 1000));
    // Resistance slows the locomotive on the way, so the momentum is taken from the speed just
    // before coupling. 10 000 at about 5 units/s, shared by 40 000, leaves about 1.25.
    const float speed_before = loco.vehicle->Speed();
    loco.object->AddComponent<RailCoupler>(loco.vehicle, wagon.vehicle);
    scene.Step();
    ASSERT_TRUE(loco.vehicle->IsCoupledWith(*wagon.vehicle));
    EXPECT_NEAR(loco.vehicle->ConsistMass(), 40000.0f, 1e-2f);
    EXPECT_NEAR(loco.vehicle->Speed(), speed_before * 10000.0f / 40000.0f, 0.01f);
    EXPECT_NEAR(wagon.vehicle->Speed(), -loco.vehicle->Speed(), 1e-6f) << "the wagon faces the other way";

    // Full traction now moves four times the mass (the wheels' spin adds a little).
    auto& driver = loco.object->AddComponent<test::TestDriver>();
    driver.torque = 1100.0f;
    scene.Step(100); // ramped up after 1.4 s
    const float start = loco.vehicle->Speed();
    scene.Step(100);
    const float rolling_resistance = 0.002f * 9.81f * 40000.0f;
    // A pull of 8800 at the rims less 784.8 of resistance, over 40 200, gives about 0.2 units/s
    // squared, or 0.40 units/s in the 2 s of the second run.
    const float expected_gain = (4.0f * 1100.0f / 0.5f - rolling_resistance) / (40000.0f + 200.0f) * 2.0f;
    EXPECT_NEAR(loco.vehicle->Speed() - start, expected_gain, expected_gain * 0.02f);
}

TEST(RailCoupler, UncouplesAtOnceWhenTheCouplerOrTheWagonIsDestroyed) {
    for (const bool destroy_wagon : {false, true}) {
        SCOPED_TRACE(destroy_wagon ? "wagon destroyed" : "coupler destroyed");
        TestScene scene(1, test::kStep);
        const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 2000.0f));
        const TestVehicle loco = MakeVehicle("loco");
        const TestVehicle wagon = MakeWagon("wagon");
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({line, 300.0f}, false));
        // The wagon has not been placed on the track; the given distance of 14 tells the coupler
        // where to put it.
        RailCoupler& coupler = loco.object->AddComponent<RailCoupler>(loco.vehicle, wagon.vehicle, 14.0f);
        scene.Step();
        ASSERT_TRUE(coupler.IsEngaged()) << "a wagon standing far off is put behind the locomotive";
        EXPECT_NEAR(loco.vehicle->TrackDistanceTo(*wagon.vehicle), -14.0f, 1e-4f);
        EXPECT_GT(wagon.object->transform().Position().z, 300.0f);
        EXPECT_GT(glm::dot(wagon.object->transform().Forward(), loco.object->transform().Forward()), 0.999f);

        loco.vehicle->SetSpeed(-10.0f); // backing, pushing the wagon
        scene.Step(10);
        if (destroy_wagon) {
            Destroy(wagon.object);
        } else {
            Destroy(&coupler);
        }
        scene.Step();
        EXPECT_EQ(loco.vehicle->ConsistVehicles().size(), 1u);
        EXPECT_NEAR(loco.vehicle->ConsistMass(), 10000.0f, 1e-2f);
        // With the link gone only the locomotive stops. In the next 50 steps, one second, a free
        // wagon gains nearly 10 units on top of the 14 between them, and the last check asks for 9
        // of those.
        loco.chassis->SetVelocity(Vector3(0.0f)); // the locomotive stops
        scene.Step(50);
        EXPECT_EQ(loco.vehicle->Speed(), 0.0f);
        if (destroy_wagon) {
            EXPECT_EQ(Rails().ConsistCount(), 1u);
            // The coupler sits on the locomotive and outlives the wagon, so it can still be asked
            // here; in the other case it is the destroyed object.
            EXPECT_FALSE(coupler.IsEngaged());
            continue;
        }
        // The wagon rolls on by itself.
        EXPECT_EQ(Rails().ConsistCount(), 2u);
        // Negative because the wagon faces -Z like the locomotive and rolls towards +Z.
        EXPECT_LT(wagon.vehicle->Speed(), -9.8f);
        EXPECT_NEAR(wagon.vehicle->ConsistMass(), 30000.0f, 1e-2f);
        EXPECT_GT(wagon.vehicle->Location().distance - loco.vehicle->Location().distance, 14.0f + 9.0f);
    }
}

} // namespace
} // namespace rh
