#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "railway/SemaforPart.h"

#include <vector>

namespace rh {

class Collider;

/// Watches a signal head's volume (on the head's object, beside its `SemaforPart`) for cars that run the red: a
/// car that leaves the volume with the head red, having met no green or yellow while it was inside, is a
/// conflict. Uses LateUpdate (only while a car is inside) and the trigger events.
class RedLightWatch : public Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    struct Inside {
        Ref<Collider> collider;
        Ref<GameObject> car;
        bool saw_go = false;
    };
    bool HeadOn() const { return head_ && head_->isOn; }

    Ref<SemaforPart> head_;
    std::vector<Inside> cars_;
};

} // namespace rh
