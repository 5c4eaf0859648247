#pragma once

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <string>

namespace rh {

/// A coloured rectangle on a new child object of `parent`, placed at `position` (in the parent's frame) by its
/// `pivot`, `size` wide and high: what screens built in code are made of.
Sprite& MakeSprite(GameObject& parent, std::string name, Vector2 position, Vector2 size, const Color& colour,
                   Vector2 pivot = Vector2(0.5f, 0.5f));
/// A label on a new child object of `parent`, centred at `position`, `size` wide and high, empty until given a text.
Label& MakeLabel(GameObject& parent, std::string name, Vector2 position, Vector2 size, float font_size,
                 const Color& colour);

} // namespace rh
