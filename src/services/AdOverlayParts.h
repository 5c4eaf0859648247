#pragma once

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"

#include <string>
#include <string_view>

namespace rh::ad_overlay {

// Shared by the ad service's on-screen parts; not for other code.

// Above every interface a scene builds, so the advert is drawn last and takes presses first.
inline constexpr int kVideoDepth = 1000;
inline constexpr int kNativeDepth = 999;

inline const Color kCard{0.08f, 0.1f, 0.14f, 0.96f};
inline const Color kAccent{0.93f, 0.58f, 0.12f, 1.0f};
inline const Color kMuted{0.32f, 0.34f, 0.38f, 0.95f};
inline const Color kText{0.96f, 0.97f, 0.98f, 1.0f};
inline const Color kTextDim{0.70f, 0.76f, 0.82f, 1.0f};

/// The current language's text for `key`, or `fallback` in a scene that loaded no tables.
std::string Text(std::string_view key, std::string_view fallback);

/// A root of its own in the active scene, so the advert lies over whatever scene is up and goes with it.
GameObject& MakeRoot(std::string name, int depth);

Sprite& AddRect(GameObject& parent, std::string name, Vector2 at, Vector2 size, const Color& colour);
Label& AddLabel(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, float font_size,
                const Color& colour = kText);
Button& AddButton(GameObject& parent, std::string name, std::string text, Vector2 at, Vector2 size, const Color& colour,
                  float font_size);

} // namespace rh::ad_overlay
