#pragma once

#include "cameras/ViewBox.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace rh {

class TrainController;
class Vagoane;
class ViewObstacles;

/// Keeps a gameplay camera out of the train's own vehicles, the job's wagons, the buildings and the ground, with a
/// free view of its look point: the orbit is first raised over what stands in the way, and pulled in only where
/// raising is not enough.
class ViewClearance {
public:
    /// How far the eye keeps from a box's faces.
    static constexpr float kMargin = 0.4f;
    /// The steepest pitch the lift may reach, degrees.
    static constexpr float kMaxPitch = 80.0f;
    static constexpr float kLiftStep = 5.0f;
    /// The nearest a camera is pulled in to its look point.
    static constexpr float kMinDistance = 1.5f;

    /// The solid boxes of the locomotive and of every wagon of `set`.
    static void CollectVehicles(const TrainController* train, const Vagoane* set, std::vector<ViewBox>& out);

    /// What the camera must see past: the vehicles and the buildings near the view.
    struct Surroundings {
        std::vector<ViewBox> vehicles;
        std::vector<const ViewBox*> buildings;
    };
    static void Gather(const TrainController* train, const Vagoane* set, const ViewObstacles* obstacles,
                       const Vector3& look, float reach, Surroundings& out);

    /// The eye stands outside every box and sees `look` past all of them (a box holding `look` itself, the
    /// locomotive's body round its camera point, does not block the view).
    static bool Clear(const Vector3& look, const Vector3& eye, const Surroundings& around);

    struct Pose {
        Quaternion rotation;
        float distance = 0.0f;
        /// Degrees added to the orbit's pitch.
        float lift = 0.0f;
    };
    /// Where an orbit at `rotation` and `distance` round `look` shows it clear: the smallest lift in steps that
    /// clears the boxes (no less than `keep_lift` when that is clear too, so the view settles instead of
    /// bobbing), then the distance shortened to the first box or ground on `ground_mask` still in the way.
    static Pose Place(const Vector3& look, const Quaternion& rotation, float distance, float keep_lift,
                      const Surroundings& around, std::uint32_t ground_mask);

    /// `rotation` pitched down by `lift` degrees about its own right axis, which raises an orbit's eye.
    static Quaternion Lifted(const Quaternion& rotation, float lift);
    /// The pitch of `rotation` in degrees, positive looking down.
    static float Pitch(const Quaternion& rotation);
};

} // namespace rh
