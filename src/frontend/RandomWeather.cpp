/*
 * Looks the weather object up once at wake-up and, on each press of R, forecasts a random type;
 * without a weather system the key does nothing.
 */
#include "frontend/RandomWeather.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace rh {

void RandomWeather::Awake() {
    if (GameObject* weather = GameObject::Find(kWeatherObject)) {
        controller = weather->GetComponent<WeatherSystem>();
    }
}

void RandomWeather::Update() {
    if (Input::GetKeyDown(KeyCode::R) && controller) {
        controller->SetForecastType(Random::Range(WeatherSystem::kFirstType, WeatherSystem::kLastType + 1));
    }
}

} // namespace rh
