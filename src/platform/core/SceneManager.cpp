/*
 * Queues scene loads and unloads and carries them out in ProcessRequests, in the order they were
 * asked for. A load passes through its prepare function to Build, which creates the scene and runs
 * the registered build function. Steps left through Later run at once for a plain load, or are
 * parked in staged_ and continued by ContinueStaged over later frames. FinishBuild then wakes the
 * scene, and Complete reports to the AsyncOperation. building_ and later_ are set only while build
 * code runs. The activation batch opened by Build must be closed once on each path, success or
 * failure.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPriority.h"

#include <algorithm>
#include <chrono>

namespace rh {

GameObject& Scene::CreateGameObject(std::string name) {
    return GameObject::CreateIn(*this, std::move(name));
}

// Scans the objects of all scenes. The result is a copy, which lets Unload destroy the roots while
// it walks the list.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : Engine::Current().objects_) {
        if (object->GetScene() == this && object->transform().Parent() == nullptr && !object->destroyed_) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done_) {
        callback();
    } else {
        completed_.push_back(std::move(callback));
    }
}

SceneManager::~SceneManager() {
    // A worker still preparing a scene must finish before the data it writes to goes away.
    for (Request& request : requests_) {
        if (request.prepared.valid()) {
            request.prepared.wait();
        }
    }
}

SceneManager& SceneManager::Instance() {
    return *Engine::Current().scenes_;
}

void SceneManager::Register(std::string name, SceneBuild build, ScenePrepare prepare) {
    SceneManager& manager = Instance();
    // A known name keeps its Definition object and only gets new functions, since queued requests
    // and a staged build hold pointers to it. A worker already preparing goes on with its own copy
    // of the old function.
    for (auto& definition : manager.definitions_) {
        if (definition->name == name) {
            definition->build = std::move(build);
            definition->prepare = std::move(prepare);
            return;
        }
    }
    manager.definitions_.push_back(
        std::make_unique<Definition>(Definition{std::move(name), std::move(build), std::move(prepare)}));
}

bool SceneManager::IsRegistered(std::string_view name) {
    return Instance().FindDefinition(name) != nullptr;
}

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& definition : Instance().definitions_) {
        names.push_back(definition->name);
    }
    return names;
}

const SceneManager::Definition* SceneManager::FindDefinition(std::string_view name) const {
    for (const auto& definition : definitions_) {
        if (definition->name == name) {
            return definition.get();
        }
    }
    return nullptr;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManager& manager = Instance();
    const Definition* definition = manager.FindDefinition(name);
    if (definition == nullptr) {
        Log::Error("Scene \"{}\" cannot be loaded: no scene of that name exists", name);
        return;
    }
    Request request;
    request.definition = definition;
    request.mode = mode;
    manager.requests_.push_back(std::move(request));
}

// Starts the preparation at once but leaves the build to ProcessRequests. Returns null for an
// unknown name, so callers must check before they use the operation.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneManager& manager = Instance();
    auto operation = std::make_shared<AsyncOperation>();
    const Definition* definition = manager.FindDefinition(name);
    if (definition == nullptr) {
        Log::Error("Scene \"{}\" cannot be loaded: no scene of that name exists", name);
        return nullptr;
    }
    Request request;
    request.definition = definition;
    request.mode = mode;
    request.operation = operation;
    if (definition->prepare) {
        request.prepared = std::async(std::launch::async, [prepare = definition->prepare] {
            RunThisThreadInTheBackground();
            return prepare();
        });
    }
    manager.requests_.push_back(std::move(request));
    return operation;
}

void SceneManager::UnloadSceneAsync(std::string_view name) {
    Request request;
    request.unload = true;
    // The name is looked up only when the request's turn comes, so an unload queued right after a
    // load of the same scene still finds it.
    request.unload_name = std::string(name);
    Instance().requests_.push_back(std::move(request));
}

Scene* SceneManager::GetActiveScene() {
    return Instance().active_;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    SceneManager& manager = Instance();
    for (const auto& loaded : manager.scenes_) {
        if (loaded.get() == scene) {
            manager.active_ = scene;
            return true;
        }
    }
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& scene : Instance().scenes_) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> scenes;
    for (const auto& scene : Instance().scenes_) {
        scenes.push_back(scene.get());
    }
    return scenes;
}

// The scene under construction comes before the active one, because a spread build leaves the old
// scene active while its steps create objects.
Scene& SceneManager::SceneForNewObjects() {
    if (building_ != nullptr) {
        return *building_;
    }
    if (active_ == nullptr) {
        scenes_.push_back(std::make_unique<Scene>("Untitled"));
        active_ = scenes_.back().get();
    }
    return *active_;
}

void SceneManager::Later(std::string what, std::function<void()> step) {
    SceneManager& manager = Instance();
    if (manager.later_ == nullptr) {
        step();
        return;
    }
    manager.later_->push_back({std::move(what), std::move(step)});
}

void SceneManager::ProcessRequests(bool deterministic) {
    // Requests behind a staged build wait for its end.
    if (staged_ && !ContinueStaged()) {
        return;
    }
    // Requests complete in the order they were made; one still preparing holds back those behind it.
    std::size_t handled = 0;
    // The size is read again on each pass, so requests appended by a build or a completion
    // callback are reached in this same call, unless the loop breaks off before them.
    for (; handled < requests_.size(); ++handled) {
        Request& request = requests_[handled];
        if (request.unload) {
            if (Scene* scene = GetSceneByName(request.unload_name)) {
                Unload(*scene);
            } else {
                Log::Warning("Scene \"{}\" cannot be unloaded: it is not loaded", request.unload_name);
            }
            continue;
        }
        const std::string& name = request.definition->name;
        std::shared_ptr<const void> data = std::move(request.prepared_data);
        bool prepared = true;
        if (request.prepared.valid()) {
            // A normal run only polls and tries again next frame. A deterministic run goes on to
            // block in get, so the load lands on the same frame however fast the worker was.
            if (!deterministic && request.prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                break;
            }
            const CostScope cost("waiting for a scene's preparation");
            // get rethrows what the worker threw, so a failed preparation surfaces here on the
            // main thread and leaves prepared false. It also empties the future, which can be read
            // only once.
            prepared = GuardedCall(fmt::format("Preparing scene \"{}\"", name), "",
                                   [&request, &data] { data = request.prepared.get(); });
        } else if (!request.operation && !request.waiting_activation && request.definition->prepare) {
            // A plain load prepares on the main thread.
            prepared = GuardedCall(fmt::format("Preparing scene \"{}\"", name), "",
                                   [&request, &data] { data = request.definition->prepare(); });
        }
        if (prepared && request.operation) {
            request.operation->progress_ = 0.9f;
            if (!request.operation->allowSceneActivation) {
                // The data goes back into the request, so the next frame neither loses it nor
                // prepares again.
                request.prepared_data = std::move(data);
                request.prepared = {};
                request.waiting_activation = true;
                break;
            }
        }
        // A scene being built may ask for further loads (the gameplay scene adds "MapB" from its start-up), which
        // grows the request list and moves its elements: nothing may read `request` after the build.
        const std::shared_ptr<AsyncOperation> operation = request.operation;
        const Definition& definition = *request.definition;
        const LoadSceneMode mode = request.mode;
        const bool built = prepared && Build(definition, mode, data, operation != nullptr, deterministic, operation);
        if (staged_) {
            ++handled; // its steps run from the next frame; it completes then
            break;
        }
        Complete(operation, built);
    }
    // Only the finished prefix goes. With three requests of which the second is still preparing,
    // handled is 1: the first is erased and two stay for the next frame.
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(handled));
}

void SceneManager::Complete(const std::shared_ptr<AsyncOperation>& operation, bool built) {
    if (!operation) {
        return;
    }
    operation->failed_ = !built;
    operation->progress_ = built ? 1.0f : operation->progress_;
    // Set before the callbacks run, so a callback that calls OnCompleted again is served at once.
    // The list is moved out first, so nothing changes it during the loop.
    operation->done_ = true;
    auto callbacks = std::move(operation->completed_);
    for (auto& callback : callbacks) {
        callback();
    }
}

bool SceneManager::Build(const Definition& definition, LoadSceneMode mode, const std::shared_ptr<const void>& data,
                         bool spread, bool one_per_frame, const std::shared_ptr<AsyncOperation>& operation) {
    // A spread build keeps the old scenes active and drawn until its last step.
    if (mode == LoadSceneMode::Single && !spread) {
        std::vector<Scene*> loaded = LoadedScenes();
        for (Scene* scene : loaded) {
            Unload(*scene);
        }
    }
    scenes_.push_back(std::make_unique<Scene>(definition.name));
    Scene& scene = *scenes_.back();
    // A plain single load's scene is active before its build function runs, so that code sees it
    // through GetActiveScene. A spread build leaves this to FinishBuild.
    if (!spread && (mode == LoadSceneMode::Single || active_ == nullptr)) {
        active_ = &scene;
    }
    Engine& engine = Engine::Current();
    // Every object of the build sleeps until the whole scene exists, its later steps included.
    engine.BeginActivationBatch();
    std::vector<Step> steps;
    building_ = &scene;
    later_ = &steps;
    const auto build_start = std::chrono::steady_clock::now();
    bool built = GuardedCall(fmt::format("Building scene \"{}\"", definition.name), "",
                             [&definition, &scene, &data] { definition.build(scene, data); });
    // Steps may add steps; those run after the ones before them.
    for (std::size_t i = 0; built && !spread && i < steps.size(); ++i) {
        const Step step = std::move(steps[i]);
        built = RunStep(step);
    }
    building_ = nullptr;
    later_ = nullptr;
    FrameCosts::Note(fmt::format("building scene {}", definition.name),
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - build_start).count());
    if (!built) {
        // A half-built scene would run with missing parts; its objects go before any of them wakes.
        Unload(scene);
        // Closes the batch opened above. It comes after the unload, when none of the scene's
        // objects are left to wake.
        engine.EndActivationBatch();
        return false;
    }
    // A spread build without steps finishes in this same frame. With steps it returns true
    // although the scene is unfinished; ProcessRequests tells the two apart by staged_, and the
    // batch stays open.
    if (spread && !steps.empty()) {
        staged_ = std::make_unique<Staged>(
            Staged{&definition, mode, operation, &scene, std::move(steps), 0, one_per_frame, 0});
        return true;
    }
    FinishBuild(definition, mode, scene);
    return true;
}

bool SceneManager::RunStep(const Step& step) {
    const CostScope cost(step.what);
    return GuardedCall(fmt::format("Building scene \"{}\" ({})", building_->Name(), step.what), "", step.run);
}

bool SceneManager::ContinueStaged() {
    Staged& staged = *staged_;
    const auto start = std::chrono::steady_clock::now();
    // Set anew for each frame's steps and cleared after them, so game code that runs between those
    // frames does not add objects or steps to the half-built scene.
    building_ = staged.scene;
    later_ = &staged.steps;
    bool ok = true;
    while (ok && staged.next < staged.steps.size()) {
        // Moved out: a step that adds steps may move the list.
        const Step step = std::move(staged.steps[staged.next++]);
        ok = RunStep(step);
        // Checked after a step, so at least one runs per frame however long it takes. Steps of 1.5
        // ms run three to a frame: 3.0 ms is under the 4 ms budget, 4.5 ms is not.
        if (staged.one_per_frame ||
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
                kStepBudgetMs) {
            break;
        }
    }
    building_ = nullptr;
    later_ = nullptr;
    // After the last step the scene waits (a bounded number of frames) for the systems to catch up with it and to
    // prepare its waking, so its first frame does not carry their backlog or their first-time work. Headless, only
    // the physics prepares (one frame), so headless runs still repeat.
    if (ok && staged.next == staged.steps.size() && staged.settle_frames < kMaxSettleFrames &&
        (Engine::Current().SystemsCatchingUp() || !Engine::Current().PrepareSystemsForWaking())) {
        // The next call finds no steps left and comes straight back to this test. After 600 such
        // frames the scene goes on even if the systems are still busy.
        ++staged.settle_frames;
        return false;
    }
    if (ok && staged.next < staged.steps.size()) {
        // Stays between 0.9 and 0.99: 5 of 10 steps done give 0.945. The value can fall when a
        // step adds further steps.
        if (staged.operation) {
            staged.operation->progress_ =
                0.9f + 0.09f * static_cast<float>(staged.next) / static_cast<float>(staged.steps.size());
        }
        return false;
    }
    // Emptied before the build is finished, because ProcessRequests goes on to the queue
    // afterwards and takes a set staged_ to mean that a new build has left steps.
    const std::unique_ptr<Staged> done = std::move(staged_);
    if (ok) {
        FinishBuild(*done->definition, done->mode, *done->scene);
        Engine::Current().HoldNextFrameTime();
    } else {
        Unload(*done->scene);
        Engine::Current().EndActivationBatch();
    }
    Complete(done->operation, ok);
    return true;
}

void SceneManager::FinishBuild(const Definition& definition, LoadSceneMode mode, Scene& scene) {
    if (mode == LoadSceneMode::Single) {
        for (Scene* other : LoadedScenes()) {
            if (other != &scene) {
                Unload(*other);
            }
        }
    }
    // Unloading the old scenes may have made another of them active, so this follows the loop. It
    // precedes the end of the batch so that waking objects see the new active scene.
    if (mode == LoadSceneMode::Single || active_ == nullptr) {
        active_ = &scene;
    }
    Engine::Current().EndActivationBatch();
    Log::Info("Scene \"{}\" loaded", definition.name);
}

// Frees the Scene object itself, so the reference and other pointers to it are dead after the
// call.
void SceneManager::Unload(Scene& scene) {
    const CostScope cost("unloading a scene");
    Engine& engine = Engine::Current();
    for (GameObject* root : scene.GetRootGameObjects()) {
        engine.DestroyNow(*root);
    }
    engine.FreeDestroyed();
    scene.loaded_ = false;
    if (active_ == &scene) {
        active_ = nullptr;
    }
    std::erase_if(scenes_, [&scene](const auto& loaded) { return loaded.get() == &scene; });
    // The remaining scene that was loaded first takes over; with none left, SceneForNewObjects
    // creates one on demand.
    if (active_ == nullptr && !scenes_.empty()) {
        active_ = scenes_.front().get();
    }
}

} // namespace rh
