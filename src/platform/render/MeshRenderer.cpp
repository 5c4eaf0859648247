/*
 * Keeps a flag beside each material slot telling whether it holds a shared material or a private
 * copy. Setters clear the flag, the accessors copy a shared slot once and set it, and enabling or
 * disabling enters or removes the component in the render world's lists.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace rh {

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
        return;
    }
    materials_.front() = std::move(material);
    owned_.front() = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty() || !materials_.front()) {
        return nullptr;
    }
    // Later calls return this same copy, so earlier tints stay until a setter replaces the slot.
    if (!owned_.front()) {
        materials_.front() = materials_.front()->Copy();
        owned_.front() = true;
    }
    return materials_.front();
}

// A renderer whose `isStatic` changes after it was enabled is moved to the other list by the renderer.
void MeshRenderer::OnEnable() {
    RenderWorld::Get().EnlistMesh(*this, isStatic);
}

void MeshRenderer::OnDisable() {
    RenderWorld::Get().DelistMesh(*this);
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
    // Empty slots stay null, and slots already copied by `material()` are kept.
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i] && !owned_[i]) {
            materials_[i] = materials_[i]->Copy();
            owned_[i] = true;
        }
    }
    return materials_;
}

} // namespace rh
