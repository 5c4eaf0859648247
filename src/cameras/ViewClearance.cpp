/*
 * Finds a camera pose round a look point that keeps out of vehicles, buildings and ground. Gather
 * collects the boxes, then Place raises the view in steps until Clear accepts it, shortens the
 * distance if no height helps, and finally casts a ray for the ground. Nothing is remembered here:
 * the caller stores the returned lift and passes it back, reduced, as the next frame's keep_lift.
 */
#include "cameras/ViewClearance.h"

#include "cameras/ViewObstacles.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <cmath>

namespace rh {

namespace {

void AddSolidBoxes(const GameObject& object, std::vector<ViewBox>& out) {
    for (const BoxCollider* box : object.GetComponents<BoxCollider>()) {
        if (!box->isTrigger && box->enabled()) {
            out.push_back(ViewBox::Of(*box));
        }
    }
}

Vector3 EyeOf(const Vector3& look, const Quaternion& rotation, float distance) {
    // The eye sits on the rotation's own backward axis, so it faces the look point at any lift.
    return look + rotation * Vector3(0.0f, 0.0f, -distance);
}

} // namespace

void ViewClearance::CollectVehicles(const TrainController* train, const Vagoane* set, std::vector<ViewBox>& out) {
    if (train != nullptr) {
        AddSolidBoxes(train->gameObject(), out);
    }
    if (set == nullptr) {
        return;
    }
    for (const Ref<Vagon>& wagon : set->vagoane) {
        // Wagon slots may be empty, and a wagon inactive in the scene must not block the view.
        if (const Vagon* car = wagon.Get(); car != nullptr && car->gameObject().activeInHierarchy()) {
            AddSolidBoxes(car->gameObject(), out);
        }
    }
}

void ViewClearance::Gather(const TrainController* train, const Vagoane* set, const ViewObstacles* obstacles,
                           const Vector3& look, float reach, Surroundings& out) {
    // The collecting calls append, so last frame's boxes have to go first. The buildings are held
    // as pointers and must outlive the use of this result.
    out.vehicles.clear();
    out.buildings.clear();
    CollectVehicles(train, set, out.vehicles);
    if (obstacles != nullptr) {
        obstacles->Near(look, reach, out.buildings);
    }
}

bool ViewClearance::Clear(const Vector3& look, const Vector3& eye, const Surroundings& around) {
    const auto blocks = [&](const ViewBox& box) {
        if (box.Contains(eye, kMargin)) {
            return true;
        }
        // A box around the look point, such as the locomotive's own body, does not count as
        // crossed, but the margin test above still keeps the eye out of it.
        return !box.Contains(look) && box.Entry(look, eye).has_value();
    };
    for (const ViewBox& box : around.vehicles) {
        if (blocks(box)) {
            return false;
        }
    }
    for (const ViewBox* box : around.buildings) {
        if (blocks(*box)) {
            return false;
        }
    }
    return true;
}

Quaternion ViewClearance::Lifted(const Quaternion& rotation, float lift) {
    // Multiplying on the right turns about the camera's own sideways axis, which tips the view
    // down and carries the eye up without roll. A level view at distance 10 lifted by 30 degrees
    // puts the eye 5 higher.
    return rotation * glm::angleAxis(lift * Mathf::kDeg2Rad, Vector3(1.0f, 0.0f, 0.0f));
}

float ViewClearance::Pitch(const Quaternion& rotation) {
    const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f);
    // Positive when looking down. The clamp stops rounding from pushing the value past 1, where
    // asin gives NaN.
    return std::asin(Mathf::Clamp(-forward.y, -1.0f, 1.0f)) * Mathf::kRad2Deg;
}

ViewClearance::Pose ViewClearance::Place(const Vector3& look, const Quaternion& rotation, float distance,
                                         float keep_lift, const Surroundings& around, std::uint32_t ground_mask) {
    // A view already steeper than kMaxPitch gets no lift at all, so the loop tests it once as it
    // is.
    const float max_lift = std::fmax(0.0f, kMaxPitch - Pitch(rotation));
    Pose pose{rotation, distance, 0.0f};
    bool clear = false;
    // The lowest clear step wins. The last step is cut to max_lift, so the limit itself is tested
    // before giving up.
    for (float lift = 0.0f;; lift = std::fmin(lift + kLiftStep, max_lift)) {
        if (Clear(look, EyeOf(look, Lifted(rotation, lift), distance), around)) {
            pose.lift = lift;
            clear = true;
            break;
        }
        if (lift >= max_lift) {
            pose.lift = max_lift;
            break;
        }
    }
    // Keeps the view from dropping at once when an obstacle passes. If 5 degrees would do now and
    // the caller passes 19.5, the view stays at 19.5 as long as that is also clear.
    if (clear && keep_lift > pose.lift && keep_lift <= max_lift &&
        Clear(look, EyeOf(look, Lifted(rotation, keep_lift), distance), around)) {
        pose.lift = keep_lift;
    }
    pose.rotation = Lifted(rotation, pose.lift);

    Vector3 eye = EyeOf(look, pose.rotation, distance);
    if (!clear) {
        // Raised as far as it goes and still blocked: come in before the first box on the way out.
        float nearest = distance;
        const auto shorten = [&](const ViewBox& box) {
            if (box.Contains(look)) {
                return;
            }
            if (const auto entry = box.Entry(look, eye)) {
                nearest = std::fmin(nearest, *entry - kMargin);
            }
        };
        for (const ViewBox& box : around.vehicles) {
            shorten(box);
        }
        for (const ViewBox* box : around.buildings) {
            shorten(*box);
        }
        // The minimum distance takes precedence over the margin in front of a close box.
        pose.distance = std::fmax(kMinDistance, nearest);
        eye = EyeOf(look, pose.rotation, pose.distance);
    }
    // The ground and what stands on it with a collider (a tunnel's hill, a bridge, a car): the ray starts
    // inside the locomotive's own body, which it does not hit.
    const Vector3 out = eye - look;
    const float length = glm::length(out);
    RaycastHit hit;
    // The length check avoids dividing by zero when the eye is on the look point. The ray runs to
    // the eye as already shortened, so it can only bring the camera closer.
    if (length > 1e-3f && Physics::Raycast(look, out / length, length, ground_mask, &hit)) {
        bool own_vehicle = false;
        for (const ViewBox& box : around.vehicles) {
            // Vehicles were dealt with as boxes above, so a hit on one must not pull the camera
            // in. The hit lies on the surface, hence the small allowance for rounding.
            own_vehicle = own_vehicle || box.Contains(hit.point, 0.05f);
        }
        if (!own_vehicle) {
            pose.distance = std::fmax(kMinDistance, std::fmin(pose.distance, hit.distance - kMargin));
        }
    }
    return pose;
}

} // namespace rh
