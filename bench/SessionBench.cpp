#include "platform/core/Templates.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <benchmark/benchmark.h>

namespace rh {
namespace {

// The stretch between station 1's job point and station 2's reverse zone holds no zone that freezes the game.
constexpr float kStretchStart = test::TestLayout::kFirstStationZ + test::TestLayout::kStationSpacing + 100.0f;
constexpr float kStretchEnd = kStretchStart + 300.0f;
constexpr int kWagonSet = 7; // eight wagons

// One whole frame of the gameplay session: the dashboard, the locomotive pulling a coupled set of eight wagons
// at full power, the rails and the physics, the zones it runs through, the cameras and the interface.
void BM_SessionFrame(benchmark::State& state) {
    TestScene scene;
    test::TestLayout layout(scene);
    scene.Step(2);
    MainGameplay& main = layout.Main();
    layout.PlaceTrain(kStretchStart);
    TrainController& train = *layout.Train();
    const Vector3 behind = train.transform().Position() - Vector3(0.0f, 0.0f, 17.0f);
    GameObject* set = Templates::Instantiate("Vehicles/vagoane" + std::to_string(kWagonSet), behind, Quaternion());
    main.spawned_wagons = set;
    main.vagoane = set->GetComponent<Vagoane>();
    scene.Step(2);
    train.vagon = main.vagoane->vagoane.front();
    train.AttachVagon();
    scene.Step(2);
    layout.HoldPower(0.9f);

    int laps = 0;
    for (auto _ : state) {
        scene.Step(1);
        if (train.transform().Position().z > kStretchEnd) {
            ++laps;
            state.PauseTiming();
            layout.PlaceTrain(kStretchStart, 10.0f);
            state.ResumeTiming();
        }
    }
    state.counters["wagons"] = static_cast<double>(main.vagoane->vagoane.size());
    state.counters["coupled"] = train.vagons_attached ? 1.0 : 0.0;
    state.counters["laps"] = laps;
    state.counters["mph"] = train.speed;
}
BENCHMARK(BM_SessionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rh
