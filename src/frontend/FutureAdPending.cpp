#include "services/FutureAd.h"

// The menu keeps a promotion component from the start; until the fetch itself is built into the game, its hooks
// do nothing, the counter key stays empty and the offer is never made. The build leaves this file out as soon as
// the fetch's own source exists.
namespace rh {

void FutureAd::Awake() {}
void FutureAd::OnDestroy() {}

} // namespace rh
