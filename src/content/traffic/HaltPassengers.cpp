/*
 * Lines up waiting people on a halt's platform and wires them to its Station. Each person is
 * entered twice: in the Station's `pasageri`, and in WaitingPassengers with the local pose they
 * had when built. The checks come before anything is added, so a false result leaves the halt as
 * it was.
 */
#include "content/traffic/HaltPassengers.h"

#include "content/traffic/StopPeople.h"
#include "content/traffic/TrafficTable.h"
#include "content/traffic/WaitingPassengers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "railway/Pasager.h"
#include "railway/Station.h"

#include <cstdint>
#include <string>

namespace rh {

using namespace stop_people;

namespace {

// Spacing of the waiting people along the platform.
constexpr float kSpacing = 2.2f;

// The same halt gets the same people in every run; neighbouring halts get different ones.
std::uint32_t NameHash(const std::string& name) {
    // FNV-1a in unsigned arithmetic, which wraps by definition; the cast keeps bytes above 127
    // from being sign-extended where char is signed.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

} // namespace

bool AddHaltPassengers(GameObject& halt, int count, float platform_height) {
    auto* stop = halt.GetComponent<Station>();
    if (stop == nullptr) {
        Log::Error("Halt {} has no Station to board at", halt.Name());
        return false;
    }
    // Loaded once per process, so a failed load stays failed and later calls log the same error
    // again.
    static const TrafficTableResult loaded = LoadTrafficTable();
    if (!loaded.ok()) {
        Log::Error("{}", loaded.error);
        return false;
    }
    const std::vector<WalkerFigure>& looks = loaded.table.walkers;
    const std::uint32_t first_look = NameHash(halt.Name());
    // The people wake together once they are wired, as a template's objects do.
    ActivationBatch batch;
    auto& waiting = halt.AddComponent<WaitingPassengers>();
    for (int i = 0; i < count; ++i) {
        // Centres the row on the halt: three people stand at -2.2, 0 and 2.2, four at -3.3, -1.1,
        // 1.1 and 3.3.
        const float z = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * kSpacing;
        const float wait_x = kPlatformX + 0.35f * static_cast<float>(i % 2);
        const float y = platform_height;
        const WalkerFigure& look = looks[(first_look + static_cast<std::uint32_t>(i)) % looks.size()];
        GameObject& person =
            BuildPassenger(halt, "pasager" + std::to_string(i), look,
                           {{wait_x, y, z}, {(wait_x + kDoorX) * 0.5f, y, z * 0.9f}, {kDoorX, y, z * 0.85f}}, true);
        stop->pasageri.emplace_back(person.GetComponent<Pasager>());
        waiting.places.push_back({&person, person.transform().LocalPosition(), person.transform().LocalRotation()});
    }
    return true;
}

} // namespace rh
