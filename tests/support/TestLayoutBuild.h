#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace rh::test::layout {

// Shared by the layout's build files; not for tests.

/// Points every `step` units along a straight run of the main line (x = `x`) from `z0` to `z1`.
std::vector<Vector3> StraightRun(float x, float z0, float z1, float step = 25.0f);
/// A smooth sideways shift from `x0` to `x1` while running from `z0` to `z1` (flat at both ends, so the track
/// leaves and rejoins the straight without a kink), then straight on to `z_end`.
std::vector<Vector3> ShiftRun(float x0, float x1, float z0, float z1, float z_end);

/// An object at a world position, turned to face +Z (or -Z).
GameObject& Place(std::string name, const Vector3& position, Transform* parent = nullptr, bool facing_back = false);
/// A trigger volume on the line with `tag`, `length` long along the track.
GameObject& Zone(std::string name, std::string tag, const Vector3& position, float length = 10.0f);

} // namespace rh::test::layout
