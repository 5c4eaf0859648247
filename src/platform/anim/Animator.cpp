/*
 * Plays a controller's states on an object, one `LayerRun` per controller layer. Each `Update`
 * first lets a layer that is not fading take at most one transition, then advances its clocks and
 * fires clip events, and after all layers have moved it blends and writes the poses. `Play`,
 * `CrossFade` and transitions change the same run data, so a script call and a transition have the
 * same effect on later frames. Parameters of all types live as floats in `values_`, shared by the
 * layers. `Rebind` sizes both lists from the controller, whose layer and parameter order must
 * therefore stay fixed while it is in use.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/PoseBlend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <cmath>

namespace rh {

namespace {

// Fades and exit times compare sums of float frame times; this much slack keeps n frames of 1/n s from missing.
constexpr double kTimeSlack = 1e-5;

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "integer";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "parameter";
}

} // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Problems already logged belong to the old controller; the new one gets to report its own,
    // even under the same names.
    reported_.clear();
    Rebind();
}

// Without a controller both lists end up empty, which is what makes the layer queries fall back to
// their empty results. Weights set through `SetLayerWeight` are lost here, as they are copied
// afresh from the controller.
void Animator::Rebind() {
    layers_.clear();
    values_.clear();
    if (!controller_) {
        return;
    }
    for (const AnimatorLayer& layer : controller_->layers) {
        LayerRun run;
        run.state = layer.DefaultState();
        run.weight = layer.weight;
        layers_.push_back(run);
    }
    if (!layers_.empty()) {
        // The bottom layer has nothing beneath it to mix with, so its configured weight is
        // overridden; `SetLayerWeight` refuses layer 0 for the same result.
        layers_.front().weight = 1.0f;
    }
    for (const AnimatorParameter& parameter : controller_->parameters) {
        values_.push_back(parameter.default_value);
    }
}

void Animator::OnDisable() {
    if (!keep_state_on_disable) {
        Rebind();
    }
}

// The key, not the message, decides what counts as a repeat. `Parameter` and `ConditionsHold` both
// use "parameter:" keys, so a missing name is logged once whichever of them meets it first.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (reported_.insert(key).second) {
        Log::Warning("Animator on \"{}\": {}", gameObject().Name(), message);
    }
}

bool Animator::ValidLayer(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size());
}

const AnimatorLayer* Animator::Layer(int layer) const {
    // `layers_` is empty while there is no controller, so a valid index also means `controller_`
    // is set.
    return ValidLayer(layer) ? &controller_->layers[static_cast<std::size_t>(layer)] : nullptr;
}

const AnimatorState* Animator::State(int layer, int state) const {
    const AnimatorLayer* owner = Layer(layer);
    if (owner == nullptr || state < 0 || state >= static_cast<int>(owner->states.size())) {
        return nullptr;
    }
    return &owner->states[static_cast<std::size_t>(state)];
}

// With -1 the lowest layer containing a match wins. On failure the two outputs are left untouched,
// and a layer index out of range ends in the same "no state" warning.
bool Animator::Resolve(std::string_view path, int layer, int& found_layer, int& found_state) const {
    if (!controller_) {
        WarnOnce("no-controller", "no controller to play states of");
        return false;
    }
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        if (layer >= 0 && i != layer) {
            continue;
        }
        const int state = Layer(i)->FindState(path);
        if (state >= 0) {
            found_layer = i;
            found_state = state;
            return true;
        }
    }
    WarnOnce(fmt::format("state:{}", path), fmt::format("no state \"{}\" in \"{}\"", path, controller_->name));
    return false;
}

// Gives the index into `values_`, or -1 after a warning when the name is unknown or of another
// type. Setters then do nothing and getters return false or 0.
int Animator::Parameter(std::string_view name, AnimatorParameterType expected) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        WarnOnce(fmt::format("parameter:{}", name), fmt::format("no parameter \"{}\"", name));
        return -1;
    }
    const AnimatorParameterType type = controller_->parameters[static_cast<std::size_t>(index)].type;
    if (type != expected) {
        WarnOnce(fmt::format("type:{}", name), fmt::format("parameter \"{}\" is a {}, not a {}", name,
                                                           ParameterTypeName(type), ParameterTypeName(expected)));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) {
        // Stays set until a transition that tests it is taken or `ResetTrigger` clears it, so a
        // trigger set during a fade waits for the fade to end.
        values_[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) {
        values_[static_cast<std::size_t>(i)] = 0.0f;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) {
        values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float); i >= 0) {
        values_[static_cast<std::size_t>(i)] = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimatorParameterType::Int); i >= 0) {
        // Kept as a float like the rest, which represents whole numbers exactly up to 16,777,216.
        values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}

void Animator::Play(std::string_view state, int layer, float normalized_time) {
    int found_layer = 0;
    int found_state = 0;
    if (!Resolve(state, layer, found_layer, found_state)) {
        return;
    }
    LayerRun& run = layers_[static_cast<std::size_t>(found_layer)];
    if (normalized_time < 0.0f && run.state == found_state && run.next < 0) {
        return; // already playing: asking again every frame must not hold it at its first frame
    }
    const AnimatorState* target = State(found_layer, found_state);
    const double length = target->clip ? target->clip->length() : 0.0;
    run.state = found_state;
    // Converts passes to seconds: 0.25 of a 2 s clip starts at 0.5 s. A state without a clip has
    // length 0 and so starts at 0.
    run.time = normalized_time > 0.0f ? normalized_time * length : 0.0;
    run.fresh = true;
    run.next = -1;
}

// A request for the state already being faded to, or already current with no fade running, is
// ignored, so calling this each frame does not restart the fade.
void Animator::CrossFade(std::string_view state, float duration, int layer) {
    int found_layer = 0;
    int found_state = 0;
    if (!Resolve(state, layer, found_layer, found_state)) {
        return;
    }
    LayerRun& run = layers_[static_cast<std::size_t>(found_layer)];
    if (run.next == found_state || (run.next < 0 && run.state == found_state)) {
        return;
    }
    // With a duration of 0.4 s, 0.25 s elapsed doubles to 0.5 and the target becomes the state to
    // fade from; at 0.1 s the old state stays, and the target's small share of the pose is
    // dropped.
    if (run.next >= 0 && run.fade_elapsed * 2.0f >= run.fade_duration) {
        // A fade interrupted past its middle carries on from the state it was going to.
        run.state = run.next;
        run.time = run.next_time;
        run.fresh = run.next_fresh;
    }
    run.next = -1;
    StartFade(run, found_state, duration);
}

// Leaves `run.state` in place until `Advance` finishes the fade. A duration of 0 or less switches
// at once, so a running fade has a positive duration and `Update` can divide by it.
void Animator::StartFade(LayerRun& run, int destination, float duration) {
    if (duration <= 0.0f) {
        run.state = destination;
        run.time = 0.0;
        run.fresh = true;
        run.next = -1;
        return;
    }
    run.next = destination;
    run.next_time = 0.0;
    run.next_fresh = true;
    run.fade_elapsed = 0.0f;
    run.fade_duration = duration;
}

// Counts passes without wrapping: 5 s into a 2 s clip is 2.5. With no clip, or one of length 0,
// any positive time counts as one finished pass.
float Animator::NormalizedTime(int layer, int state, double time) const {
    const AnimatorState* current = State(layer, state);
    if (current == nullptr || !current->clip || current->clip->length() <= 0.0f) {
        return static_cast<float>(time) > 0.0f ? 1.0f : 0.0f;
    }
    return static_cast<float>(time / current->clip->length());
}

// All conditions must hold, and an empty list does. Triggers are only read here, not cleared, so a
// transition that fails on a later condition does not use them up.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const int i = controller_->FindParameter(condition.parameter);
        if (i < 0) {
            WarnOnce(fmt::format("parameter:{}", condition.parameter),
                     fmt::format("a transition tests \"{}\", which is no parameter", condition.parameter));
            return false;
        }
        const float value = values_[static_cast<std::size_t>(i)];
        bool holds = false;
        switch (condition.mode) {
        case ConditionMode::If:
            holds = value != 0.0f;
            break;
        case ConditionMode::IfNot:
            holds = value == 0.0f;
            break;
        case ConditionMode::Greater:
            holds = value > condition.threshold;
            break;
        case ConditionMode::Less:
            holds = value < condition.threshold;
            break;
        case ConditionMode::Equals:
            holds = value == condition.threshold;
            break;
        case ConditionMode::NotEqual:
            holds = value != condition.threshold;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool Animator::TryTransition(int layer, const AnimatorTransition& transition, bool from_any_state) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const int destination = Layer(layer)->FindState(transition.destination);
    if (destination < 0) {
        WarnOnce(fmt::format("state:{}", transition.destination),
                 fmt::format("a transition leads to \"{}\", which is no state", transition.destination));
        return false;
    }
    // Without this, an any-state transition whose condition stays true would restart its own
    // destination each time it was tested.
    if (from_any_state && destination == run.state && !transition.can_transition_to_self) {
        return false;
    }
    float exit_time = transition.exit_time;
    // A transition with neither condition nor exit time waits for one full pass instead of firing
    // on the first frame.
    if (transition.conditions.empty() && exit_time < 0.0f) {
        exit_time = 1.0f;
    }
    // The slack is in seconds, added before the division. It also makes a state without a clip
    // count as finished at time 0: 0.00001 s is positive, so the result is 1 and an exit time of 1
    // is met at once. In a looping state the passes keep growing, so an exit time of 0.8 is also
    // met at 2.3.
    if (exit_time >= 0.0f && NormalizedTime(layer, run.state, run.time + kTimeSlack) < exit_time) {
        return false;
    }
    if (!ConditionsHold(transition)) {
        return false;
    }
    // Triggers are consumed only once the transition is certain to be taken. `ConditionsHold` has
    // found each parameter, so the index here cannot be -1.
    for (const AnimatorCondition& condition : transition.conditions) {
        const int i = controller_->FindParameter(condition.parameter);
        if (controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger) {
            values_[static_cast<std::size_t>(i)] = 0.0f;
        }
    }
    StartFade(run, destination, transition.duration);
    return true;
}

// During a fade both states keep playing and both fire their events. The state's own speed scales
// its clock but not the fade, which runs on `dt`.
void Animator::Advance(int layer, double dt) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const auto play = [this, layer, dt](int state, double& time, bool& fresh) {
        const AnimatorState* current = State(layer, state);
        if (current == nullptr) {
            return;
        }
        const double from = time;
        time += dt * current->speed;
        if (current->clip) {
            // Takes the times before and after the step, so this must come after `time` has moved
            // and before `fresh` is cleared.
            FireAnimationEvents(*this, *current->clip, current->clip->wrap_mode, from, time, fresh, reported_);
        }
        fresh = false;
    };
    play(run.state, run.time, run.fresh);
    if (run.next < 0) {
        return;
    }
    play(run.next, run.next_time, run.next_fresh);
    run.fade_elapsed += static_cast<float>(dt);
    // The target becomes the current state with the time it has already played, so its clip runs
    // on without a jump. An elapsed 0.099995 s of a 0.1 s fade is within the slack and finishes
    // now.
    if (run.fade_elapsed + kTimeSlack >= run.fade_duration) {
        run.state = run.next;
        run.time = run.next_time;
        run.fresh = run.next_fresh;
        run.next = -1;
    }
}

void Animator::Update() {
    if (!controller_ || playback_stopped_) {
        return;
    }
    const float frame_time =
        update_mode == AnimationUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The animator's speed scales clips and fades alike: at speed 2 a 0.5 s fade takes 0.25 s. A
    // speed of 0 or below gives no positive step and holds everything still.
    const double dt = static_cast<double>(frame_time) * speed;
    if (dt <= 0.0) {
        return; // frozen: no transition starts and no pose is written
    }
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        LayerRun& run = layers_[static_cast<std::size_t>(i)];
        if (run.state < 0) {
            continue;
        }
        // Transitions wait until a running fade is over. Any-state ones go first, and within a
        // list the first that can be taken wins, so list order is priority. Layers share the
        // parameters, so a trigger consumed by a lower layer is already cleared when the next one
        // tests it.
        if (run.next < 0) {
            bool moved = false;
            for (const AnimatorTransition& transition : Layer(i)->any_state_transitions) {
                if (TryTransition(i, transition, true)) {
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                for (const AnimatorTransition& transition : State(i, run.state)->transitions) {
                    if (TryTransition(i, transition, false)) {
                        break;
                    }
                }
            }
        }
        // Runs after the transitions, so a state entered this frame also plays this frame's step.
        Advance(i, dt);
    }

    // Layers are written in order, each over the result of the ones below it.
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        const LayerRun& run = layers_[static_cast<std::size_t>(i)];
        PoseBlend blend(*this, reported_);
        // Stays below 1, because `Advance` has already ended a fade that reached its duration.
        const float fade = run.next >= 0 ? run.fade_elapsed / run.fade_duration : 0.0f;
        const auto add = [&](int state, double time, float weight) {
            const AnimatorState* current = State(i, state);
            if (current != nullptr && current->clip) {
                const AnimationClip& clip = *current->clip;
                // A state whose clip does not loop holds its last frame, however long it stays.
                const WrapMode wrap = clip.wrap_mode == WrapMode::Once ? WrapMode::ClampForever : clip.wrap_mode;
                // The two shares add up to the layer's weight: a fade at 0.75 on a layer of weight
                // 0.5 gives 0.125 to the old state and 0.375 to the new one.
                blend.Add(clip, clip.LocalTime(static_cast<float>(time), wrap), weight * run.weight);
            }
        };
        add(run.state, run.time, 1.0f - fade);
        if (run.next >= 0) {
            add(run.next, run.next_time, fade);
        }
        blend.Apply();
    }
}

std::string Animator::GetCurrentStateName(int layer) const {
    const AnimatorState* state =
        ValidLayer(layer) ? State(layer, layers_[static_cast<std::size_t>(layer)].state) : nullptr;
    return state != nullptr ? state->name : std::string();
}

std::string Animator::GetCurrentStatePath(int layer) const {
    // `FullPath` indexes without checks, so layer and state are both verified first.
    if (!ValidLayer(layer) || State(layer, layers_[static_cast<std::size_t>(layer)].state) == nullptr) {
        return {};
    }
    return controller_->FullPath(layer, layers_[static_cast<std::size_t>(layer)].state);
}

bool Animator::IsInState(std::string_view path, int layer) const {
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        // A layer without a state yields an empty path, which matches nothing.
        if ((layer < 0 || i == layer) && StatePathMatches(GetCurrentStatePath(i), path)) {
            return true;
        }
    }
    return false;
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

std::string Animator::GetNextStateName(int layer) const {
    const AnimatorState* state =
        ValidLayer(layer) ? State(layer, layers_[static_cast<std::size_t>(layer)].next) : nullptr;
    return state != nullptr ? state->name : std::string();
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    if (!ValidLayer(layer)) {
        return 0.0f;
    }
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return NormalizedTime(layer, run.state, run.time);
}

int Animator::GetLayerIndex(std::string_view name) const {
    return controller_ ? controller_->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 keeps its full weight; weights for the others are held to 0 to 1.
    if (ValidLayer(layer) && layer > 0) {
        layers_[static_cast<std::size_t>(layer)].weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
    }
}

} // namespace rh
