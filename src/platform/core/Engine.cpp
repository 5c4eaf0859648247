/*
 * Runs the game frame by frame and owns the objects whose hooks it calls. RunFrame advances the
 * clock, then drives systems, fixed steps, Start, Update, timed work, LateUpdate, destruction,
 * scene requests, rendering and audio in that order. Components live in a flat dispatch list. A
 * destroyed one only has its slot nulled, and FreeDestroyed compacts the list later, so hooks can
 * create and destroy freely while the list is walked. Waking goes through ActivateComponent,
 * either at once or when the outermost activation batch closes. Deferred work refers to objects by
 * handle and resolves it again before use, because the target may be gone by then.
 */
#include "platform/core/Engine.h"

#include "platform/core/Assert.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace rh {

namespace {

// Set by the first engine to be constructed and cleared only by that engine's destructor, so an
// inert second engine never disturbs it.
Engine* g_engine = nullptr;

// Caps the simulation cost of a slow frame: with a fixed step of 0.02 s, one frame simulates at
// most 0.1 s.
constexpr int kMaxFixedStepsPerFrame = 5;
// Destroy hooks may destroy further objects; this many rounds per frame is far beyond any real chain.
constexpr int kMaxDestroyRounds = 16;

} // namespace

// The subsystems are built before the check for a running engine, so even an inert engine has
// valid pointers for its destructor to work with.
Engine::Engine(EngineConfig config) : config_(config) {
    scenes_ = std::make_unique<SceneManager>();
    sequences_ = std::make_unique<SequenceScheduler>();
    invokes_ = std::make_unique<InvokeScheduler>();
    templates_ = std::make_unique<Templates>();
    pools_ = std::make_unique<ObjectPool>();
    // A second engine stays inert: the running one keeps the facades, the clock and the random state.
    if (!RH_ASSERT(g_engine == nullptr, "only one engine may exist at a time")) {
        return;
    }
    g_engine = this;
    // The clock is static and outlives an engine, so a new engine in the same process has to reset
    // it to start from a fresh state.
    Time::state_ = Time::State{};
    Random::InitState(config_.seed);
}

// The order matters. Destroy hooks run first, while the sequences, delayed calls, services and
// g_engine still exist, because ForgetComponent and the hooks themselves reach them. Objects still
// left after the last round are freed by objects_.clear() without their hooks.
Engine::~Engine() {
    // Every object gets its OnDisable/OnDestroy, as at the end of a scene; objects created by those hooks too.
    for (int round = 0; round < kMaxDestroyRounds && !objects_.empty(); ++round) {
        // Only roots are collected, since DestroyNow takes the whole subtree with each. The
        // separate list is needed because hooks may append to objects_ while the roots are being
        // destroyed.
        std::vector<GameObject*> roots;
        for (const auto& object : objects_) {
            if (object->transform().Parent() == nullptr) {
                roots.push_back(object.get());
            }
        }
        for (GameObject* root : roots) {
            DestroyNow(*root);
        }
        // The tag index holds plain pointers to objects, so it must let go of the destroyed ones
        // before the next line frees them.
        tags_.DropDestroyed(objects_);
        std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
    }
    pools_.reset();
    sequences_.reset();
    invokes_.reset();
    tags_.Clear();
    objects_.clear();
    scenes_.reset();
    templates_.reset();
    // The list points into services_ without owning anything, so it is emptied before the services
    // are freed.
    systems_.clear();
    // Newest first: a later service may depend on an earlier one.
    while (!services_.empty()) {
        services_.pop_back();
    }
    if (g_engine == this) {
        g_engine = nullptr;
    }
}

// Returns a reference, so there is no way to report a missing engine to the caller: the process
// ends instead. Code that may run without an engine has to ask Exists() first.
Engine& Engine::Current() {
    if (g_engine == nullptr) {
        Log::Error("No engine exists; the game cannot run without one");
        std::terminate();
    }
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
}

// Null and already added systems are ignored, so adding twice does not make a system run twice.
// With orders -10, 0 and 5 in the list, a new system of order 0 lands just before the 5.
void Engine::AddSystem(EngineSystem* system) {
    if (system == nullptr || std::find(systems_.begin(), systems_.end(), system) != systems_.end()) {
        return;
    }
    // Insert after every system of the same or a lower order.
    auto place = std::find_if(systems_.begin(), systems_.end(),
                              [system](const EngineSystem* other) { return other->Order() > system->Order(); });
    systems_.insert(place, system);
}

// Does not free the system, and does nothing if it is not listed. It may be called from inside a
// hook, since ForEachSystem walks a copy and checks each system against the live list.
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

// Counts inactive objects too, and destroyed ones until FreeDestroyed has removed them.
std::size_t Engine::GameObjectCount() const {
    return objects_.size();
}

bool Engine::SystemsCatchingUp() const {
    return std::any_of(systems_.begin(), systems_.end(),
                       [](const EngineSystem* system) { return system->CatchingUp(); });
}

template <typename Call>
void Engine::ForEachSystem(std::string_view hook, Call&& call) {
    // Over the list as it stood: a hook may create a service, which inserts a system by its order (indices shift,
    // and a system would run twice) or remove one. New systems join at the next hook; removed ones are skipped.
    const std::vector<EngineSystem*> walk = systems_;
    for (EngineSystem* system : walk) {
        if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) {
            // One faulty system must not stop the others or the frame.
            GuardedCall(*system, hook, [&call, system] { call(*system); });
        }
    }
}

// The step order is a contract between hooks. Start comes before a component's first Update,
// destruction waits until after LateUpdate so that objects marked during the frame stay in memory
// through it, and rendering sees the result of both.
void Engine::RunFrame(float unscaled_dt) {
    Time::State& time = Time::state_;
    double dt = std::clamp(unscaled_dt, 0.0f, Time::kMaximumDeltaTime);
    if (hold_next_frame_time_) {
        // The cap applies before any clock is advanced, so the skipped time is missing from
        // unscaled_time and realtime as well. A 0.1 s frame with a fixed step of 0.02 s counts as
        // 0.02 s. The flag is used up by this one frame.
        dt = std::min(dt, time.fixed_delta_time);
        hold_next_frame_time_ = false;
    }
    time.frame_count += 1;
    time.unscaled_delta_time = dt;
    time.unscaled_time += dt;
    time.realtime += dt;
    // Only the scaled clock follows time_scale. At scale 0 the fixed accumulator stops growing and
    // delayed destroys stop coming due, while Update and Render still run.
    time.delta_time = dt * time.time_scale;
    time.time += time.delta_time;

    {
        const CostScope cost("input");
        ForEachSystem("PollInput", [](EngineSystem& system) { system.PollInput(); });
    }
    RunFixedSteps();
    // Runs again after the fixed steps, because a frame may have had none, and components created
    // in the last step also need their Start before Update.
    RunStarts();
    DispatchUpdate();
    {
        const CostScope cost("sequences and delayed calls");
        sequences_->Tick();
        invokes_->Tick();
    }
    DispatchLateUpdate();
    ProcessDestroys();
    scenes_->ProcessRequests(config_.deterministic_loads);
    {
        const CostScope cost("render");
        ForEachSystem("Render", [](EngineSystem& system) { system.Render(); });
    }
    const CostScope cost("audio");
    ForEachSystem("UpdateAudio", [](EngineSystem& system) { system.UpdateAudio(); });
}

// Turns variable frame time into whole fixed steps and carries the remainder over. With a step of
// 0.02 s, an accumulated 0.05 s gives two steps and leaves 0.01 s for the next frame. The cost
// scopes inside are nested, so the time noted for physics or Start here is also part of "fixed
// steps".
void Engine::RunFixedSteps() {
    const CostScope cost("fixed steps");
    Time::State& time = Time::state_;
    fixed_accumulator_ += time.delta_time;
    int steps = 0;
    // The tolerance keeps a frame of exactly n fixed steps (as a float frame time gives it) from losing one to
    // rounding.
    while (fixed_accumulator_ + 1e-6 >= time.fixed_delta_time && steps < kMaxFixedStepsPerFrame) {
        // May leave a tiny negative remainder when the step was granted by the tolerance. The next
        // frame makes up for it, so no time is gained.
        fixed_accumulator_ -= time.fixed_delta_time;
        time.fixed_time += time.fixed_delta_time;
        time.in_fixed_step = true;
        // Gives components created by the previous step their Start before their first
        // FixedUpdate.
        RunStarts();
        DispatchFixedUpdate();
        const auto dt = static_cast<float>(time.fixed_delta_time);
        const CostScope physics("physics and rails");
        ForEachSystem("PhysicsStep", [dt](EngineSystem& system) { system.PhysicsStep(dt); });
        ForEachSystem("DeliverEvents", [](EngineSystem& system) { system.DeliverEvents(); });
        time.in_fixed_step = false;
        ++steps;
    }
    // After a long stall drop the backlog instead of spiralling: the game slows down rather than freezing.
    if (fixed_accumulator_ >= time.fixed_delta_time) {
        // Keeps only the fraction of a step. With a step of 0.02 s, 0.13 s runs five steps, leaves
        // 0.03 s and is cut here to 0.01 s.
        fixed_accumulator_ = std::fmod(fixed_accumulator_, time.fixed_delta_time);
    }
}

// A component can be queued twice if it is disabled and enabled again before its Start; the
// started_ check drops the second entry. The loop goes by index because push_back during a Start
// may reallocate the queue.
void Engine::RunStarts() {
    const CostScope cost("Start");
    // Start may create components that want Start too; they are appended and run in this same pass.
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        auto* component = static_cast<Component*>(Object::Resolve(pending_start_[i]));
        if (component == nullptr || component->started_ || component->destroy_pending_ ||
            !component->isActiveAndEnabled()) {
            continue; // a component enabled later is queued again by its OnEnable
        }
        // Set before the call, so a component that disables and enables itself inside Start is not
        // queued for another one.
        component->started_ = true;
        GuardedCall(component, "Start", [component] { component->Start(); });
    }
    pending_start_.clear();
}

// Per-frame hooks run only for started, live, active-and-enabled components that override them.
bool Engine::ShouldRun(const Component* component, std::uint8_t hook) {
    // The object's flag is tested as well as the component's, because MarkDestroyPending flags
    // objects only and leaves their components untouched. `hook` is one bit of the OverriddenHooks
    // mask.
    return component != nullptr && (component->OverriddenHooks() & hook) != 0 && component->HasStarted() &&
           !component->IsDestroyPending() && component->isActiveAndEnabled() &&
           !component->gameObject().IsDestroyPending();
}

// The slot is read afresh by index each time, since a hook that adds a component may reallocate
// the list. Destroyed components leave a null slot, which ShouldRun rejects.
void Engine::DispatchUpdate() {
    const CostScope cost("Update");
    const std::size_t count = components_.size(); // components added meanwhile wait for their Start
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (ShouldRun(component, Component::kUpdate)) {
            GuardedCall(component, "Update", [component] { component->Update(); });
        }
    }
}

void Engine::DispatchLateUpdate() {
    const CostScope cost("LateUpdate");
    // Taken anew for this pass, so components added during Update are in range, but ShouldRun
    // still holds them back until they have had their Start.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (ShouldRun(component, Component::kLateUpdate)) {
            GuardedCall(component, "LateUpdate", [component] { component->LateUpdate(); });
        }
    }
}

void Engine::DispatchFixedUpdate() {
    const CostScope cost("FixedUpdate");
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (ShouldRun(component, Component::kFixedUpdate)) {
            GuardedCall(component, "FixedUpdate", [component] { component->FixedUpdate(); });
        }
    }
}

// Takes ownership. The returned reference stays valid while objects_ grows, because the vector
// holds pointers and not the objects themselves.
GameObject& Engine::AddGameObject(std::unique_ptr<GameObject> object) {
    GameObject& added = *object;
    added.creation_order_ = objects_created_++;
    objects_.push_back(std::move(object));
    if (InActivationBatch()) {
        AddToActivationBatch(added);
    }
    return added;
}

void Engine::RegisterComponent(Component& component) {
    // Remembers the slot so that ForgetComponent can clear it without a search. FreeDestroyed must
    // renumber it whenever the list is compacted.
    component.dispatch_index_ = components_.size();
    components_.push_back(&component);
}

void Engine::QueueStart(Component& component) {
    pending_start_.push_back(component.Handle());
}

// Callers make sure the object is active. Both flags are set before their hook runs, so a hook
// that toggles the object and comes back here cannot trigger a second Awake or a doubled OnEnable.
void Engine::ActivateComponent(Component& component) {
    if (component.destroy_pending_) {
        return;
    }
    if (!component.awoken_) {
        component.awoken_ = true;
        GuardedCall(component, "Awake", [&component] { component.Awake(); });
    }
    // Awake may have disabled the component or deactivated its object.
    if (component.enabled_ && !component.enabled_notified_ && component.gameObject().activeInHierarchy()) {
        component.enabled_notified_ = true;
        GuardedCall(component, "OnEnable", [&component] { component.OnEnable(); });
        if (!component.started_) {
            QueueStart(component);
        }
    }
}

// OnDisable is sent only if an OnEnable went before it, which keeps the two paired. Sequences stop
// either way, but delayed calls are left alone: those are cancelled only when the component is
// destroyed.
void Engine::DeactivateComponent(Component& component) {
    if (component.enabled_notified_) {
        component.enabled_notified_ = false;
        GuardedCall(component, "OnDisable", [&component] { component.OnDisable(); });
    }
    sequences_->StopAllOf(component);
}

void Engine::BeginActivationBatch() {
    ++batch_depth_;
}

void Engine::AddToActivationBatch(GameObject& object) {
    // Each component added during a build would list its object again; the batch wakes it where it first is.
    if (!object.in_activation_batch_) {
        object.in_activation_batch_ = true;
        batch_objects_.push_back(object.Handle());
    }
}

// Leaves the batch open and its list unchanged, so it can be called again on later frames. It
// filters objects by the same tests EndActivationBatch uses when waking them.
bool Engine::PrepareSystemsForWaking() {
    const CostScope cost("preparing a scene's waking");
    std::vector<GameObject*> objects;
    objects.reserve(batch_objects_.size());
    for (const ObjectHandle handle : batch_objects_) {
        auto* object = static_cast<GameObject*>(Object::Resolve(handle));
        if (object != nullptr && !object->destroy_pending_ && object->activeInHierarchy()) {
            objects.push_back(object);
        }
    }
    bool done = true;
    // The system is called before `done` is looked at, so one that is not ready does not keep the
    // later ones from doing their share in the same frame.
    ForEachSystem("PrepareWaking",
                  [&objects, &done](EngineSystem& system) { done = system.PrepareWaking(objects) && done; });
    return done;
}

// Only the outermost close wakes anything. The depth is already zero while hooks run, so a batch
// opened and closed inside one walks the whole list itself, wakes what is left and clears it,
// which ends the outer loop. Objects met twice are unharmed, as ActivateComponent checks its
// flags.
void Engine::EndActivationBatch() {
    if (--batch_depth_ > 0) {
        return;
    }
    const CostScope cost("waking built objects");
    // Awake/OnEnable may build further objects; those join the list and are handled in this same loop.
    std::vector<Component*> components; // a copy: a hook may add components to its object
    for (std::size_t i = 0; i < batch_objects_.size(); ++i) {
        auto* object = static_cast<GameObject*>(Object::Resolve(batch_objects_[i]));
        if (object != nullptr) {
            // Listed again if a hook activates it later in this loop.
            object->in_activation_batch_ = false;
        }
        if (object == nullptr || object->destroy_pending_ || !object->activeInHierarchy()) {
            continue;
        }
        components.clear();
        for (const auto& component : object->components_) {
            components.push_back(component.get());
        }
        for (Component* component : components) {
            ActivateComponent(*component);
        }
    }
    batch_objects_.clear();
}

// An immediate destroy marks the target at once, so lookups and per-frame hooks skip it from now
// on. A delayed one stays fully alive until due: with a delay of 2 at game time 10 it goes in the
// first frame whose time reaches 12.
void Engine::QueueDestroy(Object& target, float delay) {
    if (delay <= 0.0f) {
        pending_destroy_.push_back({target.Handle(), -1.0});
        if (auto* object = dynamic_cast<GameObject*>(&target)) {
            object->MarkDestroyPending();
        } else if (auto* component = dynamic_cast<Component*>(&target)) {
            component->destroy_pending_ = true;
        }
        return;
    }
    pending_destroy_.push_back({target.Handle(), static_cast<double>(Time::state_.time) + delay});
}

// Due entries are moved out before any hook runs, because hooks may queue more. Those with no
// delay are picked up by the next round, and whatever remains after the last round waits for the
// next frame.
void Engine::ProcessDestroys() {
    const CostScope cost("destroying objects");
    for (int round = 0; round < kMaxDestroyRounds; ++round) {
        std::vector<ObjectHandle> due;
        std::erase_if(pending_destroy_, [&due](const PendingDestroy& pending) {
            if (pending.due_time > Time::state_.time) {
                return false;
            }
            due.push_back(pending.target);
            return true;
        });
        if (due.empty()) {
            break;
        }
        for (ObjectHandle handle : due) {
            // The target may have gone with an earlier entry. Both casts then give null and the
            // entry is dropped.
            Object* target = Object::Resolve(handle);
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyNow(*component);
            }
        }
        FreeDestroyed();
    }
}

// Safe to repeat for the same object, for example when it was queued twice or went with its
// parent. The whole subtree is flagged before the first hook, so hooks already see every member as
// destroyed. Parents get their hooks before their children, and the memory stays until
// FreeDestroyed.
void Engine::DestroyNow(GameObject& object) {
    if (object.destroyed_) {
        return;
    }
    object.transform().DetachFromParent();
    std::vector<GameObject*> subtree;
    object.CollectSubtree(subtree);
    for (GameObject* member : subtree) {
        member->MarkDestroyPending();
        member->destroyed_ = true;
    }
    for (GameObject* member : subtree) {
        // Every component of the object gets OnDisable before the first gets OnDestroy, so no
        // sibling has been torn down yet when OnDisable runs.
        for (const auto& component : member->components_) {
            if (component->enabled_notified_) {
                component->enabled_notified_ = false;
                GuardedCall(*component, "OnDisable", [&component] { component->OnDisable(); });
            }
        }
        for (const auto& component : member->components_) {
            ForgetComponent(*component);
            if (component->awoken_) {
                GuardedCall(*component, "OnDestroy", [&component] { component->OnDestroy(); });
            }
        }
    }
    objects_dirty_ = true;
}

void Engine::DestroyNow(Component& component) {
    GameObject& owner = component.gameObject();
    // The owner's own destruction has already run this component's hooks and will free it.
    if (owner.destroyed_) {
        return;
    }
    if (component.enabled_notified_) {
        component.enabled_notified_ = false;
        GuardedCall(component, "OnDisable", [&component] { component.OnDisable(); });
    }
    ForgetComponent(component);
    if (component.awoken_) {
        GuardedCall(component, "OnDestroy", [&component] { component.OnDestroy(); });
    }
    // Frees the component, so the reference is dead after this line. ForgetComponent must have
    // come first, as the dispatch list holds a plain pointer to it.
    std::erase_if(owner.components_, [&component](const auto& owned) { return owned.get() == &component; });
}

// Cuts every tie the engine has to the component. The slot is checked before it is cleared, so a
// second call cannot wipe out another component's entry.
void Engine::ForgetComponent(Component& component) {
    component.destroy_pending_ = true;
    sequences_->StopAllOf(component);
    invokes_->CancelAllOf(component);
    if (component.dispatch_index_ < components_.size() && components_[component.dispatch_index_] == &component) {
        components_[component.dispatch_index_] = nullptr;
        components_dirty_ = true;
    }
}

// Must not run while components_ is being walked, because it shifts the slots: in [A, null, B], B
// moves from index 2 to 1 and its dispatch_index_ follows. The dirty flags spare frames without
// destruction both passes.
void Engine::FreeDestroyed() {
    if (objects_dirty_) {
        tags_.DropDestroyed(objects_);
        std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
        objects_dirty_ = false;
    }
    if (components_dirty_) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) {
            components_[i]->dispatch_index_ = i;
        }
        components_dirty_ = false;
    }
}

ActivationBatch::ActivationBatch() {
    Engine::Current().BeginActivationBatch();
}

ActivationBatch::~ActivationBatch() {
    Engine::Current().EndActivationBatch();
}

} // namespace rh
