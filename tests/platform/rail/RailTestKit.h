#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/rail/TrackNetwork.h"
#include "support/TestScene.h"

#include <cmath>
#include <string>
#include <vector>

namespace rh::test {

/// Headless runs at one fixed step per frame, so a test's frame count is its physics step count.
inline constexpr float kStep = 0.02f;
inline constexpr float kMph = 2.25f; // the dashboard's miles per hour per unit per second

inline Vector3 Heading(float yaw_degrees) {
    const float yaw = yaw_degrees * Mathf::kDeg2Rad;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

/// Points every `step` units along a straight line heading `yaw_degrees`, rising `grade` per unit of run.
inline std::vector<Vector3> StraightPoints(Vector3 from, float yaw_degrees, float length, float grade = 0.0f,
                                           float step = 25.0f) {
    std::vector<Vector3> points;
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i <= pieces; ++i) {
        const float run = length * static_cast<float>(i) / static_cast<float>(pieces);
        points.push_back(from + Heading(yaw_degrees) * run + Vector3(0, grade * run, 0));
    }
    return points;
}

/// Points every `step` units along a circular arc starting at `from` heading `yaw_degrees`; positive
/// `turn_degrees` turns right (towards +X when heading +Z).
inline std::vector<Vector3> ArcPoints(Vector3 from, float yaw_degrees, float radius, float turn_degrees,
                                      float step = 10.0f) {
    const float side = turn_degrees >= 0.0f ? 1.0f : -1.0f;
    auto right_of = [](float yaw) { return Vector3(std::cos(yaw), 0.0f, -std::sin(yaw)); };
    const float yaw0 = yaw_degrees * Mathf::kDeg2Rad;
    const Vector3 centre = from + right_of(yaw0) * radius * side;
    const float sweep = std::abs(turn_degrees) * Mathf::kDeg2Rad;
    const int pieces = std::max(2, static_cast<int>(std::ceil(sweep * radius / step)));
    std::vector<Vector3> points;
    for (int i = 0; i <= pieces; ++i) {
        const float yaw = yaw0 + side * sweep * static_cast<float>(i) / static_cast<float>(pieces);
        points.push_back(centre - right_of(yaw) * radius * side);
    }
    return points;
}

/// A line that splits at the origin: a straight trunk coming from -Z, and two branches that leave straight ahead
/// and curve away left (-X) and right (+X) on a 150-unit radius through 30 degrees, then run straight on.
struct Junction {
    TrackSegmentId trunk;
    TrackSegmentId left;
    TrackSegmentId right;
    TrackNodeId node;
};

inline Junction BuildJunction(TrackNetwork& network, float trunk_length = 200.0f, float branch_straight = 150.0f) {
    Junction junction{};
    junction.trunk = network.AddSegment(StraightPoints({0, 0, -trunk_length}, 0.0f, trunk_length));
    for (const float turn : {-30.0f, 30.0f}) {
        std::vector<Vector3> points = ArcPoints({0, 0, 0}, 0.0f, 150.0f, turn);
        const std::vector<Vector3> straight = StraightPoints(points.back(), turn, branch_straight);
        points.insert(points.end(), straight.begin() + 1, straight.end());
        const TrackSegmentId branch = network.AddSegment(points, {.start = Vector3(0, 0, 1), .end = Heading(turn)});
        (turn < 0.0f ? junction.left : junction.right) = branch;
    }
    junction.node = network.AddSwitch({junction.trunk, SegmentSide::End}, {junction.left, SegmentSide::Start},
                                      {junction.right, SegmentSide::Start});
    return junction;
}

/// A junction with the game's two guide objects, both inactive at first.
struct GuidedJunction {
    Junction junction;
    GameObject* left_way;
    GameObject* right_way;

    /// What the game's route choice does: activate one guide object, deactivate the other.
    void Choose(SwitchBranch branch) const {
        (branch == SwitchBranch::Left ? right_way : left_way)->SetActive(false);
        (branch == SwitchBranch::Left ? left_way : right_way)->SetActive(true);
    }
};

inline RailWorld& Rails();

inline GuidedJunction MakeGuidedJunction() {
    GuidedJunction made{};
    made.junction = BuildJunction(Rails().Network());
    made.left_way = &GameObject::Create("Collider_LeftWay");
    made.left_way->SetActive(false);
    made.left_way->AddComponent<RailGuide>(made.junction.node, SwitchBranch::Left);
    made.right_way = &GameObject::Create("Collider_RightWay");
    made.right_way->SetActive(false);
    made.right_way->AddComponent<RailGuide>(made.junction.node, SwitchBranch::Right);
    return made;
}

/// Drives a rail vehicle the way the game's locomotive does: every physics step each driven wheel gets its torque
/// about its own X axis (ramped up at 800 per second, cut at once), the brake is the wheels' angular drag, and
/// while not under traction below 1 mph the chassis velocity is set to zero.
class TestDriver : public Component {
public:
    float torque = 0.0f;     // per wheel; 0 brakes or idles
    float brake_drag = 0.1f; // the wheels' angular drag while not under traction
    float idle_drag = 0.1f;

    void FixedUpdate() override {
        RailVehicle* vehicle = gameObject().GetComponent<RailVehicle>();
        ramped_ = torque > ramped_ ? Mathf::MoveTowards(ramped_, torque, 800.0f * kStep) : torque;
        for (const auto& wheel : vehicle->driven_wheels) {
            wheel.body->angularDrag = torque != 0.0f ? idle_drag : brake_drag;
            wheel.body->AddRelativeTorque({ramped_, 0.0f, 0.0f});
        }
    }
    void Update() override {
        RigidBody* chassis = gameObject().GetComponent<RigidBody>();
        if (torque == 0.0f && glm::length(chassis->velocity()) * kMph < 1.0f) {
            chassis->SetVelocity(Vector3(0.0f));
        }
    }

private:
    float ramped_ = 0.0f;
};

struct TestVehicle {
    GameObject* object = nullptr;
    RailVehicle* vehicle = nullptr;
    RigidBody* chassis = nullptr;
    std::vector<RigidBody*> wheels;
};

struct VehicleBuild {
    float chassis_mass = 9600.0f;
    int driven_wheels = 4;
    float wheel_mass = 100.0f;
    float wheel_radius = 0.5f;
    float bogie_offset = 4.0f;
    float air_drag = 3.0f;
};

/// The light locomotive of the handling figures: 10 000 in all, four driven wheels of radius 0.5.
inline TestVehicle MakeVehicle(const std::string& name, const VehicleBuild& build = {}) {
    TestVehicle made;
    made.object = &GameObject::Create(name);
    made.chassis = &made.object->AddComponent<RigidBody>();
    made.chassis->mass = build.chassis_mass;
    made.vehicle = &made.object->AddComponent<RailVehicle>();
    made.vehicle->front_bogie_offset = build.bogie_offset;
    made.vehicle->rear_bogie_offset = build.bogie_offset;
    made.vehicle->air_drag = build.air_drag;
    for (int i = 0; i < build.driven_wheels; ++i) {
        GameObject& wheel_object = GameObject::Create(name + "_wheel" + std::to_string(i), &made.object->transform());
        wheel_object.transform().SetLocalPosition({0.0f, build.wheel_radius, i < 2 ? 2.5f - i : -1.5f - (i - 2)});
        RigidBody& wheel = wheel_object.AddComponent<RigidBody>();
        wheel.mass = build.wheel_mass;
        wheel.maxAngularVelocity = 100.0f;
        wheel.angularDrag = 0.1f;
        made.vehicle->AddDrivenWheel(wheel, build.wheel_radius);
        made.wheels.push_back(&wheel);
    }
    return made;
}

inline TestVehicle MakeWagon(const std::string& name, float mass = 30000.0f) {
    return MakeVehicle(name, {.chassis_mass = mass, .driven_wheels = 0, .bogie_offset = 6.0f, .air_drag = 1.5f});
}

inline RailWorld& Rails() {
    return Engine::Current().Service<RailWorld>();
}

/// Distance from a world point to the nearest rail.
inline float OffTrack(const Vector3& point) {
    const auto nearest = Rails().Network().Nearest(point, 10.0f);
    return nearest ? nearest->distance : 10.0f;
}

} // namespace rh::test
