/*
 * Holds one table of texts per language and looks keys up in the current one. Tables arrive from
 * JSON files or directly, and both ways end in `SetTable`. A change of language, or a new table
 * for the current one, makes every living bound label read its text again, so languages and tables
 * may be set in either order.
 */
#include "platform/ui/LocalizationState.h"

#include "platform/core/Log.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace rh {

bool LocalizationState::IsLanguage(std::string_view name) {
    return std::find(kLanguages.begin(), kLanguages.end(), name) != kLanguages.end();
}

bool LocalizationState::SetLanguage(std::string_view language) {
    if (!IsLanguage(language)) {
        Log::Warning("Unknown interface language \"{}\"; staying with {}", language, language_);
        return false;
    }
    if (language == language_) {
        return true;
    }
    // The language changes even without a table; labels then show their keys until `SetTable`
    // brings the texts.
    language_ = std::string(language);
    if (tables_.find(language_) == tables_.end()) {
        Log::Warning("No interface texts loaded for {}; keys show as they are", language_);
    }
    RelocalizeLabels();
    return true;
}

std::string LocalizationState::Get(std::string_view key) const {
    if (auto table = tables_.find(language_); table != tables_.end()) {
        if (auto entry = table->second.find(key); entry != table->second.end()) {
            return entry->second;
        }
    }
    // The insertion succeeds only the first time for a language and key, so a text asked for every
    // frame is logged once.
    if (missing_logged_.emplace(language_, std::string(key)).second) {
        Log::Warning("No {} text for the key \"{}\"", language_, key);
    }
    return std::string(key);
}

// Unlike `Get`, this asks without logging a missing key.
bool LocalizationState::Has(std::string_view key) const {
    auto table = tables_.find(language_);
    return table != tables_.end() && table->second.find(key) != table->second.end();
}

void LocalizationState::SetTable(std::string_view language, std::map<std::string, std::string, std::less<>> entries) {
    if (!IsLanguage(language)) {
        Log::Warning("Unknown interface language \"{}\"; its texts are ignored", language);
        return;
    }
    // Replaces the language's whole table: keys absent from the new entries are gone, not merged.
    tables_[std::string(language)] = std::move(entries);
    if (language == language_) {
        RelocalizeLabels();
    }
}

bool LocalizationState::LoadFile(std::string_view language, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open the {} interface texts {}", language, path.string());
        return false;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        Log::Error("Cannot read the {} interface texts {}: {}", language, path.string(), error.what());
        return false;
    }
    // Valid JSON such as an array or a lone number parses without error but has no keys to look
    // up.
    if (!document.is_object()) {
        Log::Error("The {} interface texts {} are not a JSON object of texts", language, path.string());
        return false;
    }
    std::map<std::string, std::string, std::less<>> entries;
    for (const auto& [key, text] : document.items()) {
        // One wrong entry, such as a number or a nested object, costs only itself; the other texts
        // still load.
        if (text.is_string()) {
            entries.emplace(key, text.get<std::string>());
        } else {
            Log::Warning("The {} text of \"{}\" in {} is not a string; skipped", language, key, path.string());
        }
    }
    SetTable(language, std::move(entries));
    return true;
}

int LocalizationState::LoadDirectory(const std::filesystem::path& directory) {
    int loaded = 0;
    for (std::string_view language : kLanguages) {
        // The file is named after the language exactly, as in `Italian.json`.
        const std::filesystem::path file = directory / (std::string(language) + ".json");
        std::error_code error;
        // The form of `exists` with an error code does not throw. A missing file is passed over
        // without a log line, while one that fails to load is logged by `LoadFile`; neither is
        // counted.
        if (std::filesystem::exists(file, error) && LoadFile(language, file)) {
            ++loaded;
        }
    }
    return loaded;
}

void LocalizationState::Bind(Label& label) {
    // Does not check for duplicates; `Label` keeps its own flag so that it binds once.
    labels_.emplace_back(label);
}

void LocalizationState::RelocalizeLabels() {
    // References to labels that are gone test false and are dropped first, since the loop below
    // dereferences each one.
    std::erase_if(labels_, [](const Ref<Label>& label) { return !label; });
    for (const Ref<Label>& label : labels_) {
        label->Localize();
    }
}

} // namespace rh
