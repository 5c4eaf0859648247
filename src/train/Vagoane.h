#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "train/Vagon.h"

#include <cstdint>
#include <vector>

namespace rh {

/// The root of a wagon set: the wagons in order along the set, whether it carries passengers, and the vehicle id
/// under which the store keeps it.
class Vagoane : public Component {
public:
    std::vector<Ref<Vagon>> vagoane;
    bool isPersonal = false;
    std::int32_t vagon_id = 0;
    /// People shown on a passenger set on stronger devices.
    std::vector<Ref<GameObject>> crowd;
};

} // namespace rh
