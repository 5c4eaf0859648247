#pragma once

#include "platform/core/Component.h"

namespace rh {

/// A look-around driven by the two pointer axes.
class MouseLookMobile : public Component {
public:
    enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float rotationY = 0.0f;

    void Start() override;
    void Update() override;
};

} // namespace rh
