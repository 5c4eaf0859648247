#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace rh {

/// Draws a mesh with one material per slot. `sharedMaterials` are the materials as the template gave them (shared
/// with every other user); `material()` hands out this renderer's own copy of the first slot, made on first use,
/// so a tint changes one lamp and not every lamp of the kind.
class MeshRenderer : public Component {
public:
    std::string mesh; // the procedural mesh's name
    bool castShadows = true;
    bool receiveShadows = true;
    /// Set before the object is enabled: static renderers never move, so the renderer batches them by world chunk
    /// once instead of every frame.
    bool isStatic = false;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of the first material (null without one).
    std::shared_ptr<Material> material();
    /// Copies of every slot, as `material()` does for the first.
    std::vector<std::shared_ptr<Material>> materials();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    std::vector<std::shared_ptr<Material>> materials_;
    // Where the render world lists this renderer, so it leaves its list at once: a scene's unload takes tens of
    // thousands out.
    std::size_t render_slot_ = 0;
    bool listed_static_ = false;
    bool listed_ = false;
    std::vector<bool> owned_; // per slot: the slot holds this renderer's own copy
};

} // namespace rh
