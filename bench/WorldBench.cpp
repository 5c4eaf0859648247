// The world's build time: generating the description from the data, and building "Gameplay" from it headless
// (objects, track network, meshes, the session rig and its first frame, where the minimap's navigation mesh is
// baked). Run: build/release/bench/world_bench
#include "content/scene/GameplayScene.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/world/RailGenerator.h"
#include "content/world/WorldLoader.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_GenerateRail(benchmark::State& state) {
    const rh::NetworkDataResult network = rh::LoadNetworkData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rh::GenerateRail(network.data));
    }
}
BENCHMARK(BM_GenerateRail)->Unit(benchmark::kMillisecond);

void BM_GenerateWorld(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rh::GenerateWorld());
    }
}
BENCHMARK(BM_GenerateWorld)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildGameplayScene(benchmark::State& state) {
    const auto world = rh::SharedWorld();
    for (auto _ : state) {
        auto scene = std::make_unique<rh::TestScene>();
        rh::Preferences::Use(rh::MakeMemoryStore());
        rh::Level::SetFirstTimeTutorial(1);
        rh::RegisterVehicleTemplates();
        rh::RegisterTrafficTemplates();
        rh::GameObject& anchor = scene->Create("anchor");
        rh::BuildGameplayScene(*anchor.GetScene(), *world);
        scene->Step(1);
        // Tearing the scene down is not part of loading it.
        state.PauseTiming();
        scene.reset();
        rh::Preferences::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildGameplayScene)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
