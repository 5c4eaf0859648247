/*
 * Holds the building and lookup side of a state graph: layers own states and any-state
 * transitions, states own their transitions, and the controller owns layers and parameters.
 * Nothing here runs the graph; the animator reads it by index. Transitions name their destination
 * by path and `FindState` resolves it when the transition is tested, so a destination may be added
 * after the transition leading to it. Lookups go through the lists in the order of adding and take
 * the first match.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/Assert.h"

namespace rh {

namespace {

// Dots separate the parts of a state path, so a name containing one could not be told from two
// names.
bool ValidName(std::string_view name) {
    return RH_ASSERT(!name.empty() && name.find('.') == std::string_view::npos,
                     "animator layer, machine and state names are non-empty and contain no dots");
}

} // namespace

// Matches a path against the end of a full path, at whole names only. For "Base
// Layer.Open.open_panel", "open_panel" and "Open.open_panel" match, while "panel" does not: the
// character before it is "_", not a dot. An empty path matches nothing.
bool StatePathMatches(std::string_view full_path, std::string_view path) {
    if (path.empty() || path.size() > full_path.size() || !full_path.ends_with(path)) {
        return false;
    }
    // An equal length is tested first, since otherwise the index would fall below zero.
    return path.size() == full_path.size() || full_path[full_path.size() - path.size() - 1] == '.';
}

// Each call adds a further condition, and all of them must hold together. The test is for a
// non-zero value, which suits triggers and bools alike.
AnimatorTransition& AnimatorTransition::When(std::string trigger_or_bool) {
    conditions.push_back({ConditionMode::If, std::move(trigger_or_bool), 0.0f});
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenNot(std::string boolean) {
    conditions.push_back({ConditionMode::IfNot, std::move(boolean), 0.0f});
    return *this;
}

// Strict: a value equal to the threshold does not pass.
AnimatorTransition& AnimatorTransition::Greater(std::string parameter, float threshold) {
    conditions.push_back({ConditionMode::Greater, std::move(parameter), threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::Less(std::string parameter, float threshold) {
    conditions.push_back({ConditionMode::Less, std::move(parameter), threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::Equals(std::string parameter, float value) {
    conditions.push_back({ConditionMode::Equals, std::move(parameter), value});
    return *this;
}

AnimatorTransition& AnimatorTransition::NotEqual(std::string parameter, float value) {
    conditions.push_back({ConditionMode::NotEqual, std::move(parameter), value});
    return *this;
}

AnimatorTransition& AnimatorTransition::Over(float seconds) {
    // Negative durations become 0, which the animator treats as an immediate switch.
    duration = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

// Measured in passes of the clip: 0.5 allows leaving halfway through. A negative value means no
// exit time, except that a transition without conditions then waits for one full pass.
AnimatorTransition& AnimatorTransition::AtExitTime(float normalized_time) {
    exit_time = normalized_time;
    return *this;
}

// Order of adding is priority, as the animator takes the first transition that passes. The
// returned reference is to the stored transition, so chained calls such as `When` and `Over` edit
// it in place.
AnimatorTransition& AnimatorState::AddTransition(std::string destination) {
    AnimatorTransition& transition = transitions.emplace_back();
    transition.destination = std::move(destination);
    return transition;
}

AnimatorState& AnimatorLayer::AddState(std::string state_name, std::shared_ptr<const AnimationClip> clip,
                                       std::string machine) {
    // Must come before the move below, which leaves `state_name` without its text.
    ValidName(state_name);
    AnimatorState& state = states.emplace_back();
    state.name = std::move(state_name);
    state.machine = std::move(machine);
    state.clip = std::move(clip);
    return state;
}

// Tested before the transitions of the current state, so these win when both could be taken.
AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string destination) {
    AnimatorTransition& transition = any_state_transitions.emplace_back();
    transition.destination = std::move(destination);
    return transition;
}

int AnimatorLayer::FindState(std::string_view path) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The layer name is part of the compared path, so a destination may be given with or
        // without it. When two machines hold a state of the same name, the bare name finds the one
        // added first; adding the machine picks the other.
        if (StatePathMatches(name + "." + states[i].Path(), path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives -1 only for a layer without states, which the animator then skips. A default that names no
// state falls back to the first one added.
int AnimatorLayer::DefaultState() const {
    if (states.empty()) {
        return -1;
    }
    if (default_state.empty()) {
        return 0;
    }
    const int found = FindState(default_state);
    return found >= 0 ? found : 0;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layer_name, float weight) {
    ValidName(layer_name);
    AnimatorLayer& layer = layers.emplace_back();
    layer.name = std::move(layer_name);
    layer.weight = weight;
    return layer;
}

AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Trigger, 0.0f});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string parameter, bool default_value) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Bool, default_value ? 1.0f : 0.0f});
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string parameter, float default_value) {
    parameters.push_back({std::move(parameter), AnimatorParameterType::Float, default_value});
    return *this;
}

AnimatorController& AnimatorController::AddInteger(std::string parameter, int default_value) {
    // Parameters share one float field for defaults, so integers are converted here and back in
    // `GetInteger`.
    parameters.push_back({std::move(parameter), AnimatorParameterType::Int, static_cast<float>(default_value)});
    return *this;
}

// Exact match; of two parameters with the same name only the first is reachable. The index also
// addresses the animator's value list.
int AnimatorController::FindParameter(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindLayer(std::string_view layer_name) const {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == layer_name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both indices must be valid, as neither is checked here.
std::string AnimatorController::FullPath(int layer, int state) const {
    const AnimatorLayer& owner = layers[static_cast<std::size_t>(layer)];
    return owner.name + "." + owner.states[static_cast<std::size_t>(state)].Path();
}

} // namespace rh
