/*
 * Steps small physics scenes and compares the bodies with values worked out from the fixed step of
 * 0.02 s. Each test builds its own TestScene, so no bodies carry over from one test, or from one
 * table row, to the next. Objects are made and posed first, then given a body, and results are
 * read only after the scene has stepped. Scene steps are frames, 60 to the second, while forces
 * and motion advance in 50 fixed steps, so a test that needs one fixed step runs at least two
 * frames when it starts from a fresh push. Kinematic bodies are driven through their transforms,
 * and dynamic ones through forces and velocities.
 */
#include "PhysicsTestKit.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rh::physics_test {
namespace {

TEST(RigidBodyMotion, FallsOneFixedStepAtATime) {
    TestScene scene;
    GameObject& ball = MakeBall(scene, "Ball", Vector3(0, 100, 0), 0.5f);
    RigidBody& body = AddBody(ball);
    scene.Step(60); // one second: 50 fixed steps of 0.02 s
    // Bullet integrates velocity first, then position: after n steps the body fell g dt^2 n (n + 1) / 2.
    const float g = 9.81f;
    const float dt = 0.02f;
    EXPECT_NEAR(body.velocity().y, -g * dt * 50, 1e-3f);
    // The sum gives a fall of about 5.003 units, against 4.905 for the continuous g t^2 / 2. The
    // tolerance is tight enough to tell the two apart.
    EXPECT_NEAR(ball.transform().Position().y, 100.0f - g * dt * dt * 50 * 51 / 2, 1e-3f);
}

TEST(RigidBodyConstraints, FrozenAxesHoldExactly) {
    struct Row {
        const char* name;
        std::uint32_t constraints;
        Vector3 force;
        Vector3 torque;
    };
    const Row rows[] = {
        {"position X", FreezePositionX, Vector3(200, 200, 0), Vector3(0)},
        {"position X and Z under gravity", FreezePositionX | FreezePositionZ, Vector3(200, 0, 200), Vector3(0)},
        {"all positions", FreezePosition, Vector3(200, 200, 200), Vector3(0)},
        {"rotation X and Z (stays upright)", FreezeRotationX | FreezeRotationZ, Vector3(0), Vector3(30, 30, 30)},
        {"all rotations", FreezeRotation, Vector3(0), Vector3(30, 30, 30)},
        {"everything", FreezeAll, Vector3(100, 100, 100), Vector3(30, 30, 30)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        GameObject& box = MakeBox(scene, "Box", Vector3(1, 2, 3), Vector3(1, 2, 3));
        const Quaternion start_rotation = Transform::EulerToQuaternion(Vector3(0, 30, 0));
        // The box starts turned by 30 degrees, so its own X and Z axes differ from the world's,
        // and a hold that reset the rotation would show.
        box.transform().SetRotation(start_rotation);
        RigidBody& body = AddBody(box, 10.0f);
        body.constraints = row.constraints;
        auto& push = box.AddComponent<FixedStepScript>();
        // Pushing from a fixed-step script renews the force and torque at each physics step.
        // Capturing the row by reference is fine because the scene, and the script in it, end
        // within the same loop pass.
        push.step = [&row](FixedStepScript& self) {
            auto* pushed = self.gameObject().GetComponent<RigidBody>();
            pushed->AddForce(row.force);
            pushed->AddTorque(row.torque);
        };
        const Vector3 start = box.transform().Position();
        scene.Step(30);
        const Vector3 now = box.transform().Position();
        const Quaternion turned = box.transform().Rotation();
        const std::uint32_t frozen_position[3] = {FreezePositionX, FreezePositionY, FreezePositionZ};
        for (int axis = 0; axis < 3; ++axis) {
            if ((row.constraints & frozen_position[axis]) != 0) {
                // Exact equality is intended: a frozen axis may not drift even by a rounding
                // error.
                EXPECT_EQ(now[axis], start[axis]) << "axis " << axis;
                EXPECT_EQ(body.velocity()[axis], 0.0f) << "axis " << axis;
            } else if (row.force[axis] != 0.0f || axis == 1) {
                // Y is expected to move even without a force, because gravity pulls it about 1.2
                // units in this half second. X and Z are checked only when the row pushes them.
                EXPECT_GT(std::abs(now[axis] - start[axis]), 0.05f) << "axis " << axis << " was free to move";
            }
        }
        if ((row.constraints & FreezeRotation) == FreezeRotation) {
            // A quaternion and its negative are the same rotation, so the sign of the dot product
            // is dropped.
            EXPECT_NEAR(std::abs(glm::dot(turned, start_rotation)), 1.0f, 1e-6f);
            EXPECT_EQ(glm::length(body.angularVelocity()), 0.0f);
        } else if ((row.constraints & FreezeRotation) == (FreezeRotationX | FreezeRotationZ)) {
            const Vector3 up = box.transform().Up();
            EXPECT_NEAR(up.y, 1.0f, 1e-5f);
            EXPECT_GT(std::abs(glm::dot(turned, start_rotation)), 0.0f);
            // The dot product is the cosine of half the angle between the rotations, so a value
            // below 0.999 means a turn of more than about 5 degrees.
            EXPECT_LT(std::abs(glm::dot(turned, start_rotation)), 0.999f) << "free to turn about Y";
        }
    }
}

TEST(RigidBodyMotion, AngularDragBrakesASpin) {
    for (const float angular_drag : {0.0f, 0.5f, 5.0f}) {
        SCOPED_TRACE(angular_drag);
        TestScene scene;
        GameObject& wheel = MakeBox(scene, "Wheel", Vector3(0, 0, 0), Vector3(1, 1, 1));
        RigidBody& body = AddBody(wheel, 50.0f, false, false);
        body.angularDrag = angular_drag;
        // Set far above the spin of 5, so that the clamp on angular velocity cannot affect the
        // decay being measured.
        body.maxAngularVelocity = 100.0f;
        body.SetAngularVelocity(Vector3(0, 5, 0));
        scene.Step(60);
        // Each of the 50 steps divides the spin by 1 + 0.02 * drag. A drag of 0.5 leaves about
        // 3.04 of the 5, and a drag of 5 leaves about 0.04.
        const float expected = 5.0f * std::pow(1.0f / (1.0f + 0.02f * angular_drag), 50.0f);
        EXPECT_NEAR(body.angularVelocity().y, expected, 1e-3f * 5.0f);
        EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-5f);
    }
}

TEST(RigidBodyMotion, MaxAngularVelocityClampsTheSpin) {
    TestScene scene;
    GameObject& wheel = MakeBall(scene, "Wheel", Vector3(0, 0, 0), 0.5f);
    RigidBody& body = AddBody(wheel, 1.0f, false, false);
    body.SetAngularVelocity(Vector3(50, 0, 0));
    scene.Step(2);
    // Compared with the body's own default limit, which has to be below the requested 50 for the
    // clamp to show. Two frames are enough for one fixed step.
    EXPECT_NEAR(glm::length(body.angularVelocity()), body.maxAngularVelocity, 1e-4f);
}

TEST(KinematicBody, FollowsItsTransformReportsItsVelocityAndPushes) {
    TestScene scene;
    MakeGround(scene);
    GameObject& crate = MakeBox(scene, "Crate", Vector3(3, 0.5f, 0), Vector3(1, 1, 1));
    AddBody(crate, 20.0f);
    GameObject& train = MakeBox(scene, "Train", Vector3(0, 1.0f, 0), Vector3(2, 2, 2));
    RigidBody& body = AddBody(train, 10000.0f, true);
    auto& script = train.AddComponent<FixedStepScript>();
    script.step = [](FixedStepScript& self) {
        // 0.04 units per fixed step of 0.02 s is 2 units/s, which matches the velocity set on the
        // next line. Over two seconds the train covers 4 units, and its front face goes from x = 1
        // to 5, through the crate's place at 3.
        self.transform().Translate(Vector3(0.04f, 0, 0), false);
        self.gameObject().GetComponent<RigidBody>()->SetVelocity(Vector3(2, 0, 0));
    };
    scene.Step(Seconds(2));
    EXPECT_EQ(body.velocity(), Vector3(2, 0, 0));
    EXPECT_NEAR(train.transform().Position().y, 1.0f, 1e-6f) << "gravity does not move a kinematic body";
    RaycastHit hit;
    // The ray drops onto the train's current position, so hitting it shows that the collider in
    // the physics world moved along with the transform.
    ASSERT_TRUE(World().Raycast(Vector3(train.transform().Position().x, 5, 0), Vector3(0, -1, 0), 10.0f,
                                Physics::kAllLayers, &hit, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Train");
    EXPECT_GT(crate.transform().Position().x, 3.5f) << "the crate in its way was pushed";
}

// Bullet reads a kinematic body's velocity off its last two poses; a body set down rather than driven has none.
TEST(KinematicBody, SetDownFarAwayArrivesAtRest) {
    for (const bool respawned : {false, true}) {
        SCOPED_TRACE(respawned ? "moved there in one jump" : "built there");
        TestScene scene;
        const Vector3 far(400, 20, -300);
        const Vector3 start = respawned ? Vector3(0) : far;
        GameObject& wagon = MakeBox(scene, "Wagon", start + Vector3(0, 0.5f, 0), Vector3(3, 1, 12));
        AddBody(wagon, 20000.0f, true);
        GameObject& crate = MakeBox(scene, "Crate", start + Vector3(0, 1.5f, 0), Vector3(1, 1, 1));
        RigidBody& crate_body = AddBody(crate, 50.0f);
        // Lets the crate settle on the wagon first, so that the jump starts from a body with a
        // history of poses at the old place.
        scene.Step(Seconds(0.5f));
        if (respawned) {
            // The jump is about 500 units. Read as motion over one step of 0.02 s it would be some
            // 25000 units/s, enough to throw the crate off. Both objects move before the next
            // step, so the crate keeps its place on top.
            wagon.transform().SetPosition(far + Vector3(0, 0.5f, 0));
            crate.transform().SetPosition(far + Vector3(0, 1.5f, 0));
        }
        scene.Step(Seconds(1));
        EXPECT_LT(glm::length(crate_body.velocity()), 0.05f);
        EXPECT_NEAR(glm::length(crate.transform().Position() - (far + Vector3(0, 1.5f, 0))), 0.0f, 0.02f)
            << "the load stays on its wagon";
    }
}

TEST(KinematicBody, SwitchesToDynamicAndBack) {
    TestScene scene;
    GameObject& walker = MakeBox(scene, "Walker", Vector3(0, 10, 0), Vector3(0.5f, 1.8f, 0.5f));
    RigidBody& body = AddBody(walker, 70.0f, true);
    scene.Step(30);
    EXPECT_EQ(walker.transform().Position().y, 10.0f);
    body.isKinematic = false;
    scene.Step(30);
    const float fallen_to = walker.transform().Position().y;
    // Half a second of free fall is about 1.27 units, which leaves the walker near 8.7.
    EXPECT_LT(fallen_to, 9.0f);
    body.isKinematic = true;
    scene.Step(30);
    // Turning kinematic again stops the fall at once: the speed gained while dynamic must not
    // carry the body any further.
    EXPECT_EQ(walker.transform().Position().y, fallen_to);
}

TEST(RigidBodyTorque, AccumulatedLocalTorqueIsTakenOnceOrConsumedByTheStep) {
    TestScene scene;
    const Quaternion yaw = Transform::EulerToQuaternion(Vector3(0, 90, 0)); // own +X is world -Z
    GameObject& axle = MakeBox(scene, "Axle", Vector3(0, 0, 0), Vector3(1, 1, 1));
    axle.transform().SetRotation(yaw);
    RigidBody& driven = AddBody(axle, 10.0f, true);
    driven.AddRelativeTorque(Vector3(100, 0, 0));
    driven.AddRelativeTorque(Vector3(50, 0, 0));
    scene.Step(3); // a kinematic body keeps its sum for whoever drives it
    // The sum is kept in the body's own axes, so 100 + 50 comes back as 150 on X despite the yaw.
    // Taking it also clears it, as the second call shows.
    const Vector3 taken = driven.TakeAccumulatedLocalTorque();
    EXPECT_NEAR(taken.x, 150.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Vector3(0, taken.y, taken.z)), 0.0f, 1e-4f);
    EXPECT_EQ(driven.TakeAccumulatedLocalTorque(), Vector3(0.0f));

    GameObject& top = MakeBox(scene, "Top", Vector3(5, 0, 0), Vector3(1, 1, 1));
    top.transform().SetRotation(yaw);
    RigidBody& spun = AddBody(top, 1.0f, false, false);
    spun.angularDrag = 0.0f;
    spun.AddRelativeTorque(Vector3(10, 0, 0));
    scene.Step(3);
    EXPECT_EQ(spun.TakeAccumulatedLocalTorque(), Vector3(0.0f)) << "the step consumed it";
    const Vector3 spin = spun.angularVelocity();
    // One step of torque 10 on a unit cube of mass 1, whose inertia is 1/6, adds about 10 * 6 *
    // 0.02 = 1.2 rad/s, well beyond the 0.1 asked for.
    EXPECT_LT(spin.z, -0.1f) << "turned about its own X, which is world -Z";
    EXPECT_NEAR(spin.x, 0.0f, 1e-4f);
}

TEST(RigidBodyMass, CenterOfMassComesFromTheCollidersAndCanBeMoved) {
    TestScene scene;
    GameObject& cart = scene.Create("Cart");
    cart.transform().SetPosition(Vector3(0, 5, 0));
    auto& hull = cart.AddComponent<BoxCollider>();
    hull.size = Vector3(2, 1, 2);
    hull.center = Vector3(0, 1, 0);
    RigidBody& body = AddBody(cart, 100.0f, false, false);
    const Vector3 com = body.centerOfMass();
    EXPECT_NEAR(glm::length(com - Vector3(0, 1, 0)), 0.0f, 1e-5f);
    // The cart stands at y = 5 and its only collider is centred 1 above that, so the world centre
    // is at 6.
    EXPECT_NEAR(glm::length(body.worldCenterOfMass() - Vector3(0, 6, 0)), 0.0f, 1e-5f);

    // A force through the centre of mass pushes without turning; the same force at the object's origin turns it.
    body.AddForce(Vector3(500, 0, 0));
    scene.Step(3);
    EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-5f);
    // The origin is 1 below the centre of mass, so this force has a lever arm of 1 and a torque of
    // 500 about Z. The position is read now because the first push has already moved the cart.
    body.AddForceAtPosition(Vector3(500, 0, 0), cart.transform().Position());
    scene.Step(3);
    EXPECT_GT(glm::length(body.angularVelocity()), 0.1f);

    body.SetCenterOfMass(Vector3(0, -1, 0));
    EXPECT_EQ(body.centerOfMass(), Vector3(0, -1, 0));
    scene.Step(1);
    const Vector3 moved = body.worldCenterOfMass();
    // The cart is spinning by now, so the expected point goes through its full transform; adding a
    // fixed offset to its position would be wrong.
    EXPECT_NEAR(glm::length(moved - cart.transform().TransformPoint(Vector3(0, -1, 0))), 0.0f, 1e-4f);
}

TEST(RigidBodySleep, RestingBodySleepsAndWakesWhenPushed) {
    TestScene scene;
    MakeGround(scene);
    GameObject& crate = MakeBox(scene, "Crate", Vector3(0, 0.5f, 0), Vector3(1, 1, 1));
    RigidBody& body = AddBody(crate, 20.0f);
    // The rest of the test needs a sleeping body, so it stops here if the crate has not settled
    // within five seconds.
    ASSERT_TRUE(scene.RunUntil([&] { return body.IsSleeping(); }, Seconds(5)));
    body.AddForce(Vector3(2000, 0, 0));
    // No explicit wake-up comes before this: the force alone has to rouse the body, or it would be
    // lost on a sleeping one.
    scene.Step(2);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(body.velocity().x, 0.1f);
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    // The crate was still sliding when it was put to sleep, so Sleep has to drop its velocity as
    // well.
    EXPECT_EQ(body.velocity(), Vector3(0.0f));
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

TEST(Collisions, DroppedBallReportsOneCollisionEnterWithItsImpact) {
    TestScene scene;
    GameObject& ground = MakeGround(scene);
    auto& ground_log = ground.AddComponent<EventRecorder>();
    GameObject& ball = MakeBall(scene, "Ball", Vector3(0, 5.5f, 0), 0.5f);
    AddBody(ball, 2.0f);
    auto& ball_log = ball.AddComponent<EventRecorder>();

    scene.Step(Seconds(4));
    // The ball spends most of the four seconds in contact with the ground, yet the log may hold
    // just one entry. The check is fatal because the lines below read the recorded collision.
    ASSERT_EQ(ball_log.log, (std::vector<std::string>{"hit Ground"}));
    EXPECT_EQ(ground_log.log, (std::vector<std::string>{"hit Ball"}));
    const Collision& hit = ball_log.last_collision;
    // Each side gets the event from its own point of view: thisCollider is the receiver's, while
    // rigidbody belongs to the other object.
    EXPECT_EQ(hit.thisCollider, ball.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr) << "the ground is static";
    // Fallen 5 units: about sqrt(2 g h) = 9.9 units/s downwards, relative to the still ground.
    EXPECT_NEAR(hit.relativeVelocity.y, -9.9f, 0.5f);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts.front().normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts.front().point.y, 0.0f, 0.05f);
    // The normal points towards whoever receives the event, so it is up for the ball and down for
    // the ground.
    EXPECT_NEAR(ground_log.last_collision.contacts.front().normal.y, -1.0f, 1e-3f);
}

} // namespace
} // namespace rh::physics_test
