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
    /// One bit per layer: objects on a layer whose bit is clear are not drawn by this camera.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0.0f;
    /// Render target id for a camera that draws into a texture (the minimap); empty for the screen.
    std::string targetTexture;
    /// Size in pixels of the target texture.
    int targetWidth = 256;
    int targetHeight = 256;
    /// A texture camera redraws its texture once every this many frames and the HUD shows the last picture in
    /// between: an overhead map changes little from one frame to the next. 1 redraws every frame. A camera that
    /// was just enabled, or whose texture changed size, draws at once.
    int targetRefreshInterval = 1;
    /// What shows where nothing was drawn; with `clearToSky` the sky colour of the weather is used instead.
    Color backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};
    bool clearToSky = true;
    /// The scene's fog applies to this camera's view (the overhead map turns it off: it looks from far above).
    bool allowFog = true;

    /// The distance beyond which objects of `layer` are culled by this camera.
    float CullDistance(int layer) const;

    /// The `cullingMask` bit of `layer` (0 for a layer outside 0–31).
    static constexpr std::uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < kLayerCount ? 1u << static_cast<unsigned>(layer) : 0u;
    }
    /// Whether this camera draws objects on `layer`.
    bool DrawsLayer(int layer) const { return (cullingMask & LayerBit(layer)) != 0; }
    /// Leaves `layer` out of this camera's view, or puts it back (the main view leaves out the map's lines).
    void SetLayerDrawn(int layer, bool drawn);

    /// The first enabled camera tagged "MainCamera" in the loaded scenes, or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rh
