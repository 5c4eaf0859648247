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
};

} // namespace rh
