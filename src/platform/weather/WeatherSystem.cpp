#include "platform/weather/WeatherSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace rh {

namespace {

// Indexed by weather type minus `kFirstType`, so the rows must stay in the order of the type
// numbers.
constexpr std::array<WeatherProfile, 12> kProfiles{{
    {0.0f, 0.0f, 0.0f, 1.0f, false},  // Clear
    {0.15f, 0.0f, 0.0f, 1.0f, false}, // FewClouds
    {0.35f, 0.0f, 0.0f, 1.0f, false}, // PartlyCloudy
    {0.6f, 0.0f, 0.0f, 0.9f, false},  // Cloudy
    {0.85f, 0.0f, 0.0f, 0.8f, false}, // Overcast
    {0.7f, 0.0f, 0.0f, 0.35f, false}, // Foggy
    {0.7f, 0.3f, 0.0f, 0.8f, false},  // LightRain
    {0.85f, 0.6f, 0.0f, 0.7f, false}, // Rain
    {0.95f, 1.0f, 0.0f, 0.6f, false}, // HeavyRain
    {1.0f, 0.9f, 0.0f, 0.6f, true},   // Thunderstorm
    {0.75f, 0.0f, 0.4f, 0.7f, false}, // LightSnow
    {0.9f, 0.0f, 1.0f, 0.5f, false},  // Snow
}};

struct SkyKey {
    float hour;
    Vector3 color;
};

// The clear sky through the day: night, dawn glow, day blue, dusk glow, night again.
constexpr std::array<SkyKey, 9> kSky{{
    {0.0f, {0.02f, 0.03f, 0.08f}},
    {5.0f, {0.04f, 0.05f, 0.12f}},
    {6.0f, {0.85f, 0.5f, 0.35f}},
    {8.0f, {0.45f, 0.65f, 0.95f}},
    {16.0f, {0.45f, 0.65f, 0.95f}},
    {18.0f, {0.9f, 0.45f, 0.3f}},
    {19.5f, {0.08f, 0.08f, 0.18f}},
    {21.0f, {0.02f, 0.03f, 0.08f}},
    {24.0f, {0.02f, 0.03f, 0.08f}},
}};

constexpr float kSunriseHour = 6.0f;

} // namespace

Ref<WeatherSystem> WeatherSystem::active_;

// Clamps without a warning, unlike CheckedType, so a type out of range gets the first or last row.
const WeatherProfile& WeatherSystem::Profile(int type) {
    return kProfiles[static_cast<std::size_t>(std::clamp(type, kFirstType, kLastType) - kFirstType)];
}

WeatherSystem* WeatherSystem::Active() {
    return active_.Get();
}

void WeatherSystem::OnEnable() {
    active_ = this;
}

void WeatherSystem::OnDisable() {
    // Another system may have been enabled since, and its registration must survive this one's
    // shutdown.
    if (active_.Get() == this) {
        active_.Reset();
    }
}

void WeatherSystem::SetHour(float hour) {
    // std::fmod keeps the sign, so 25 becomes 1, while -1 stays -1 and needs the step below to
    // become 23.
    hour_ = std::fmod(hour, 24.0f);
    if (hour_ < 0.0f) {
        hour_ += 24.0f;
    }
}

int WeatherSystem::CheckedType(int type) const {
    if (type < kFirstType || type > kLastType) {
        Log::Warning("WeatherSystem on \"{}\": weather {} is not 1 to 12", gameObject().Name(), type);
        return std::clamp(type, kFirstType, kLastType);
    }
    return type;
}

void WeatherSystem::ChangeTo(int type) {
    // The forecast is cleared before the callback runs, so a new forecast set from inside the
    // callback is kept.
    forecast_type_ = 0;
    time_to_change_ = 0.0f;
    const int from = weather_;
    weather_ = type;
    if (from != type && on_weather_changed) {
        on_weather_changed(from, type);
    }
}

void WeatherSystem::SetWeatherInstant(int type) {
    ChangeTo(CheckedType(type));
}

void WeatherSystem::SetForecast(int type, float seconds) {
    const int checked = CheckedType(type);
    // Without a positive delay the change happens at once; otherwise the new forecast replaces one
    // still pending.
    if (seconds <= 0.0f) {
        ChangeTo(checked);
        return;
    }
    forecast_type_ = checked;
    time_to_change_ = seconds;
}

void WeatherSystem::SetForecastType(int type) {
    // A pending forecast keeps its remaining time and only changes its type.
    SetForecast(type, hasForecast() ? time_to_change_ : forecast_lead_time);
}

float WeatherSystem::SunElevation() const {
    // SunDirection points from the sun to the ground, hence the minus; the clamp keeps rounding
    // from pushing asin out of its range.
    return Mathf::kRad2Deg * std::asin(std::clamp(-SunDirection().y, -1.0f, 1.0f));
}

Vector3 WeatherSystem::SunDirection() const {
    // The sun rises in the east (+X) at 6, stands highest in the south (-Z) at noon and sets in the west at 18.
    const float angle = (hour_ - kSunriseHour) / 12.0f * 180.0f * Mathf::kDeg2Rad;
    // A `sun_max_elevation` of 60 tilts the arc by 30 degrees, so its top is (0, 0.866, -0.5).
    const float tilt = (90.0f - std::clamp(sun_max_elevation, 0.0f, 90.0f)) * Mathf::kDeg2Rad;
    const Vector3 east(1.0f, 0.0f, 0.0f);
    const Vector3 arc_top(0.0f, std::cos(tilt), -std::sin(tilt));
    const Vector3 towards_sun = std::cos(angle) * east + std::sin(angle) * arc_top;
    return -glm::normalize(towards_sun);
}

Vector3 WeatherSystem::SkyColor() const {
    Vector3 clear = kSky.back().color;
    for (std::size_t i = 1; i < kSky.size(); ++i) {
        // Takes the first key at or after the hour, which needs the keys in ascending order: 7
        // falls between 6 and 8, so `t` is 0.5 and the colour is halfway between them.
        if (hour_ <= kSky[i].hour) {
            const SkyKey& a = kSky[i - 1];
            const SkyKey& b = kSky[i];
            const float t = b.hour > a.hour ? (hour_ - a.hour) / (b.hour - a.hour) : 0.0f;
            clear = a.color + (b.color - a.color) * Mathf::Clamp01(t);
            break;
        }
    }
    // Cloud turns the sky towards a grey as bright as the clear sky was.
    const float brightness = (clear.r + clear.g + clear.b) / 3.0f;
    const Vector3 grey(brightness * 0.95f, brightness, brightness * 1.05f);
    // Even full cloud cover goes only 0.8 of the way to grey, so some of the clear sky's tint
    // remains.
    const float cover = profile().cloud_cover * 0.8f;
    return clear + (grey - clear) * cover;
}

Vector3 WeatherSystem::ZenithColor() const {
    // A clear sky is deepest overhead; cloud evens it out towards the horizon's grey.
    const Vector3 horizon = SkyColor();
    const Vector3 clear_zenith = horizon * Vector3(0.45f, 0.62f, 0.95f);
    const float cover = profile().cloud_cover;
    return clear_zenith + (horizon * 0.9f - clear_zenith) * cover;
}

void WeatherSystem::UpdateLightning(float dt) {
    flash_ = std::max(0.0f, flash_ - dt * 3.0f);
    if (!LightningActive()) {
        return;
    }
    time_to_strike_ -= dt;
    if (time_to_strike_ > 0.0f) {
        return;
    }
    // Its own numbers, so a storm does not shift the ones the game draws from the run's seed.
    strike_random_ = strike_random_ * 1664525u + 1013904223u;
    const float unit = static_cast<float>(strike_random_ >> 8) / static_cast<float>(0xFFFFFF);
    time_to_strike_ = min_strike_interval + (max_strike_interval - min_strike_interval) * unit;
    flash_ = 1.0f;
    if (on_lightning_strike) {
        on_lightning_strike();
    }
}

void WeatherSystem::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) {
        return;
    }
    UpdateLightning(dt);
    if (sun_glow) {
        sun_glow->SetPosition(-SunDirection() * kSunGlowDistance);
    }
    if (advance_time && day_length_minutes > 0.0f) {
        SetHour(hour_ + dt * 24.0f / (day_length_minutes * 60.0f));
    }
    if (hasForecast()) {
        time_to_change_ -= dt;
        // The slack lets a change due in 2 s arrive after 120 frames of 1/60 s.
        if (time_to_change_ <= 1e-5f) {
            ChangeTo(forecast_type_);
        }
    }
}

} // namespace rh
