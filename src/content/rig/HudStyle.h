#pragma once

#include "platform/core/Color.h"

namespace rh::hud {

// The look of the gameplay screen, in reference pixels of a 1280×720 screen. The dashboard's buttons are 84 or
// more on a side (about 8 mm on a 6-inch phone), none is under 40 (4 mm).

inline constexpr float kMargin = 12.0f;

inline constexpr float kTextSmall = 18.0f;
inline constexpr float kText = 22.0f;
inline constexpr float kTextLarge = 30.0f;
inline constexpr float kTextHuge = 56.0f;

inline const Color kPanel{0.06f, 0.08f, 0.11f, 0.72f};
inline const Color kPanelStrong{0.05f, 0.06f, 0.09f, 0.92f};
inline const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
inline const Color kButton{0.19f, 0.27f, 0.36f, 0.95f};
inline const Color kButtonAccent{0.93f, 0.58f, 0.12f, 1.0f};
inline const Color kButtonGood{0.18f, 0.55f, 0.28f, 1.0f};
inline const Color kButtonDanger{0.70f, 0.16f, 0.14f, 1.0f};
inline const Color kButtonMuted{0.32f, 0.34f, 0.38f, 0.9f};
inline const Color kTextColour{0.96f, 0.97f, 0.98f, 1.0f};
inline const Color kTextDim{0.70f, 0.76f, 0.82f, 1.0f};
inline const Color kWarning{1.0f, 0.82f, 0.1f, 1.0f};
inline const Color kBrakeZone{0.85f, 0.15f, 0.12f, 0.45f};
inline const Color kPowerFill{0.30f, 0.78f, 0.36f, 0.9f};
inline const Color kFocus{1.0f, 0.9f, 0.3f, 0.35f};

/// Draw depths: the dashboard below the panels that ask for an answer, the covers and messages above all.
inline constexpr int kDashboardDepth = 0;
inline constexpr int kModalDepth = 10;
inline constexpr int kCoverDepth = 20;
inline constexpr int kMessageDepth = 30;

} // namespace rh::hud
