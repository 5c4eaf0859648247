#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <functional>

namespace rh {

/// The twelve weathers, numbered as scenes and the random-weather key give them.
enum class WeatherType : int {
    Clear = 1,
    FewClouds = 2,
    PartlyCloudy = 3,
    Cloudy = 4,
    Overcast = 5,
    Foggy = 6,
    LightRain = 7,
    Rain = 8,
    HeavyRain = 9,
    Thunderstorm = 10,
    LightSnow = 11,
    Snow = 12,
};

/// What a weather does to the scene, for the renderer and the effects.
struct WeatherProfile {
    float cloud_cover; // 0..1
    float rain;        // 0..1
    float snow;        // 0..1
    /// Multiplies the fog end distance: thick weather brings the fog closer.
    float fog_factor;
    bool storm; // lightning strikes, when lightning is on
};

/// Time of day and weather on the scene object that carries the sky: the hour (advancing with game time over a
/// day of `day_length_minutes`, or fixed), the present weather, the forecast weather and when it arrives, the fog
/// end distance and the shadow switches the device range sets. The sun's direction and the sky colour follow from
/// the hour and the weather; the renderer reads them from the active system. Runs in `Update`, so a frozen game
/// stops the clock and the forecast countdown.
class WeatherSystem : public Component {
public:
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 12;

    /// Game minutes for 24 hours of the clock.
    float day_length_minutes = 24.0f;
    bool advance_time = true;
    /// Seconds from setting a forecast type until that weather arrives.
    float forecast_lead_time = 30.0f;
    float fog_end_distance = 1000.0f;
    bool lightning = true;
    bool lightning_shadows = true;
    bool day_shadows = true;
    /// The sun's highest elevation, at noon, in degrees.
    float sun_max_elevation = 60.0f;
    /// Called with the old and the new weather number when the weather changes.
    std::function<void(int from, int to)> on_weather_changed;
    /// Called at each lightning strike of a storm (when lightning is on), for the bolt to be shown.
    std::function<void()> on_lightning_strike;
    /// Seconds between strikes, drawn afresh after each.
    float min_strike_interval = 3.0f;
    float max_strike_interval = 9.0f;
    /// The cloud layer the sky draws: its yaw turns the clouds' drift, its scale (which the device range sets)
    /// sizes them, and its renderer's "_EnvTimer" moves them. Optional.
    Ref<Transform> cloud_layer;
    /// The sun's glow object ("SunGlow"), kept this far along the direction towards the sun. Optional.
    Ref<Transform> sun_glow;
    static constexpr float kSunGlowDistance = 500.0f;

    float hour() const { return hour_; }
    /// Wrapped into [0, 24).
    void SetHour(float hour);

    int weatherType() const { return weather_; }
    /// Changes the weather now and drops any forecast. A number outside 1..12 is logged and clamped.
    void SetWeatherInstant(int type);
    /// `type` arrives after `seconds` of game time (at once for 0).
    void SetForecast(int type, float seconds);
    /// `type` arrives after `forecast_lead_time`, or when an already pending change was due.
    void SetForecastType(int type);
    bool hasForecast() const { return forecast_type_ != 0; }
    /// The coming weather, or the present one when nothing is forecast.
    int forecastType() const { return hasForecast() ? forecast_type_ : weather_; }
    /// Seconds until the forecast weather arrives; 0 without a forecast.
    float timeUntilChange() const { return hasForecast() ? time_to_change_ : 0.0f; }

    static const WeatherProfile& Profile(int type);
    const WeatherProfile& profile() const { return Profile(weather_); }
    /// The fog end distance after the weather's thickening.
    float FogEnd() const { return fog_end_distance * profile().fog_factor; }
    bool LightningActive() const { return lightning && profile().storm; }
    /// Degrees above the horizon; negative at night.
    float SunElevation() const;
    /// The direction the sunlight travels (from the sun into the scene), unit length.
    Vector3 SunDirection() const;
    bool IsDaytime() const { return SunElevation() > 0.0f; }
    bool SunCastsShadows() const { return day_shadows && IsDaytime(); }
    bool LightningCastsShadows() const { return lightning_shadows && LightningActive(); }
    /// Linear RGB of the sky at the horizon's zenith side, greyed by cloud.
    Vector3 SkyColor() const;
    /// Linear RGB of the sky straight up: deeper than the horizon in clear weather, as grey under full cloud.
    Vector3 ZenithColor() const;
    /// The light of the last lightning strike, 1 when it strikes and fading out within a third of a second.
    float LightningFlash() const { return flash_; }

    /// The system the renderer follows: the one enabled last, until it is disabled; null when none.
    static WeatherSystem* Active();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void UpdateLightning(float dt);
    int CheckedType(int type) const;
    void ChangeTo(int type);

    float hour_ = 12.0f;
    int weather_ = static_cast<int>(WeatherType::Clear);
    int forecast_type_ = 0; // 0: nothing forecast
    float time_to_change_ = 0.0f;
    float flash_ = 0.0f;
    float time_to_strike_ = 1.0f;
    std::uint32_t strike_random_ = 0x2545F491u;
    static Ref<WeatherSystem> active_;
};

} // namespace rh
