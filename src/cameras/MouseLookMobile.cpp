/*
 * Turns its object by pointer movement, about the vertical axis, the horizontal one or both, as
 * `axes` selects. Pitch accumulates in `rotationY`, while yaw is read back from the transform each
 * time.
 */
#include "cameras/MouseLookMobile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace rh {

void MouseLookMobile::Start() {
    // The view turns by script only; a body on it must not tumble.
    if (RigidBody* body = gameObject().GetComponent<RigidBody>()) {
        body->constraints |= RigidbodyConstraints::FreezeRotation;
    }
}

void MouseLookMobile::Update() {
    Transform& self = transform();
    switch (axes) {
    case MouseX:
        self.Rotate({0.0f, Input::GetAxis("Mouse X") * sensitivityX, 0.0f});
        break;
    case MouseY:
        rotationY = Mathf::Clamp(rotationY + Input::GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
        // The limits apply to the stored pitch, not to an angle read back, which could return as
        // 350 instead of -10. The minus sign makes upward movement look up.
        self.SetLocalEulerAngles({-rotationY, self.LocalEulerAngles().y, 0.0f});
        break;
    case MouseXAndY: {
        const float yaw = self.LocalEulerAngles().y + Input::GetAxis("Mouse X") * sensitivityX;
        rotationY = Mathf::Clamp(rotationY + Input::GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
        self.SetLocalEulerAngles({-rotationY, yaw, 0.0f});
        break;
    }
    }
}

} // namespace rh
