/*
 * Turns the object by its speed vector, scaled by a random fraction at start and by the frame's
 * time afterwards.
 */
#include "frontend/Rotate.h"

#include "frontend/SceneryRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rh {

void Rotate::Start() {
    transform().Rotate(speed * SceneryRandom::value());
}

void Rotate::Update() {
    transform().Rotate(speed * Time::deltaTime());
}

} // namespace rh
