#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "support/TestScene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace rh;

constexpr int kBlocks = 10000;

/// A world of the game's size: ten thousand city blocks of four objects each, a few of them tagged the way places
/// publish their state, and the main camera created last, as the gameplay rig does after the world.
class TaggedWorld {
public:
    TaggedWorld() {
        for (int i = 0; i < kBlocks; ++i) {
            GameObject& block = scene_.Create("Block" + std::to_string(i));
            GameObject& house = scene_.Create("House", &block.transform());
            scene_.Create("Roof", &house.transform());
            GameObject& marker = scene_.Create("Marker", &block.transform());
            if (i % 100 == 0) {
                marker.SetTag(i % 200 == 0 ? "limit_30" : "Station");
            }
        }
        GameObject& eye = scene_.Create("Main Camera");
        eye.AddComponent<Camera>();
        eye.SetTag("MainCamera");
    }

private:
    TestScene scene_;
};

void BM_MainCameraAmongFortyThousandObjects(benchmark::State& state) {
    TaggedWorld world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Camera::main());
    }
}
BENCHMARK(BM_MainCameraAmongFortyThousandObjects)->Unit(benchmark::kMicrosecond);

void BM_LimitSignsAmongFortyThousandObjects(benchmark::State& state) {
    TaggedWorld world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameObject::FindGameObjectsWithTag("limit_30"));
    }
}
BENCHMARK(BM_LimitSignsAmongFortyThousandObjects)->Unit(benchmark::kMicrosecond);

} // namespace
