/*
 * Works out how far and which layers a camera draws, and lists it in the render world while it is
 * enabled.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace rh {

float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount || layerCullDistances[static_cast<std::size_t>(layer)] <= 0.0f) {
        return farClipPlane;
    }
    return layerCullDistances[static_cast<std::size_t>(layer)];
}

void Camera::SetLayerDrawn(int layer, bool drawn) {
    // `LayerBit` gives 0 for a layer out of range, so the mask then stays as it was.
    cullingMask = drawn ? cullingMask | LayerBit(layer) : cullingMask & ~LayerBit(layer);
}

void Camera::OnEnable() {
    RenderWorld::Enlist(&RenderWorld::cameras, *this);
}

void Camera::OnDisable() {
    RenderWorld::Delist(&RenderWorld::cameras, *this);
}

Camera* Camera::main() {
    for (GameObject* object : GameObject::FindGameObjectsWithTag("MainCamera")) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            // A tagged object with no enabled camera is passed over and the search goes on.
            if (camera->enabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

} // namespace rh
