#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace rh {

/// An emitter of short-lived particles (steam, wheel dust, snow, rain), simulated in `LateUpdate` so it sees where
/// its object was moved this frame. The model is exact and repeatable: particles are born by rate over game time
/// and over the distance the object moved, live `start_lifetime` seconds and are capped at `max_particles`; the
/// renderer only draws them. `Stop` ends the emission and lets living particles die out; disabling the object
/// stops and clears it. With `play_on_awake` it starts by itself before its first simulated frame after being
/// enabled, so a spawner can still switch that off in the frame it creates the emitter.
class ParticleSystem : public Component {
public:
    struct Emission {
        bool enabled = true;
        /// Particles per second.
        float rate_over_time = 10.0f;
        /// Particles per unit the object moves.
        float rate_over_distance = 0.0f;
    };

    struct Particle {
        Vector3 position;
        float age = 0.0f;
        float lifetime = 0.0f;
        float size = 0.0f;
    };

    Emission emission;
    float start_size = 1.0f;
    /// The particles' tint; alpha fades to nothing over a particle's life.
    Color start_color = Color::White();
    /// Seconds.
    float start_lifetime = 5.0f;
    int max_particles = 1000;
    bool play_on_awake = true;
    /// Runs on real frame time, for effects of a frozen screen.
    bool use_unscaled_time = false;

    void Play();
    /// Ends emission; with `clear` the living particles go too.
    void Stop(bool clear = false);
    /// Holds everything where it is; `Play` resumes.
    void Pause();
    void Clear() { particles_.clear(); }
    /// Adds `count` particles now (capped at `max_particles`), playing or not.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    /// Emitting or with particles still alive.
    bool IsAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Scales every emitter's rates (quality presets lower it on weak devices); 1 by default, per engine.
    static void SetQualityScale(float scale);
    static float QualityScale();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class State { Stopped, Playing, Paused };
    void Spawn(int count, const Vector3& from, const Vector3& to);

    State state_ = State::Stopped;
    std::vector<Particle> particles_;
    double emit_credit_ = 0.0; // fractional particles owed by the rates
    Vector3 last_position_{0.0f};
    bool auto_play_pending_ = false;
};

} // namespace rh
