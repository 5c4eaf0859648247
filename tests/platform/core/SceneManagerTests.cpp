#include "platform/core/HookRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace rh {
namespace {

using test::HookRecorder;
using test::Only;
using Journal = std::vector<std::string>;

struct SceneTest : ::testing::Test {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;

    void RegisterScene(const std::string& name) {
        SceneManager::Register(name, [this, name](Scene& built, const std::shared_ptr<const void>&) {
            GameObject& root = built.CreateGameObject(name + "_root");
            root.AddComponent<HookRecorder>(journal);
            GameObject::Create(name + "_child", &root.transform()).AddComponent<HookRecorder>(journal);
        });
    }
};

TEST_F(SceneTest, SingleLoadReplacesAndAdditiveLoadAdds) {
    RegisterScene("MainMenu");
    RegisterScene("Gameplay");
    RegisterScene("MapB");

    SceneManager::LoadScene("MainMenu");
    EXPECT_EQ(GameObject::Find("MainMenu_root"), nullptr) << "a load takes effect at the end of the frame";
    scene.Step(1);
    ASSERT_NE(GameObject::Find("MainMenu_root"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "MainMenu");
    EXPECT_EQ(GameObject::Find("MainMenu_child")->GetScene(), SceneManager::GetActiveScene());

    journal.clear();
    SceneManager::LoadScene("Gameplay");
    SceneManager::LoadScene("MapB", LoadSceneMode::Additive);
    scene.Step(1);
    EXPECT_EQ(GameObject::Find("MainMenu_root"), nullptr);
    EXPECT_NE(GameObject::Find("MapB_child"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Gameplay");
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    EXPECT_EQ(Only(journal, "OnDestroy"), (Journal{"MainMenu_root.OnDestroy", "MainMenu_child.OnDestroy"}));
    // Awake of the new scene came after its whole hierarchy existed, parent first.
    EXPECT_EQ(Only(journal, "Awake"),
              (Journal{"Gameplay_root.Awake", "Gameplay_child.Awake", "MapB_root.Awake", "MapB_child.Awake"}));

    SceneManager::UnloadSceneAsync("MapB");
    scene.Step(1);
    EXPECT_EQ(GameObject::Find("MapB_root"), nullptr);
    EXPECT_NE(GameObject::Find("Gameplay_root"), nullptr);
}

TEST_F(SceneTest, AsyncLoadPreparesOffThreadAndWaitsForActivation) {
    std::atomic<bool> prepared_off_main{false};
    const auto main_thread = std::this_thread::get_id();
    SceneManager::Register(
        "Gameplay",
        [this](Scene& built, const std::shared_ptr<const void>& data) {
            const int stations = *static_cast<const int*>(data.get());
            for (int i = 0; i < stations; ++i) {
                built.CreateGameObject("station" + std::to_string(i)).AddComponent<HookRecorder>(journal);
            }
        },
        [&prepared_off_main, main_thread]() -> std::shared_ptr<const void> {
            prepared_off_main = std::this_thread::get_id() != main_thread;
            return std::make_shared<int>(8);
        });

    auto load = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_NE(load, nullptr);
    load->allowSceneActivation = false;
    bool completed = false;
    load->OnCompleted([&completed] { completed = true; });
    scene.Step(3);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(GameObject::Find("station0"), nullptr);

    load->allowSceneActivation = true;
    scene.Step(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(prepared_off_main);
    EXPECT_NE(GameObject::Find("station7"), nullptr);
    scene.Step(1);
    EXPECT_EQ(Only(journal, "Start").size(), 8u);
}

// The gameplay scene asks for "MapB" while it is being built; the request list grows under the load being finished,
// which must still complete (the sanitizer build catches a read of the moved request).
TEST_F(SceneTest, AScenesBuildMayAskForMoreScenes) {
    RegisterScene("MapB");
    std::vector<std::shared_ptr<AsyncOperation>> asked;
    SceneManager::Register("Gameplay", [&asked](Scene& built, const std::shared_ptr<const void>&) {
        built.CreateGameObject("Gameplay_root");
        for (int i = 0; i < 16; ++i) {
            asked.push_back(SceneManager::LoadSceneAsync("MapB", LoadSceneMode::Additive));
        }
    });
    auto load = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_NE(load, nullptr);
    scene.Step(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    scene.Step(2);
    ASSERT_EQ(asked.size(), 16u);
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const auto& op) { return op && op->isDone(); }));
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
    LogCapture log;
    RegisterScene("Gameplay");
    SceneManager::LoadScene("Gameplay");
    scene.Step(1);
    SceneManager::LoadScene("Gameplay2");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    scene.Step(1);
    EXPECT_TRUE(log.Contains("Scene \"Gameplay2\" cannot be loaded"));
    EXPECT_NE(GameObject::Find("Gameplay_root"), nullptr);
}

// A build that throws leaves no half-built scene behind, in a plain load and in an asynchronous one.
TEST_F(SceneTest, AFailedBuildLeavesNoSceneAndSaysSo) {
    SceneManager::Register("Broken", [this](Scene& built, const std::shared_ptr<const void>&) {
        built.CreateGameObject("Broken_root").AddComponent<HookRecorder>(journal);
        throw std::runtime_error("no track");
    });
    RegisterScene("MainMenu");
    SceneManager::LoadScene("MainMenu");
    scene.Step(1);
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "plain");
        LogCapture log;
        journal.clear();
        std::shared_ptr<AsyncOperation> load;
        if (async) {
            load = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Additive);
        } else {
            SceneManager::LoadScene("Broken", LoadSceneMode::Additive);
        }
        scene.Step(2);
        EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr);
        EXPECT_EQ(GameObject::Find("Broken_root"), nullptr);
        EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](const std::string& entry) {
            return entry.starts_with("Broken_root.");
        })) << "nothing of the failed build woke";
        EXPECT_EQ(log.Count("Building scene \"Broken\" failed: no track"), 1);
        EXPECT_FALSE(log.Contains("\"Broken\" loaded"));
        EXPECT_NE(GameObject::Find("MainMenu_root"), nullptr) << "an additive failure keeps the loaded scene";
        if (load) {
            EXPECT_TRUE(load->isDone());
            EXPECT_TRUE(load->failed());
        }
    }
}

} // namespace
} // namespace rh
