/*
 * Checks the embedded language tables against each other and against the interface that looks
 * texts up in them. The first tests read the JSON tables directly, with English as the reference
 * for which keys must exist. The later ones build the whole interface and follow its labels,
 * including a session started in one language and switched to another while it runs.
 */
#include "content/data/EmbeddedData.h"
#include "content/rig/HudTexts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "support/TestLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace rh {
namespace {

// A missing file gives a null value, and broken JSON gives a discarded one, because the last parse
// argument turns exceptions off. Neither is an object, so the callers' is_object checks catch
// both.
nlohmann::json Table(const std::string& language) {
    const auto text = EmbeddedData("lang/" + language + ".json");
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

TEST(HudTexts, EveryLanguageHasEveryEnglishText) {
    const std::vector<std::string> languages = hud::EmbeddedLanguages();
    ASSERT_EQ(languages.size(), LocalizationState::kLanguages.size());
    EXPECT_EQ(languages.front(), "English");
    const nlohmann::json english = Table("English");
    ASSERT_TRUE(english.is_object());
    for (const std::string& language : languages) {
        const nlohmann::json table = Table(language);
        ASSERT_TRUE(table.is_object()) << language;
        for (const auto& [key, text] : english.items()) {
            // This has to be fatal: the next line indexes a const table, which is not allowed for
            // a key that is absent.
            ASSERT_TRUE(table.contains(key)) << language << " lacks \"" << key << "\"";
            EXPECT_TRUE(table[key].is_string() && !table[key].get<std::string>().empty()) << language << " " << key;
        }
        // The reverse direction finds leftover or misspelt keys, which the loop above cannot see.
        for (const auto& [key, text] : table.items()) {
            EXPECT_TRUE(english.contains(key)) << language << " has \"" << key << "\", which English lacks";
        }
    }
}

// Each language names every city in its own words; none shows the built-in short names, which are the ids'
// stand-ins for the code that compares them.
TEST(HudTexts, EveryCityHasItsNameInEveryLanguage) {
    for (const std::string& language : hud::EmbeddedLanguages()) {
        const nlohmann::json table = Table(language);
        std::set<std::string> names;
        for (int city = 0; city < 8; ++city) {
            const std::string key = "city_" + std::to_string(city);
            ASSERT_TRUE(table.contains(key)) << language << " lacks " << key;
            const std::string name = table[key].get<std::string>();
            EXPECT_NE(name, MainGameplay::GetShortMapName(std::to_string(city))) << language << " " << key;
            names.insert(name);
        }
        // The set drops duplicates, so two cities with the same name would leave 7 entries instead
        // of 8.
        EXPECT_EQ(names.size(), 8u) << language << ": two cities share a name";
    }
}

// Every text the built interface asks for by key exists, so no label shows a bare key.
TEST(HudTexts, EveryKeyTheInterfaceUsesHasAnEnglishText) {
    TestScene scene;
    test::TestLayout layout(scene);
    std::set<std::string> keys;
    for (const Label* label : layout.Object("UI")->GetComponentsInChildren<Label>(true)) {
        if (!label->key().empty()) {
            keys.insert(label->key());
        }
    }
    // A floor on the count keeps the loop below from passing merely because few or no labels were
    // found.
    EXPECT_GT(keys.size(), 60u);
    for (const std::string& key : keys) {
        EXPECT_TRUE(Localization::State().Has(key)) << key;
    }
    // Cargo names double as text keys but are not collected from the labels above, so they are
    // checked by hand.
    for (const char* cargo : {"Freight", "Passenger"}) {
        EXPECT_TRUE(Localization::State().Has(cargo)) << cargo;
    }
}

// The session starts in the stored language: the job list's rows and the panels' captions are in it.
TEST(HudTexts, TheStoredLanguageIsShownFromTheStart) {
    TestScene scene;
    test::TestLayout layout(scene, {.before_start = [] { Level::SetLang("Italian"); }});
    scene.Step(2);
    EXPECT_EQ(Localization::language(), "Italian");
    layout.Main().PointTrainStation(true, 0);
    const UIJob& row = *layout.Main().ui_jobs[0];
    EXPECT_TRUE(row.job_cargo->text() == "Merci" || row.job_cargo->text() == "Passeggeri") << row.job_cargo->text();
    const Job& job = *row.job;
    EXPECT_EQ(row.dest_city->text(), Table("Italian")["city_" + std::to_string(job.dest_station_id)]);
    // The rows are filled again after the switch before they are read. The job was bound earlier,
    // so the row must also have kept its destination.
    Localization::SetLanguage("Spanish");
    layout.Main().PointTrainStation(true, 0);
    EXPECT_EQ(row.dest_city->text(), Table("Spanish")["city_" + std::to_string(job.dest_station_id)]);
    bool found = false;
    for (const Label* label : layout.Object("UI")->GetComponentsInChildren<Label>(true)) {
        found = found || (label->key() == "hud_paused" && label->text() == "Pausa");
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace rh
