#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace rh {

/// One shader swap: materials drawn with `original` get `replacement` instead.
struct ReplacementDefinition {
    std::string original;
    std::string replacement;
};

struct ReplacementList {
    std::vector<ReplacementDefinition> items;
};

/// The shader swaps for the locomotives' bodies, on the session controller's object: a lighter set for low-end
/// devices and one for every other device range. Holds data only; each locomotive applies it once at start.
class DeviceRangeShaderSwitch : public Component {
public:
    /// For device range 0.
    ReplacementList m_ReplacementList;
    /// For every other device range, -1 included.
    ReplacementList m_HighReplacementList;

    /// The list the stored device range `device_range` takes.
    const ReplacementList& ListFor(int device_range) const;
};

} // namespace rh
