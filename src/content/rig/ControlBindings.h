#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"

#include <vector>

namespace rh {

class InputController;
class Widget;
struct GameplayRig;

/// The keyboard and the gamepad as a second pair of hands on the on-screen controls: every key or button presses
/// and releases the gameplay screen's `InputController`s (and moves the power slider while holding it through its
/// own controller), exactly as a finger would. A control answers only while a finger could press it there and
/// then (shown and not covered), so a key never does what the screen does not offer. Lives on the session's object
/// next to its `GameplayRigAccess`. Hooks: Update.
///
/// The mapping is listed in docs/controls.md and on the pause panel's help page.
class ControlBindings : public Component {
public:
    /// One slider step of W/S, Up/Down and the D-pad.
    static constexpr float kPowerStep = 0.05f;
    /// The slider's neutral notch: below it the train brakes.
    static constexpr float kNeutral = 0.15f;
    /// A held step key repeats after this long, then at this interval (real time, so it works while frozen).
    static constexpr float kRepeatDelay = 0.35f;
    static constexpr float kRepeatInterval = 0.1f;
    /// Triggers read as pulled past this.
    static constexpr float kTriggerDeadZone = 0.05f;

    /// The slider value one step (`direction` +1 or -1) from `value`, clamped to 0..1. A step that would cross the
    /// notch stops on it; a step that starts on the notch leaves it only when `through_notch` (a fresh press, not a
    /// repeat of a held key).
    static float StepPower(float value, int direction, bool through_notch);

    /// The control the D-pad or the arrow keys last moved to in an open panel (null when none is open).
    InputController* Focused() const { return focused_.Get(); }
    /// Whether a finger could press `control` now: shown, taking presses, and the topmost control at its centre.
    static bool Pressable(const InputController& control);

    /// A frame drawn round the focused control, kept in place by the bindings; the rig makes it.
    Ref<Widget> focus_frame;

    void Update() override;

private:
    struct Held {
        bool pad;
        int code;
        Ref<InputController> control;
    };
    enum SliderHolder : unsigned { kStepKeys = 1u, kSpaceBrake = 2u, kTriggers = 4u };

    const GameplayRig* Rig() const;
    /// Pressable controls of the panels that wait for an answer (the pause menu, the job list...).
    std::vector<InputController*> PanelControls(const GameplayRig& rig) const;
    void Tap(InputController& control);
    void Press(bool pad, int code, InputController& control);
    void ReleaseHeld(bool pad, int code);
    bool PressFlag(const GameplayRig& rig, const char* flag, bool pad, int code, bool held);
    void Back(const GameplayRig& rig);

    void DriveSlider(const GameplayRig& rig, bool in_panel);
    void HoldSlider(const GameplayRig& rig, SliderHolder holder, bool down);
    void StepSlider(const GameplayRig& rig, int direction, bool fresh);
    void DriveKeys(const GameplayRig& rig, bool in_panel);
    void DrivePad(const GameplayRig& rig, bool in_panel);
    void MoveFocus(const std::vector<InputController*>& candidates, Vector2 direction);
    void PressFocused(const std::vector<InputController*>& candidates);
    void PlaceFocusFrame(bool in_panel);

    std::vector<Held> held_;
    unsigned slider_holders_ = 0;
    int step_direction_ = 0;
    float next_repeat_ = 0.0f;
    Ref<InputController> focused_;
    bool focus_shown_ = false;
};

} // namespace rh
