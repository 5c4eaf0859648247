#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/core/TagIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace rh {

class Component;
class EngineSystem;
class GameObject;
class ObjectPool;
class Scene;
class SceneManager;
class SequenceScheduler;
class InvokeScheduler;
class Templates;

struct EngineConfig {
    std::uint32_t seed = 0;
    /// Asynchronous scene loads finish their worker part before the next frame instead of whenever the worker
    /// is done, so headless runs and tests repeat frame by frame.
    bool deterministic_loads = false;
};

/// The runtime: owns every game object and component, the scenes, the timed sequences and delayed calls, and
/// runs the frame loop (docs/frame_order.md). One engine exists at a time; game code reaches it through the
/// static facades (`GameObject::Find`, `Time`, `SceneManager`, `Templates`, ...).
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    /// Runs one frame that took `unscaled_dt` seconds of real time, cut to `Time::kMaximumDeltaTime`.
    void RunFrame(float unscaled_dt);

    /// Systems are called by their `Order()`, then in the order they were added; the engine does not own them.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    /// The engine's one instance of a service (the physics world, the rail network, the audio mixer), created on
    /// first use and owned by the engine; it joins the frame loop as a system. Services outlive every game
    /// object, so components may use them in OnDestroy.
    template <typename T>
    T& Service();
    template <typename T>
    T* FindService() const;

    const EngineConfig& Config() const { return config_; }

    /// The game asks to end: whoever runs the frame loop stops after this frame and closes the run as usual.
    void RequestQuit() { quit_requested_ = true; }
    bool QuitRequested() const { return quit_requested_; }
    std::size_t GameObjectCount() const;
    /// Whether any system still has spread-out work to do (`EngineSystem::CatchingUp`).
    bool SystemsCatchingUp() const;

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class Templates;
    friend class ObjectPool;
    friend class ActivationBatch;
    friend class Sequence;
    friend class SequenceScheduler;
    friend class InvokeScheduler;
    friend void Destroy(GameObject* object, float delay);
    friend void Destroy(Component* component, float delay);

    struct PendingDestroy {
        ObjectHandle target;
        double due_time; // game time; negative for "at the end of this frame"
    };

    template <typename Call>
    void ForEachSystem(std::string_view hook, Call&& call);
    void RunFixedSteps();
    void RunStarts();
    void DispatchUpdate();
    void DispatchLateUpdate();
    void DispatchFixedUpdate();
    static bool ShouldRun(const Component* component, std::uint8_t hook);

    GameObject& AddGameObject(std::unique_ptr<GameObject> object);
    void RegisterComponent(Component& component);
    void QueueStart(Component& component);
    /// Awake (once) and OnEnable for a component whose object is active.
    void ActivateComponent(Component& component);
    /// OnDisable for a component whose object went inactive; its sequences end with it.
    void DeactivateComponent(Component& component);

    void QueueDestroy(Object& target, float delay);
    void ProcessDestroys();
    /// Runs the destroy hooks at once; the memory is freed by `FreeDestroyed`.
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void ForgetComponent(Component& component);
    void FreeDestroyed();

    // Hooks of objects created while a batch is open (scene build, template instantiation) wait for its end, so
    // every Awake sees the whole hierarchy it was built with.
    void BeginActivationBatch();
    void EndActivationBatch();
    bool InActivationBatch() const { return batch_depth_ > 0; }
    void AddToActivationBatch(GameObject& object);
    /// The next frame advances the game by at most one fixed step: the frame that woke a scene built behind a loading
    /// screen took long, and the player saw none of that time pass.
    void HoldNextFrameTime() { hold_next_frame_time_ = true; }
    /// Hands the objects of the open activation batch to every system's `PrepareWaking`; true once all are done.
    bool PrepareSystemsForWaking();

    EngineConfig config_;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order
    std::uint64_t objects_created_ = 0;
    TagIndex tags_;
    std::vector<Component*> components_; // creation order; null once destroyed
    std::vector<ObjectHandle> pending_start_;
    std::vector<PendingDestroy> pending_destroy_;
    std::vector<ObjectHandle> batch_objects_;
    int batch_depth_ = 0;
    bool quit_requested_ = false;
    bool hold_next_frame_time_ = false;
    bool components_dirty_ = false;
    bool objects_dirty_ = false;
    double fixed_accumulator_ = 0.0;
    std::vector<EngineSystem*> systems_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> services_;

    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<SequenceScheduler> sequences_;
    std::unique_ptr<InvokeScheduler> invokes_;
    std::unique_ptr<Templates> templates_;
    std::unique_ptr<ObjectPool> pools_;
};

template <typename T>
T& Engine::Service() {
    static_assert(std::is_base_of_v<EngineSystem, T>, "a service is an EngineSystem");
    if (T* found = FindService<T>()) {
        return *found;
    }
    auto created = std::make_unique<T>();
    T& service = *created;
    services_.emplace_back(std::type_index(typeid(T)), std::move(created));
    AddSystem(&service);
    return service;
}

template <typename T>
T* Engine::FindService() const {
    for (const auto& [type, service] : services_) {
        if (type == std::type_index(typeid(T))) {
            return static_cast<T*>(service.get());
        }
    }
    return nullptr;
}

/// Opens an activation batch for its scope (used by scene builders and template instantiation).
class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

} // namespace rh
