#include "content/BootScenes.h"
#include "content/Scenes.h"
#include "frontend/FlyPanel.h"
#include "frontend/Intro.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/SystemInfo.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Widget.h"
#include "session/MainGameplay.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rh {
namespace {

constexpr int kSecond = 60;

template <typename T>
std::vector<T*> Every() {
    std::vector<T*> found;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (T* component : root->GetComponentsInChildren<T>(true)) {
                found.push_back(component);
            }
        }
    }
    return found;
}

/// The game's scenes with a stand-in "MainMenu" that counts its builds, on a fresh save and a mid-range device.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Use(MakeMemoryStore());
        Level::SetFirstTimeTutorial(1);
        Level::loadGame = 0;
        RegisterScenes();
        SceneManager::Register("MainMenu", [this](Scene& scene, const std::shared_ptr<const void>&) {
            ++menu_builds_;
            scene.CreateGameObject("StandInMenu");
        });
        DeviceFigures figures;
        figures.system_memory_mb = 2000;
        figures.graphics_shader_level = 35;
        figures.graphics_memory_mb = 512;
        SystemInfo::SetFigures(figures);
    }
    void TearDown() override {
        Level::loadGame = 0;
        Level::device_range_for_run.reset();
        Preferences::Reset();
    }

    std::string Active() const {
        const Scene* active = SceneManager::GetActiveScene();
        return active != nullptr ? active->Name() : "";
    }
    /// Frames until `name` is the active scene; -1 when it did not become so within `max_frames`.
    int FramesUntil(const std::string& name, int max_frames) {
        for (int frame = 1; frame <= max_frames; ++frame) {
            scene_.Step(1);
            if (Active() == name) {
                return frame;
            }
        }
        return -1;
    }

    TestScene scene_;
    int menu_builds_ = 0;
};

TEST_F(SceneFlowTest, TheBootTunesTheDeviceAndHandsOverToTheMenuWhenItsOpeningEnds) {
    SceneManager::LoadScene("Intro");
    scene_.Step(2);
    ASSERT_EQ(Active(), "Intro");
    EXPECT_EQ(Level::GetDeviceRange(), 0) << "1300-2799 MB with shader level 35";
    EXPECT_EQ(Level::GetResolution(), 1);
    EXPECT_GT(Level::GetDeviceResolutionX(), 0);
    EXPECT_EQ(Level::GetSpeedMetrics(), 1);
    const auto* fade = GameObject::Find("Intro/Fade")->GetComponent<Widget>();
    EXPECT_GT(fade->alpha(), 0.9f) << "the opening starts from black";

    scene_.Step(kSecond);
    EXPECT_EQ(fade->alpha(), 0.0f);
    EXPECT_EQ(GameObject::Find("Intro/Title")->GetComponent<Widget>()->alpha(), 1.0f);
    EXPECT_EQ(menu_builds_, 0) << "loaded in the background, held back";

    // The opening lasts kIntroOpeningSeconds; the menu follows at the next poll, a tenth of a second at most.
    const int frames = FramesUntil("MainMenu", 3 * kSecond);
    const float at = static_cast<float>(2 + kSecond + frames) / kSecond;
    EXPECT_GE(at, kIntroOpeningSeconds);
    EXPECT_LE(at, kIntroOpeningSeconds + 0.1f + 2.0f / kSecond);
    EXPECT_EQ(menu_builds_, 1);
    EXPECT_EQ(GameObject::Find("Intro"), nullptr);
}

// A key, a click or a tap during the opening hands over at the next poll instead of at the opening's end.
TEST_F(SceneFlowTest, AKeyDuringTheOpeningGoesStraightOnToTheMenu) {
    SceneManager::LoadScene("Intro");
    scene_.Step(kSecond / 5);
    Input::Script().KeyDown(KeyCode::Space, Time::frameCount() + 1);
    Input::Script().KeyUp(KeyCode::Space, Time::frameCount() + 2);
    const int frames = FramesUntil("MainMenu", kSecond);
    ASSERT_GT(frames, 0);
    EXPECT_LE(static_cast<float>(kSecond / 5 + frames) / kSecond, 0.5f) << "still waited for the opening";
}

TEST_F(SceneFlowTest, TheLoadingSceneShowsItsBarAndGoesOnToTheMenuUnlessAGameWasAskedFor) {
    SceneManager::LoadScene("LoadGameplay");
    scene_.Step(1);
    ASSERT_EQ(Active(), "LoadGameplay");
    EXPECT_NE(GameObject::Find("LoadGameplay/ProgressBar")->GetComponent<ProgressBar>(), nullptr);
    EXPECT_GT(FramesUntil("MainMenu", 10), 0);
    EXPECT_EQ(menu_builds_, 1);
}

// A game that cannot be built leads back to the menu rather than leaving the player on the loading screen.
TEST_F(SceneFlowTest, AGameThatFailsToLoadLeadsBackToTheMenu) {
    SceneManager::Register("Gameplay", [](Scene&, const std::shared_ptr<const void>&) {
        SceneManager::Later("building the railway", [] { throw std::runtime_error("no track"); });
    });
    LogCapture log;
    Level::loadGame = 1;
    SceneManager::LoadScene("LoadGameplay");
    EXPECT_GT(FramesUntil("MainMenu", kSecond), 0);
    EXPECT_TRUE(log.Contains("The game could not be loaded"));
    EXPECT_EQ(SceneManager::GetSceneByName("Gameplay"), nullptr);
}

// Leaving from the pause panel arrives at the menu; starting again builds one session with one set of panels and
// sounds, exactly as the first time.
TEST_F(SceneFlowTest, PauseToMainMenuAndBackToTheGameLeavesNothingBehindOrTwice) {
    struct Census {
        std::size_t sessions, panels, sounds;
    };
    const auto census = [] {
        return Census{Every<MainGameplay>().size(), Every<FlyPanel>().size(), Every<AudioSource>().size()};
    };

    Level::loadGame = 1;
    SceneManager::LoadScene("LoadGameplay");
    ASSERT_GT(FramesUntil("Gameplay", 30 * kSecond), 0);
    scene_.Step(2);
    const Census first = census();
    ASSERT_EQ(first.sessions, 1u);

    scene_.Step(kSecond);
    MainGameplay* session = Every<MainGameplay>().front();
    session->Pause(true);
    session->MainMenu();
    ASSERT_GT(FramesUntil("LoadGameplay", 30), 0) << "the fade to black takes 20 frames, frozen or not";
    EXPECT_EQ(Level::loadGame, 0);
    ASSERT_GT(FramesUntil("MainMenu", 30 * kSecond), 0);
    EXPECT_EQ(menu_builds_, 1);
    EXPECT_TRUE(Every<MainGameplay>().empty());

    Level::loadGame = 1;
    SceneManager::LoadScene("LoadGameplay");
    ASSERT_GT(FramesUntil("Gameplay", 30 * kSecond), 0);
    scene_.Step(2);
    const Census again = census();
    EXPECT_EQ(again.sessions, 1u);
    EXPECT_EQ(again.panels, first.panels);
    EXPECT_EQ(again.sounds, first.sounds);
    EXPECT_FALSE(MainGameplay::paused) << "the new session does not start paused";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// What --device-range and --quality do for one run: the session sees the asked range, the renderer keeps the
// asked preset over the one that range brings, and the save keeps its own range.
TEST_F(SceneFlowTest, TheRunsDeviceRangeAndQualityWinWithoutTouchingTheSave) {
    Level::SetDeviceRange(0);
    Level::device_range_for_run = 2;
    QualitySettings::FixQualityLevel(1);
    LogCapture log;
    SceneManager::LoadScene("Gameplay");
    ASSERT_GT(FramesUntil("Gameplay", 30 * kSecond), 0);
    scene_.Step(2);

    EXPECT_TRUE(log.Contains("Get Device Range: 2")) << "the far half of the map loads on range 2";
    EXPECT_TRUE(log.Contains("high"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "range 2 alone would ask for preset 3";
    Level::device_range_for_run.reset();
    EXPECT_EQ(Level::GetDeviceRange(), 0);
}

} // namespace
} // namespace rh
