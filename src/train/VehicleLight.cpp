#include "train/VehicleLight.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace rh {

void VehicleLight::TurnLight(bool on) {
    MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    if (interior_light) {
        // A cab lamp tints its own material copy so the other lamps of the kind stay as they are.
        if (renderer != nullptr) {
            if (std::shared_ptr<Material> own = renderer->material()) {
                own->SetColor("_Color", on ? interior_color_on : interior_color_normal);
            }
        }
        return;
    }
    const std::shared_ptr<Material>& lamp_material = on ? matOn : matOff;
    if (renderer == nullptr) {
        if (!halo) {
            Log::Warning("VehicleLight {} has no mesh renderer", gameObject().Name());
        }
    } else if (doubleMat) {
        renderer->SetSharedMaterials({lamp_material, lamp_material});
    } else if (!halo) {
        renderer->SetSharedMaterial(lamp_material);
    }
    if (has_flares) {
        for (const Ref<GameObject>& flare : flares) {
            if (flare) {
                flare->SetActive(on);
            }
        }
    }
}

} // namespace rh
