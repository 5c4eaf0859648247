/*
 * Adds up game time and, once the interval has passed, moves the object to whole-number x and z
 * offsets from its parent, each between -200 and 199.
 */
#include "frontend/RandomLightningPosition.h"

#include "frontend/SceneryRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rh {

void RandomLightningPosition::Update() {
    timer += Time::deltaTime();
    if (timer < kInterval) {
        return;
    }
    const float a = static_cast<float>(SceneryRandom::Range(-200, 200));
    const float b = static_cast<float>(SceneryRandom::Range(-200, 200));
    transform().SetLocalPosition({a, kHeight, b});
    timer = 0.0f;
}

} // namespace rh
