/*
 * Keeps one playback state per clip name and, each frame, advances the enabled ones, fires their
 * events and blends their poses by weight onto the object. Starting, fading and stopping only
 * change the flags, weights and rates in those states; the per-frame update acts on them. A state
 * that has faded out or run to its end is reset there, after its last pose has been applied.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/PoseBlend.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace rh {

namespace {

// Play lengths are sums of float frame times; this much slack keeps n frames of 1/n s from running one over.
constexpr double kTimeSlack = 1e-5;

} // namespace

void Animation::AddClip(std::shared_ptr<const AnimationClip> added, std::string name) {
    if (!RH_ASSERT(added != nullptr, "AddClip needs a clip")) {
        return;
    }
    if (name.empty()) {
        name = added->name;
    }
    auto state = std::make_unique<AnimationState>();
    state->name = name;
    state->wrap_mode = added->wrap_mode;
    state->clip = std::move(added);
    // Overwriting in place keeps pointers from GetState valid. The new state is disabled and at
    // time 0, so replacing a playing clip stops it.
    if (AnimationState* existing = GetState(name)) {
        *existing = std::move(*state);
        return;
    }
    states_.push_back(std::move(state));
}

// Destroys the state, so a pointer obtained from GetState for this name must not be used
// afterwards.
void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [name](const auto& state) { return state->name == name; });
}

AnimationState* Animation::GetState(std::string_view name) {
    for (const auto& state : states_) {
        if (state->name == name) {
            return state.get();
        }
    }
    return nullptr;
}

// The cast lets both overloads share one search, which changes nothing.
const AnimationState* Animation::GetState(std::string_view name) const {
    return const_cast<Animation*>(this)->GetState(name);
}

AnimationState* Animation::FindOrWarn(std::string_view name) {
    AnimationState* state = GetState(name);
    if (state == nullptr) {
        Log::Warning("Animation on \"{}\": no clip \"{}\"", gameObject().Name(), name);
    }
    return state;
}

// Returns the state to its beginning without touching the object's pose. Weight 0 makes a later
// cross-fade start from nothing, and `fresh_` marks the next update as the first of a new run.
void Animation::Halt(AnimationState& state) {
    state.enabled = false;
    state.weight = 0.0f;
    state.time = 0.0;
    state.fade_rate_ = 0.0f;
    state.stop_when_faded_ = false;
    state.fresh_ = true;
}

void Animation::Awake() {
    if (clip && GetState(clip->name) == nullptr) {
        AddClip(clip);
    }
}

void Animation::Start() {
    if (play_automatically && clip) {
        Play();
    }
}

bool Animation::Play() {
    if (!clip) {
        Log::Warning("Animation on \"{}\": no default clip to play", gameObject().Name());
        return false;
    }
    // Covers a default clip assigned after Awake, or a call made before it.
    if (GetState(clip->name) == nullptr) {
        AddClip(clip);
    }
    return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = FindOrWarn(name);
    if (target == nullptr) {
        return false;
    }
    // Only the others are reset. The target keeps its time, so it continues if already playing and
    // starts at 0 if it was halted before.
    for (const auto& state : states_) {
        if (state.get() != target) {
            Halt(*state);
        }
    }
    target->enabled = true;
    target->weight = 1.0f;
    target->fade_rate_ = 0.0f;
    target->stop_when_faded_ = false;
    return true;
}

void Animation::CrossFade(std::string_view name, float fade_length) {
    if (fade_length <= 0.0f) {
        Play(name);
        return;
    }
    AnimationState* target = FindOrWarn(name);
    if (target == nullptr) {
        return;
    }
    // The rate assumes a full swing of weight: a fade of 0.25 s gives 4 per second, and a target
    // already at weight 0.5 arrives in 0.125 s.
    const float rate = 1.0f / fade_length;
    for (const auto& state : states_) {
        AnimationState& other = *state;
        if (&other == target) {
            continue;
        }
        if (other.enabled) {
            other.fade_target_ = 0.0f;
            other.fade_rate_ = rate;
            other.stop_when_faded_ = true;
        }
    }
    target->enabled = true;
    target->fade_target_ = 1.0f;
    target->fade_rate_ = rate;
    // Clears the mark left by an earlier fade-out, so a clip called back halfway is not stopped.
    target->stop_when_faded_ = false;
}

void Animation::Stop() {
    for (const auto& state : states_) {
        Halt(*state);
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        Halt(*state);
    }
}

void Animation::Rewind() {
    for (const auto& state : states_) {
        state->time = 0.0;
        state->fresh_ = true;
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        state->time = 0.0;
        state->fresh_ = true;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* state = GetState(name);
    return state != nullptr && state->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& state) { return state->enabled; });
}

void Animation::Update() {
    const float frame_time =
        update_mode == AnimationUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const double dt = frame_time;
    // With time frozen nothing advances: no events fire and no pose is written.
    if (dt <= 0.0 || !isPlaying()) {
        return;
    }
    PoseBlend blend(*this, reported_);
    std::vector<AnimationState*> finished;
    for (const auto& owned : states_) {
        AnimationState& state = *owned;
        if (!state.enabled) {
            continue;
        }
        const double from = state.time;
        state.time += dt * state.speed;
        FireAnimationEvents(*this, *state.clip, state.wrap_mode, from, state.time, state.fresh_, reported_);
        state.fresh_ = false;
        if (state.fade_rate_ > 0.0f) {
            // Fades run on frame time, not scaled by the state's `speed`. MoveTowards lands
            // exactly on its target, which makes the equality test below reliable.
            state.weight =
                Mathf::MoveTowards(state.weight, state.fade_target_, state.fade_rate_ * static_cast<float>(dt));
            if (state.weight == state.fade_target_) {
                state.fade_rate_ = 0.0f;
            }
        }
        const bool faded_out = state.stop_when_faded_ && state.weight <= 0.0f;
        // Only Once can run out. For a 1 s clip, a time of 0.999995 already counts as the end, and
        // the pose is then taken at exactly 1 s.
        const bool ran_out = state.wrap_mode == WrapMode::Once && state.time + kTimeSlack >= state.length();
        const float local =
            ran_out ? state.length() : state.clip->LocalTime(static_cast<float>(state.time), state.wrap_mode);
        blend.Add(*state.clip, local, state.weight);
        if (faded_out || ran_out) {
            finished.push_back(&state);
        }
    }
    blend.Apply();
    // Halting waits until the blend is applied, so a clip's final pose is still written before its
    // time and weight are cleared.
    for (AnimationState* state : finished) {
        Halt(*state);
    }
}

} // namespace rh
