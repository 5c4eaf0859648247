#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace rh {

/// Shows or hides an optional scene object of the interface; a reference never set is skipped.
inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

} // namespace rh
