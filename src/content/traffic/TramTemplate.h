#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <vector>

namespace rh {

class BoxCollider;
class RigidBody;

inline constexpr const char* kTramTemplatePath = "Vehicles/Tram";

/// The tram template's parts, named as the tram component's fields. Faces +Z, origin on the road:
///
///     Tram      RigidBody (dynamic, 28 t), BoxCollider of the body (tag "Traffic", so cars queue behind it)
///       wheel_coll_0…3   free-rolling wheels under the bogies that carry it
///       ray_F   at the front bumper, facing forward: the origin of the obstacle ray
///       Body    the model
struct TramRig {
    GameObject* root = nullptr;
    RigidBody* rigidbody = nullptr;
    BoxCollider* body_collider = nullptr;
    Transform* ray_F = nullptr;

    bool Complete() const;
};

GameObject& BuildTram();
TramRig TramRigOf(GameObject& tram);

/// The tram's loop: a rounded rectangle on the road, `length` along the local Z and `width` across, its corners
/// turned with `corner_radius`, points about `spacing` apart, starting in the middle of the +X side heading +Z and
/// turning left at each corner. The points are in the frame of the given centre and yaw (degrees).
struct TramLoopShape {
    Vector3 centre{0.0f};
    float yaw = 0.0f;
    float length = 160.0f;
    float width = 80.0f;
    float corner_radius = 14.0f;
    float spacing = 8.0f;
};
std::vector<Vector3> TramLoopPoints(const TramLoopShape& shape);

/// The placed loop: "TramRoute" with one child per waypoint ("wp0", "wp1"… in order) for the tram's `waypoints`,
/// and "TramTrack", the street rails drawn along the loop.
struct TramRoute {
    GameObject* route = nullptr;
    std::vector<Transform*> waypoints;
    GameObject* track = nullptr;
};
TramRoute PlaceTramRoute(const std::vector<Vector3>& points, Transform* parent = nullptr);

/// The tram standing on the first waypoint, facing the second.
GameObject* PlaceTramOnRoute(const TramRoute& route);

} // namespace rh
