#include "platform/anim/AnimatedProperties.h"

#include <map>

namespace rh {

namespace {

// Bindings are facts about component types, not about one engine, so they live for the whole process.
std::map<std::string, AnimatedProperties::Binding, std::less<>>& Registry() {
    static std::map<std::string, AnimatedProperties::Binding, std::less<>> registry;
    return registry;
}

} // namespace

void AnimatedProperties::Register(std::string name, Binding binding) {
    Registry()[std::move(name)] = std::move(binding);
}

const AnimatedProperties::Binding* AnimatedProperties::Find(std::string_view name) {
    const auto& registry = Registry();
    const auto found = registry.find(name);
    return found != registry.end() ? &found->second : nullptr;
}

} // namespace rh
