#pragma once

#include "platform/core/Component.h"

namespace rh {

/// Groups the nodes of one road (its children) with the road's authoring data. Nothing in the running game reads
/// these fields; they say what the road is meant for.
class Waypoints : public Component {
public:
    bool closed = false;
    int max_cars = 3;
    bool Highway = false;
    bool AllowTrucks = false;
};

} // namespace rh
