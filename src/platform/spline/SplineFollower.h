#pragma once

#include "platform/core/Component.h"
#include "platform/spline/SplinePath.h"

#include <functional>
#include <vector>

namespace rh {

/// What a follower does at the end of its path.
enum class FollowMode {
    Once,    // stops there
    Loop,    // starts over (goes round, on a closed path)
    PingPong // turns back
};

/// Walks its object along a path at `speed` units per second of game time (a passenger to the train, a deer
/// across the line, a pedestrian back and forth over a crossing), in `Update`. The path is given in world
/// coordinates, or taken from the children of a path object. `on_end_reached` is called each time the walker
/// reaches an end of its path.
class SplineFollower : public Component {
public:
    float speed = 1.0f;
    FollowMode mode = FollowMode::Once;
    SplineShape shape = SplineShape::CatmullRom;
    /// Turns the object to face where it is going.
    bool face_direction = true;
    /// Starts walking when the component starts.
    bool follow_on_start = false;
    std::function<void(SplineFollower&)> on_end_reached;

    void SetPoints(std::vector<Vector3> points, bool closed = false);
    /// The world positions of `path_root`'s children, in order, as they stand now.
    void SetPointsFromChildren(const Transform& path_root, bool closed = false);
    const std::vector<Vector3>& points() const { return points_; }
    bool closed() const { return closed_; }
    float length();

    /// Starts from the beginning of the path.
    void Follow();
    /// Holds the walker where it is; `Resume` walks on.
    void Pause() { running_ = false; }
    void Resume();
    bool running() const { return running_; }
    /// 0 at the start of the path, 1 at its end.
    float percent();
    /// Puts the walker at `fraction` of the path at once.
    void SetPercent(float fraction);

    void Start() override;
    void Update() override;

private:
    const SplinePath& Path();
    void Place();

    std::vector<Vector3> points_;
    bool closed_ = false;
    SplinePath path_;
    SplineShape built_shape_ = SplineShape::CatmullRom;
    bool path_dirty_ = true;
    double travelled_ = 0.0; // along the path from its start
    float direction_ = 1.0f; // -1 while a ping-pong walker heads back
    bool running_ = false;
};

} // namespace rh
