/*
 * Finds the language tables embedded in the program and hands each one that parses as an object to
 * the localisation state as a sorted map from key to text. A bad table costs only its own
 * language, and a bad entry only itself.
 */
#include "content/rig/HudTexts.h"

#include "content/data/EmbeddedData.h"
#include "platform/core/Log.h"
#include "platform/ui/Localization.h"

#include <nlohmann/json.hpp>

#include <map>

namespace rh::hud {

std::vector<std::string> EmbeddedLanguages() {
    std::vector<std::string> found;
    for (std::string_view language : LocalizationState::kLanguages) {
        if (EmbeddedData("lang/" + std::string(language) + ".json")) {
            found.emplace_back(language);
        }
    }
    return found;
}

int LoadEmbeddedLanguages() {
    int loaded = 0;
    for (const std::string& language : EmbeddedLanguages()) {
        const std::string path = "lang/" + language + ".json";
        // The lookup is dereferenced unchecked because EmbeddedLanguages kept only languages for
        // which this same path was found. Passing false makes a parse error come back as a
        // discarded value instead of an exception.
        const nlohmann::json table = nlohmann::json::parse(*EmbeddedData(path), nullptr, false);
        if (table.is_discarded() || !table.is_object()) {
            Log::Error("data/{}: not a JSON object of texts; the {} texts are left out", path, language);
            continue;
        }
        std::map<std::string, std::string, std::less<>> entries;
        for (const auto& [key, text] : table.items()) {
            if (!text.is_string()) {
                Log::Error("data/{}: the text of \"{}\" is not a string; left out", path, key);
                continue;
            }
            entries.emplace(key, text.get<std::string>());
        }
        Localization::State().SetTable(language, std::move(entries));
        ++loaded;
    }
    return loaded;
}

} // namespace rh::hud
