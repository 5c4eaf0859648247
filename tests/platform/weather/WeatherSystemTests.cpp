/*
 * Steps a WeatherSystem through forecasts, instant changes, a running clock and a table of sun
 * positions, checking what it reports on the way. The fixture holds the clock still and records
 * the change callback, so a test sets the hour itself or switches the clock on. Sixty scene steps
 * make one second of game time, and the expected times are counted in those steps.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/weather/WeatherSystem.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rh {
namespace {

struct WeatherSystemTest : ::testing::Test {
    TestScene scene;
    GameObject& sky = scene.Create("Weather");
    WeatherSystem& weather = sky.AddComponent<WeatherSystem>();
    std::vector<std::pair<int, int>> changes;

    WeatherSystemTest() {
        weather.advance_time = false;
        weather.on_weather_changed = [this](int from, int to) { changes.emplace_back(from, to); };
    }
};

TEST_F(WeatherSystemTest, ForecastWeatherArrivesWhenDue) {
    weather.SetForecast(static_cast<int>(WeatherType::Thunderstorm), 2.0f);
    EXPECT_TRUE(weather.hasForecast());
    EXPECT_EQ(weather.forecastType(), 10);
    scene.Step(60);
    Time::SetTimeScale(0.0f);
    scene.Step(600);
    EXPECT_NEAR(weather.timeUntilChange(), 1.0f, 1e-4f) << "a frozen game holds the forecast";
    Time::SetTimeScale(1.0f);
    // One second is left, so the change must fall on the sixtieth frame and not on the
    // fifty-ninth.
    scene.Step(59);
    EXPECT_EQ(weather.weatherType(), 1);
    scene.Step(1);
    EXPECT_EQ(weather.weatherType(), 10);
    EXPECT_FALSE(weather.hasForecast());
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 10}}));
    EXPECT_TRUE(weather.LightningActive());
    weather.lightning = false;
    EXPECT_FALSE(weather.LightningActive());

    // 3 s less the 60 frames run leaves 2 s, and changing the type from 5 to 7 must not restart
    // that count.
    weather.SetForecast(5, 3.0f);
    scene.Step(60);
    weather.SetForecastType(7);
    EXPECT_EQ(weather.forecastType(), 7);
    EXPECT_NEAR(weather.timeUntilChange(), 2.0f, 1e-4f) << "a new type keeps the pending change's time";
    // The instant change drops the pending forecast, so the next SetForecastType has no time to
    // keep and starts from forecast_lead_time.
    weather.SetWeatherInstant(7);
    weather.SetForecastType(3);
    EXPECT_FLOAT_EQ(weather.timeUntilChange(), weather.forecast_lead_time);
}

TEST_F(WeatherSystemTest, InstantChangeDropsTheForecastAndBadNumbersAreClamped) {
    LogCapture log;
    weather.fog_end_distance = 400.0f;
    weather.SetForecast(8, 5.0f);
    weather.SetWeatherInstant(static_cast<int>(WeatherType::Foggy));
    EXPECT_EQ(weather.weatherType(), 6);
    EXPECT_FALSE(weather.hasForecast());
    EXPECT_FLOAT_EQ(weather.FogEnd(), 400.0f * WeatherSystem::Profile(6).fog_factor);
    EXPECT_LT(weather.FogEnd(), 400.0f);

    weather.SetWeatherInstant(13);
    EXPECT_EQ(weather.weatherType(), 12);
    EXPECT_TRUE(log.Contains("WeatherSystem on \"Weather\": weather 13 is not 1 to 12"));
    // The log holds two entries by now, 1 to 6 and then 6 to 12 after clamping; setting 12 again
    // adds none.
    weather.SetWeatherInstant(12);
    EXPECT_EQ(changes.size(), 2u) << "the same weather again is no change";
}

TEST_F(WeatherSystemTest, HourAdvancesOverTheDayLengthOrStaysFixed) {
    weather.SetHour(23.0f);
    scene.Step(300);
    EXPECT_FLOAT_EQ(weather.hour(), 23.0f);

    weather.advance_time = true;
    weather.day_length_minutes = 1.0f; // 0.4 hours per second
    // 5 s at 0.4 hours a second add 2 hours: 23 + 2 = 25, which wraps to 1.
    scene.Step(300);
    EXPECT_NEAR(weather.hour(), 1.0f, 1e-3f) << "midnight wraps the clock";
    Time::SetTimeScale(0.0f);
    scene.Step(300);
    EXPECT_NEAR(weather.hour(), 1.0f, 1e-3f);
}

TEST_F(WeatherSystemTest, SunAndSkyFollowTheHour) {
    // The sine of the elevation is sin 60 times the sine of the angle since 6 o'clock: at 9 that
    // is 0.866 * 0.707 = 0.612, or 37.761 degrees. At exactly 6 and 18 the sun is on the horizon,
    // which counts as night.
    const struct {
        float hour;
        float elevation;
        bool day;
    } rows[] = {{0.0f, -60.0f, false}, {6.0f, 0.0f, false},  {9.0f, 37.761f, true},
                {12.0f, 60.0f, true},  {18.0f, 0.0f, false}, {21.0f, -37.761f, false}};
    for (const auto& row : rows) {
        weather.SetHour(row.hour);
        EXPECT_NEAR(weather.SunElevation(), row.elevation, 1e-2f) << row.hour;
        EXPECT_EQ(weather.IsDaytime(), row.day) << row.hour;
        EXPECT_EQ(weather.SunCastsShadows(), row.day) << row.hour;
        EXPECT_NEAR(glm::length(weather.SunDirection()), 1.0f, 1e-5f);
    }
    weather.SetHour(12.0f);
    // At 60 degrees up, the level part of a unit vector is cos 60 = 0.5, and all of it lies along
    // z.
    EXPECT_NEAR(weather.SunDirection().z, 0.5f, 1e-5f) << "the noon sun stands in the south";
    weather.day_shadows = false;
    EXPECT_FALSE(weather.SunCastsShadows());

    const Vector3 noon = weather.SkyColor();
    weather.SetHour(0.0f);
    const Vector3 night = weather.SkyColor();
    EXPECT_GT(noon.b, night.b * 5.0f);
    weather.SetHour(12.0f);
    weather.SetWeatherInstant(static_cast<int>(WeatherType::Overcast));
    const Vector3 grey = weather.SkyColor();
    EXPECT_LT(grey.b - grey.r, (noon.b - noon.r) * 0.5f) << "cloud greys the sky";
}

TEST_F(WeatherSystemTest, ActiveSystemIsTheOneEnabledLast) {
    EXPECT_EQ(WeatherSystem::Active(), &weather);
    sky.SetActive(false);
    EXPECT_EQ(WeatherSystem::Active(), nullptr);
    sky.SetActive(true);
    EXPECT_EQ(WeatherSystem::Active(), &weather);
}

} // namespace
} // namespace rh
