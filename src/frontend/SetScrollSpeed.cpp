/*
 * Adds the signed, speed-scaled frame time to a running timer and passes it to the material;
 * without a renderer or material only the timer advances.
 */
#include "frontend/SetScrollSpeed.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace rh {

void SetScrollSpeed::Update() {
    timer += Time::deltaTime() * speed * (flipDirection ? -1.0f : 1.0f);
    if (MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>()) {
        if (const std::shared_ptr<Material> material = renderer->material()) {
            material->SetFloat("_EnvTimer", timer);
        }
    }
}

} // namespace rh
