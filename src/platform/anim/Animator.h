#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// Runs an `AnimatorController` on its object: each layer plays one state's clip, moves to other states by its
/// transitions (triggers, bools, numbers, exit times) or by `Play`/`CrossFade`, and blends the two states of a
/// cross-fade. Runs in `Update`, on game time unless `update_mode` says otherwise, so at time scale 0 it stands
/// still. Disabling it (or its object) sends every layer back to its default state and the parameters to their
/// defaults unless `keep_state_on_disable`.
///
/// During a cross-fade the current state is still the one being left; `IsInTransition` and `GetNextStateName`
/// tell where it is going. State paths follow `AnimatorController`: `IsInState("Open.open_panel")`.
class Animator : public Component {
public:
    float speed = 1.0f;
    AnimationUpdateMode update_mode = AnimationUpdateMode::Normal;
    bool keep_state_on_disable = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    /// Switches to `state` at once. `layer` -1 looks in every layer. A negative `normalized_time` leaves a state
    /// that is already current (and not fading) running where it is, and starts any other from its beginning.
    void Play(std::string_view state, int layer = -1, float normalized_time = -1.0f);
    /// Fades from the current state to `state` over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    /// The state's own name ("open_panel"); empty without a controller.
    std::string GetCurrentStateName(int layer = 0) const;
    /// The full path ("Base Layer.Open.open_panel").
    std::string GetCurrentStatePath(int layer = 0) const;
    /// Whether the current state of `layer` (of any layer for -1) is the one `path` names.
    bool IsInState(std::string_view path, int layer = -1) const;
    bool IsInTransition(int layer = 0) const;
    std::string GetNextStateName(int layer = 0) const;
    /// Passes of the current state's clip so far (1 = once through; it keeps counting on a held last frame).
    float GetCurrentNormalizedTime(int layer = 0) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// Freezes the animator where it stands (a knocked-down figure); `StartPlayback` lets it run on.
    void StopPlayback() { playback_stopped_ = true; }
    void StartPlayback() { playback_stopped_ = false; }
    bool playbackStopped() const { return playback_stopped_; }

    /// Every layer to its default state from the start; parameters to their defaults.
    void Rebind();

    void OnDisable() override;
    void Update() override;

private:
    struct LayerRun {
        int state = -1;
        double time = 0.0; // seconds of playback of the state's clip
        bool fresh = true; // nothing played yet: events at the very start are due
        int next = -1;     // target of a running cross-fade
        double next_time = 0.0;
        bool next_fresh = true;
        float fade_elapsed = 0.0f;
        float fade_duration = 0.0f;
        float weight = 1.0f;
    };

    const AnimatorLayer* Layer(int layer) const;
    const AnimatorState* State(int layer, int state) const;
    bool ValidLayer(int layer) const;
    /// The layer and state `path` names, searching every layer for -1; false (logged) when none.
    bool Resolve(std::string_view path, int layer, int& found_layer, int& found_state) const;
    int Parameter(std::string_view name, AnimatorParameterType expected) const;
    void StartFade(LayerRun& run, int destination, float duration);
    bool TryTransition(int layer, const AnimatorTransition& transition, bool from_any_state);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Advance(int layer, double dt);
    float NormalizedTime(int layer, int state, double time) const;
    void WarnOnce(const std::string& key, const std::string& message) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRun> layers_;
    std::vector<float> values_; // parameter values, by the controller's parameter index
    bool playback_stopped_ = false;
    mutable std::set<std::string> reported_;
};

} // namespace rh
