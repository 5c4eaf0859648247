#include "platform/render/RenderWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rh {

RenderWorld& RenderWorld::Get() {
    return Engine::Current().Service<RenderWorld>();
}

std::uint64_t RenderWorld::TargetHandle(std::string_view id) const {
    const auto found = target_handles_.find(std::string(id));
    return found == target_handles_.end() ? 0 : found->second;
}

std::uint64_t RenderWorld::UploadPicture(int width, int height, std::span<const std::uint8_t> rgba) {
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
