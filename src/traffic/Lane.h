#pragma once

#include "platform/core/Component.h"

namespace rh {

/// A stretch of road a car may have to find free before it goes on. The traffic never writes `occupied`: the
/// scene does (its editor or an animation of the object).
class Lane : public Component {
public:
    bool occupied = false;
};

} // namespace rh
