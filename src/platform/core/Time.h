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
    /// Real seconds since the engine started: the sum of the frame times (each cut to `kMaximumDeltaTime`); in
    /// headless runs the sum of the fixed frame times.
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    /// Longest frame the engine counts: a longer stall (a dragged window, a debugger) is cut to this on every clock,
    /// so the game does not leap and physics does not explode.
    static constexpr float kMaximumDeltaTime = 0.1f;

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
