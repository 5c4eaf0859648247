/*
 * Turns keys and gamepad buttons into presses and releases of the rig's on-screen controls. Each
 * Update works out once whether a waiting panel is open, then runs the slider, the keys, the pad
 * and the focus frame in that order. Keys and buttons name a control by flag, and a press goes
 * through only if the draw list shows that control on top at its own centre. Momentary presses are
 * remembered until their key comes up, while the slider's press is shared by several inputs
 * through a bit mask.
 */
#include "content/rig/ControlBindings.h"

#include "content/rig/GameplayRig.h"
#include "content/rig/GameplayRigTables.h"
#include "content/rig/HudStyle.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "session/InputController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rh {

namespace {

// Adding 0.05 steps in floating point can land a hair off 0.15, so a value this close counts as
// being on the notch.
constexpr float kOnNotch = 1e-4f;

// Keys that press one control while the screen shows it.
struct KeyAction {
    KeyCode key;
    // Looked up by text in `rig::kControls`; a name that is not there matches no control, and the
    // key then does nothing.
    const char* flag;
    /// Pressed while the key is down (the horn sounds as long as it is held), else tapped on the key's press.
    bool held;
};
const KeyAction kKeyActions[] = {
    {KeyCode::R, "dirchanger", false}, {KeyCode::L, "lights", false},       {KeyCode::H, "horn", true},
    {KeyCode::B, "bell", true},        {KeyCode::D, "doors", false},        {KeyCode::U, "detach", false},
    {KeyCode::C, "Camera_", true},     {KeyCode::M, "minimap_zoom", false},
};

struct PadAction {
    GamepadButton button;
    const char* flag;
    bool held;
};
// While driving; in a panel the face buttons answer the panel instead.
const PadAction kPadActions[] = {
    {GamepadButton::South, "horn", true},           {GamepadButton::East, "dirchanger", false},
    {GamepadButton::West, "lights", false},         {GamepadButton::North, "Camera_", true},
    {GamepadButton::LeftShoulder, "detach", false}, {GamepadButton::RightShoulder, "doors", false},
    {GamepadButton::LeftStick, "bell", true},       {GamepadButton::RightStick, "minimap_zoom", false},
    {GamepadButton::Back, "radio_panel", false},
};

// "Back" answers the topmost question first: close the radio, resume from the pause menu, close the job list or
// the station point, confirm a finished job or a tutorial page, back from the garage or the statistics to the
// pause menu; while driving the same key pauses.
const char* const kBackFlags[] = {"radio_close", "pause_btn_resume", "cancel", "ok_finish_job",
                                  "ok_tutorial", "ok_tutorial_horn", "pause_"};

// Resolves a flag name to the member of InputController it stands for and reads it. The slider's
// flag is tested apart, ahead of the table; an unknown name gives false.
bool Has(const InputController& control, std::string_view flag) {
    if (flag == "slider") {
        return control.slider;
    }
    for (const rig::Control& entry : rig::kControls) {
        if (flag == entry.flag) {
            return control.*entry.member;
        }
    }
    return false;
}

Widget* WidgetOf(const InputController& control) {
    return control.gameObject().GetComponent<Widget>();
}

// Gives the origin for a control without a widget. The focus code does not meet that case, since
// PanelControls leaves such controls out.
Vector2 CentreOf(const InputController& control) {
    const Widget* widget = WidgetOf(control);
    return widget != nullptr ? widget->ScreenRect().Center() : Vector2(0.0f);
}

} // namespace

// With a fresh press, 0.15 goes up to 0.20 or down to 0.10; with a repeat it stays at 0.15. From
// 0.12 a step up would reach 0.17, passing the notch, so the result is 0.15. A `direction` of 0
// counts as down.
float ControlBindings::StepPower(float value, int direction, bool through_notch) {
    const float step = kPowerStep * static_cast<float>(direction > 0 ? 1 : -1);
    if (std::abs(value - kNeutral) < kOnNotch) {
        return through_notch ? std::clamp(kNeutral + step, 0.0f, 1.0f) : kNeutral;
    }
    const float next = std::clamp(value + step, 0.0f, 1.0f);
    // Both comparisons are strict: a step that lands exactly on the notch is no crossing and is
    // returned as it is.
    const bool crosses = (value > kNeutral && next < kNeutral) || (value < kNeutral && next > kNeutral);
    return crosses ? kNeutral : next;
}

bool ControlBindings::Pressable(const InputController& control) {
    Widget* widget = WidgetOf(control);
    if (widget == nullptr || !widget->IsShown() || !widget->TakesPresses()) {
        return false;
    }
    // The draw list lays the screen out first, so the rectangles are this frame's even where nothing draws.
    const std::vector<UiDrawItem> items = Engine::Current().Service<UiSystem>().CollectDrawList();
    // A widget can pass the checks above and still have no item in the draw list; it then has no
    // rectangle to test and counts as not pressable.
    const auto own =
        std::find_if(items.begin(), items.end(), [widget](const UiDrawItem& item) { return item.widget == widget; });
    if (own == items.end()) {
        return false;
    }
    const Vector2 centre = own->rect.Center();
    // Walks the list from its end, where the topmost items are. The first one that takes presses
    // at this point decides the answer; items that ignore presses, such as plain labels, do not
    // cover the control.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->widget->TakesPresses() && item->rect.Contains(centre)) {
            return item->widget == widget;
        }
    }
    return false;
}

// Null when the object carries no GameplayRigAccess; Update then skips the whole frame.
const GameplayRig* ControlBindings::Rig() const {
    const auto* access = gameObject().GetComponent<GameplayRigAccess>();
    return access != nullptr ? &access->rig : nullptr;
}

std::vector<InputController*> ControlBindings::PanelControls(const GameplayRig& rig) const {
    // One layout for all of them: the topmost widget that takes presses at each control's centre.
    const std::vector<UiDrawItem> items = Engine::Current().Service<UiSystem>().CollectDrawList();
    std::vector<InputController*> found;
    for (InputController* control : rig.controls) {
        const Widget* widget = WidgetOf(*control);
        // Only widgets at modal depth or above belong to a waiting panel. The slider is left out
        // because it is moved by value, not tapped.
        if (widget == nullptr || widget->depth < hud::kModalDepth || control->slider || !widget->TakesPresses()) {
            continue;
        }
        const auto own = std::find_if(items.begin(), items.end(),
                                      [widget](const UiDrawItem& item) { return item.widget == widget; });
        if (own == items.end()) {
            continue;
        }
        const Vector2 centre = own->rect.Center();
        const auto top = std::find_if(items.rbegin(), items.rend(), [centre](const UiDrawItem& item) {
            return item.widget->TakesPresses() && item.rect.Contains(centre);
        });
        // The same topmost test as in Pressable, run against the one list fetched above instead of
        // laying the screen out again for each control.
        if (top != items.rend() && top->widget == widget) {
            found.push_back(control);
        }
    }
    return found;
}

// Press and release come in the same call, so nothing is added to `held_` and no key-up is needed
// to finish it.
void ControlBindings::Tap(InputController& control) {
    control.OnPress(true);
    control.OnPress(false);
}

void ControlBindings::Press(bool pad, int code, InputController& control) {
    // Ends any press still recorded for this key, so a key has at most one entry in `held_` and an
    // earlier control is not left pressed.
    ReleaseHeld(pad, code);
    control.OnPress(true);
    held_.push_back({pad, code, &control});
}

// Ends the press that this key or button began. It does not ask whether the control is still
// pressable, so a press can end after something has covered it. With no matching entry it does
// nothing, which is the case when the key-down found no control to press.
void ControlBindings::ReleaseHeld(bool pad, int code) {
    for (auto held = held_.begin(); held != held_.end(); ++held) {
        if (held->pad == pad && held->code == code) {
            // Copied out first because the erase invalidates `held`. The entry is gone before
            // OnPress runs, and the reference is tested because the control may have been
            // destroyed while the key was down.
            Ref<InputController> control = held->control;
            held_.erase(held);
            if (control) {
                control->OnPress(false);
            }
            return;
        }
    }
}

// Several controls may carry the same flag, so the first pressable one in the rig's order takes
// the press. The result tells the caller whether any did, which Back and the route choice use to
// stop there.
bool ControlBindings::PressFlag(const GameplayRig& rig, const char* flag, bool pad, int code, bool held) {
    for (InputController* control : rig.controls) {
        if (Has(*control, flag) && Pressable(*control)) {
            if (held) {
                Press(pad, code, *control);
            } else {
                Tap(*control);
            }
            return true;
        }
    }
    return false;
}

void ControlBindings::Back(const GameplayRig& rig) {
    for (const char* flag : kBackFlags) {
        // The list order is the priority, and one call answers one question at most. The code -1
        // is a filler: a tap stores no held entry.
        if (PressFlag(rig, flag, false, -1, false)) {
            return;
        }
    }
}

// Keeps the slider's controller pressed while at least one input holds it. OnPress is sent only
// when the mask leaves or returns to 0. For example, W gives 1 and presses; Space makes it 3 with
// no second press; letting go of W leaves 2; letting go of Space gives 0 and releases. The first
// control in the rig is taken as the slider's controller.
void ControlBindings::HoldSlider(const GameplayRig& rig, SliderHolder holder, bool down) {
    InputController* slider = rig.controls.empty() ? nullptr : rig.controls.front();
    if (slider == nullptr) {
        return;
    }
    const unsigned before = slider_holders_;
    slider_holders_ = down ? (slider_holders_ | holder) : (slider_holders_ & ~static_cast<unsigned>(holder));
    if (before == 0 && slider_holders_ != 0) {
        slider->OnPress(true);
    } else if (before != 0 && slider_holders_ == 0) {
        slider->OnPress(false);
    }
}

void ControlBindings::StepSlider(const GameplayRig& rig, int direction, bool fresh) {
    if (rig.power_slider != nullptr) {
        // `fresh` is what lets a step leave the notch, so a repeat from a held key stops there.
        rig.power_slider->SetValue(StepPower(rig.power_slider->value(), direction, fresh));
    }
}

void ControlBindings::DriveSlider(const GameplayRig& rig, bool in_panel) {
    Slider* power = rig.power_slider;
    InputController* control = rig.controls.empty() ? nullptr : rig.controls.front();
    if (power == nullptr || control == nullptr) {
        return;
    }
    // In a panel the arrows and the D-pad move the focus instead.
    const bool arrows = !in_panel;
    // W and S have no other use in a panel, so unlike the arrows they are not masked here; the
    // pressable test below still applies to them.
    const bool up_down =
        Input::GetKeyDown(KeyCode::W) ||
        (arrows && (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadUp)));
    const bool down_down =
        Input::GetKeyDown(KeyCode::S) ||
        (arrows && (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadDown)));
    // These are not masked by the panel: they only keep a step going that a press has already
    // started through `step_direction_`.
    const bool up_held =
        Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || Input::GetGamepadButton(GamepadButton::DPadUp);
    const bool down_held = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) ||
                           Input::GetGamepadButton(GamepadButton::DPadDown);
    const float pull = Input::GetGamepadAxis(GamepadAxis::RightTrigger);
    const float brake = Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
    const bool triggers = pull > kTriggerDeadZone || brake > kTriggerDeadZone;
    // A pulled trigger is fresh only until its bit is set in the mask, so one long pull counts as
    // a single new hold.
    const bool fresh =
        up_down || down_down || Input::GetKeyDown(KeyCode::Space) || (triggers && (slider_holders_ & kTriggers) == 0u);
    // Leaves before Pressable is reached, which would lay the whole screen out on idle frames.
    if (slider_holders_ == 0 && !fresh) {
        return;
    }
    // A new hold needs the slider where a finger could take it; one under way ends when the slider goes away.
    const bool usable = fresh && slider_holders_ == 0 ? Pressable(*control) : power->IsShown();
    if (!usable) {
        if (slider_holders_ != 0) {
            // Reduces the mask to one bit so that the single call below brings it to 0 and sends
            // one release, whichever inputs were holding.
            slider_holders_ = kStepKeys;
            HoldSlider(rig, kStepKeys, false);
        }
        // Forgets the step as well, so a key that is still down does not go on repeating when the
        // slider returns; it has to be pressed again.
        step_direction_ = 0;
        return;
    }
    const float now = Time::realtimeSinceStartup();

    // Full brake while Space is held.
    if (Input::GetKeyDown(KeyCode::Space)) {
        HoldSlider(rig, kSpaceBrake, true);
    }
    if ((slider_holders_ & kSpaceBrake) != 0u) {
        if (Input::GetKey(KeyCode::Space)) {
            // Written again each frame while Space is down, so the brake stays full for as long as
            // the key is held.
            power->SetValue(0.0f);
        } else {
            HoldSlider(rig, kSpaceBrake, false);
        }
    }

    // Steps: one per press, repeating while held, stopping on the notch until pressed again.
    if (up_down || down_down) {
        // The latest press sets the direction, and up wins if both arrive in one frame. Pressing W
        // while S is down switches to up; releasing W then ends the steps, even with S still held.
        step_direction_ = up_down ? 1 : -1;
        HoldSlider(rig, kStepKeys, true);
        StepSlider(rig, step_direction_, true);
        next_repeat_ = now + kRepeatDelay;
    } else if (step_direction_ != 0 && (step_direction_ > 0 ? up_held : down_held)) {
        if (now >= next_repeat_) {
            StepSlider(rig, step_direction_, false);
            // Counted from the current time, so a slow frame gives one step and no catching up. A
            // key pressed at 10.0 s steps at once, then from 10.35 s, then from 10.45 s on.
            next_repeat_ = now + kRepeatInterval;
        }
    } else if (step_direction_ != 0) {
        step_direction_ = 0;
        HoldSlider(rig, kStepKeys, false);
    }

    // The triggers are a throttle lever: the right one pulls, the left one brakes, letting go is idle.
    if (triggers) {
        HoldSlider(rig, kTriggers, true);
        // Each trigger covers its own side of the notch, and the brake wins if both are pulled.
        // Half brake gives 0.15 * 0.5 = 0.075 and full brake 0; half pull gives 0.15 + 0.85 * 0.5
        // = 0.575 and full pull 1. Coming last, this replaces a step or Space value set in the
        // same frame.
        power->SetValue(brake > kTriggerDeadZone ? kNeutral * (1.0f - brake) : kNeutral + (1.0f - kNeutral) * pull);
    } else if ((slider_holders_ & kTriggers) != 0u) {
        // The lever returns to the notch while the controller is still pressed; the release
        // follows.
        power->SetValue(kNeutral);
        HoldSlider(rig, kTriggers, false);
    }
}

void ControlBindings::DriveKeys(const GameplayRig& rig, bool in_panel) {
    for (const KeyAction& action : kKeyActions) {
        const int code = static_cast<int>(action.key);
        if (Input::GetKeyDown(action.key)) {
            PressFlag(rig, action.flag, false, code, action.held);
        } else if (action.held && Input::GetKeyUp(action.key)) {
            // Key-ups are handled in a panel too, so a horn held while one opens still stops.
            ReleaseHeld(false, code);
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) {
        Back(rig);
    }
    // 1 to 8 take the rows of the job list.
    const KeyCode rows[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                            KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8};
    for (int row = 0; row < 8; ++row) {
        if (Input::GetKeyDown(rows[row])) {
            // The index is the row, so key 1 asks for row 0. A row without a button, or with one
            // that is covered, is ignored.
            if (InputController* take = rig.JobButton(row); take != nullptr && Pressable(*take)) {
                Tap(*take);
            }
        }
    }
    // Left and Right answer a route choice; elsewhere in a panel the arrows move the focus.
    const bool left = Input::GetKeyDown(KeyCode::LeftArrow);
    const bool right = Input::GetKeyDown(KeyCode::RightArrow);
    // Returning here keeps an arrow that answered the choice from also moving the focus.
    if ((left && PressFlag(rig, "left_way", false, -1, false)) ||
        (right && PressFlag(rig, "right_way", false, -1, false))) {
        return;
    }
    // Paired by index with `keys` below. Positive y is up the screen.
    const Vector2 moves[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    const KeyCode keys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
    const bool navigates =
        std::any_of(std::begin(keys), std::end(keys), [](KeyCode key) { return Input::GetKeyDown(key); }) ||
        Input::GetKeyDown(KeyCode::Return);
    if (in_panel && navigates) {
        // Collected once, and only on a frame with a navigation key, because it lays the screen
        // out.
        const std::vector<InputController*> candidates = PanelControls(rig);
        for (int i = 0; i < 4; ++i) {
            if (Input::GetKeyDown(keys[i])) {
                MoveFocus(candidates, moves[i]);
            }
        }
        // Comes after the moves, so an arrow and Return in the same frame press the newly focused
        // control.
        if (Input::GetKeyDown(KeyCode::Return)) {
            PressFocused(candidates);
        }
    }
    if (Input::GetKeyDown(KeyCode::F11)) {
        Screen::SetFullScreen(!Screen::fullScreen());
    }
}

void ControlBindings::DrivePad(const GameplayRig& rig, bool in_panel) {
    if (in_panel) {
        const std::pair<GamepadButton, Vector2> moves[] = {{GamepadButton::DPadLeft, {-1.0f, 0.0f}},
                                                           {GamepadButton::DPadRight, {1.0f, 0.0f}},
                                                           {GamepadButton::DPadUp, {0.0f, 1.0f}},
                                                           {GamepadButton::DPadDown, {0.0f, -1.0f}}};
        const bool navigates = std::any_of(std::begin(moves), std::end(moves),
                                           [](const auto& move) { return Input::GetGamepadButtonDown(move.first); }) ||
                               Input::GetGamepadButtonDown(GamepadButton::South);
        // Finding the panel's buttons lays the screen out, so only when a button asks for it.
        const std::vector<InputController*> candidates =
            navigates ? PanelControls(rig) : std::vector<InputController*>();
        for (const auto& [button, direction] : moves) {
            if (Input::GetGamepadButtonDown(button)) {
                MoveFocus(candidates, direction);
            }
        }
        if (Input::GetGamepadButtonDown(GamepadButton::South)) {
            PressFocused(candidates);
        }
        if (Input::GetGamepadButtonDown(GamepadButton::East) || Input::GetGamepadButtonDown(GamepadButton::Start)) {
            Back(rig);
        }
        // Ends the pad's work here, so South and East do not also sound the horn or change
        // direction behind the panel.
        return;
    }
    for (const PadAction& action : kPadActions) {
        const int code = static_cast<int>(action.button);
        if (Input::GetGamepadButtonDown(action.button)) {
            PressFlag(rig, action.flag, true, code, action.held);
        } else if (action.held && Input::GetGamepadButtonUp(action.button)) {
            ReleaseHeld(true, code);
        }
    }
    if (Input::GetGamepadButtonDown(GamepadButton::Start)) {
        Back(rig);
    }
}

// Taps the focused control. A focus that is no longer among the candidates, for instance after
// another panel has opened, is first replaced through MoveFocus with a zero direction. With no
// candidates the focus becomes null and nothing is pressed.
void ControlBindings::PressFocused(const std::vector<InputController*>& candidates) {
    // With nothing chosen yet, the panel's first button (topmost, then leftmost) is the one meant.
    if (!focused_ || std::find(candidates.begin(), candidates.end(), focused_.Get()) == candidates.end()) {
        MoveFocus(candidates, Vector2(0.0f));
    }
    if (InputController* control = focused_.Get()) {
        Tap(*control);
    }
}

void ControlBindings::MoveFocus(const std::vector<InputController*>& candidates, Vector2 direction) {
    focus_shown_ = true;
    if (candidates.empty()) {
        focused_ = nullptr;
        return;
    }
    InputController* current = focused_.Get();
    // Without a valid focus the first arrow press only picks the starting control; the direction
    // counts from the next press.
    if (current == nullptr || std::find(candidates.begin(), candidates.end(), current) == candidates.end() ||
        direction == Vector2(0.0f)) {
        // Start on the topmost, then leftmost, control of the panel.
        focused_ = *std::min_element(candidates.begin(), candidates.end(), [](InputController* a, InputController* b) {
            const Vector2 pa = CentreOf(*a);
            const Vector2 pb = CentreOf(*b);
            // Larger y is higher. The x positions decide only when the heights are exactly equal.
            return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
        });
        return;
    }
    // The nearest control that lies that way, favouring those straight ahead.
    const Vector2 from = CentreOf(*current);
    InputController* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (InputController* candidate : candidates) {
        const Vector2 offset = CentreOf(*candidate) - from;
        const float along = glm::dot(offset, direction);
        // Skips controls that are level with the current one or behind it, so the focus does not
        // wrap round at the panel's edge.
        if (candidate == current || along <= 1.0f) {
            continue;
        }
        const float across = std::abs(glm::dot(offset, Vector2(direction.y, -direction.x)));
        // Sideways distance counts double. Moving right, a control 100 ahead scores 100, while one
        // 60 ahead and 40 to the side scores 60 + 80 = 140, so the straight one wins.
        const float score = along + 2.0f * across;
        if (score < best_score) {
            best_score = score;
            best = candidate;
        }
    }
    // With nothing that way the focus stays where it is.
    if (best != nullptr) {
        focused_ = best;
    }
}

void ControlBindings::PlaceFocusFrame(bool in_panel) {
    Widget* frame = focus_frame.Get();
    if (frame == nullptr) {
        return;
    }
    InputController* focused = focused_.Get();
    // Pressable is tested last because it lays the screen out; the cheaper conditions rule most
    // frames out first.
    const bool show = in_panel && focus_shown_ && focused != nullptr && Pressable(*focused);
    if (frame->gameObject().activeSelf() != show) {
        frame->gameObject().SetActive(show);
    }
    if (!show) {
        return;
    }
    const Widget* target = WidgetOf(*focused);
    frame->transform().SetPosition(target->transform().Position());
    frame->width = target->width + 14.0f;
    frame->height = target->height + 14.0f;
}

// `in_panel` is settled before any input is handled, so the three drivers agree on it, and a panel
// opened by a key in this frame counts from the next Update. The frame is placed last so that it
// follows a focus moved in this one.
void ControlBindings::Update() {
    const GameplayRig* rig = Rig();
    if (rig == nullptr) {
        return;
    }
    // A finger on the screen takes over from the focus frame.
    if (Input::touchCount() > 0) {
        // Only the frame is hidden; `focused_` is kept, so the next arrow or D-pad move carries on
        // from the same control.
        focus_shown_ = false;
    }
    // A panel that waits for an answer is open: its buttons take the D-pad, the arrows and A.
    bool in_panel = false;
    for (const auto& [name, panel] : rig->panels) {
        const auto* widget = panel->gameObject().GetComponent<Widget>();
        // An active panel below modal depth does not count, so the ordinary driving controls keep
        // the arrows and the D-pad.
        in_panel = in_panel || (panel->active && widget != nullptr && widget->depth >= hud::kModalDepth);
    }
    if (!in_panel) {
        // Drops the focus on closing, so the next panel starts from its own first button.
        focused_ = nullptr;
    }
    DriveSlider(*rig, in_panel);
    DriveKeys(*rig, in_panel);
    DrivePad(*rig, in_panel);
    PlaceFocusFrame(in_panel);
}

} // namespace rh
