#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <array>
#include <cstdint>
#include <string>

namespace rh {

/// A view into the scene. The renderer draws every enabled camera by `depth`; headless runs keep the same state so
/// the game's camera logic (far planes, per-layer culling, orthographic minimap) is testable without a GPU.
class Camera : public Component {
public:
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    /// Per render layer: objects of the layer farther than this are not drawn; 0 means "use the far plane".
    std::array<float, kLayerCount> layerCullDistances{};
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0.0f;
    /// Render target id for a camera that draws into a texture (the minimap); empty for the screen.
    std::string targetTexture;
    /// Size in pixels of the target texture.
    int targetWidth = 256;
    int targetHeight = 256;
    /// What shows where nothing was drawn; with `clearToSky` the sky colour of the weather is used instead.
    Color backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};
    bool clearToSky = true;
    /// The scene's fog applies to this camera's view (the overhead map turns it off: it looks from far above).
    bool allowFog = true;

    /// The distance beyond which objects of `layer` are culled by this camera.
    float CullDistance(int layer) const;

    /// The first enabled camera tagged "MainCamera" in the loaded scenes, or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rh
