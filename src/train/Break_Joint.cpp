/*
 * Checks the body's roll each frame and, past the limit, destroys the hinge and then this
 * component, so the check ends with the first break.
 */
#include "train/Break_Joint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Joint.h"

#include <cmath>

namespace rh {

namespace {

// The shortest signed turn from `from` to `to`, in -180..180 degrees.
float DeltaAngle(float from, float to) {
    // fmod leaves a value within 360 either way, so one correction is enough: from 350 to 0 gives
    // -350, then 10.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

} // namespace

void Break_Joint::Start() {
    This_Transform = transform();
}

void Break_Joint::Update() {
    if (!This_Transform) {
        return;
    }
    const float roll = This_Transform->EulerAngles().z;
    if (std::abs(DeltaAngle(roll, 0.0f)) <= kBreakRollDegrees) {
        return;
    }
    Destroy(gameObject().GetComponent<HingeJoint>());
    Destroy(this);
}

} // namespace rh
