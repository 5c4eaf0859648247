#include "railway/MacazMarfa.h"

namespace rh {

// A yard switch keeps whatever branch its colliders were left on; these are bound in scene data only.
void MacazMarfa::CheckTheRail() {}

void MacazMarfa::BackRightWay() {}

void MacazMarfa::BackLeftWay() {}

} // namespace rh
