#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

enum class CursorLockMode { None, Locked, Confined };

/// The engine's input service: in frame step 1 it asks its sources for the frame's events and turns them into this
/// frame's touches, key edges, mouse state and axes, which stay as they are until the next frame. Game code reads it
/// through the `Input` facade.
///
/// Frame rules: every finger and key shows at most one edge per frame. An event that would give a second edge (a
/// finger lifted in the frame it went down, a key pressed and released between two frames) is held over to the
/// next frame, so a quick tap is always seen as Began in one frame and Ended in the next, and a quick key press as
/// down in one frame and up in the next. A finger moving in the frame it went down reports the move next frame.
class InputState final : public EngineSystem {
public:
    /// Before every other system, so the UI (which routes these touches to widgets) sees this frame's input.
    static constexpr int kOrder = -100;

    InputState();
    ~InputState() override;

    int Order() const override { return kOrder; }
    void PollInput() override;

    /// Sources are asked in the order added; the state does not own them.
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    /// The test script, added as a source on first use.
    InputScript& Script();

    /// The left mouse button also acts as one finger (desktop play uses the phone's touch controls).
    bool mouse_as_touch = true;
    /// "Mouse X"/"Mouse Y" per pixel of pointer motion in one frame.
    float pointer_axis_sensitivity = 0.1f;
    /// "Mouse ScrollWheel" per wheel step.
    float scroll_axis_sensitivity = 0.1f;
    /// A finger that goes down within this many seconds (real time) of the previous tap, and within
    /// `multi_tap_distance` pixels of it, continues its tap count. A tap is a touch that ended within that distance
    /// of where it began.
    float multi_tap_time = 0.5f;
    float multi_tap_distance = 40.0f;
    /// Stick deflections below this read as 0 in "Horizontal"/"Vertical".
    float gamepad_dead_zone = 0.2f;
    /// Asked of the window layer, which applies them to the real cursor each frame.
    CursorLockMode cursor_lock_mode = CursorLockMode::None;
    bool cursor_visible = true;

    /// This frame's touches, in the order the fingers went down.
    int TouchCount() const { return static_cast<int>(tracked_.size()); }
    const Touch& GetTouch(int index) const;
    /// True for the touch that stands in for the mouse.
    bool IsMouseTouch(int index) const;

    bool GetKey(KeyCode key) const { return Has(held_, key); }
    bool GetKeyDown(KeyCode key) const { return Has(down_, key); }
    bool GetKeyUp(KeyCode key) const { return Has(up_, key); }
    bool AnyKey() const { return held_.any(); }
    bool AnyKeyDown() const { return down_.any(); }

    Vector2 MousePosition() const { return mouse_position_; }
    /// Mouse motion in this frame, in pixels, y up.
    Vector2 MouseDelta() const { return mouse_delta_; }
    Vector2 MouseScrollDelta() const { return scroll_delta_; }

    /// "Mouse X"/"Mouse Y": the pointer's motion in this frame in pixels times `pointer_axis_sensitivity` (so 10 px
    /// read 1.0; not divided by the frame time). The pointer is the mouse when it moved, else the first finger.
    /// "Mouse ScrollWheel": wheel steps times `scroll_axis_sensitivity`. "Horizontal"/"Vertical": -1..1 from the
    /// arrow keys, WASD and the left stick. An unknown name reads 0 and is logged once.
    float GetAxis(std::string_view name) const;

    bool GetGamepadButton(GamepadButton button) const { return pad_held_.test(Index(button)); }
    bool GetGamepadButtonDown(GamepadButton button) const { return pad_down_.test(Index(button)); }
    bool GetGamepadButtonUp(GamepadButton button) const { return pad_up_.test(Index(button)); }
    float GetGamepadAxis(GamepadAxis axis) const;

private:
    struct Tracked {
        Touch touch;
        std::int64_t finger; // the device's id
        bool from_mouse;
        Vector2 start;
    };
    struct LastTap {
        bool valid = false;
        float time = 0.0f;
        Vector2 position{0.0f};
        int count = 0;
    };
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(GamepadButton::Count);
    static constexpr std::size_t kPadAxes = static_cast<std::size_t>(GamepadAxis::Count);
    static constexpr std::int64_t kMouseFinger = -1;

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static std::size_t Index(GamepadButton button) { return static_cast<std::size_t>(button); }
    static bool Has(const std::bitset<kKeyCodeCount>& set, KeyCode key) {
        return key < KeyCode::Count && set.test(Index(key));
    }

    void Apply(const InputEvent& event);
    void ApplyKey(KeyCode key, bool down, const InputEvent& event);
    void ApplyPadButton(GamepadButton button, bool down, const InputEvent& event);
    void BeginTouch(std::int64_t finger, Vector2 position, bool from_mouse);
    void MoveTouch(Tracked& tracked, Vector2 position);
    void EndTouch(Tracked& tracked, TouchPhase phase);
    Tracked* Find(std::int64_t finger, bool from_mouse);
    void LoseFocus();
    Vector2 PointerDelta() const;
    float KeyAxis(KeyCode negative, KeyCode negative_alt, KeyCode positive, KeyCode positive_alt) const;

    std::vector<InputSource*> sources_;
    std::unique_ptr<InputScript> script_;
    std::vector<InputEvent> held_over_; // events that wait for the next frame
    std::vector<Tracked> tracked_;
    LastTap last_tap_;
    std::bitset<kKeyCodeCount> held_;
    std::bitset<kKeyCodeCount> down_;
    std::bitset<kKeyCodeCount> up_;
    std::bitset<kPadButtons> pad_held_;
    std::bitset<kPadButtons> pad_down_;
    std::bitset<kPadButtons> pad_up_;
    float pad_axes_[kPadAxes] = {};
    Vector2 mouse_position_{0.0f};
    Vector2 mouse_delta_{0.0f};
    Vector2 scroll_delta_{0.0f};
    mutable std::set<std::string, std::less<>> unknown_axes_logged_;
};

} // namespace rh
