#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Holds the particle quality of one engine, so a test's or a session's preset never leaks into the next engine.
class ParticleQuality : public EngineSystem {
public:
    float scale = 1.0f;
};

} // namespace

void ParticleSystem::SetQualityScale(float scale) {
    Engine::Current().Service<ParticleQuality>().scale = std::max(0.0f, scale);
}

float ParticleSystem::QualityScale() {
    return Engine::Current().Service<ParticleQuality>().scale;
}

void ParticleSystem::Play() {
    if (state_ != State::Playing) {
        // Distance counts from here, so an emitter placed somewhere else while stopped does not burst.
        last_position_ = transform().Position();
    }
    if (state_ == State::Stopped) {
        emit_credit_ = 0.0;
    }
    state_ = State::Playing;
    auto_play_pending_ = false;
}

void ParticleSystem::Stop(bool clear) {
    state_ = State::Stopped;
    auto_play_pending_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Pause() {
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void ParticleSystem::Emit(int count) {
    const Vector3 here = transform().Position();
    Spawn(count, here, here);
}

void ParticleSystem::Spawn(int count, const Vector3& from, const Vector3& to) {
    const int room = std::max(0, max_particles - particleCount());
    const int born = std::min(count, room);
    for (int i = 0; i < born; ++i) {
        // Spread along the way the emitter moved this frame, so a trail has no gaps.
        const float along = static_cast<float>(i + 1) / static_cast<float>(born);
        particles_.push_back({from + (to - from) * along, 0.0f, start_lifetime, start_size});
    }
}

void ParticleSystem::OnEnable() {
    RenderWorld::Enlist(&RenderWorld::particle_systems, *this);
    auto_play_pending_ = true;
}

void ParticleSystem::OnDisable() {
    RenderWorld::Delist(&RenderWorld::particle_systems, *this);
    Stop(true);
}

void ParticleSystem::LateUpdate() {
    if (auto_play_pending_) {
        auto_play_pending_ = false;
        if (play_on_awake && state_ == State::Stopped) {
            Play();
        }
    }
    if (state_ == State::Paused) {
        return;
    }
    const float dt = use_unscaled_time ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt > 0.0f) {
        for (Particle& particle : particles_) {
            particle.age += dt;
        }
        // A particle lives `lifetime` seconds; the slack keeps n frames of 1/n s from keeping it one frame more.
        std::erase_if(particles_, [](const Particle& p) { return p.age + 1e-5f >= p.lifetime; });
    }

    const Vector3 here = transform().Position();
    const Vector3 from = last_position_;
    last_position_ = here;
    if (state_ != State::Playing || !emission.enabled) {
        return;
    }
    const double quality = QualityScale();
    const double moved = glm::length(here - from);
    emit_credit_ += (static_cast<double>(std::max(0.0f, emission.rate_over_time)) * dt +
                     static_cast<double>(std::max(0.0f, emission.rate_over_distance)) * moved) *
                    quality;
    // The slack lets 10 per second give 10 in 60 frames of 1/60 s, not 9.
    const double whole = std::floor(emit_credit_ + 1e-6);
    if (whole >= 1.0) {
        emit_credit_ = std::max(0.0, emit_credit_ - whole);
        Spawn(static_cast<int>(whole), from, here);
    }
}

} // namespace rh
