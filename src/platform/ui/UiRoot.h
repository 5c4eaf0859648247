#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace rh {

class GameObject;
class Widget;

/// How reference pixels grow with the screen.
enum class UiScaleMode {
    /// The reference resolution fits inside the screen: on a wider screen the height matches and there is more
    /// room left and right; on a taller one the width matches.
    Fit,
    /// A reference pixel keeps its physical size: screen dpi / `reference_dpi` screen pixels.
    PhysicalSize,
};

/// The top of one interface (the dashboard, a menu): the widgets below its object are laid out in reference pixels
/// and drawn over the 3D view. Its object's position is the screen's centre.
///
/// Layout sets the root's own local scale so that one world unit is half the screen height: below the root, world
/// positions read the same on every screen (the screen spans -1..1 in y and -aspect..aspect in x).
class UiRoot : public Component {
public:
    Vector2 reference_resolution{1280.0f, 720.0f};
    UiScaleMode scale_mode = UiScaleMode::Fit;
    float reference_dpi = 160.0f;
    /// A further factor on top of the scale mode (the player's interface size).
    float scale_factor = 1.0f;
    /// Roots with higher depths draw above and take presses first.
    int depth = 0;

    /// Screen pixels per reference pixel.
    float PixelScale() const;
    /// The whole screen in reference pixels.
    Vector2 VirtualSize() const;
    /// A screen point (pixels from the bottom-left) in reference pixels from the screen's centre, and back.
    Vector2 ScreenToRoot(Vector2 screen_point) const;
    Vector2 RootToScreen(Vector2 root_point) const;
    UiRect ScreenRectOf(const Widget& widget) const;
    /// Applies the root scale and places every anchored widget for the current screen size.
    void Layout();

    /// The object of the widget last pressed (null after a press on nothing or once cleared).
    static GameObject* selectedObject();
    static void SetSelectedObject(GameObject* object);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rh
