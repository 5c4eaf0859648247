/*
 * Each call looks up the state of the engine current at that moment, so nothing here is kept from
 * one engine to the next.
 */
#include "platform/ui/Localization.h"

#include "platform/core/Engine.h"

namespace rh {

LocalizationState& Localization::State() {
    return Engine::Current().Service<LocalizationState>();
}

const std::string& Localization::language() {
    return State().Language();
}

bool Localization::SetLanguage(std::string_view language) {
    return State().SetLanguage(language);
}

std::string Localization::Get(std::string_view key) {
    return State().Get(key);
}

} // namespace rh
