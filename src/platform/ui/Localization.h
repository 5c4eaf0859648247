#pragma once

#include "platform/ui/LocalizationState.h"

#include <string>
#include <string_view>

namespace rh {

/// The interface language and its texts, as game code reads them (a facade over the current engine's
/// `LocalizationState`).
class Localization {
public:
    Localization() = delete;

    static LocalizationState& State();
    /// One of "English", "Italian", "German", "French", "Spanish", "Brazilian"; "English" at start.
    static const std::string& language();
    static bool SetLanguage(std::string_view language);
    /// The text for `key` in the current language, or the key itself when there is none.
    static std::string Get(std::string_view key);
};

} // namespace rh
