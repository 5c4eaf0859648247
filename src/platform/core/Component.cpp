/*
 * Carries a component's requests to the engine: enabling, sequences and delayed calls. The
 * component holds only its own flags; running sequences and pending calls live in the current
 * engine's schedulers, which are handed the component as owner when work is started.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/Log.h"
#include "platform/core/SequenceScheduler.h"

#include <typeinfo>

namespace rh {

Component::~Component() = default;

// The object pointer is null until the component is attached, so this cannot be used in a
// constructor.
Transform& Component::transform() const {
    return game_object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && game_object_->activeInHierarchy();
}

// The flag changes at once even when the hooks have to wait, and setting the same value again
// calls nothing.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Engine& engine = Engine::Current();
    if (!awoken_ || destroy_pending_ || engine.InActivationBatch() || !game_object_->activeInHierarchy()) {
        return; // the hooks follow when the object becomes active
    }
    if (enabled) {
        engine.ActivateComponent(*this);
    } else if (enabled_notified_) {
        // Cleared before the hook runs, so code called from `OnDisable` already finds the
        // notification withdrawn.
        enabled_notified_ = false;
        GuardedCall(this, "OnDisable", [this] { OnDisable(); });
    }
}

// The base versions only mark the hook as unused, so the frame loop stops calling it.
void Component::Update() {
    // An override that calls this base version clears the bit as well, and so loses its own later
    // updates.
    overridden_hooks_ &= static_cast<std::uint8_t>(~kUpdate);
}
void Component::LateUpdate() {
    overridden_hooks_ &= static_cast<std::uint8_t>(~kLateUpdate);
}
void Component::FixedUpdate() {
    overridden_hooks_ &= static_cast<std::uint8_t>(~kFixedUpdate);
}

std::string Component::TypeName() const {
    // `typeid` on the object gives the derived class, except during construction or destruction.
    return ReadableTypeName(typeid(*this));
}

SequenceId Component::StartSequence(Sequence sequence) {
    // Only the object's state counts here: a disabled component on an active object can still
    // start a sequence. A refusal returns a default id.
    if (destroy_pending_ || !game_object_->activeInHierarchy()) {
        Log::Warning("{} on \"{}\": a sequence cannot start while the object is inactive", TypeName(),
                     game_object_->Name());
        return {};
    }
    return Engine::Current().sequences_->Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
    Engine::Current().sequences_->Stop(id);
}

void Component::StopAllSequences() {
    Engine::Current().sequences_->StopAllOf(*this);
}

void Component::Invoke(std::string_view name, float delay) {
    // The negative rate asks for a single call; `InvokeRepeating` passes its rate on unchanged, so
    // zero or less does the same there.
    Engine::Current().invokes_->Schedule(*this, name, delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
    if (rate <= 0.0f) {
        Log::Warning("{}: InvokeRepeating(\"{}\") needs a rate above 0; calling it once", TypeName(), name);
    }
    Engine::Current().invokes_->Schedule(*this, name, delay, rate);
}

void Component::CancelInvoke(std::string_view name) {
    Engine::Current().invokes_->Cancel(*this, name);
}

void Component::CancelInvoke() {
    Engine::Current().invokes_->CancelAllOf(*this);
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().invokes_->IsPending(*this, name);
}

} // namespace rh
