#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

/// The interface texts of every language and the current language, as an engine service; game code uses the
/// `Localization` facade. A table maps keys to texts; the files are `data/lang/<Language>.json`, one flat JSON
/// object of strings ({"Freight": "Merci", ...}).
class LocalizationState final : public EngineSystem {
public:
    /// The languages the game offers, by the names the settings store and show.
    static constexpr std::array<std::string_view, 6> kLanguages = {"English", "Italian", "German",
                                                                   "French",  "Spanish", "Brazilian"};
    static bool IsLanguage(std::string_view name);

    const std::string& Language() const { return language_; }
    /// Switches to one of the six languages and re-reads the text of every label bound to a key. Any other name
    /// is logged and changes nothing (false).
    bool SetLanguage(std::string_view language);

    /// The current language's text for `key`; a missing key gives the key itself, logged once per language.
    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const;

    /// Replaces a language's table.
    void SetTable(std::string_view language, std::map<std::string, std::string, std::less<>> entries);
    /// Reads a table file; on an unreadable or malformed file logs why and keeps the old table (false). Entries
    /// that are not strings are logged and skipped.
    bool LoadFile(std::string_view language, const std::filesystem::path& path);
    /// Loads `<Language>.json` of each language that has a file in `directory`; returns how many were read.
    int LoadDirectory(const std::filesystem::path& directory);

    /// Keeps `label` up to date with language changes until it is destroyed.
    void Bind(Label& label);

private:
    void RelocalizeLabels();

    std::string language_ = "English";
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables_;
    mutable std::set<std::pair<std::string, std::string>> missing_logged_;
    std::vector<Ref<Label>> labels_;
};

} // namespace rh
