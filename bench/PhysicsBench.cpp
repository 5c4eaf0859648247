/*
 * Times the physics step under steady contact and trigger load. RingTraffic builds the scene once,
 * outside the timed loop, and each Step() first pushes every car towards its wanted velocity, then
 * advances the world and delivers its events. The benchmark clocks each Step() itself, steering
 * included, and keeps the samples to report a median and a 99th percentile beside the mean.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/TestScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace rh;

constexpr int kBodies = 40;
constexpr int kZones = 40;
constexpr float kRingRadius = 40.0f;
constexpr float kCruise = 10.0f;
constexpr float kStep = 0.02f;

/// Road traffic on a ring: car-sized boxes on the ground, each driven round at cruising speed, through a ring of
/// thin trigger zones (the game's checkpoints and speed-limit markers).
class RingTraffic {
public:
    RingTraffic() {
        GameObject& ground = scene_.Create("Ground");
        ground.transform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().size = Vector3(200, 1, 200);
        const float two_pi = 2.0f * std::numbers::pi_v<float>;
        for (int i = 0; i < kZones; ++i) {
            // The half step puts each zone midway between two car starts: zones at 4.5, 13.5
            // degrees and so on, cars at 0, 9, 18.
            const float angle = two_pi * (static_cast<float>(i) + 0.5f) / kZones;
            GameObject& zone = scene_.Create("Zone" + std::to_string(i));
            zone.transform().SetPosition(Vector3(std::cos(angle), 0.0f, std::sin(angle)) * kRingRadius +
                                         Vector3(0, 1.5f, 0));
            // Turning by minus the angle keeps the 8-unit side radial, so the gate spans the lane
            // and its thin side faces along the ring.
            zone.transform().SetEulerAngles(Vector3(0, -angle * Mathf::kRad2Deg, 0));
            auto& box = zone.AddComponent<BoxCollider>();
            box.size = Vector3(8, 3, 0.5f);
            box.isTrigger = true;
        }
        for (int i = 0; i < kBodies; ++i) {
            const float angle = two_pi * static_cast<float>(i) / kBodies;
            GameObject& car = scene_.Create("Car" + std::to_string(i));
            car.transform().SetPosition(Vector3(std::cos(angle), 0.0f, std::sin(angle)) * kRingRadius +
                                        Vector3(0, 0.75f, 0));
            car.AddComponent<BoxCollider>().size = Vector3(1.8f, 1.5f, 4.2f);
            auto& body = car.AddComponent<RigidBody>();
            body.mass = 1200.0f;
            body.constraints = FreezeRotationX | FreezeRotationZ;
            cars_.push_back(&body);
        }
        // Two simulated seconds (100 x 0.02) pass before timing, so the samples show moving
        // traffic and not the standing start.
        for (int i = 0; i < 100; ++i) {
            Step();
        }
    }

    void Step() {
        for (RigidBody* car : cars_) {
            const Vector3 at = car->transform().Position();
            const Vector3 out = glm::normalize(Vector3(at.x, 0, at.z));
            // A quarter turn of the outward direction: out (1, 0, 0) gives (0, 0, 1), the way the
            // angle grows.
            const Vector3 along(-out.z, 0, out.x);
            // Hold the cruising speed along the ring and steer back onto it.
            const Vector3 wanted = along * kCruise + out * (kRingRadius - glm::length(Vector3(at.x, 0, at.z)));
            Vector3 change = wanted - car->velocity();
            // Height is left to gravity and ground contact.
            change.y = 0.0f;
            // Mass times the acceleration that would close the velocity gap in 0.25 s.
            car->AddForce(change * (car->mass / 0.25f));
        }
        world_.PhysicsStep(kStep);
        world_.DeliverEvents();
    }

private:
    TestScene scene_;
    // Declared after scene_ because members initialise in this order, and the scene must exist
    // before the current engine is asked for its world.
    PhysicsWorld& world_ = Engine::Current().Service<PhysicsWorld>();
    std::vector<RigidBody*> cars_;
};

void BM_PhysicsStep_40Bodies40Triggers(benchmark::State& state) {
    RingTraffic traffic;
    std::vector<double> step_us;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        traffic.Step();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        step_us.push_back(seconds * 1e6);
    }
    std::sort(step_us.begin(), step_us.end());
    // With 5000 samples the indices are 2500 and 4950; with none, size() - 1 would wrap round.
    if (!step_us.empty()) {
        state.counters["median_us"] = step_us[step_us.size() / 2];
        state.counters["p99_us"] = step_us[std::min(step_us.size() - 1, step_us.size() * 99 / 100)];
    }
}
BENCHMARK(BM_PhysicsStep_40Bodies40Triggers)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace
