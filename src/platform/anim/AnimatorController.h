#pragma once

#include "platform/anim/AnimationClip.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float default_value = 0.0f; // bools and triggers: 0 or 1
};

enum class ConditionMode {
    If,    // bool or trigger set
    IfNot, // bool clear
    Greater,
    Less,
    Equals,
    NotEqual
};

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// A move from one state (or from any state) to `destination` when every condition holds and, if it has one,
/// once the source has run to `exit_time`. The triggers it tests are consumed when it fires. A transition with
/// neither conditions nor exit time leaves at the end of the source clip (exit time 1).
struct AnimatorTransition {
    /// A state path of the same layer, matched as `IsInState` matches ("open_panel" or "Open.open_panel").
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    /// Seconds of cross-fade; 0 switches at once.
    float duration = 0.0f;
    /// Normalised time of the source state (1 = one pass of its clip); negative for none.
    float exit_time = -1.0f;
    /// Any-state transitions only: whether it may restart the state it leads to.
    bool can_transition_to_self = false;

    AnimatorTransition& When(std::string trigger_or_bool);
    AnimatorTransition& WhenNot(std::string boolean);
    AnimatorTransition& Greater(std::string parameter, float threshold);
    AnimatorTransition& Less(std::string parameter, float threshold);
    AnimatorTransition& Equals(std::string parameter, float value);
    AnimatorTransition& NotEqual(std::string parameter, float value);
    AnimatorTransition& Over(float seconds);
    AnimatorTransition& AtExitTime(float normalized_time);
};

/// A named state that plays one clip. States may sit in nested state machines: `machine` is their path inside the
/// layer ("Open", "Doors.Left"), empty at the layer's root.
struct AnimatorState {
    std::string name;
    std::string machine;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::deque<AnimatorTransition> transitions;

    /// "Open.open_panel"; just the name at the layer's root.
    std::string Path() const { return machine.empty() ? name : machine + "." + name; }
    AnimatorTransition& AddTransition(std::string destination);
};

struct AnimatorLayer {
    std::string name;
    /// How much this layer overrides the ones below it; the first layer always counts fully.
    float weight = 1.0f;
    /// A state path; the first state when empty.
    std::string default_state;
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> any_state_transitions;

    AnimatorState& AddState(std::string state_name, std::shared_ptr<const AnimationClip> clip,
                            std::string machine = {});
    AnimatorTransition& AddAnyStateTransition(std::string destination);
    /// Index of the first state that `path` names, or -1.
    int FindState(std::string_view path) const;
    int DefaultState() const;
};

/// The state graph an `Animator` runs: layers of named states, the transitions between them and the parameters
/// the transitions test. Built once by content code and shared by every animator that uses it:
///
///     auto panel = std::make_shared<AnimatorController>("FlyPanel");
///     panel->AddTrigger("OpenPanel").AddTrigger("ClosePanel");
///     AnimatorLayer& base = panel->AddLayer("Base Layer");
///     base.AddState("closed", closed_clip);
///     base.AddState("open_panel", open_clip, "Open");
///     base.AddAnyStateTransition("Open.open_panel").When("OpenPanel").Over(0.1f);
///
/// Builder references stay valid while more layers, states and transitions are added.
///
/// A state's full path is "<layer>.<machine>.<state>" ("Base Layer.Open.open_panel"). A path names a state when it
/// equals the full path or one of its tails that starts after a dot, so "open_panel", "Open.open_panel" and the
/// full path all name that state, and "Open.open_panel" also names the state "open_panel" at the root of a layer
/// called "Open". Names therefore contain no dots.
class AnimatorController {
public:
    explicit AnimatorController(std::string controller_name) : name(std::move(controller_name)) {}

    std::string name;
    std::deque<AnimatorLayer> layers;
    std::vector<AnimatorParameter> parameters;

    AnimatorLayer& AddLayer(std::string layer_name, float weight = 1.0f);
    AnimatorController& AddTrigger(std::string parameter);
    AnimatorController& AddBool(std::string parameter, bool default_value = false);
    AnimatorController& AddFloat(std::string parameter, float default_value = 0.0f);
    AnimatorController& AddInteger(std::string parameter, int default_value = 0);

    int FindParameter(std::string_view parameter) const;
    int FindLayer(std::string_view layer_name) const;
    std::string FullPath(int layer, int state) const;
};

/// True when `path` names the state whose full path is `full_path` (see AnimatorController).
bool StatePathMatches(std::string_view full_path, std::string_view path);

} // namespace rh
