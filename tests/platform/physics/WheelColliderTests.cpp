/*
 * Puts a simulated road car on four wheel colliders and checks it at rest, lifted off the road, on
 * a circle and in hard corners. Car builds the object tree and hooks Drive() into the fixed step,
 * so a test only sets target_speed, steer or braking and then steps the scene. Drive() turns those
 * wishes into steering, brake and motor torque for the wheels, and the test reads back pose, speed
 * and ground contact.
 */
#include "PhysicsTestKit.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace rh::physics_test {
namespace {

constexpr float kWheelRadius = 0.35f;

/// A road car: 1200 kg on four wheels, a body box above them, rear-wheel drive. Its driver holds a speed and a
/// steering angle, or brakes.
struct Car {
    explicit Car(TestScene& scene, const Vector3& position = Vector3(0, 0.5f, 0)) {
        root = &scene.Create("Car");
        root->transform().SetPosition(position);
        body = &AddBody(*root, 1200.0f);
        GameObject& shell = scene.Create("Shell", &root->transform());
        shell.transform().SetLocalPosition(Vector3(0, 0.5f, 0));
        shell.AddComponent<BoxCollider>().size = Vector3(1.8f, 0.7f, 4.2f);
        // The front pair comes first; Drive() relies on that order to pick the wheels that steer.
        const Vector3 places[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel_object = scene.Create("Wheel" + std::to_string(i), &root->transform());
            wheel_object.transform().SetLocalPosition(places[i]);
            WheelCollider& wheel = wheel_object.AddComponent<WheelCollider>();
            wheel.radius = kWheelRadius;
            wheel.suspensionDistance = 0.2f;
            wheels[i] = &wheel;
        }
        auto& driver = root->AddComponent<FixedStepScript>();
        // The callback keeps this Car's address, so the car must stay where it was built, uncopied
        // and unmoved, for as long as the scene is stepped.
        driver.step = [this](FixedStepScript&) { Drive(); };
    }

    void Drive() {
        const float speed = glm::dot(body->velocity(), root->transform().Forward());
        for (int i = 0; i < 4; ++i) {
            WheelCollider& wheel = *wheels[i];
            const bool front = i < 2;
            wheel.steerAngle = front ? steer : 0.0f;
            wheel.brakeTorque = braking ? 3000.0f : 0.0f;
            // Rear wheels alone get motor torque, in proportion to the missing speed: 1 unit/s
            // short gives 400, and from 2.25 units/s on the limit of 900 holds. Above the target
            // the torque turns negative, so a target of 0 works against any roll.
            wheel.motorTorque =
                !braking && !front ? std::clamp((target_speed - speed) * 400.0f, -900.0f, 900.0f) : 0.0f;
        }
    }

    float Speed() const { return glm::length(body->velocity()); }
    float Uprightness() const { return root->transform().Up().y; }

    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};
    float target_speed = 0.0f;
    float steer = 0.0f;
    bool braking = false;
};

TEST(WheelCollider, CarSettlesOnItsSuspension) {
    TestScene scene;
    MakeGround(scene);
    Car car(scene);
    scene.Step(Seconds(2));
    EXPECT_LT(car.Speed(), 0.05f);
    for (WheelCollider* wheel : car.wheels) {
        ASSERT_TRUE(wheel->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
        // Each wheel carries about a quarter of the weight (the body's centre sits mid-wheelbase).
        EXPECT_NEAR(hit.force, 1200.0f * 9.81f / 4.0f, 0.1f * 1200.0f * 9.81f / 4.0f);
        EXPECT_NEAR(wheel->sprungMass(), 300.0f, 1e-3f);
        Vector3 position;
        Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, kWheelRadius, 0.02f) << "the visual wheel touches the road";
    }
    // Resting at half travel: the wheel tops 0.1 above the wheel centres.
    EXPECT_NEAR(car.root->transform().Position().y, kWheelRadius + 0.1f, 0.02f);

    // Lifted clear of the road the wheels hang at full travel.
    car.body->isKinematic = true;
    // A kinematic body does not fall, so the height of 5 still holds after the steps that refresh
    // the wheels' ground contact.
    car.root->transform().SetPosition(Vector3(0, 5, 0));
    scene.Step(2);
    for (WheelCollider* wheel : car.wheels) {
        EXPECT_FALSE(wheel->isGrounded());
        Vector3 position;
        Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, 5.0f - 0.2f, 1e-4f);
    }
}

TEST(WheelCollider, CarDrivesACircleAndBrakesToAStop) {
    TestScene scene;
    MakeGround(scene);
    Car car(scene);
    scene.Step(Seconds(1));

    car.target_speed = 8.0f;
    ASSERT_TRUE(scene.RunUntil([&] { return car.Speed() > 7.8f; }, Seconds(10)));
    scene.Step(Seconds(1));
    // Rolling without slip: 8 units/s on a 0.35 wheel.
    const float rolling_rpm = 8.0f / (2.0f * std::numbers::pi_v<float> * kWheelRadius) * 60.0f;
    // About 218 turns a minute, give or take 11, read from a front wheel: it gets no motor torque,
    // so drive slip does not distort it.
    EXPECT_NEAR(car.wheels[0]->rpm(), rolling_rpm, 0.05f * rolling_rpm);

    car.steer = 15.0f;
    scene.Step(Seconds(3)); // into the steady turn
    Vector3 low(1e9f);
    Vector3 high(-1e9f);
    std::vector<Vector3> path;
    float turned = 0.0f;
    Vector3 heading = car.root->transform().Forward();
    for (int frame = 0; frame < Seconds(12); ++frame) {
        scene.Step(1);
        const Vector3 at = car.root->transform().Position();
        path.push_back(at);
        low = glm::min(low, at);
        high = glm::max(high, at);
        const Vector3 now = car.root->transform().Forward();
        // For two level unit vectors the cross product's y is the sine of the yaw between them,
        // signed by direction, so the small per-frame angles add up past a full turn. The clamp
        // keeps rounding from pushing asin's input beyond 1, which would yield NaN.
        turned += std::asin(std::clamp(glm::cross(heading, now).y, -1.0f, 1.0f));
        heading = now;
        ASSERT_GT(car.Uprightness(), 0.97f);
    }
    EXPECT_GT(std::abs(turned), 2.0f * std::numbers::pi_v<float>) << "a full circle at least";
    // The middle of the bounding box is the circle's centre only if the path goes all the way
    // round, hence the check on the turned angle first.
    const Vector3 centre = (low + high) * 0.5f;
    float nearest = 1e9f;
    float farthest = 0.0f;
    for (const Vector3& at : path) {
        const float radius = glm::length(Vector3(at.x - centre.x, 0, at.z - centre.z));
        nearest = std::min(nearest, radius);
        farthest = std::max(farthest, radius);
    }
    // A wheelbase of 2.8 at 15 degrees turns on about 10.4; the tyres' slip widens it a little.
    EXPECT_GT(nearest, 8.0f);
    EXPECT_LT(farthest, 16.0f);
    EXPECT_LT(farthest - nearest, 1.0f) << "a circle, not a spiral";

    car.steer = 0.0f;
    car.braking = true;
    ASSERT_TRUE(scene.RunUntil([&] { return car.Speed() < 0.02f; }, Seconds(5)));
    const Vector3 stopped = car.root->transform().Position();
    scene.Step(Seconds(2));
    // Creeping on at the 0.02 limit for 2 s would cover 0.04 units, so this asks for a real
    // standstill.
    EXPECT_LT(glm::length(car.root->transform().Position() - stopped), 0.01f) << "held by its brakes";
}

TEST(WheelCollider, CarStaysUprightCorneringHardAt25) {
    TestScene scene;
    MakeGround(scene, 2000.0f);
    Car car(scene);
    scene.Step(Seconds(1));
    car.target_speed = 25.0f;
    ASSERT_TRUE(scene.RunUntil([&] { return car.Speed() > 24.5f; }, Seconds(30)));
    // Speed and attitude carry over from one angle to the next; the step from 12 to -12 swings the
    // load straight from one side to the other.
    for (const float steer : {6.0f, 12.0f, -12.0f}) {
        SCOPED_TRACE(steer);
        car.steer = steer;
        float least_upright = 1.0f;
        for (int frame = 0; frame < Seconds(3); ++frame) {
            scene.Step(1);
            least_upright = std::min(least_upright, car.Uprightness());
        }
        EXPECT_GT(least_upright, 0.9f);
        EXPECT_GT(car.Speed(), 10.0f);
        int grounded = 0;
        for (const WheelCollider* wheel : car.wheels) {
            grounded += wheel->isGrounded() ? 1 : 0;
        }
        // One wheel may be off the ground at the moment of the check.
        EXPECT_GE(grounded, 3);
    }
}

} // namespace
} // namespace rh::physics_test
