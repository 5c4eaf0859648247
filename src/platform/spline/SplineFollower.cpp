/*
 * Moves its object along a `SplinePath` by distance walked. `Update` advances `travelled_`,
 * handles the ends according to the mode, and lets `Place` set the position and heading. The path
 * is rebuilt lazily: setters only mark it dirty, and access goes through `Path()`, which must be
 * used instead of `path_`.
 */
#include "platform/spline/SplineFollower.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Walked distance is a sum of float frame steps; this much slack lets 10 units at 2 units/s end after 300 frames.
constexpr double kEndSlack = 1e-5;

} // namespace

// The distance walked and the running state are kept, so a moving walker carries on at the same
// distance along the new path.
void SplineFollower::SetPoints(std::vector<Vector3> points, bool closed) {
    points_ = std::move(points);
    closed_ = closed;
    path_dirty_ = true;
}

void SplineFollower::SetPointsFromChildren(const Transform& path_root, bool closed) {
    std::vector<Vector3> points;
    for (const Transform* child : path_root.Children()) {
        points.push_back(child->Position());
    }
    SetPoints(std::move(points), closed);
}

const SplinePath& SplineFollower::Path() {
    // `shape` is a public field with no setter to mark the path dirty, so it is compared with the
    // shape last built.
    if (path_dirty_ || built_shape_ != shape) {
        path_ = SplinePath(points_, closed_, shape);
        built_shape_ = shape;
        path_dirty_ = false;
    }
    return path_;
}

float SplineFollower::length() {
    return Path().length();
}

void SplineFollower::Follow() {
    if (Path().empty()) {
        Log::Warning("SplineFollower on \"{}\" has no path to follow", gameObject().Name());
        return;
    }
    travelled_ = 0.0;
    direction_ = 1.0f;
    running_ = true;
    Place();
}

void SplineFollower::Resume() {
    if (!Path().empty()) {
        running_ = true;
    }
}

float SplineFollower::percent() {
    const float total = Path().length();
    return total > 0.0f ? static_cast<float>(travelled_ / total) : 0.0f;
}

// Neither the direction nor the running state changes: a paused walker is moved but stays paused.
void SplineFollower::SetPercent(float fraction) {
    travelled_ = std::clamp(fraction, 0.0f, 1.0f) * Path().length();
    Place();
}

void SplineFollower::Start() {
    if (follow_on_start) {
        Follow();
    }
}

void SplineFollower::Place() {
    const SplinePath& path = Path();
    if (path.empty()) {
        return;
    }
    const float at = static_cast<float>(travelled_);
    transform().SetPosition(path.PositionAt(at));
    if (face_direction) {
        const Vector3 heading = path.DirectionAt(at) * direction_;
        // A zero heading, as on a path whose points coincide, gives nothing to look at, so the old
        // rotation stays.
        if (glm::dot(heading, heading) > 0.0f) {
            transform().LookAt(transform().Position() + heading);
        }
    }
}

void SplineFollower::Update() {
    if (!running_) {
        return;
    }
    const double total = Path().length();
    const double step = static_cast<double>(Time::deltaTime()) * speed;
    // With time stopped or a speed of zero or less the walker stands still; a negative speed does
    // not walk it backwards.
    if (step <= 0.0 || total <= 0.0) {
        return;
    }
    travelled_ += step * direction_;
    bool reached_end = false;
    if (travelled_ + kEndSlack >= total && direction_ > 0.0f) {
        reached_end = true;
        switch (mode) {
        case FollowMode::Once:
            travelled_ = total;
            running_ = false;
            break;
        case FollowMode::Loop:
            // The overshoot carries into the next round: 10.3 on a path of 10 gives 0.3. A walker
            // stopped just short by the slack goes to 0, since `fmod` would leave it there to
            // reach the same end again.
            travelled_ = travelled_ >= total ? std::fmod(travelled_, total) : 0.0;
            break;
        case FollowMode::PingPong:
            // The overshoot is walked back: 10.3 on a path of 10 gives 9.7. A step of more than a
            // whole length past the end is held at the start.
            travelled_ = std::max(0.0, 2.0 * total - travelled_);
            direction_ = -1.0f;
            break;
        }
    } else if (travelled_ - kEndSlack <= 0.0 && direction_ < 0.0f) {
        // Back at the start of a ping-pong walk.
        reached_end = true;
        // Mirrors the overshoot at the start, so -0.3 becomes 0.3, held to the path's length.
        travelled_ = std::min(total, -travelled_ > 0.0 ? -travelled_ : 0.0);
        direction_ = 1.0f;
    }
    Place();
    // Called last, when the state and position are settled, so a callback that calls `Follow` or
    // `SetPoints` is not overwritten by this update.
    if (reached_end && on_end_reached) {
        on_end_reached(*this);
    }
}

} // namespace rh
