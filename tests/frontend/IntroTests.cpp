/*
 * Checks what the boot decides from a device's figures and language, what it stores, and when it
 * lets the main menu appear. The two choosing functions are tested directly with tables of input
 * and expected result. The fixtures then run a real boot against a memory-backed save: PlayDevice
 * sets the figures, Boot creates the component and steps one frame, and the stored settings are
 * read back through Level. The loading cases need both LoadMainMenu and FinishedAllTrans, in
 * either order, before the menu is built.
 */
#include "frontend/Intro.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Localization.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rh {
namespace {

/// A fresh save and an engine that plays a device with the given figures.
class IntroTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::Use(MakeMemoryStore()); }
    void TearDown() override { Preferences::Reset(); }

    // Must be called before Boot, which reads the figures during its single frame. The processor
    // count is fixed at 8, the number expected in the log.
    void PlayDevice(int ram, int shader_level, int gpu_ram, std::string language = "English") {
        DeviceFigures figures;
        figures.system_memory_mb = ram;
        figures.graphics_shader_level = shader_level;
        figures.graphics_memory_mb = gpu_ram;
        figures.processor_count = 8;
        figures.system_language = std::move(language);
        SystemInfo::SetFigures(figures);
    }
    // Runs one frame so that the component does its startup work before the caller looks at the
    // results. The scene owns the returned object.
    Intro& Boot() {
        Intro& intro = scene_.Create("Intro").AddComponent<Intro>();
        scene_.Step(1);
        return intro;
    }

    TestScene scene_;
};

// An empty result means that the stored setting is to be left alone, which is how a choice made by
// hand is respected. The range and the resolution start from the same memory band, but only the
// range is then lowered.
TEST(IntroQuality, MemoryBandsThenShaderAndGraphicsMemoryLowerOnlyTheRange) {
    struct Row {
        const char* name;
        QualityFigures figures;
        bool range_manual, resolution_manual;
        std::optional<int> range, resolution;
    };
    // The figures are system memory, shader level and graphics memory, with the fourth held at 4.
    // For example, {3000, 35, 2048, 4} starts in band 2, and the low shader level takes the range
    // down two steps to 0 while the resolution stays 2. The row with 1299 and 4096 shows that
    // plentiful graphics memory does not raise a band.
    const Row rows[] = {
        {"exactly 2800 MB is band 2", {2800, 50, 900, 4}, false, false, 2, 2},
        {"just under 2800 MB is band 1", {2799, 50, 900, 4}, false, false, 1, 1},
        {"exactly 1300 MB is band 1", {1300, 40, 900, 4}, false, false, 1, 1},
        {"just under 1300 MB is band 0", {1299, 50, 4096, 4}, false, false, 0, 0},
        {"shader 45 lowers 2 to 1", {3000, 45, 2048, 4}, false, false, 1, 2},
        {"shader 35 lowers 2 to 0 in one boot", {3000, 35, 2048, 4}, false, false, 0, 2},
        {"899 MB of graphics memory lowers 2 to 1", {3000, 50, 899, 4}, false, false, 1, 2},
        {"exactly 900 MB keeps 2", {3000, 50, 900, 4}, false, false, 2, 2},
        {"band 1 with shader 39 falls to 0", {2000, 39, 4096, 4}, false, false, 0, 1},
        {"a range set by hand is kept", {3000, 50, 900, 4}, true, false, std::nullopt, 2},
        {"a resolution set by hand is kept", {1000, 50, 900, 4}, false, true, 0, std::nullopt},
        {"both set by hand", {3000, 50, 900, 4}, true, true, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const QualityChoice choice = ChooseQuality(row.figures, row.range_manual, row.resolution_manual);
        EXPECT_EQ(choice.devicerange, row.range) << row.name;
        EXPECT_EQ(choice.resolution, row.resolution) << row.name;
    }
}

// An empty `lang` means that the player has not chosen yet. Only then can the system language
// select an interface language, and the unit becomes 0 along with it. In the other rows the
// interface is left alone and the unit is 1.
TEST(IntroLanguage, SystemLanguageChoosesTheInterfaceAndTheUnitOnlyUntilThePlayerChose) {
    struct Row {
        const char* lang;
        const char* system;
        std::optional<std::string> ui;
        int speedmetrics;
    };
    const Row rows[] = {
        {"", "English", std::nullopt, 1},
        {"", "Chinese", std::nullopt, 1},
        {"", "Unknown", std::nullopt, 1},
        {"", "Portuguese", "Brazilian", 0},
        {"", "Italian", "Italian", 0},
        {"", "French", "French", 0},
        {"", "German", "German", 0},
        {"", "Spanish", "Spanish", 0},
        {"German", "Portuguese", std::nullopt, 1},
        {"English", "Italian", std::nullopt, 1},
    };
    for (const Row& row : rows) {
        const LanguageChoice choice = ChooseLanguageFor(row.lang, row.system);
        // The quotes keep an empty `lang` visible in the failure message.
        EXPECT_EQ(choice.ui_language, row.ui) << "'" << row.lang << "' on " << row.system;
        EXPECT_EQ(choice.speedmetrics, row.speedmetrics) << "'" << row.lang << "' on " << row.system;
    }
}

TEST_F(IntroTest, BootStoresTheChoiceTheScreenSizeAndLogsTheFigures) {
    PlayDevice(3000, 45, 2048, "Portuguese");
    // Capturing has to begin before Boot, which writes the figures to the log.
    LogCapture log;
    Boot();

    EXPECT_EQ(Level::GetDeviceRange(), 1);
    EXPECT_EQ(Level::GetResolution(), 2);
    EXPECT_EQ(Level::GetDeviceResolutionX(), Screen::width());
    EXPECT_EQ(Level::GetDeviceResolutionY(), Screen::height());
    EXPECT_GT(Level::GetDeviceResolutionX(), 0);
    EXPECT_EQ(Localization::language(), "Brazilian");
    EXPECT_EQ(Level::GetSpeedMetrics(), 0);
    EXPECT_EQ(Level::GetLang(), "") << "the system's language is not the player's choice";

    std::vector<std::string> figures;
    for (const LogCapture::Line& line : log.Lines()) {
        // Picks out the four figure lines so that other log output does not matter. Comparing
        // whole vectors still checks their order and that each appears once.
        for (const char* prefix : {"ram: ", "shaderLevel: ", "gpu_ram: ", "cpus: "}) {
            if (line.text.starts_with(prefix)) {
                figures.push_back(line.text);
            }
        }
    }
    EXPECT_EQ(figures, (std::vector<std::string>{"ram: 3000", "shaderLevel: 45", "gpu_ram: 2048", "cpus: 8"}));
}

TEST_F(IntroTest, SettingsMadeByHandSurviveTheBoot) {
    // Neither 3 nor -1 is a range that the memory bands give, so an overwrite by the boot would
    // show. The negative value also checks that the manual flag decides, not the sign of the
    // stored number.
    for (const int by_hand : {3, -1}) {
        Level::SetDeviceRange(by_hand);
        Level::SetDeviceRangeManual(1);
        // An English device would get unit 1, so a 0 that survives proves the manual flag was
        // obeyed.
        Level::SetSpeedMetrics(0);
        Level::SetMetricsManual(1);
        PlayDevice(3000, 50, 4096);
        Boot();
        EXPECT_EQ(Level::GetDeviceRange(), by_hand);
        EXPECT_EQ(Level::GetResolution(), 2) << "only the range was set by hand";
        EXPECT_EQ(Level::GetSpeedMetrics(), 0);
        EXPECT_EQ(Localization::language(), "English");
    }
}

/// The boot's loading sequence against a stand-in menu that counts its builds.
class IntroLoadTest : public IntroTest {
protected:
    void SetUp() override {
        // The base class must install the fresh save before Boot below reads and writes settings.
        IntroTest::SetUp();
        // Stands in for the real menu under the same scene name; the builder does nothing but
        // count, so a second build would be noticed.
        SceneManager::Register("MainMenu", [this](Scene&, const std::shared_ptr<const void>&) { ++menu_builds_; });
        intro_ = &Boot();
    }
    bool MenuShown() const {
        return SceneManager::GetActiveScene() != nullptr && SceneManager::GetActiveScene()->Name() == "MainMenu";
    }

    Intro* intro_ = nullptr;
    int menu_builds_ = 0;
};

TEST_F(IntroLoadTest, TheMenuWaitsHiddenUntilTheTransitionsEndThenAppearsAtTheNextPoll) {
    intro_->LoadMainMenu();
    scene_.Step(120);
    EXPECT_FALSE(MenuShown()) << "two seconds on, the opening has not said it is done";
    EXPECT_EQ(menu_builds_, 0);

    intro_->FinishedAllTrans();
    // One poll every 0.1 s (six frames), then the build at the end of that frame.
    EXPECT_TRUE(scene_.RunUntil([this] { return MenuShown(); }, 7));
    EXPECT_EQ(menu_builds_, 1);
    // Thirty frames cover about five more polls, enough to show a poll that kept running and built
    // the menu again.
    scene_.Step(30);
    EXPECT_EQ(menu_builds_, 1);
}

TEST_F(IntroLoadTest, TransitionsThatEndFirstShowTheMenuAtTheFirstPoll) {
    // The end of the transitions has to be remembered, since it is reported here before any
    // loading has begun.
    intro_->FinishedAllTrans();
    intro_->LoadMainMenu();
    EXPECT_TRUE(scene_.RunUntil([this] { return MenuShown(); }, 8));
    EXPECT_EQ(menu_builds_, 1);
}

} // namespace
} // namespace rh
