#pragma once

#include "content/rig/GameplayRig.h"
#include "content/rig/HudLayout.h"
#include "content/rig/HudStyle.h"

#include <string>
#include <string_view>

namespace rh {
class Button;
class Label;
} // namespace rh

namespace rh::hud {

// Shared by the HUD's panel builders; not for other code.

/// The object `name` directly inside a panel's content, or null (logged once by the caller's check).
GameObject* In(const GameplayRig& rig, std::string_view panel, std::string_view name);
/// The button of the control object `name` ("btn_horn") inside a panel, or null.
Button* ButtonIn(const GameplayRig& rig, std::string_view panel, std::string_view name);
/// Places a control of a panel and dresses it; nothing when the panel has no such control.
void PlaceButton(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position, Vector2 size,
                 const Color& colour, std::string_view key, float font_size = kText);
void PlaceSymbolButton(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position,
                       Vector2 size, const Color& colour, std::string symbol, float font_size = kTextLarge);
/// Places a label the session writes to.
Label* PlaceLabel(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position, Vector2 size,
                  float font_size, TextAlignment alignment = TextAlignment::Center);
/// The keyboard key of a control, in the button's corner.
void AddKeyHint(Button* button, std::string text);
/// Hides a control the player has no use for (its flag is never acted on), keeping the object.
void Retire(const GameplayRig& rig, std::string_view panel, std::string_view name);
/// Moves `child` below `parent`, keeping it at `position` from its new parent.
void Adopt(GameObject* parent, GameObject* child, Vector2 position);

/// The ad service pays the free-coins video to the object of this name, so every copy of that button carries it;
/// only the one on the panel shown is found.
inline void NameForFreeCoins(GameObject& control) {
    control.SetName("Btn_PauseMenu");
}

/// The job list's row stripes, made before the rows so the rows lie on them.
void DecorateJobList(GameObject& content);

void LayoutDashboard(GameplayRig& rig);
void LayoutTopPanels(GameplayRig& rig);
void LayoutMessages(GameplayRig& rig);
void LayoutPause(GameplayRig& rig);
void LayoutHelp(GameplayRig& rig);
void LayoutJobs(GameplayRig& rig);
void LayoutFinishAndStats(GameplayRig& rig);
void LayoutRadio(GameplayRig& rig);
void LayoutChoices(GameplayRig& rig);
void LayoutTutorials(GameplayRig& rig);
void LayoutGarage(GameplayRig& rig);

} // namespace rh::hud
