/*
 * Keeps the mesh renderers in a moving and a static list, and passes run-time pictures to
 * whichever uploader is plugged in. Each listed renderer remembers its list and slot, so it can
 * leave without a search. Changes to the static list also raise the counters that tell when static
 * batches are out of date, so membership has to change through these methods.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace rh {

RenderWorld& RenderWorld::Get() {
    return Engine::Current().Service<RenderWorld>();
}

void RenderWorld::EnlistMesh(MeshRenderer& renderer, bool is_static) {
    if (renderer.listed_) {
        return;
    }
    std::vector<Ref<MeshRenderer>>& list = MeshList(is_static);
    renderer.render_slot_ = list.size();
    renderer.listed_static_ = is_static;
    renderer.listed_ = true;
    list.emplace_back(renderer);
    if (is_static) {
        MarkStaticChanged();
    }
}

bool RenderWorld::DelistMesh(MeshRenderer& renderer) {
    if (!renderer.listed_) {
        return false;
    }
    std::vector<Ref<MeshRenderer>>& list = MeshList(renderer.listed_static_);
    std::size_t slot = renderer.render_slot_;
    if (slot >= list.size() || list[slot].Get() != &renderer) {
        // Only code that edits the list by hand gets here; find the entry the slow way.
        slot =
            static_cast<std::size_t>(std::find_if(list.begin(), list.end(),
                                                  [&renderer](const auto& entry) { return entry.Get() == &renderer; }) -
                                     list.begin());
    }
    if (slot < list.size()) {
        // Fills the gap with the last entry, so list order is not kept. With five entries and slot
        // 1 leaving, entry 4 moves to slot 1 and must have its stored slot rewritten.
        list[slot] = list.back();
        list.pop_back();
        if (slot < list.size()) {
            if (MeshRenderer* moved = list[slot].Get()) {
                moved->render_slot_ = slot;
            }
        }
    }
    renderer.listed_ = false;
    if (renderer.listed_static_) {
        MarkStaticRemoved();
    }
    return true;
}

void RenderWorld::MoveMesh(MeshRenderer& renderer, bool to_static) {
    if (renderer.listed_ && renderer.listed_static_ != to_static) {
        // Delisting clears `listed_`, without which the enlisting below would return early.
        DelistMesh(renderer);
        EnlistMesh(renderer, to_static);
    }
}

std::uint64_t RenderWorld::TargetHandle(std::string_view id) const {
    const auto found = target_handles_.find(std::string(id));
    return found == target_handles_.end() ? 0 : found->second;
}

std::uint64_t RenderWorld::UploadPicture(int width, int height, std::span<const std::uint8_t> rgba) {
    // The sign test comes first because a negative size would turn huge in the cast. A 2x2 picture
    // needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("Picture upload: {} bytes are not a {}x{} RGBA picture", rgba.size(), width, height);
        return 0;
    }
    if (uploader_ == nullptr) {
        return next_dummy_picture_++;
    }
    return uploader_->UploadPicture(width, height, rgba);
}

void RenderWorld::ReleasePicture(std::uint64_t handle) {
    if (handle != 0 && uploader_ != nullptr) {
        uploader_->ReleasePicture(handle);
    }
}

} // namespace rh
