#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/weather/WeatherSystem.h"

namespace rh {

/// A tester's key: R forecasts a random one of the twelve weathers, which arrives after the weather system's lead
/// time. Hooks: Awake, Update.
class RandomWeather : public Component {
public:
    /// The scene object that carries the weather system.
    static constexpr const char* kWeatherObject = "Weather";

    Ref<WeatherSystem> controller;

    void Awake() override;
    void Update() override;
};

} // namespace rh
