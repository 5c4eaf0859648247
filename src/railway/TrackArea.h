#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace rh {

class Collider;

/// The stretch of a level crossing where the road lies on the track. A road user (car, bike, walker) inside it
/// while a train is inside it is a conflict; each road user counts once per stay. Uses the trigger events.
class TrackArea : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// The road users inside now (one per user, however many of its colliders are in).
    int RoadUsersInside() const;

private:
    struct Inside {
        Ref<Collider> collider;
        Ref<GameObject> user;
        bool counted = false;
    };
    void Prune();
    void CountUsers();

    std::vector<Ref<Collider>> trains_;
    std::vector<Inside> users_;
};

/// The road user a solid collider belongs to: the nearest object up its hierarchy tagged as a car ("Car"), a bike
/// or a tram ("Traffic") or a walker ("TrafficHuman"); null for a trigger and for anything else.
GameObject* RoadUserOf(Collider& collider);

} // namespace rh
