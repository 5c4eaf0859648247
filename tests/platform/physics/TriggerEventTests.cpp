#include "PhysicsTestKit.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rh::physics_test {
namespace {

using Log = std::vector<std::string>;

TEST(TriggerEvents, FallingBodyEntersThenExitsAZoneOnBothSides) {
    TestScene scene;
    // The zone spans y from 4.5 to 5.5. With a radius of 0.25 the ball enters once its centre is
    // below 5.75 and has left once it is below 4.25, well before the run stops at 3.
    GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 5, 0), Vector3(4, 1, 4), true);
    auto& zone_log = zone.AddComponent<EventRecorder>();
    GameObject& ball = MakeBall(scene, "Ball", Vector3(0, 8, 0), 0.25f);
    AddBody(ball);
    auto& ball_log = ball.AddComponent<EventRecorder>();

    ASSERT_TRUE(scene.RunUntil([&] { return ball.transform().Position().y < 3.0f; }, Seconds(3)));
    EXPECT_EQ(zone_log.log, (Log{"enter Ball (Untagged)", "exit Ball (Untagged)"}));
    EXPECT_EQ(ball_log.log, (Log{"enter Zone (Untagged)", "exit Zone (Untagged)"}));
}

// Every way of ending an overlap raises exactly one exit at the next delivery, and nothing after it.
TEST(TriggerEvents, EndingAnOverlapRaisesOneExit) {
    // The two flags differ because an object that is inactive or destroyed hears nothing, while
    // the other side must still be told that the overlap is over.
    struct Row {
        const char* name;
        std::function<void(GameObject& zone, GameObject& mover)> end;
        bool mover_hears_exit; // the mover's own components, when they are still active
        bool zone_hears_exit;
    };
    // Disabling only the body leaves the mover's collider in place, but with no body on either
    // side the two no longer pair, so both objects hear an exit just as if the collider were gone.
    const Row rows[] = {
        {"deactivate the mover", [](GameObject&, GameObject& mover) { mover.SetActive(false); }, false, true},
        {"disable the mover's collider",
         [](GameObject&, GameObject& mover) { mover.GetComponent<Collider>()->SetEnabled(false); }, true, true},
        {"destroy the mover", [](GameObject&, GameObject& mover) { Destroy(&mover); }, false, true},
        {"destroy the mover's collider",
         [](GameObject&, GameObject& mover) { Destroy(mover.GetComponent<Collider>()); }, true, true},
        {"deactivate the zone", [](GameObject& zone, GameObject&) { zone.SetActive(false); }, true, false},
        {"disable the mover's body",
         [](GameObject&, GameObject& mover) { mover.GetComponent<RigidBody>()->SetEnabled(false); }, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One log for both sides: the mover's own recorder may be destroyed with it.
        Log shared;
        const auto count = [&shared](const std::string& line) {
            return static_cast<int>(std::count(shared.begin(), shared.end(), line));
        };
        TestScene scene;
        GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
        zone.AddComponent<EventRecorder>().shared = &shared;
        GameObject& mover = MakeBox(scene, "Mover", Vector3(0, 0, 0), Vector3(1, 1, 1));
        // Kinematic, so it stays at the zone's centre without a script and nothing but the row's
        // action can end the overlap.
        AddBody(mover, 1.0f, true);
        mover.AddComponent<EventRecorder>().shared = &shared;
        scene.Step(3);
        // Both enters must be in the log before the overlap is ended, or a missing exit would
        // prove nothing.
        ASSERT_EQ(count("Zone: enter Mover (Untagged)"), 1);
        ASSERT_EQ(count("Mover: enter Zone (Untagged)"), 1);

        row.end(zone, mover);
        scene.Step(2); // holds one fixed step at least
        EXPECT_EQ(count("Zone: exit Mover (Untagged)"), row.zone_hears_exit ? 1 : 0);
        EXPECT_EQ(count("Mover: exit Zone (Untagged)"), row.mover_hears_exit ? 1 : 0);
        const std::size_t lines = shared.size();
        // Two enters plus the exits the row expects: 3 lines when the mover is deactivated, 4 when
        // its collider is disabled. The total catches lines the exact matches above would not
        // count.
        EXPECT_EQ(lines, 2u + (row.zone_hears_exit ? 1u : 0u) + (row.mover_hears_exit ? 1u : 0u));
        // Ten frames hold about eight fixed steps, enough for a pair that was wrongly kept or
        // found again to report itself.
        scene.Step(10);
        EXPECT_EQ(shared.size(), lines) << "nothing enters again";
    }
}

// The mover never changes position, so the second enter can only come from its being active again.
// Each Step(2) holds at least one fixed step; without one between the two SetActive calls the exit
// could go unseen.
TEST(TriggerEvents, ReactivatedMoverEntersAgain) {
    TestScene scene;
    GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
    auto& zone_log = zone.AddComponent<EventRecorder>();
    GameObject& mover = MakeBox(scene, "Mover", Vector3(0, 0, 0), Vector3(1, 1, 1));
    AddBody(mover, 1.0f, true);
    scene.Step(2);
    mover.SetActive(false);
    scene.Step(2);
    mover.SetActive(true);
    scene.Step(2);
    EXPECT_EQ(zone_log.log, (Log{"enter Mover (Untagged)", "exit Mover (Untagged)", "enter Mover (Untagged)"}));
}

/// Retags the mover in its own delivery, which runs after the physics step has found the events and before
/// the physics world hands them out.
class Retagger : public EngineSystem {
public:
    int Order() const override { return -5; }
    void DeliverEvents() override {
        if (target != nullptr) {
            // The counter goes up before it is used, so after a delivery the tag's number equals
            // deliveries. Each delivery gives a new tag, which makes an older one recognisable in
            // the log.
            target->SetTag("Tag" + std::to_string(++deliveries));
        }
    }
    GameObject* target = nullptr;
    int deliveries = 0;
};

TEST(TriggerEvents, TagIsReadWhenTheEventIsDelivered) {
    // Declared before the scene so that it outlives it: the engine is given its raw address, and a
    // failed ASSERT returns before RemoveSystem is reached.
    Retagger retagger;
    TestScene scene;
    scene.engine().AddSystem(&retagger);
    GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    auto& zone_log = zone.AddComponent<EventRecorder>();
    GameObject& mover = MakeBox(scene, "Mover", Vector3(-5, 0, 0), Vector3(1, 1, 1));
    AddBody(mover, 1.0f, true);
    auto& mover_script = mover.AddComponent<FixedStepScript>();
    // At 0.2 per step the mover, half a unit wide on each side, starts at x = -5 and touches the
    // zone near x = -1.5 after about 18 steps, or 0.36 s. It is clear again past x = 1.5, about 15
    // steps later; both waits allow 2 s.
    mover_script.step = [](FixedStepScript& self) { self.transform().Translate(Vector3(0.2f, 0, 0), false); };
    retagger.target = &mover;

    ASSERT_TRUE(scene.RunUntil([&] { return zone_log.Count("enter") == 1; }, Seconds(2)));
    // A tag copied when the physics step found the overlap would be one number behind, because the
    // retagger has run once more since then.
    EXPECT_EQ(zone_log.log.back(), "enter Mover (Tag" + std::to_string(retagger.deliveries) + ")");

    // Retagged by the game between the two events: the exit carries the new tag.
    retagger.target = nullptr;
    mover.SetTag("Wagon");
    ASSERT_TRUE(scene.RunUntil([&] { return zone_log.Count("exit") == 1; }, Seconds(2)));
    EXPECT_EQ(zone_log.log.back(), "exit Mover (Wagon)");
    scene.engine().RemoveSystem(&retagger);
}

// A rail-driven train is a kinematic body its script moves; Bullet pairs nothing static or kinematic by default.
TEST(TriggerEvents, ScriptMovedBodyMeetsStaticColliders) {
    struct Row {
        const char* name;
        bool mover_has_body;
        bool mover_is_trigger;
        bool fixed_is_trigger;
        bool expect_events;
    };
    // What matters is that one side has a body and at least one side is a trigger; which side is
    // the trigger makes no difference. In the last row neither has a body, so the overlap must go
    // unreported.
    const Row rows[] = {
        {"kinematic body into a static zone", true, false, true, true},
        {"kinematic trigger over a static marker", true, true, false, true},
        {"kinematic trigger through a static zone", true, true, true, true},
        {"static collider moved into a static zone", false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        GameObject& fixed = MakeBox(scene, "Fixed", Vector3(0, 0, 0), Vector3(2, 2, 2), row.fixed_is_trigger);
        auto& fixed_log = fixed.AddComponent<EventRecorder>();
        GameObject& mover = MakeBox(scene, "Mover", Vector3(-6, 0, 0), Vector3(1, 1, 1), row.mover_is_trigger);
        if (row.mover_has_body) {
            AddBody(mover, 1000.0f, true);
        }
        auto& mover_log = mover.AddComponent<EventRecorder>();
        auto& script = mover.AddComponent<FixedStepScript>();
        script.step = [](FixedStepScript& self) {
            self.transform().Translate(Vector3(0.2f, 0, 0), false);
            // The row without a body runs the same script, hence the null check. The velocity
            // matches the move: 10 units/s over 0.02 s is 0.2.
            if (auto* body = self.gameObject().GetComponent<RigidBody>()) {
                body->SetVelocity(Vector3(10, 0, 0));
            }
        };
        // A fixed time instead of RunUntil, since one row expects no events to wait for. 1.5 s
        // holds about 75 steps of 0.2, taking the mover from x = -6 to about 9.
        scene.Step(Seconds(1.5f));
        // Shows that the mover really went all the way through, so an empty log means no events
        // and not a body that never arrived.
        ASSERT_GT(mover.transform().Position().x, 6.0f);
        const Log expected_fixed = row.expect_events ? Log{"enter Mover (Untagged)", "exit Mover (Untagged)"} : Log{};
        const Log expected_mover = row.expect_events ? Log{"enter Fixed (Untagged)", "exit Fixed (Untagged)"} : Log{};
        EXPECT_EQ(fixed_log.log, expected_fixed);
        EXPECT_EQ(mover_log.log, expected_mover);
    }
}

/// Notes where its object stood along X when each trigger event reached it.
class WhereRecorder : public Component {
public:
    std::vector<std::string> kinds;
    std::vector<float> at_x;

    void OnTriggerEnter(Collider&) override { Note("enter"); }
    void OnTriggerExit(Collider&) override { Note("exit"); }

private:
    void Note(const char* kind) {
        kinds.emplace_back(kind);
        at_x.push_back(transform().Position().x);
    }
};

// A trigger deep inside what it covers only needs to know that it overlaps; it must still enter and leave where the
// shapes start and stop touching, also when it creeps out slower than contacts are forgotten.
TEST(TriggerEvents, SlowTriggerEntersAndLeavesEachKindOfShapeWhereTheyTouch) {
    struct Row {
        const char* name;
        bool box_mover;                        // a box as wide as the capsule, otherwise the capsule
        std::function<void(TestScene&)> build; // the shape met spans x in [-1, 1]
        float centre_z;                        // the mover's path, off the shape's centre
    };
    const auto static_box = [](TestScene& scene) { MakeBox(scene, "Fixed", Vector3(0), Vector3(2, 2, 6)); };
    const auto body_box = [](TestScene& scene) {
        AddBody(MakeBox(scene, "Fixed", Vector3(0), Vector3(2, 2, 6)), 1.0f, true);
    };
    const auto mesh_floor = [](TestScene& scene) {
        GameObject& floor = scene.Create("Fixed");
        floor.AddComponent<MeshCollider>().sharedMesh =
            CollisionMesh::Create({{-1, 0, -8}, {1, 0, -8}, {1, 0, 8}, {-1, 0, 8}}, {0, 2, 1, 0, 3, 2});
    };
    const auto static_zone = [](TestScene& scene) { MakeBox(scene, "Fixed", Vector3(0), Vector3(2, 2, 6), true); };
    const Row rows[] = {
        {"box over a mesh floor", true, mesh_floor, 0.5f},
        {"capsule over a mesh floor", false, mesh_floor, 0.5f},
        {"capsule through a static box", false, static_box, 1.5f},
        {"capsule through a body's box", false, body_box, -2.0f},
        {"capsule through a static zone", false, static_zone, 0.0f},
    };
    constexpr float kRadius = 0.5f;
    constexpr float kStep = 0.004f; // 0.2 units/s
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        row.build(scene);
        GameObject& mover = scene.Create("Mover");
        mover.transform().SetPosition(Vector3(-1.6f, 0.2f, row.centre_z));
        if (row.box_mover) {
            auto& box = mover.AddComponent<BoxCollider>();
            box.size = Vector3(2.0f * kRadius, 3.0f, 2.0f * kRadius);
            box.isTrigger = true;
        } else {
            auto& capsule = mover.AddComponent<CapsuleCollider>();
            capsule.radius = kRadius;
            capsule.height = 3.0f;
            capsule.isTrigger = true;
        }
        AddBody(mover, 1.0f, true);
        auto& where = mover.AddComponent<WhereRecorder>();
        auto& script = mover.AddComponent<FixedStepScript>();
        script.step = [](FixedStepScript& self) { self.transform().Translate(Vector3(kStep, 0, 0), false); };

        ASSERT_TRUE(scene.RunUntil([&] { return mover.transform().Position().x > 1.6f; }, Seconds(20)));
        ASSERT_EQ(where.kinds, (Log{"enter", "exit"}));
        // Shapes carry a margin of a few hundredths, and a contact point is dropped a little past the touch.
        EXPECT_NEAR(where.at_x[0], -1.0f - kRadius, 0.06f);
        EXPECT_NEAR(where.at_x[1], 1.0f + kRadius, 0.1f);
    }
}

// At 45 units/s a body moves 0.9 per fixed step: far more than a thin zone is deep, or a small body is wide.
TEST(TriggerEvents, FastBodyCannotSkipAZone) {
    struct Row {
        const char* name;
        bool kinematic;
        float body_size;
        float zone_depth;
    };
    // Steps land near multiples of 0.9, so around the zone at 9.9 and 10.8. In the first row the
    // shapes overlap only while the centre is between 10.27 and 10.47, which no step hits. The two
    // rows with larger shapes overlap on several steps in a row, from about 8.9 to 11.9, and must
    // still give a single enter and exit.
    const Row rows[] = {
        {"small dynamic body through a thin zone", false, 0.1f, 0.1f},
        {"small kinematic body through a thin zone", true, 0.1f, 0.2f},
        {"dynamic body through a zone 2 deep", false, 1.0f, 2.0f},
        {"kinematic train car through a thin zone", true, 3.0f, 0.05f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        // Off the grid of step positions, so no step lands inside the zone by luck.
        GameObject& zone = MakeBox(scene, "Zone", Vector3(10.37f, 0, 0), Vector3(row.zone_depth, 4, 4), true);
        auto& zone_log = zone.AddComponent<EventRecorder>();
        GameObject& mover = MakeBox(scene, "Mover", Vector3(0, 0, 0), Vector3(row.body_size));
        // Gravity is off so that the dynamic body flies straight along X through the zone.
        RigidBody& body = AddBody(mover, 1.0f, row.kinematic, false);
        const Vector3 speed(45.0f, 0, 0);
        if (row.kinematic) {
            auto& script = mover.AddComponent<FixedStepScript>();
            // A kinematic body is moved by its transform, 45 * 0.02 = 0.9 each step, and is also
            // given the velocity that matches. The set-down test below jumps without setting one.
            script.step = [speed](FixedStepScript& self) {
                self.transform().Translate(speed * 0.02f, false);
                self.gameObject().GetComponent<RigidBody>()->SetVelocity(speed);
            };
        } else {
            body.SetVelocity(speed);
        }
        ASSERT_TRUE(scene.RunUntil([&] { return mover.transform().Position().x > 20.0f; }, Seconds(1)));
        EXPECT_EQ(zone_log.log, (Log{"enter Mover (Untagged)", "exit Mover (Untagged)"}));
    }
}

// A train rescued to its checkpoint, or a car respawned, is set down elsewhere: the zones it jumped over never
// saw it, only the one it lands in does.
TEST(TriggerEvents, BodySetDownFarAwayMeetsOnlyTheZoneItLandsIn) {
    for (const bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        TestScene scene;
        // Passed lies at x from 29 to 31, on the straight line from 0 to 60, so a sweep between
        // the old and new positions would wrongly report it.
        GameObject& passed = MakeBox(scene, "Passed", Vector3(30, 0, 0), Vector3(2, 4, 4), true);
        auto& passed_log = passed.AddComponent<EventRecorder>();
        GameObject& landing = MakeBox(scene, "Landing", Vector3(60, 0, 0), Vector3(4, 4, 4), true);
        auto& landing_log = landing.AddComponent<EventRecorder>();
        GameObject& mover = MakeBox(scene, "Mover", Vector3(0, 0, 0), Vector3(1.0f));
        AddBody(mover, 1.0f, kinematic, false);
        // Lets the body take part in some steps at its first position, so the move that follows is
        // a jump and not its initial placement.
        scene.Step(5);

        mover.transform().SetPosition(Vector3(60, 0, 0));
        scene.Step(5);
        EXPECT_TRUE(passed_log.log.empty());
        // The body comes to rest inside the zone, which spans 58 to 62, so there is one enter and
        // no exit. Gravity is off, so the dynamic body does not fall out of it either.
        EXPECT_EQ(landing_log.log, (Log{"enter Mover (Untagged)"}));
    }
}

TEST(TriggerEvents, TriggerOnAChildReportsToItsObjectAndToTheBodysObject) {
    TestScene scene;
    GameObject& marker = MakeBox(scene, "Marker", Vector3(0, 0, 0), Vector3(1, 1, 1));
    auto& marker_log = marker.AddComponent<EventRecorder>();
    GameObject& car = scene.Create("Car");
    car.transform().SetPosition(Vector3(-5, 0, 0));
    AddBody(car, 1000.0f, true);
    auto& car_log = car.AddComponent<EventRecorder>();
    GameObject& sensor = scene.Create("Sensor", &car.transform());
    sensor.transform().SetLocalPosition(Vector3(0, 0, 0));
    // The trigger is on the child and the body on the parent, which has no collider of its own.
    // The car can therefore hear events only through its child.
    sensor.AddComponent<BoxCollider>().isTrigger = true;
    auto& sensor_log = sensor.AddComponent<EventRecorder>();
    auto& script = car.AddComponent<FixedStepScript>();
    script.step = [](FixedStepScript& self) { self.transform().Translate(Vector3(0.2f, 0, 0), false); };

    // About 50 steps of 0.2 carry the car from x = -5 to 5, past the marker at the origin.
    scene.Step(Seconds(1));
    const Log expected{"enter Marker (Untagged)", "exit Marker (Untagged)"};
    EXPECT_EQ(sensor_log.log, expected);
    EXPECT_EQ(car_log.log, expected);
    // The marker is told the collider that touched it, so it sees Sensor and not Car, and only
    // once although two objects on the other side are notified.
    EXPECT_EQ(marker_log.log, (Log{"enter Sensor (Untagged)", "exit Sensor (Untagged)"}));
}

// Builds a new scene on each call and returns one log shared by all zones and balls, so the order
// of events across objects can be compared between runs. The log is declared before the scene
// because the recorders point at it.
Log RunRainThroughZones() {
    Log shared;
    TestScene scene;
    for (int z = 0; z < 3; ++z) {
        GameObject& zone =
            MakeBox(scene, "Zone" + std::to_string(z), Vector3(0, 2.0f + 2.5f * z, 0), Vector3(12, 0.5f, 3), true);
        zone.AddComponent<EventRecorder>().shared = &shared;
    }
    for (int b = 0; b < 6; ++b) {
        GameObject& ball =
            MakeBall(scene, "Ball" + std::to_string(b), Vector3(-5.0f + 2.0f * b, 10.0f + 0.3f * (b % 2), 0), 0.3f);
        AddBody(ball);
        ball.AddComponent<EventRecorder>().shared = &shared;
    }
    MakeGround(scene);
    scene.Step(Seconds(3));
    return shared;
}

TEST(TriggerEvents, EventOrderRepeatsRunToRun) {
    const Log first = RunRainThroughZones();
    const auto count = [&first](const std::string& part) {
        return std::count_if(first.begin(), first.end(),
                             [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    // Six balls through three zones, each pair heard on both sides, entering and leaving.
    EXPECT_EQ(count(": enter Zone") + count(": exit Zone") + count(": enter Ball") + count(": exit Ball"), 72);
    // Then each lands once and stays down: a resting ball does not hit the ground again.
    EXPECT_EQ(count(": hit Ground"), 6);
    // 72 trigger lines and 6 landings. With no lines left over, no ball hit another.
    EXPECT_EQ(first.size(), 78u);
    // Compares the second run line by line, so the same events in another order fail too.
    EXPECT_EQ(RunRainThroughZones(), first);
}

} // namespace
} // namespace rh::physics_test
