/*
 * Looks up the Animation on its own object and plays one clip by name; without an Animation it
 * does nothing.
 */
#include "frontend/AnimateButton.h"

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rh {

void AnimateButton::Start() {
    if (Animation* animation = gameObject().GetComponent<Animation>()) {
        Log::Debug("Playing anim");
        animation->Play("RewardVideoButtonWiggle");
    }
}

} // namespace rh
