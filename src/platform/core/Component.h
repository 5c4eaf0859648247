#pragma once

#include "platform/core/Invoke.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rh {

class Collider;
class GameObject;
class Transform;
struct Collision;

/// Behaviour attached to a game object. The engine calls the hooks in the order of docs/frame_order.md:
/// `Awake` once when the object is first active, `OnEnable`/`OnDisable` whenever the component becomes
/// active-and-enabled or stops being so, `Start` once before its first `Update` or `FixedUpdate`, then `Update`,
/// `LateUpdate` and `FixedUpdate` while active and enabled, and `OnDestroy` when it is destroyed after an `Awake`.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *game_object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(Collision& collision) { (void)collision; }
    virtual void OnDestroy() {}

    /// The methods of this class callable by name; none by default.
    virtual const InvokeTable* GetInvokeTable() const { return nullptr; }
    /// The class name for log lines.
    std::string TypeName() const;

    /// Runs `sequence` until its first wait now; the engine resumes it later. Refused (and logged) while the
    /// object is inactive.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    /// Calls the method `name` of this component's invoke table after `delay` seconds of game time.
    void Invoke(std::string_view name, float delay);
    /// As `Invoke`, then again every `rate` seconds until cancelled.
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    bool HasStarted() const { return started_; }
    /// Its Awake ran: the scene it belongs to is built and woken, not still being built behind a loading screen.
    bool HasWoken() const { return awoken_; }
    bool IsDestroyPending() const { return destroy_pending_; }

private:
    friend class Engine;
    friend class GameObject;

    std::uint8_t OverriddenHooks() const { return overridden_hooks_; }
    enum Hook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

    GameObject* game_object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_notified_ = false; // OnEnable was called and OnDisable has not followed
    bool destroy_pending_ = false;
    std::uint8_t overridden_hooks_ = kUpdate | kLateUpdate | kFixedUpdate;
    std::size_t dispatch_index_ = 0; // place in the engine's dispatch list
};

/// Destroys the object (with its children and components) at the end of the frame, or `delay` seconds of game
/// time later. Null is ignored, so a `Ref` that already reads null is harmless.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);

} // namespace rh
