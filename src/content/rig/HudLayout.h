#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <string_view>

namespace rh {

class Button;
class FlyPanel;
class GameObject;
class Sprite;
class Widget;
struct GameplayRig;

namespace hud {

/// The interface size on top of fitting the 1280×720 layout into the screen: on a small, dense screen (a phone)
/// or in a small window the fitted layout would make text too small to read, so it grows until a reference pixel
/// is at least `kMinReferencePixelMm` wide and `kMinPixelsPerReferencePixel` screen pixels, but never so far that
/// less than 1024×576 reference pixels remain (the smallest screen the panels are laid out for). 1 on desktop
/// screens and windows of 1280×720 or more.
inline constexpr float kMinReferencePixelMm = 0.1f;
inline constexpr float kMinPixelsPerReferencePixel = 0.8f;
float InterfaceScale(Vector2 screen_pixels, float dpi);

/// Keeps the interface root's scale factor at `InterfaceScale` for the current screen. Hooks: Update.
class HudScaler : public Component {
public:
    void Update() override;
};

/// Where a panel slides in from.
enum class SlideFrom { Bottom, Top, Left, Right, Above };

/// Gives a panel's content its slide: the open trigger, the close trigger (or the two bottom states of a
/// bottom-sliding panel) and a resting state that puts the content back in place whenever it is shown. The slide
/// runs on real time, so a panel opened while the game is frozen still arrives.
void AddSlide(FlyPanel& panel, SlideFrom from, float distance);

/// Sets an object's widget rectangle: `position` of its pivot in reference pixels from the parent's position.
Widget& Arrange(GameObject& object, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
/// A plain tinted rectangle below `parent`, drawn before the objects made after it.
Sprite& AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size, const Color& colour);
/// A label below `parent` showing the localised text of `key` (empty key: text set later by code).
Label& AddText(GameObject& parent, std::string name, std::string_view key, Vector2 position, Vector2 size,
               float font_size, TextAlignment alignment = TextAlignment::Center, const Color& colour = Color::White());
/// Dresses a button: its size, colour and a centred caption (localised `key`, or a symbol shown as it stands).
void StyleButton(Button& button, Vector2 position, Vector2 size, const Color& colour, std::string_view key,
                 float font_size);
void StyleButtonSymbol(Button& button, Vector2 position, Vector2 size, const Color& colour, std::string symbol,
                       float font_size);

/// Sizes and anchors the rig's panels and gives each its background and slide, before their objects are made.
void DecoratePanels(GameplayRig& rig);
/// Lays out and dresses every panel of the rig's interface; the rig calls it once everything exists.
void LayoutInterface(GameplayRig& rig);

} // namespace hud
} // namespace rh
