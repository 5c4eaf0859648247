/*
 * Generates a railway description from network data, giving an empty description when the
 * alignment reports an error.
 */
#include "content/world/RailGenerator.h"

#include "content/world/RailAlignment.h"
#include "content/world/RailBuilder.h"

namespace rh {

RailDescription GenerateRail(const NetworkData& data) {
    const RailAlignment line(data.corners, data.profile);
    if (!line.Error().empty()) {
        return {};
    }
    return RailBuilder(data, line).Build();
}

} // namespace rh
