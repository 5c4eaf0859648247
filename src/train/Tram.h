#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "railway/SemaforPart.h"

#include <cstdint>
#include <vector>

namespace rh {

class Collider;
class RigidBody;

/// The street tram: drives its loop of waypoints for as long as the scene runs, waits at a red signal head (read
/// from a volume tagged "semaforOn"/"semaforOff"), halts for some seconds at each stop (a volume tagged
/// "tram_stop"), and gets no drive while something is within 6 units in front. After its last waypoint it is put
/// back on the first; a loop's last waypoint is its first, so the jump is short. Uses Start, LateUpdate (the
/// obstacle ray), FixedUpdate (the drive) and the trigger events; a paused game holds it still.
class Tram : public Component {
public:
    /// The route in driving order; at least two.
    std::vector<Ref<Transform>> waypoints;
    std::int32_t currentWaypoint = 0;
    /// Degrees per physics step.
    float inputSteer = 0.0f;
    /// 0 or 1.
    float inputTorque = 0.0f;
    /// Cruising speed, units per second.
    float maxSpeed_toSet = 5.0f;
    /// Something is within 6 units in front.
    bool obstacle = false;
    std::uint32_t myLayerMask = 0;
    /// Origin and forward direction of the obstacle ray.
    Ref<Transform> ray_F;
    /// When set the tram does not steer.
    bool avoidObs = false;
    bool go = false;
    /// The signal head whose volume the tram is in, or none.
    Ref<SemaforPart> semafor;
    float last_update_init = 0.0f;
    RigidBody* rigidbody = nullptr;
    /// Seconds the tram stands at a stop, and what is left of the current halt.
    float stop_time = 8.0f;
    float stop_left = 0.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Navigate(float dt);
    void ToFirstWaypoint();

    Ref<Collider> stop_volume_;
};

} // namespace rh
