#pragma once

#include "platform/core/Math.h"

namespace rh::figure_shape {

// Where the parts of a 1.75 m figure stand, feet on the ground, facing +Z; the meshes, the colliders and the
// joints all read these, so a part's collider always covers what is drawn.
inline constexpr Vector3 kPelvisJoint{0.0f, 0.95f, 0.0f};
inline constexpr Vector3 kPelvisSize{0.34f, 0.2f, 0.2f};
inline constexpr Vector3 kWaistJoint{0.0f, 1.05f, 0.0f};
inline constexpr Vector3 kTorsoSize{0.4f, 0.5f, 0.22f};
inline constexpr Vector3 kNeckJoint{0.0f, 1.57f, 0.0f};
inline constexpr float kHeadRadius = 0.12f;
inline constexpr float kShoulderX = 0.27f;
inline constexpr float kShoulderY = 1.5f;
inline constexpr float kArmLength = 0.62f;
inline constexpr float kArmThickness = 0.1f;
inline constexpr float kHipX = 0.1f;
inline constexpr float kLegLength = 0.88f;
inline constexpr float kLegThickness = 0.13f;
inline constexpr float kNominalHeight = 1.75f;

} // namespace rh::figure_shape
