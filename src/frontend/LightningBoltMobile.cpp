#include "frontend/LightningBoltMobile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace rh {

void LightningBoltMobile::Update() {
    timer += Time::deltaTime();
    MeshRenderer* bolt = gameObject().GetComponent<MeshRenderer>();
    // In this order, so a long frame that crosses several steps ends on the latest one.
    const auto show = [bolt](const std::shared_ptr<Material>& material) {
        if (bolt != nullptr && material) {
            bolt->SetSharedMaterial(material);
        }
    };
    if (timer >= kStep) {
        show(lightningBolt2);
    }
    if (timer >= 2.0f * kStep) {
        show(lightningBolt3);
    }
    if (timer >= 3.0f * kStep) {
        show(lightningBolt2);
    }
    if (timer >= 4.0f * kStep) {
        show(lightningBolt1);
    }
    if (timer >= 5.0f * kStep) {
        Destroy(&gameObject());
    }
}

} // namespace rh
