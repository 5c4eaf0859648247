/*
 * Builds the tram and the loop it runs on. TramLoopPoints turns a shape into a ring of points,
 * PlaceTramRoute turns points into waypoint objects and a track mesh, and PlaceTramOnRoute stands
 * an instance of the template on the first waypoint. BuildTram assembles the tram itself, and
 * TramRigOf finds its parts again by component and child name, so the names used in both must
 * agree.
 */
#include "content/traffic/TramTemplate.h"

#include "content/traffic/PropMeshes.h"
#include "content/traffic/PropParts.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rh {

using namespace prop_parts;

namespace {

constexpr float kTramLength = 20.0f;
constexpr float kTramWidth = 2.4f;
constexpr float kTramHeight = 3.2f;
constexpr float kBodyClearance = 0.4f;
constexpr float kBogieOffset = 6.0f;
constexpr float kGauge = 1.44f;
constexpr float kWheelRadius = 0.35f;
constexpr float kPi = 3.14159265358979f;

// Points every `spacing` along the straight from a to b, a included, b left for the next piece.
void Straight(std::vector<Vector2>& out, const Vector2& a, const Vector2& b, float spacing) {
    const float length = glm::length(b - a);
    // Rounding to whole steps means the real gap only comes close to the spacing: a straight of 52
    // at spacing 8 gives 6.5, so 7 steps of about 7.43. The minimum of one keeps the start point
    // of a very short straight.
    const int steps = std::max(1, static_cast<int>(std::round(length / spacing)));
    for (int i = 0; i < steps; ++i) {
        out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
}

// A quarter turn about `centre` from angle a0 (radians, 0 = +x, anticlockwise towards +z), its end left out.
void Corner(std::vector<Vector2>& out, const Vector2& centre, float radius, float a0, float spacing) {
    const float arc = radius * kPi * 0.5f;
    // At least two steps, so even a tight corner has a point in mid-turn. Radius 14 at spacing 8
    // has an arc of about 22, which gives 3 steps of 30 degrees.
    const int steps = std::max(2, static_cast<int>(std::round(arc / spacing)));
    for (int i = 0; i < steps; ++i) {
        const float a = a0 + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back(centre + radius * Vector2(std::cos(a), std::sin(a)));
    }
}

} // namespace

bool TramRig::Complete() const {
    return root != nullptr && rigidbody != nullptr && body_collider != nullptr && ray_F != nullptr;
}

GameObject& BuildTram() {
    GameObject& tram = GameObject::Create("Tram");
    tram.SetTag(kTrafficTag);
    tram.SetLayer(kCarLayer);
    auto& body = tram.AddComponent<RigidBody>();
    body.mass = 28000.0f;
    body.drag = 0.1f;
    body.angularDrag = 2.0f;
    // It runs on rails: it never tips or pitches, only turns.
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    auto& box = tram.AddComponent<BoxCollider>();
    box.size = Vector3(kTramWidth, kTramHeight - kBodyClearance, kTramLength);
    // The box is 2.8 tall and centred at 0.4 + 1.4 = 1.8, so it spans heights 0.4 to 3.2 and
    // leaves the clearance open below.
    box.center = Vector3(0.0f, kBodyClearance + (kTramHeight - kBodyClearance) * 0.5f, 0.0f);
    // It rolls on its bogies' wheels, so the speed its driver sets is not eaten by the body sliding on the road.
    int wheel = 0;
    for (float along : {-kBogieOffset, kBogieOffset}) {
        for (float side : {-kGauge * 0.5f, kGauge * 0.5f}) {
            // The rear pair comes first, at z -6 and x -0.72 and 0.72, then the front pair at z 6.
            // Each wheel is given a quarter of the mass, 7000.
            Wheel(tram, "wheel_coll_" + std::to_string(wheel++), Vector3(side, 0.0f, along), kWheelRadius,
                  body.mass * 0.25f);
        }
    }
    GameObject& model = Mount(tram, "Body", Vector3(0.0f));
    Drawn(model, PropMeshes::Use("tram_body", &PropMeshes::TramBody), Color::White());
    // The body box ends at z 10, so at 10.3 the ray starts just outside the tram's own collider.
    Mount(tram, "ray_F", Vector3(0.0f, 1.0f, kTramLength * 0.5f + 0.3f));
    return tram;
}

// A part that is not found stays null, which Complete() then reports.
TramRig TramRigOf(GameObject& tram) {
    TramRig rig;
    rig.root = &tram;
    rig.rigidbody = tram.GetComponent<RigidBody>();
    rig.body_collider = tram.GetComponent<BoxCollider>();
    if (GameObject* ray = Child(tram, "ray_F")) {
        rig.ray_F = &ray->transform();
    }
    return rig;
}

std::vector<Vector3> TramLoopPoints(const TramLoopShape& shape) {
    // Drawn in the loop's own (x, z) plane from the middle of the +x side, heading +z and turning left.
    const float hx = shape.width * 0.5f;
    const float hz = shape.length * 0.5f;
    // A radius above half the shorter side would make the straights run backwards. Width and
    // length must be at least 2, because std::clamp needs an upper bound no lower than its 1.0.
    const float r = std::clamp(shape.corner_radius, 1.0f, std::min(hx, hz));
    // Straight and Corner divide by the spacing, so it must stay above zero.
    const float spacing = std::max(shape.spacing, 0.5f);
    std::vector<Vector2> flat;
    // Each piece omits its end and the next one adds it as its start. The default shape gives
    // 8+3+7+3+17+3+7+3+8 = 59 points, and the last leads back to the first.
    Straight(flat, {hx, 0.0f}, {hx, hz - r}, spacing);
    Corner(flat, {hx - r, hz - r}, r, 0.0f, spacing);
    Straight(flat, {hx - r, hz}, {-hx + r, hz}, spacing);
    Corner(flat, {-hx + r, hz - r}, r, kPi * 0.5f, spacing);
    Straight(flat, {-hx, hz - r}, {-hx, -hz + r}, spacing);
    Corner(flat, {-hx + r, -hz + r}, r, kPi, spacing);
    Straight(flat, {-hx + r, -hz}, {hx - r, -hz}, spacing);
    Corner(flat, {hx - r, -hz + r}, r, kPi * 1.5f, spacing);
    Straight(flat, {hx, -hz + r}, {hx, 0.0f}, spacing);
    const Quaternion turn = glm::angleAxis(glm::radians(shape.yaw), Vector3(0.0f, 1.0f, 0.0f));
    std::vector<Vector3> points;
    points.reserve(flat.size());
    for (const Vector2& p : flat) {
        points.push_back(shape.centre + turn * Vector3(p.x, 0.0f, p.y));
    }
    return points;
}

TramRoute PlaceTramRoute(const std::vector<Vector3>& points, Transform* parent) {
    TramRoute route;
    GameObject& root = GameObject::Create("TramRoute", parent);
    route.route = &root;
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject& waypoint = GameObject::Create("wp" + std::to_string(i), &root.transform());
        waypoint.transform().SetPosition(points[i]);
        route.waypoints.push_back(&waypoint.transform());
    }
    GameObject& track = GameObject::Create("TramTrack", parent);
    // The track mesh is in world coordinates; its object stays at the origin.
    track.transform().SetPosition(Vector3(0.0f));
    auto& renderer = track.AddComponent<MeshRenderer>();
    // Loops differ in shape, so each track mesh needs a name of its own; the counter supplies it.
    static std::atomic<int> placed{0};
    renderer.mesh = "tram_track_" + std::to_string(placed++);
    renderer.isStatic = true;
    renderer.castShadows = false;
    PropMeshes::Use(renderer.mesh, [&points] { return PropMeshes::TramTrack(points); });
    renderer.SetSharedMaterial(PropMeshes::Tint(Color::White()));
    route.track = &track;
    return route;
}

GameObject* PlaceTramOnRoute(const TramRoute& route) {
    // The heading is taken from the first two waypoints, so a shorter route gives null and callers
    // must check for it.
    if (route.waypoints.size() < 2) {
        return nullptr;
    }
    const Vector3 from = route.waypoints[0]->Position();
    const Vector3 to = route.waypoints[1]->Position();
    Vector3 heading = to - from;
    heading.y = 0.0f;
    // With the height dropped, the tram stands level even on a slope. Waypoints within 0.001 of
    // each other horizontally give no usable direction, so the identity rotation is used instead
    // of normalising almost nothing. quatLookAt points -Z along its argument, hence the negated
    // heading for a model facing +Z.
    const Quaternion facing = glm::dot(heading, heading) > 1e-6f
                                  ? glm::quatLookAt(-glm::normalize(heading), Vector3(0.0f, 1.0f, 0.0f))
                                  : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return Templates::Instantiate(kTramTemplatePath, from, facing);
}

} // namespace rh
