#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Engine;
class GameObject;

/// A loaded scene: a name and the root objects built into it.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    /// Creates a root object of this scene.
    GameObject& CreateGameObject(std::string name);
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class GameObject;
    std::string name_;
    bool loaded_ = true;
};

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous scene load. `progress` stops at 0.9 while the scene waits for
/// `allowSceneActivation`; it becomes 1 and `isDone` true once the scene's objects exist. A load whose preparation
/// or build threw is done too, with `failed` set and no scene left behind.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    float progress() const { return progress_; }
    bool allowSceneActivation = true;
    /// Called on the main thread once the load is over, built or failed (at once if it already is).
    void OnCompleted(std::function<void()> callback);

private:
    friend class SceneManager;
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void()>> completed_;
};

/// Builds a scene's objects on the main thread. `data` is what the scene's prepare step produced (null without one).
using SceneBuild = std::function<void(Scene& scene, const std::shared_ptr<const void>& data)>;
/// Prepares a scene's data off the main thread (reading tables, generating geometry); must not touch objects.
using ScenePrepare = std::function<std::shared_ptr<const void>()>;

/// Scenes by name, built by code. Loads and unloads take effect at the end of the frame (step 6), after every
/// component has run; an asynchronous load prepares its data on a worker thread first.
///
/// A large scene's build may leave parts of its work for later frames (`Later`). An asynchronous load then runs
/// those steps over the following frames, one a frame and further ones only while the frame's steps took under
/// `kStepBudgetMs` (in deterministic runs exactly one, so a run repeats), while the scenes already loaded stay active
/// and drawn (a loading screen keeps moving). After the last step it waits for the engine systems that spread work
/// over frames (the renderer's uploads) to catch up and to prepare the waking. Only then does a single load unload
/// the old scenes, and do the new scene's objects wake and the scene become active. A plain load runs every step at
/// once, in its frame.
class SceneManager {
public:
    /// Small: the next step's cost is unknown, and a large one after a medium one would make a long frame.
    static constexpr double kStepBudgetMs = 4.0;
    static constexpr int kMaxSettleFrames = 600;
    SceneManager() = default;
    static void Register(std::string name, SceneBuild build, ScenePrepare prepare = nullptr);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();

    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadSceneAsync(std::string_view name);
    /// Called by a scene's build: runs `step` after the build, in a later frame for an asynchronous load (see
    /// above). `what` names the step in the frame report. Outside a build the step runs at once.
    static void Later(std::string what, std::function<void()> step);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static std::vector<Scene*> LoadedScenes();

    ~SceneManager();

private:
    friend class Engine;
    friend class GameObject;
    struct Definition {
        std::string name;
        SceneBuild build;
        ScenePrepare prepare;
    };
    struct Step {
        std::string what;
        std::function<void()> run;
    };
    /// A build whose steps are still running, its objects held asleep in an open activation batch.
    struct Staged {
        const Definition* definition = nullptr;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> operation;
        Scene* scene = nullptr;
        std::vector<Step> steps;
        std::size_t next = 0;
        bool one_per_frame = false;
        int settle_frames = 0;
    };
    struct Request {
        const Definition* definition = nullptr;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> operation; // null for a synchronous load
        std::future<std::shared_ptr<const void>> prepared;
        std::shared_ptr<const void> prepared_data; // kept while the load waits for allowSceneActivation
        bool waiting_activation = false;
        bool unload = false;
        std::string unload_name;
    };

    static SceneManager& Instance();
    const Definition* FindDefinition(std::string_view name) const;
    /// Step 6: unloads and loads whose time has come.
    void ProcessRequests(bool deterministic);
    /// Builds the scene and runs its steps at once (`spread` false) or leaves them to `ContinueStaged`. False when
    /// the build threw; the half-built scene is unloaded again. A spread build that left steps reports through
    /// `staged_` instead.
    bool Build(const Definition& definition, LoadSceneMode mode, const std::shared_ptr<const void>& data, bool spread,
               bool one_per_frame, const std::shared_ptr<AsyncOperation>& operation);
    /// Runs the staged build's next steps; true once it is over (built or failed).
    bool ContinueStaged();
    /// Runs one step of the staged build in its scene; false when it threw.
    bool RunStep(const Step& step);
    /// The end of a build: the old scenes go (single loads), the new one wakes and becomes active.
    void FinishBuild(const Definition& definition, LoadSceneMode mode, Scene& scene);
    static void Complete(const std::shared_ptr<AsyncOperation>& operation, bool built);
    void Unload(Scene& scene);
    /// The scene new root objects go to; created on demand so objects made outside any load have a home.
    Scene& SceneForNewObjects();

    std::vector<std::unique_ptr<Definition>> definitions_; // stable addresses: requests point at them
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<Step>* later_ = nullptr; // where `Later` puts steps while a build runs
    std::unique_ptr<Staged> staged_;
    std::vector<Request> requests_;
};

} // namespace rh
