#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/RenderWorld.h"

namespace rh {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

/// A light source: the sun (directional) or a lamp.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;     // point and spot lights, world units
    float spotAngle = 30.0f; // degrees
    LightShadows shadows = LightShadows::None;

    void OnEnable() override { RenderWorld::Enlist(&RenderWorld::lights, *this); }
    void OnDisable() override { RenderWorld::Delist(&RenderWorld::lights, *this); }
};

} // namespace rh
