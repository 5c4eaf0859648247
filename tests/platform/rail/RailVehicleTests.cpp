/*
 * Runs rail vehicles headless over small tracks built for the purpose and checks where they end
 * up, how fast they go and how their bodies sit on the rails. Each test creates its TestScene
 * first, because Rails() is looked up through Engine::Current(), then adds track and puts vehicles
 * on it by segment and distance, or leaves that to a step. Speeds are signed along the vehicle's
 * own forward axis, not along the segment. A step lasts 0.02, so expected travel is speed times
 * steps times 0.02, with tolerances that leave room for resistance.
 */
#include "RailTestKit.h"
#include "platform/core/Log.h"
#include "platform/rail/RailCoupler.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::MakeVehicle;
using test::MakeWagon;
using test::Rails;
using test::TestVehicle;

// Where the vehicle's body puts its bogie pivots, and where the rails under them are.
float BogieGap(const TestVehicle& made, bool front) {
    const RailVehicle& vehicle = *made.vehicle;
    // The rear offset is stored as a positive length, so it is negated to land behind the body's
    // origin.
    const float offset = front ? vehicle.front_bogie_offset : -vehicle.rear_bogie_offset;
    const Vector3 on_body = made.object->transform().TransformPoint({0, 0, offset});
    return glm::length(on_body - Rails().Network().PoseAt(vehicle.BogieLocation(front)).position);
}

TEST(RailVehicle, UnplacedVehicleTakesTheNearestTrackFacingItsOwnWay) {
    TestScene scene(1, test::kStep);
    const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 300.0f));
    const TestVehicle near = MakeVehicle("near");
    // Yaw 170 points almost along -z while the segment runs towards +z, so the vehicle has to be
    // seated against the direction in which distance grows.
    near.object->transform().SetPositionAndRotation({3, 1, 120}, Transform::EulerToQuaternion({0, 170, 0}));
    const TestVehicle far = MakeVehicle("far");
    far.object->transform().SetPosition({500, 0, 120});
    LogCapture log;
    scene.Step();
    ASSERT_TRUE(near.vehicle->IsOnTrack());
    EXPECT_EQ(near.vehicle->Location().segment, line);
    // The segment starts at z = 0 and runs along +z, so distance equals z; the sideways offset of
    // 3 and the height of 1 must not shift it.
    EXPECT_NEAR(near.vehicle->Location().distance, 120.0f, 1e-3f);
    EXPECT_LT(glm::length(near.object->transform().Forward() - Vector3(0, 0, -1)), 1e-4f) << "turned onto the rails";
    near.vehicle->SetSpeed(5.0f); // forwards, which is towards -z here
    scene.Step(50);
    // 50 steps at speed 5 cover 5 * 50 * 0.02 = 5 units, from 120 down to 115. One step is 0.1
    // units, so the tolerance allows a single step of drift and a little resistance.
    EXPECT_NEAR(near.object->transform().Position().z, 115.0f, 0.15f); // frames and fixed steps drift by one
    EXPECT_FALSE(far.vehicle->IsOnTrack());
    EXPECT_EQ(log.Count("far found no track"), 1) << "logged once, not every step";
    EXPECT_EQ(far.object->transform().Position(), Vector3(500, 0, 120));
}

TEST(RailVehicle, GuidesSendTheTrainOntoTheirBranch) {
    for (const SwitchBranch branch : {SwitchBranch::Left, SwitchBranch::Right}) {
        SCOPED_TRACE(branch == SwitchBranch::Left ? "left" : "right");
        TestScene scene(1, test::kStep);
        const test::GuidedJunction j = test::MakeGuidedJunction();
        // Choosing the other branch first makes the wanted setting a real change, so the test
        // cannot pass just because the switch happened to start that way.
        j.Choose(branch == SwitchBranch::Left ? SwitchBranch::Right : SwitchBranch::Left);
        j.Choose(branch);
        const TestVehicle loco = MakeVehicle("loco");
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({j.junction.trunk, 150.0f}));
        loco.vehicle->SetSpeed(15.0f);
        float worst_gap = 0.0f;
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                // Gathered inside the predicate so that the gap is sampled on the way through the
                // switch and the curve, not only at the end.
                worst_gap = std::max({worst_gap, BogieGap(loco, true), BogieGap(loco, false)});
                // The branch's arc ends at z = 150 * sin 30 = 75 and its straight part at about z
                // = 205, so at 180 both bogies, 4 units either side of the middle, are well past
                // the switch and still on the rails.
                return loco.object->transform().Position().z > 180.0f;
            },
            2000));
        const TrackSegmentId expected = branch == SwitchBranch::Left ? j.junction.left : j.junction.right;
        EXPECT_EQ(loco.vehicle->BogieLocation(true).segment, expected);
        EXPECT_EQ(loco.vehicle->BogieLocation(false).segment, expected);
        // The sign folds both sides into one check. At z = 180 the branch lies about 81 units to
        // the side, so 40 tells the branches apart with a wide margin.
        EXPECT_GT(loco.object->transform().Position().x * (branch == SwitchBranch::Left ? -1.0f : 1.0f), 40.0f);
        EXPECT_LT(worst_gap, 1e-3f) << "the body rests on its bogies all the way";
    }
}

TEST(RailVehicle, TrailingMovePassesWhateverTheSwitchSetting) {
    struct Case {
        const char* name;
        bool from_left;
        SwitchBranch set_to;
    };
    for (const Case& c : {Case{"from the left, set right", true, SwitchBranch::Right},
                          Case{"from the right, set left", false, SwitchBranch::Left}}) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, test::kStep);
        const test::GuidedJunction j = test::MakeGuidedJunction();
        j.Choose(c.set_to);
        const TestVehicle loco = MakeVehicle("loco");
        // On the branch, facing the switch.
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({c.from_left ? j.junction.left : j.junction.right, 60.0f}, false));
        // Placed facing against the segment, the loco moves towards the switch with a positive
        // speed.
        loco.vehicle->SetSpeed(15.0f);
        // At z = -60 the rear bogie, 4 units behind, is near -56 and has also cleared the switch
        // at the origin. The rear one is therefore the bogie to check for the trunk.
        ASSERT_TRUE(scene.RunUntil([&] { return loco.object->transform().Position().z < -60.0f; }, 2000));
        EXPECT_EQ(loco.vehicle->BogieLocation(false).segment, j.junction.trunk);
        EXPECT_NEAR(loco.object->transform().Position().x, 0.0f, 1e-3f);
        EXPECT_EQ(Rails().Network().SwitchState(j.junction.node), c.set_to) << "passing does not move the switch";
    }
}

TEST(RailVehicle, BodiesFollowTheTrackPoseAndReportTheirMotion) {
    TestScene scene(1, test::kStep);
    // A 2 % climb round a 200-unit curve.
    std::vector<Vector3> points = test::ArcPoints({0, 0, 0}, 0.0f, 200.0f, 60.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The arc's points are evenly spaced, so height linear in the index is linear in the run.
        // The arc is about 209.4 long and ends about 4.19 up.
        points[i].y = 0.02f * 200.0f * (60.0f * Mathf::kDeg2Rad) * static_cast<float>(i) / (points.size() - 1.0f);
    }
    const TrackSegmentId climb = Rails().Network().AddSegment(points);
    const TestVehicle loco = MakeVehicle("loco");
    ASSERT_TRUE(loco.vehicle->PlaceOnTrack({climb, 20.0f}));
    loco.vehicle->SetSpeed(10.0f);
    // Seats are recorded before any step. The wheels are direct children of the vehicle, so their
    // local positions compare directly with the body-space points taken in the loop.
    std::vector<Vector3> wheel_seats;
    for (const RigidBody* wheel : loco.wheels) {
        wheel_seats.push_back(wheel->transform().LocalPosition());
    }
    for (int step = 0; step < 400; ++step) {
        scene.Step();
        SCOPED_TRACE(step);
        const Transform& body = loco.object->transform();
        ASSERT_LT(BogieGap(loco, true), 1e-3f);
        ASSERT_LT(BogieGap(loco, false), 1e-3f);
        ASSERT_NEAR(body.Forward().y, 0.02f, 1e-3f) << "pitched with the grade";
        // A 2 % pitch alone tips the up vector by about 0.02, so the bound of 0.03 leaves little
        // room for roll on top.
        ASSERT_LT(glm::length(body.Up() - Vector3(0, 1, 0)), 0.03f) << "no roll";
        const float speed = loco.vehicle->Speed();
        ASSERT_LT(glm::length(loco.chassis->velocity() - body.Forward() * speed), 1e-4f);
        ASSERT_TRUE(loco.chassis->isKinematic);
        for (std::size_t i = 0; i < loco.wheels.size(); ++i) {
            const RigidBody* wheel = loco.wheels[i];
            ASSERT_TRUE(wheel->isKinematic);
            // Rolling without slip about its own axle.
            const Vector3 axle = wheel->transform().Right();
            // The 0.5 is the default wheel radius of VehicleBuild: at speed 10 a wheel turns at 20
            // radians per second. The sign matters too, as forward motion must be a positive turn
            // about the wheel's right axis.
            ASSERT_NEAR(glm::dot(wheel->angularVelocity(), axle), speed / 0.5f, 1e-3f);
            ASSERT_LT(glm::length(wheel->velocity() - loco.chassis->velocity()), 1e-4f);
            ASSERT_LT(glm::length(body.InverseTransformPoint(wheel->transform().Position()) - wheel_seats[i]), 1e-4f)
                << "wheels stay where they sit on the vehicle";
        }
    }
    // 400 steps at an undiminished speed of 10 would cover 80 units, from 20 to 100, so this
    // allows the losses at most 10 units.
    EXPECT_GT(loco.vehicle->Location().distance, 90.0f);
    EXPECT_LT(loco.vehicle->Speed(), 10.0f) << "the climb and the resistances slow it";
}

TEST(RailVehicle, BufferStopsStopTheTrainInEitherDirection) {
    struct Case {
        const char* name;
        float speed;
        bool pushing_a_wagon;
    };
    for (const Case& c : {Case{"forwards", 12.0f, false}, Case{"backwards", -12.0f, false},
                          Case{"pushing a wagon backwards", -12.0f, true}}) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, test::kStep);
        const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 150.0f));
        const TestVehicle loco = MakeVehicle("loco");
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({line, 90.0f}));
        TestVehicle wagon;
        if (c.pushing_a_wagon) {
            wagon = test::MakeWagon("wagon");
            // The loco is placed by hand and the wagon is not; the step that follows has to leave
            // the two coupled before any speed is set.
            loco.object->AddComponent<RailCoupler>(loco.vehicle, wagon.vehicle, 14.0f);
            scene.Step();
            ASSERT_TRUE(loco.vehicle->IsCoupledWith(*wagon.vehicle));
        }
        loco.vehicle->SetSpeed(c.speed);
        // At speed 12 this is time for 144 units, while the ends of the line are 60 ahead and 90
        // behind, so the train arrives with steps to spare and must then stay put.
        scene.Step(600);
        EXPECT_EQ(loco.vehicle->Speed(), 0.0f);
        EXPECT_TRUE(loco.vehicle->AgainstBufferStop());
        // The end of the train stands at the end of the rails, not past it.
        const TestVehicle& end_vehicle = c.pushing_a_wagon ? wagon : loco;
        const RailVehicle& v = *end_vehicle.vehicle;
        // The vehicle's leading end in the direction of travel: bogie pivot plus overhang,
        // negative when moving backwards. With a wagon it is the wagon's rear that meets the stop
        // at z = 0.
        const float reach =
            c.speed > 0 ? v.front_bogie_offset + v.end_overhang : -(v.rear_bogie_offset + v.end_overhang);
        const float end_z = end_vehicle.object->transform().TransformPoint({0, 0, reach}).z;
        const float buffer_z = c.speed > 0 ? 150.0f : 0.0f;
        EXPECT_NEAR(end_z, buffer_z, 1e-3f);
        // It can drive away from the buffer again.
        loco.vehicle->SetSpeed(-c.speed);
        scene.Step(10);
        EXPECT_FALSE(loco.vehicle->AgainstBufferStop());
        // Ten steps at speed 12 cover up to 2.4 units, so more than 1 shows that it really moved
        // off.
        EXPECT_GT(std::abs(end_vehicle.object->transform().TransformPoint({0, 0, reach}).z - buffer_z), 1.0f);
    }
}

TEST(RailVehicle, GameCodeStopsItDeadByFreezingOrZeroingTheChassis) {
    struct Case {
        const char* name;
        bool freeze;
    };
    for (const Case& c : {Case{"freeze position", true}, Case{"zero velocity", false}}) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, test::kStep);
        const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 2000.0f));
        const TestVehicle loco = MakeVehicle("loco");
        auto& driver = loco.object->AddComponent<test::TestDriver>();
        ASSERT_TRUE(loco.vehicle->PlaceOnTrack({line, 100.0f}));
        // This is 45 mph on the dashboard scale, far above the 1 mph below which TestDriver zeroes
        // the velocity itself, so the stop has to come from the freeze or from the SetVelocity
        // call below.
        loco.vehicle->SetSpeed(20.0f);
        driver.torque = c.freeze ? 1100.0f : 0.0f; // a held train stands even under full traction
        scene.Step(5);
        if (c.freeze) {
            loco.chassis->constraints = RigidbodyConstraints::FreezeAll;
        } else {
            loco.chassis->SetVelocity(Vector3(0.0f));
        }
        // One step lets the stop take effect; the resting place is read only after it, and the
        // next 50 steps must not move the train from there.
        scene.Step();
        const Vector3 stopped_at = loco.object->transform().Position();
        scene.Step(50);
        EXPECT_EQ(loco.vehicle->Speed(), 0.0f);
        EXPECT_EQ(loco.chassis->velocity(), Vector3(0.0f));
        EXPECT_LT(glm::length(loco.object->transform().Position() - stopped_at), 1e-5f);
        if (c.freeze) {
            // Released, it starts again from rest.
            loco.chassis->constraints = RigidbodyConstraints::FreezePositionY;
            scene.Step();
            EXPECT_GT(loco.vehicle->Speed(), 0.0f);
            // Full torque gives 4 * 1100 / 0.5 = 8800 of force on a mass of 10 000, about 0.018 of
            // speed in one step. A result above 0.1 would mean that the old speed, or traction
            // stored up during the hold, had come back.
            EXPECT_LT(loco.vehicle->Speed(), 0.1f);
        }
    }
}

// Wagons left standing on a grade wait there for their locomotive; coupled to it, they roll with it, downhill too.
TEST(RailVehicle, HandBrakeHoldsStandingWagonsUntilALocomotiveIsCoupled) {
    TestScene scene(1, test::kStep);
    const float grade = 0.02f; // steeper than any line of the world
    const TrackSegmentId line = Rails().Network().AddSegment(test::StraightPoints({0, 0, 0}, 0.0f, 1000.0f, grade),
                                                             {.start = Vector3(0, grade, 1), .end = std::nullopt});
    const TestVehicle braked = MakeWagon("braked");
    const TestVehicle free = MakeWagon("free");
    braked.vehicle->hand_brake = true;
    ASSERT_TRUE(braked.vehicle->PlaceOnTrack({line, 500.0f}));
    // The line rises towards +z, so the free wagon starts downhill of the braked one and rolls
    // away from it instead of into it.
    ASSERT_TRUE(free.vehicle->PlaceOnTrack({line, 300.0f}));
    const Vector3 braked_at = braked.object->transform().Position();
    scene.Step(200);
    EXPECT_EQ(braked.vehicle->Speed(), 0.0f);
    EXPECT_LT(glm::length(braked.object->transform().Position() - braked_at), 1e-4f);
    // Under a gravity of 9.81, a 2 % grade gives at most about 0.78 in these 4 seconds. The speed
    // is negative because the wagon faces uphill and rolls backwards.
    EXPECT_LT(free.vehicle->Speed(), -0.5f) << "an unbraked wagon rolls down";

    const TestVehicle loco = MakeVehicle("loco");
    // The loco stands 15 units downhill of the braked wagon and has no TestDriver, so only the
    // grade can set the coupled train moving.
    ASSERT_TRUE(loco.vehicle->PlaceOnTrack({line, 485.0f}));
    loco.object->AddComponent<RailCoupler>(loco.vehicle, braked.vehicle);
    scene.Step(100);
    // hand_brake is still true here; having the loco coupled is what lets the wagon roll. Two
    // seconds of the grade give at most about 0.39, so 0.2 leaves room for resistance.
    EXPECT_LT(braked.vehicle->Speed(), -0.2f) << "the coupled train runs free downhill";
    EXPECT_TRUE(braked.vehicle->IsCoupledWith(*loco.vehicle));
}

} // namespace
} // namespace rh
