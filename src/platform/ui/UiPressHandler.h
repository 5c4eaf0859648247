#pragma once

namespace rh {

/// Implemented by a component that wants the press notifications of the widget on its own object, as the
/// game's on-screen controls do: `class InputController : public Component, public UiPressHandler`. The UI calls
/// every such component on the pressed widget's object, enabled or not, so a release always follows a press.
class UiPressHandler {
public:
    virtual ~UiPressHandler() = default;
    /// True when a finger or the mouse goes down on the widget, false when it comes up (wherever it is then).
    virtual void OnPress(bool is_down) = 0;
    /// After the release, when it happened over the widget and the widget still takes presses.
    virtual void OnClick() {}
};

} // namespace rh
