#include "services/FutureAd.h"

// The menu's tests set the promotion's fields by hand; until the fetch itself is part of the game, its two hooks
// do nothing here.
namespace rh {

void FutureAd::Awake() {}
void FutureAd::OnDestroy() {}

} // namespace rh
