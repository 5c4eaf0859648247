/*
 * Looks up the renderer once, then writes the colour again on each update, so a later change to
 * `carColor` shows without further calls.
 */
#include "traffic/CarColor.h"

#include "platform/core/GameObject.h"

namespace rh {

void CarColor::Awake() {
    carRenderer = gameObject().GetComponent<MeshRenderer>();
}

void CarColor::Update() {
    if (!carRenderer) {
        return;
    }
    if (const std::shared_ptr<Material> paint = carRenderer->material()) {
        paint->SetColor(carColor);
    }
}

} // namespace rh
