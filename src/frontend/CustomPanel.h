#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Widget.h"

namespace rh {

/// A panel of the main menu that zooms open and shut by scaling and fading itself. Hooks: Awake, Update.
class CustomPanel : public Component {
public:
    float anim_speed = 3.5f;
    bool animate_open = false;
    bool animate_close = false;
    /// The UI panel on the same object; its alpha fades the whole panel.
    Ref<Widget> panel;
    /// A zooming panel; otherwise `Open` only activates the object.
    bool animated = false;

    void Awake() override;
    void Update() override;
    void Open();
    void Close();
};

} // namespace rh
