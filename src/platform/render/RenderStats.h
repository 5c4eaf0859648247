#pragma once

#include <cstdint>

namespace rh {

/// Work of one rendered frame, for tests and benchmarks (counts, not time).
struct RenderStats {
    std::int64_t draw_calls = 0;
    std::int64_t instances = 0;
    std::int64_t triangles = 0;
    /// Batches (a chunk's batch or a moving renderer) left out by the view volume or the cull distance.
    std::int64_t culled = 0;
    std::int64_t cameras = 0;
    /// The size the screen's 3D scene was drawn at (the output size unless the render scale is below 1).
    int scene_width = 0;
    int scene_height = 0;
};

} // namespace rh
