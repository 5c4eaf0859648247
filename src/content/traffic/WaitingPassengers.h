#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <vector>

namespace rh {

/// The people waiting at a halt. A halt is switched on for every passenger job and its people vanish once they
/// have boarded, so each time it is switched on they stand back at their places, ready to board again. Uses
/// OnEnable.
class WaitingPassengers : public Component {
public:
    struct Place {
        Ref<GameObject> person;
        Vector3 local_position{0.0f};
        Quaternion local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Place> places;

    void OnEnable() override;
};

} // namespace rh
