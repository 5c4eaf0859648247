/*
 * Works out which part of the unit square a fill amount leaves visible. Amounts of 0 and 1 are
 * answered at once, and partial axis fills are plain rectangles. A partial radial fill is
 * described as a Sweep and then traced along the square's edge: its start point, the corners it
 * passes in turn order and its end point, fanned round the sweep's centre. The round variant walks
 * the inscribed circle instead and needs no corners.
 */
#include "platform/ui/SpriteFill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace rh::sprite_fill {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Sweep {
    Vector2 centre;
    float start; // radians, counter-clockwise from +x
    float total;
    bool clockwise;
};

Sweep SweepOf(SpriteFillMethod method, bool invert) {
    switch (method) {
    case SpriteFillMethod::Radial90:
        return invert ? Sweep{{0.0f, 0.0f}, 0.0f, kPi * 0.5f, false}
                      : Sweep{{0.0f, 0.0f}, kPi * 0.5f, kPi * 0.5f, true};
    case SpriteFillMethod::Radial180:
        return invert ? Sweep{{0.5f, 0.0f}, 0.0f, kPi, false} : Sweep{{0.5f, 0.0f}, kPi, kPi, true};
    default:
        return Sweep{{0.5f, 0.5f}, kPi * 0.5f, 2.0f * kPi, !invert};
    }
}

/// Where a ray from `from` leaves the unit square.
Vector2 Exit(Vector2 from, float angle) {
    Vector2 direction(std::cos(angle), std::sin(angle));
    float distance = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 2; ++axis) {
        // Rounding leaves cos(π/2) at about -4e-8 instead of 0. For a Radial90 start at (0, 0)
        // that would put the left wall at distance 0 and collapse the point into the corner
        // instead of reaching (0, 1).
        if (std::abs(direction[axis]) < 1e-5f) {
            direction[axis] = 0.0f;
            continue;
        }
        const float wall = direction[axis] > 0.0f ? 1.0f : 0.0f;
        distance = std::min(distance, (wall - from[axis]) / direction[axis]);
    }
    return from + direction * distance;
}

/// How far the sweep has to turn to point at `point`, in 0..2π.
float TurnTo(const Sweep& sweep, Vector2 point) {
    const Vector2 offset = point - sweep.centre;
    const float angle = std::atan2(offset.y, offset.x);
    float turn = sweep.clockwise ? sweep.start - angle : angle - sweep.start;
    // fmod keeps the sign of its input, so a negative turn gets a full circle added. For a
    // clockwise Radial360 the top-left corner gives π/2 - 3π/4 = -π/4, hence 7π/4.
    turn = std::fmod(turn, 2.0f * kPi);
    return turn < 0.0f ? turn + 2.0f * kPi : turn;
}

} // namespace

std::vector<Vector2> Polygon(SpriteFillMethod method, bool invert, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return {};
    }
    if (amount >= 1.0f) {
        return {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    }
    switch (method) {
    case SpriteFillMethod::Horizontal: {
        const float from = invert ? 1.0f - amount : 0.0f;
        return {{from, 0.0f}, {from + amount, 0.0f}, {from + amount, 1.0f}, {from, 1.0f}};
    }
    case SpriteFillMethod::Vertical: {
        const float from = invert ? 1.0f - amount : 0.0f;
        return {{0.0f, from}, {1.0f, from}, {1.0f, from + amount}, {0.0f, from + amount}};
    }
    default:
        break;
    }

    const Sweep sweep = SweepOf(method, invert);
    const float end = sweep.total * amount;
    const auto at = [&sweep](float turn) {
        return Exit(sweep.centre, sweep.clockwise ? sweep.start - turn : sweep.start + turn);
    };
    struct Corner {
        float turn;
        Vector2 point;
    };
    std::vector<Corner> corners;
    for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        if (corner == sweep.centre) {
            continue;
        }
        const float turn = TurnTo(sweep, corner);
        // Corners at either end of the sweep are left out because `at` yields those points
        // already. Radial360 at 0.25 passes only (1, 1) and gives (0.5, 0.5), (0.5, 1), (1, 1),
        // (1, 0.5).
        if (turn > 1e-4f && turn < end - 1e-4f) {
            corners.push_back({turn, corner});
        }
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.turn < b.turn; });

    std::vector<Vector2> polygon{sweep.centre, at(0.0f)};
    for (const Corner& corner : corners) {
        polygon.push_back(corner.point);
    }
    polygon.push_back(at(end));
    return polygon;
}

std::vector<Vector2> RoundPolygon(SpriteFillMethod method, bool invert, float amount) {
    constexpr int kSegments = 48;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return {};
    }
    const bool swept = method == SpriteFillMethod::Radial360 && amount < 1.0f;
    const float total = 2.0f * kPi * (swept ? amount : 1.0f);
    const float direction = invert ? 1.0f : -1.0f;
    // The step count follows the arc, so the rim stays equally smooth: 0.25 gives 12 steps, the
    // whole disc 48. The loop includes both ends, so a whole disc repeats its first rim point to
    // close the fan.
    const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * total / (2.0f * kPi))));
    std::vector<Vector2> polygon{{0.5f, 0.5f}};
    for (int i = 0; i <= steps; ++i) {
        const float angle = kPi * 0.5f + direction * total * static_cast<float>(i) / static_cast<float>(steps);
        polygon.emplace_back(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
    }
    return polygon;
}

} // namespace rh::sprite_fill
