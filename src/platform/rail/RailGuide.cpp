/*
 * Takes hold of a switch when the guide is enabled and gives it up when disabled, both through the
 * rail world.
 */
#include "platform/rail/RailGuide.h"

#include "platform/core/Engine.h"
#include "platform/rail/RailWorld.h"

namespace rh {

void RailGuide::OnEnable() {
    Engine::Current().Service<RailWorld>().HoldSwitch(*this);
}

void RailGuide::OnDisable() {
    if (RailWorld* world = Engine::Current().FindService<RailWorld>()) {
        world->ReleaseSwitch(*this);
    }
}

} // namespace rh
