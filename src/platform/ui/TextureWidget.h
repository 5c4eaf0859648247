#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"

#include <cstdint>

namespace rh {

/// A picture that is not in the atlas (a fetched promotion image, a render target such as the map), tinted.
class TextureWidget : public Widget {
public:
    /// The renderer's texture handle; 0 draws nothing.
    std::uint64_t texture_id = 0;
    Color color = Color::White();
};

} // namespace rh
