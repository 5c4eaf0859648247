/*
 * Checks the interface's texts from two sides: the embedded language tables must agree key for key
 * with the English one, and the labels of a built layout must use only keys that exist. The last
 * test starts a session with Italian stored and looks for Italian words in a job row and in the
 * pause caption.
 */
#include "content/data/EmbeddedData.h"
#include "content/rig/HudTexts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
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

// A missing file gives a null value and a malformed one a discarded value, since exceptions are
// turned off for parsing; neither is an object, so the is_object checks in the test catch both.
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
            ASSERT_TRUE(table.contains(key)) << language << " lacks \"" << key << "\"";
            EXPECT_TRUE(table[key].is_string() && !table[key].get<std::string>().empty()) << language << " " << key;
        }
        for (const auto& [key, text] : table.items()) {
            EXPECT_TRUE(english.contains(key)) << language << " has \"" << key << "\", which English lacks";
        }
    }
}

// Every text the built interface asks for by key exists, so no label shows a bare key.
TEST(HudTexts, EveryKeyTheInterfaceUsesHasAnEnglishText) {
    TestScene scene;
    test::TestLayout layout(scene);
    std::set<std::string> keys;
    // Inactive objects are searched too, because panels that are closed at the start have labels
    // as well; labels without a key are left out.
    for (const Label* label : layout.Object("UI")->GetComponentsInChildren<Label>(true)) {
        if (!label->key().empty()) {
            keys.insert(label->key());
        }
    }
    // Guards against a search that finds next to nothing and so passes.
    EXPECT_GT(keys.size(), 60u);
    for (const std::string& key : keys) {
        EXPECT_TRUE(Localization::State().Has(key)) << key;
    }
    for (const char* cargo : {"Freight", "Passenger"}) {
        EXPECT_TRUE(Localization::State().Has(cargo)) << cargo;
    }
}

// The session starts in the stored language: the job list's rows and the panels' captions are in it.
TEST(HudTexts, TheStoredLanguageIsShownFromTheStart) {
    TestScene scene;
    // The language is stored by a hook that runs before the session starts; set later, it would
    // not test the start.
    test::TestLayout layout(scene, {.before_start = [] { Level::SetLang("Italian"); }});
    scene.Step(2);
    EXPECT_EQ(Localization::language(), "Italian");
    layout.Main().PointTrainStation(true, 0);
    const UIJob& row = *layout.Main().ui_jobs[0];
    EXPECT_TRUE(row.job_cargo->text() == "Merci" || row.job_cargo->text() == "Passeggeri") << row.job_cargo->text();
    bool found = false;
    for (const Label* label : layout.Object("UI")->GetComponentsInChildren<Label>(true)) {
        found = found || (label->key() == "hud_paused" && label->text() == "Pausa");
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace rh
