#pragma once

#include <cstdint>

namespace rh {

/// The engine's clocks, in seconds. Game time (`time`, `deltaTime`) is scaled by `timeScale`, so a panel that sets
/// the scale to 0 freezes everything that runs on game time; the unscaled and real-time clocks keep going.
/// Inside `FixedUpdate`, `time` and `deltaTime` read the fixed-step clock and the fixed step.
class Time {
public:
    Time() = delete;

    static float time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    /// Wall-clock seconds since the engine started; in headless runs the sum of the fixed frame times.
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    /// Longest frame that game time takes in one step; a longer stall is cut so physics does not explode.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

private:
    friend class Engine;
    struct State {
        // Kept in double so hours of play do not coarsen the clocks; the getters hand out floats.
        double time = 0.0;
        double delta_time = 0.0;
        double unscaled_delta_time = 0.0;
        double unscaled_time = 0.0;
        double fixed_delta_time = 0.02;
        double fixed_time = 0.0;
        double realtime = 0.0;
        float time_scale = 1.0f;
        std::int64_t frame_count = 0;
        bool in_fixed_step = false;
    };
    static State state_;
};

} // namespace rh
