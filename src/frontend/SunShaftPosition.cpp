/*
 * Hands the glow object's transform to the sun-shaft effect once at start; if either is absent it
 * logs a warning and changes nothing.
 */
#include "frontend/SunShaftPosition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SunShafts.h"

namespace rh {

void SunShaftPosition::Start() {
    SunShafts* shafts = gameObject().GetComponent<SunShafts>();
    GameObject* glow = GameObject::Find(kSunGlow);
    if (shafts == nullptr || glow == nullptr) {
        Log::Warning("SunShaftPosition: no sun-shaft effect or no \"SunGlow\" object; the sun glow stays off");
        return;
    }
    shafts->sunTransform = &glow->transform();
}

} // namespace rh
