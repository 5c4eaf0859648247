/*
 * Hands out the engine's clocks as floats from one static state, which Engine advances as a friend
 * class; the time scale is the one value other code can set here.
 */
#include "platform/core/Time.h"

namespace rh {

Time::State Time::state_;

float Time::time() {
    return static_cast<float>(state_.in_fixed_step ? state_.fixed_time : state_.time);
}
float Time::deltaTime() {
    return static_cast<float>(state_.in_fixed_step ? state_.fixed_delta_time : state_.delta_time);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(state_.unscaled_delta_time);
}
float Time::unscaledTime() {
    return static_cast<float>(state_.unscaled_time);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(state_.fixed_delta_time);
}
float Time::fixedTime() {
    return static_cast<float>(state_.fixed_time);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(state_.realtime);
}
float Time::timeScale() {
    return state_.time_scale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not run backwards: -0.5 is stored as
    // 0.
    state_.time_scale = scale < 0.0f ? 0.0f : scale;
}
std::int64_t Time::frameCount() {
    return state_.frame_count;
}

} // namespace rh
