/*
 * Finds the current engine's render world and looks up camera target handles by id, giving 0 for
 * unknown ids.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Engine.h"

namespace rh {

RenderWorld& RenderWorld::Get() {
    return Engine::Current().Service<RenderWorld>();
}

std::uint64_t RenderWorld::TargetHandle(std::string_view id) const {
    const auto found = target_handles_.find(std::string(id));
    return found == target_handles_.end() ? 0 : found->second;
}

} // namespace rh
