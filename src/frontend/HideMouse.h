#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace rh {

/// Keeps the mouse cursor out of the way while driving on a desktop: locked, confined and hidden from the start,
/// Escape toggles it. While `cursor_wanted` says a menu or panel wants the pointer, the cursor is free and shown
/// whatever the toggle says, so the player can always reach the buttons. Hooks: Start, Update.
class HideMouse : public Component {
public:
    bool MouseToggle = true;
    /// True while something on the screen needs the pointer; unset means nothing ever does.
    std::function<bool()> cursor_wanted;

    void Start() override;
    void Update() override;

private:
    void Apply() const;
};

} // namespace rh
