#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

namespace rh {

/// One lamp of a vehicle: swaps its renderer's material between lit and unlit, or tints a cab lamp, and shows
/// its flares while on.
class VehicleLight : public Component {
public:
    std::shared_ptr<Material> matOn;
    std::shared_ptr<Material> matOff;
    /// The renderer has two material slots.
    bool doubleMat = false;
    bool has_flares = false;
    /// A halo lamp: its material is left alone.
    bool halo = false;
    std::vector<Ref<GameObject>> flares;
    /// A cab lamp that tints instead of swapping.
    bool interior_light = false;
    Color interior_color_normal{0.1f, 0.1f, 0.1f, 1.0f};
    Color interior_color_on{0.1f, 0.1f, 0.1f, 1.0f};

    void TurnLight(bool on);
};

} // namespace rh
