/*
 * Times the rail step of a long coupled train on a closed track. BuildOval lays and joins the
 * segments, MakeVehicle builds each vehicle, and the benchmark couples them front to back, then
 * checks the train after one scene step before timing. Each timed pass adds wheel torque and runs
 * the rail world's step directly, not the whole scene's.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "support/TestScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace rh {
namespace {

// A 3.9 km oval: two 1000-unit straights joined by half circles of radius 300, points every 10 units.
void BuildOval(TrackNetwork& network) {
    std::vector<TrackSegmentId> pieces;
    for (int side = 0; side < 2; ++side) {
        // Side 0 runs up x = 0 from z 0 to 1000, side 1 comes back down x = 600, so the pieces
        // follow one direction of travel.
        const float x = side == 0 ? 0.0f : 600.0f;
        const float dz = side == 0 ? 1.0f : -1.0f;
        std::vector<Vector3> straight;
        for (int i = 0; i <= 100; ++i) {
            straight.emplace_back(x, 0.0f, (side == 0 ? 0.0f : 1000.0f) + dz * 10.0f * static_cast<float>(i));
        }
        pieces.push_back(network.AddSegment(straight, {.start = Vector3(0, 0, dz), .end = Vector3(0, 0, dz)}));
        std::vector<Vector3> bend;
        const Vector3 centre(300.0f, 0.0f, side == 0 ? 1000.0f : 0.0f);
        for (int i = 0; i <= 95; ++i) {
            const float angle = 3.14159265f * static_cast<float>(i) / 95.0f;
            // The first bend sweeps from pi to 0, from (0, 1000) over z = 1300 to (600, 1000); the
            // second from 0 to -pi, from (600, 0) under z = -300 to the origin.
            const float a = side == 0 ? 3.14159265f - angle : -angle;
            bend.push_back(centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * 300.0f);
        }
        // A half circle leaves opposite to the way it enters, hence the flipped end tangent.
        pieces.push_back(network.AddSegment(bend, {.start = Vector3(0, 0, dz), .end = Vector3(0, 0, -dz)}));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The modulo joins the last bend to the first straight and closes the loop.
        network.Join({pieces[i], SegmentSide::End}, {pieces[(i + 1) % pieces.size()], SegmentSide::Start});
    }
}

RailVehicle& MakeVehicle(const std::string& name, float mass, int driven_wheels, float bogie_offset) {
    GameObject& root = GameObject::Create(name);
    root.AddComponent<RigidBody>().mass = mass;
    RailVehicle& vehicle = root.AddComponent<RailVehicle>();
    vehicle.front_bogie_offset = bogie_offset;
    vehicle.rear_bogie_offset = bogie_offset;
    for (int i = 0; i < driven_wheels; ++i) {
        GameObject& wheel_object = GameObject::Create(name + "_wheel", &root.transform());
        // Four wheels land at z 2.5, 0.9, -0.7 and -2.3.
        wheel_object.transform().SetLocalPosition({0.0f, 0.5f, 2.5f - static_cast<float>(i) * 1.6f});
        RigidBody& wheel = wheel_object.AddComponent<RigidBody>();
        wheel.mass = 100.0f;
        wheel.maxAngularVelocity = 100.0f;
        vehicle.AddDrivenWheel(wheel, 0.5f);
    }
    return vehicle;
}

// One rail step for a locomotive pulling eleven wagons round the oval: traction from its four wheels, the whole
// train posed on the rails, bodies and wheels placed and their velocities reported.
void BM_RailStepTwelveCarConsist(benchmark::State& state) {
    TestScene scene(1, 0.02f);
    RailWorld& rails = Engine::Current().Service<RailWorld>();
    BuildOval(rails.Network());
    RailVehicle& loco = MakeVehicle("loco", 9600.0f, 4, 4.0f);
    loco.PlaceOnTrack({0, 900.0f});
    RailVehicle* ahead = &loco;
    for (int i = 0; i < 11; ++i) {
        RailVehicle& wagon = MakeVehicle("wagon" + std::to_string(i), 30000.0f, 0, 6.0f);
        // Wagons start at 884 down to 724, so the whole train stands on the first 1000-unit
        // straight.
        wagon.PlaceOnTrack({0, 900.0f - 16.0f * static_cast<float>(i + 1)});
        wagon.gameObject().AddComponent<RailCoupler>(ahead, &wagon);
        ahead = &wagon;
    }
    scene.Step();
    // One locomotive and eleven wagons; a train in pieces would time different work under the same
    // name.
    if (loco.ConsistVehicles().size() != 12) {
        state.SkipWithError("the train did not couple");
        return;
    }
    std::int64_t steps = 0;
    for (auto _ : state) {
        // True on the first pass too, so the train is moving from the start; after that the speed
        // is renewed every 20 simulated seconds.
        if (steps++ % 1000 == 0) {
            loco.SetSpeed(25.0f); // keep it running; resistance would slow the heavy train down
        }
        for (const RailVehicle::DrivenWheel& wheel : loco.driven_wheels) {
            wheel.body->AddRelativeTorque({1100.0f, 0.0f, 0.0f});
        }
        rails.PhysicsStep(0.02f);
    }
    benchmark::DoNotOptimize(loco.transform().Position());
    state.counters["vehicles"] = 12;
}
BENCHMARK(BM_RailStepTwelveCarConsist)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
} // namespace rh
