#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "support/TestScene.h"
#include "traffic/AI_TrafficHumans.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace rh {
namespace {

// One whole frame with `walkers` walking their sidewalks round the camera (the top device range's scene number):
// their walk, their animation, their bodies and avoidance volumes in the physics step, and the spawner's passes.
// The frame without walkers is the floor to compare with.
void BM_WalkersFrame(benchmark::State& state) {
    const int walkers = static_cast<int>(state.range(0));
    Preferences::Use(MakeMemoryStore());
    Level::SetDeviceRange(4);
    TestScene scene;
    RegisterTrafficTemplates();
    GameObject& ground = scene.Create("Ground");
    ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().size = Vector3(400.0f, 1.0f, 400.0f);
    GameObject& camera = scene.Create("Main");
    auto& spawner = scene.Create("AI_TrafficHumans").AddComponent<AI_TrafficHumans>();
    spawner.maxHumans = walkers;
    // Sidewalks round the camera, 20 to 45 away, some crossing others' corners so walkers meet.
    for (int i = 0; i < 40; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 40.0f;
        const float radius = 20.0f + static_cast<float>(i % 5) * 6.0f;
        const Vector3 a(radius * std::cos(angle), 0.16f, radius * std::sin(angle));
        spawner.waypoints.push_back(a);
        spawner.waypoints.push_back(a + Vector3(-std::sin(angle), 0.0f, std::cos(angle)) * 30.0f);
    }
    spawner.Go(nullptr, &camera, 150.0f, 300.0f);
    scene.Step(60);
    for (auto _ : state) {
        scene.Step(1);
    }
    state.counters["walkers"] = spawner.totalHumans;
    Preferences::Reset();
}
BENCHMARK(BM_WalkersFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rh
