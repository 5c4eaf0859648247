#include "platform/core/EngineSystem.h"
#include "platform/core/HookRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ThreadPriority.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rh {
namespace {

using test::HookRecorder;
using test::Only;
using Journal = std::vector<std::string>;

struct SceneTest : ::testing::Test {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;

    void RegisterScene(const std::string& name) {
        // Captures the name by value, because the builder is kept and runs long after this
        // function has returned.
        SceneManager::Register(name, [this, name](Scene& built, const std::shared_ptr<const void>&) {
            GameObject& root = built.CreateGameObject(name + "_root");
            root.AddComponent<HookRecorder>(journal);
            // No scene is named here; the child ends up in the scene of its parent, which the
            // first test confirms through GetScene().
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
    // Requested in the same frame and carried out in the order of the calls: the single load
    // clears away MainMenu, then MapB joins. The additive load does not change which scene is
    // active.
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

    // Removes only the named scene, again at the end of the frame.
    SceneManager::UnloadSceneAsync("MapB");
    scene.Step(1);
    EXPECT_EQ(GameObject::Find("MapB_root"), nullptr);
    EXPECT_NE(GameObject::Find("Gameplay_root"), nullptr);
}

TEST_F(SceneTest, AsyncLoadPreparesOffThreadAndWaitsForActivation) {
    std::atomic<bool> prepared_off_main{false};
    std::atomic<int> prepare_niceness{0};
    const auto main_thread = std::this_thread::get_id();
    SceneManager::Register(
        "Gameplay",
        [this](Scene& built, const std::shared_ptr<const void>& data) {
            const int stations = *static_cast<const int*>(data.get());
            for (int i = 0; i < stations; ++i) {
                built.CreateGameObject("station" + std::to_string(i)).AddComponent<HookRecorder>(journal);
            }
        },
        [&prepared_off_main, &prepare_niceness, main_thread]() -> std::shared_ptr<const void> {
            prepared_off_main = std::this_thread::get_id() != main_thread;
            prepare_niceness = ThisThreadsNiceness();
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
    // Background work runs at niceness 10, or at the run's own when that is lower already.
    EXPECT_EQ(prepare_niceness, std::max(10, ThisThreadsNiceness())) << "the frame thread goes first";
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

// A system with work spread over frames, as the renderer's uploads are.
class Backlog : public EngineSystem {
public:
    int frames_left = 0;
    void Render() override { frames_left = std::max(frames_left - 1, 0); }
    bool CatchingUp() const override { return frames_left > 0; }
};

// A large scene leaves parts of its build to later frames. Loaded asynchronously, the old scene stays active and
// drawn until the last part, and waits for the systems to catch up; nothing of the new scene wakes before. A plain
// load builds every part at once.
TEST_F(SceneTest, AStagedBuildRunsItsPartsOverLaterFramesBehindTheOldScene) {
    RegisterScene("LoadGameplay");
    Backlog backlog;
    scene.engine().AddSystem(&backlog);
    SceneManager::Register("Gameplay", [this, &backlog](Scene& built, const std::shared_ptr<const void>&) {
        GameObject& root = built.CreateGameObject("Gameplay_root");
        root.AddComponent<HookRecorder>(journal);
        for (const char* part : {"railway", "cities", "session"}) {
            SceneManager::Later(std::string("building the ") + part, [this, &root, &backlog, part] {
                GameObject::Create(part, &root.transform()).AddComponent<HookRecorder>(journal);
                // A part may leave further work for after the parts queued so far.
                if (std::string(part) == "cities") {
                    SceneManager::Later("building the trees", [this, &root] {
                        GameObject::Create("trees", &root.transform()).AddComponent<HookRecorder>(journal);
                    });
                    backlog.frames_left = 6;
                }
            });
        }
    });
    SceneManager::LoadScene("LoadGameplay");
    scene.Step(1);

    journal.clear();
    auto load = SceneManager::LoadSceneAsync("Gameplay");
    std::vector<float> progress;
    for (int frame = 0; frame < 4; ++frame) {
        scene.Step(1);
        // Deterministic runs take one part per frame: the build frame, then railway, cities, session.
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "LoadGameplay") << frame;
        EXPECT_NE(GameObject::Find("LoadGameplay_root"), nullptr);
        EXPECT_FALSE(load->isDone());
        progress.push_back(load->progress());
    }
    EXPECT_TRUE(Only(journal, "Awake").empty()) << "nothing of the new scene wakes before its last part";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.9f);
    EXPECT_LT(progress.back(), 1.0f);

    // The trees, then frames until the backlog is cleared.
    ASSERT_TRUE(scene.RunUntil([&load] { return load->isDone(); }, 20));
    EXPECT_EQ(backlog.frames_left, 0);
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Gameplay");
    EXPECT_EQ(GameObject::Find("LoadGameplay_root"), nullptr);
    EXPECT_EQ(Only(journal, "Awake"),
              (Journal{"Gameplay_root.Awake", "railway.Awake", "cities.Awake", "session.Awake", "trees.Awake"}));

    journal.clear();
    SceneManager::LoadScene("Gameplay");
    scene.Step(1);
    EXPECT_EQ(Only(journal, "Awake").size(), 5u) << "a plain load builds every part in its frame";
    scene.engine().RemoveSystem(&backlog);
}

// A system with first-time work for what is about to wake, as the renderer's batches and the physics' meshes are.
class WakePreparer : public EngineSystem {
public:
    int calls_before_done = 3;
    std::vector<std::vector<std::string>> seen; // the objects of each call, by name
    bool PrepareWaking(std::span<GameObject* const> objects) override {
        std::vector<std::string> names;
        for (const GameObject* object : objects) {
            names.push_back(object->Name());
        }
        seen.push_back(std::move(names));
        return static_cast<int>(seen.size()) > calls_before_done;
    }
};

// The scene waits, built, until every system has prepared its waking: each call gets every object once (however
// many components it was given), in the order they will wake. The frame after the waking advances the game by one
// fixed step at most, however long that frame took.
TEST(SceneManagerWaking, SystemsPrepareTheWakingOfAStagedScene) {
    Journal journal; // both outlive the scene, whose teardown still records
    WakePreparer preparer;
    TestScene scene(1, 0.1f);
    scene.engine().AddSystem(&preparer);
    SceneManager::Register("Gameplay", [&journal](Scene& built, const std::shared_ptr<const void>&) {
        GameObject& root = built.CreateGameObject("root");
        root.AddComponent<HookRecorder>(journal);
        SceneManager::Later("building the city", [&journal, &root] {
            GameObject& city = GameObject::Create("city", &root.transform());
            for (int i = 0; i < 3; ++i) {
                city.AddComponent<HookRecorder>(journal);
            }
            GameObject::Create("hidden", &city.transform()).SetActive(false);
        });
    });
    auto load = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_TRUE(scene.RunUntil([&load] { return load->isDone(); }, 20));
    ASSERT_EQ(preparer.seen.size(), 4u) << "called each frame until it answered true";
    for (const auto& names : preparer.seen) {
        EXPECT_EQ(names, (std::vector<std::string>{"root", "city"}));
    }
    EXPECT_EQ(Only(journal, "Awake").size(), 4u);

    const double fixed_time = Time::fixedTime();
    scene.Step(1);
    EXPECT_LE(Time::deltaTime(), Time::fixedDeltaTime() + 1e-6);
    EXPECT_NEAR(Time::fixedTime() - fixed_time, Time::fixedDeltaTime(), 1e-6) << "one fixed step";
    scene.Step(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f) << "then frames count in full again";
    scene.engine().RemoveSystem(&preparer);
}

// Quitting while a large scene is still being built in parts leaves nothing running or half-freed behind.
TEST(SceneManagerShutdown, AnEngineEndingDuringAStagedBuildEndsCleanly) {
    Journal journal;
    {
        TestScene scene;
        SceneManager::Register("Gameplay", [&journal](Scene& built, const std::shared_ptr<const void>&) {
            GameObject& root = built.CreateGameObject("Gameplay_root");
            root.AddComponent<HookRecorder>(journal);
            for (int part = 0; part < 4; ++part) {
                SceneManager::Later("building a part", [&journal, &root] {
                    GameObject::Create("part", &root.transform()).AddComponent<HookRecorder>(journal);
                });
            }
        });
        auto load = SceneManager::LoadSceneAsync("Gameplay");
        scene.Step(2);
        ASSERT_FALSE(load->isDone());
    }
    EXPECT_TRUE(Only(journal, "Awake").empty()) << "nothing of the unfinished scene woke";
}

// A part that throws ends the load as failed, leaves none of the new scene and keeps the old one.
TEST_F(SceneTest, AFailingPartKeepsTheOldScene) {
    RegisterScene("LoadGameplay");
    SceneManager::Register("Gameplay", [](Scene& built, const std::shared_ptr<const void>&) {
        built.CreateGameObject("Gameplay_root");
        SceneManager::Later("building the railway", [] { throw std::runtime_error("no track"); });
        SceneManager::Later("building the session", [] { GameObject::Create("session"); });
    });
    SceneManager::LoadScene("LoadGameplay");
    scene.Step(1);
    LogCapture log;
    auto load = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_TRUE(scene.RunUntil([&load] { return load->isDone(); }, 10));
    EXPECT_TRUE(load->failed());
    EXPECT_TRUE(log.Contains("Building scene \"Gameplay\" (building the railway) failed"));
    EXPECT_EQ(GameObject::Find("Gameplay_root"), nullptr);
    EXPECT_EQ(GameObject::Find("session"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "LoadGameplay");
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
    LogCapture log;
    RegisterScene("Gameplay");
    SceneManager::LoadScene("Gameplay");
    scene.Step(1);
    // A failed single load must not clear away the current scene. The plain call reports the
    // unknown name in the log, and the asynchronous one also returns null.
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
