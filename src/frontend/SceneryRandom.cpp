#include "frontend/SceneryRandom.h"

#include <random>

namespace rh {

namespace {

std::mt19937& Engine() {
    static std::mt19937 engine(0x5CE7E5u);
    return engine;
}

} // namespace

void SceneryRandom::InitState(std::uint32_t seed) {
    Engine().seed(seed);
}

int SceneryRandom::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Our own mapping (not a standard distribution), so the numbers are the same on every standard library.
    const auto span = static_cast<std::uint32_t>(max - min);
    return min + static_cast<int>(Engine()() % span);
}

float SceneryRandom::value() {
    return static_cast<float>(Engine()() >> 8) / static_cast<float>(0xFFFFFF);
}

} // namespace rh
