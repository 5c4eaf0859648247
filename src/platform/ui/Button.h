#pragma once

#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

namespace rh {

/// An on-screen control: a sprite that takes presses over its rectangle. It reports the press and the release
/// (`on_press` with true, then false) and a click after a release over it; components on its object that are
/// `UiPressHandler`s hear the same. A disabled button takes no presses: a press on it goes to what lies beneath.
class Button : public Sprite {
public:
    Button() { catches_pointer = true; }

    bool isEnabled() const { return is_enabled_; }
    void SetIsEnabled(bool enabled) { is_enabled_ = enabled; }

    UiSignal<bool> on_press;
    UiEvent on_click;

    bool TakesPresses() const override { return catches_pointer && is_enabled_; }

protected:
    void OnPointerDown(Vector2 screen_point) override;
    void OnPointerUp(Vector2 screen_point) override;
    void OnPointerClick() override;

private:
    bool is_enabled_ = true;
};

} // namespace rh
