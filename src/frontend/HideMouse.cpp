/*
 * Applies the lock and visibility again on each update instead of on a change, so a menu that
 * opens or closes moves the cursor without having to tell this component.
 */
#include "frontend/HideMouse.h"

#include "platform/input/Input.h"

namespace rh {

void HideMouse::Start() {
    MouseToggle = true;
    Apply();
}

void HideMouse::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        MouseToggle = !MouseToggle;
    }
    Apply();
}

void HideMouse::Apply() const {
    const bool hide = MouseToggle && !(cursor_wanted && cursor_wanted());
    if (hide) {
        Cursor::SetLockState(CursorLockMode::Locked);
        Cursor::SetVisible(false);
    } else {
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
    }
}

} // namespace rh
