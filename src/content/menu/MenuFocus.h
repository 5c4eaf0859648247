#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace rh {

class MainMenu;
class MainMenu_Buttons;
class Widget;

/// Keys and gamepads on the main menu: the arrows or the D-pad move a focus frame between the buttons a finger
/// could press now (those of the open page, or of the main page when none is open), Enter or A presses the
/// focused one, and B goes back to the main page as Escape does. Lives on the menu's object. Hooks: Update.
class MenuFocus : public Component {
public:
    Ref<MainMenu> menu;
    /// The frame drawn round the focused button.
    Ref<Widget> focus_frame;
    /// The interface root whose buttons take the focus.
    Ref<GameObject> ui;

    MainMenu_Buttons* Focused() const { return focused_.Get(); }
    /// The buttons that take the focus now, in no particular order.
    std::vector<MainMenu_Buttons*> Candidates() const;

    /// Moves the focus to the nearest of `candidates` that lies in `direction` (screen axes, y up); a zero
    /// direction, or a focus not among them, starts on the topmost, then leftmost, one.
    void Move(const std::vector<MainMenu_Buttons*>& candidates, Vector2 direction);
    void Focus(MainMenu_Buttons* control) { focused_ = control; }

    void Update() override;

private:
    void PlaceFrame();

    Ref<MainMenu_Buttons> focused_;
    bool shown_ = false;
};

} // namespace rh
