#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "railway/Barrier.h"
#include "traffic/TrafficPlaces.h"

#include <vector>

namespace rh {

/// A level crossing. Publishes its state by re-tagging its two stop volumes ("caleferata_stop" while closed);
/// road users read the tag when they enter and then wait on `traffic_go`.
///
/// A crossing on a scenic line passes its own train once: `Initiate` closes the road and sends the train towards
/// `target_train_pos`; the road opens when the train's head enters the crossing's own trigger volume and the
/// train is gone when its tail has left it. A crossing on a line the rail vehicles run on has no train of its
/// own: its trigger volume covers the track on both sides of the road, and it stays closed while any rail vehicle
/// is inside. The trigger volume's events reach it through that volume's `CrossingVolume`, or directly when the
/// collider is on this object. Uses Start, LateUpdate and the trigger events.
class CaleFerata : public Component, public TrafficCrossing {
public:
    /// No bell, lights or road closure; the train runs faster.
    bool simple = false;
    Ref<AudioSource> bell;
    Ref<AudioSource> train_sound;
    Ref<Collider> dont_cross0;
    Ref<Collider> dont_cross1;
    /// The crossing's own train, a rigid body moved directly; null on a line crossing.
    Ref<GameObject> train;
    bool already_done = false;
    Ref<Transform> target_train_pos;
    Ref<GameObject> halo_0;
    Ref<GameObject> halo_1;
    /// Start of the current blink period.
    float last_update = 0.0f;
    bool train_go = false;
    /// Road traffic may cross.
    bool traffic_go = true;
    /// The booms on the road approaches: lowered while the road is closed.
    std::vector<Ref<Barrier>> booms;

    bool TrafficGo() const override { return traffic_go; }

    /// Starts the passage of the crossing's own train; once only.
    void Initiate();
    /// A rail vehicle on the line is inside the trigger volume, or not.
    bool LineTrainInside() const { return !line_vehicles_.empty(); }

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void CloseRoad();
    void OpenRoad();
    void Blink();
    void Halos(bool on);
    void LineVehicleLeft(const Collider* left);

    /// Colliders of rail vehicles inside the trigger volume (a locomotive and its wagons, an AI train).
    std::vector<Ref<Collider>> line_vehicles_;
    bool line_closed_ = false;
};

} // namespace rh
