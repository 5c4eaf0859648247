/*
 * Clamps a sprite's fill amount to 0..1 before storing it.
 */
#include "platform/ui/Sprite.h"

namespace rh {

void Sprite::SetFillAmount(float amount) {
    fill_amount_ = Mathf::Clamp01(amount);
}

} // namespace rh
