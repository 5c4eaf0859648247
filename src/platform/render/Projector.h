#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"

#include <memory>

namespace rh {

/// Projects a material onto what lies in front of it (the headlight pool on the track).
class Projector : public Component {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f; // degrees
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    std::shared_ptr<Material> material;

    void OnEnable() override { RenderWorld::Enlist(&RenderWorld::projectors, *this); }
    void OnDisable() override { RenderWorld::Delist(&RenderWorld::projectors, *this); }
};

} // namespace rh
