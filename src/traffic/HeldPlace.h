#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace rh {

/// A road user's hold on a place it reads through an interface `I` the traffic owns (a signal, a crossing, a
/// give-way point). Reads as null once the place's component is gone.
template <typename I>
class HeldPlace {
public:
    /// Holds the first component on `object` that offers `I`; holds nothing when there is none.
    void Take(const GameObject* object) {
        Forget();
        if (object == nullptr) {
            return;
        }
        for (Component* component : object->GetComponents<Component>()) {
            if (I* place = dynamic_cast<I*>(component)) {
                component_ = component;
                place_ = place;
                return;
            }
        }
    }
    I* Get() const { return component_ ? place_ : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Forget() {
        component_.Reset();
        place_ = nullptr;
    }

private:
    Ref<Component> component_;
    I* place_ = nullptr;
};

} // namespace rh
