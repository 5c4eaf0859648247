/*
 * Drives the tram of the world's first tram line for 180 simulated seconds and judges the run from
 * figures gathered frame by frame. Setup registers the vehicle and traffic templates before the
 * gameplay scene is built, then finds the tram under its line's root object. The loop updates lap,
 * standstill, stop, signal, track and tilt records, and the expectations after it read those
 * records once.
 */
#include "content/rig/GameplayRig.h"
#include "content/scene/GameplayScene.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/world/WorldLoader.h"
#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "railway/ConflictCounters.h"
#include "railway/SemaforPart.h"
#include "store/Level.h"
#include "support/TestScene.h"
#include "train/Tram.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rh {
namespace {

constexpr int kSecond = 60;

// Measures in the XZ plane, so height plays no part. The point is projected on each segment and t
// clamped to its ends: for a (0,0), b (10,0) and q (12,3), t is 1.2, becomes 1, and the distance
// is about 3.6. Neighbouring points must differ, as t divides by the squared segment length.
float DistanceToLoop(const Vector3& p, const std::vector<Vector3>& loop) {
    float best = 1e30f;
    for (std::size_t i = 1; i < loop.size(); ++i) {
        const Vector2 a(loop[i - 1].x, loop[i - 1].z), b(loop[i].x, loop[i].z), q(p.x, p.z);
        const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (a + (b - a) * t)));
    }
    return best;
}

// On the real world the tram is placed and started with the scene, and for three simulated minutes it runs its
// loop: it laps, keeps to its rails and upright, halts at each stop, waits at a red head, never stands longer than
// a stop and a red phase together, and meets nothing that counts as a conflict.
TEST(TramScene, TheTramRunsItsLoopInTheRealWorld) {
    TestScene scene;
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Level::SetDeviceRange(3);
    ASSERT_TRUE(RegisterVehicleTemplates());
    RegisterTrafficTemplates();
    const auto world = SharedWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(world->cities.tram_lines.empty());
    const TramLine& line = world->cities.tram_lines.front();
    GameObject& anchor = scene.Create("anchor");
    BuildGameplayScene(*anchor.GetScene(), *world);
    // Cleared after the build, so the final count covers the drive alone.
    ConflictCounters::Reset();

    GameObject* root = GameObject::Find("TramLine_0");
    ASSERT_NE(root, nullptr);
    Tram* tram = root->GetComponentInChildren<Tram>();
    ASSERT_NE(tram, nullptr);
    ASSERT_EQ(tram->waypoints.size(), line.waypoints.size());
    const Transform& body = tram->transform();

    int laps = 0;
    int last_waypoint = tram->currentWaypoint;
    int frames_since_progress = 0, longest_standstill = 0;
    bool halted_at_stop = false, waited_at_red = false;
    float off_line = 0.0f, lowest_up = 1.0f;
    for (int frame = 0; frame < 180 * kSecond; ++frame) {
        scene.Step(1);
        const float speed = glm::length(tram->rigidbody->velocity());
        if (tram->currentWaypoint != last_waypoint) {
            // The waypoint index falls only when the tram wraps round to the start of its list, so
            // a drop marks a lap.
            if (tram->currentWaypoint < last_waypoint) {
                ++laps;
            }
            last_waypoint = tram->currentWaypoint;
            frames_since_progress = 0;
        } else {
            // Counts frames since the last waypoint change, not frames at zero speed, so slow
            // travel between waypoints adds to it too.
            longest_standstill = std::max(longest_standstill, ++frames_since_progress);
        }
        // The first 30 seconds are left out, so standing still at the start cannot pass for a
        // halt.
        halted_at_stop = halted_at_stop || (tram->stop_left > 0.0f && speed < 0.1f && frame > 30 * kSecond);
        waited_at_red = waited_at_red || (tram->semafor && !tram->semafor->isOn && speed < 0.1f);
        // Two seconds are allowed for settling before position and tilt are recorded.
        if (frame > 2 * kSecond) {
            off_line = std::max(off_line, DistanceToLoop(body.Position(), line.waypoints));
            lowest_up = std::min(lowest_up, glm::dot(body.Up(), Vector3(0.0f, 1.0f, 0.0f)));
        }
    }
    EXPECT_GE(laps, 2);
    EXPECT_TRUE(halted_at_stop);
    EXPECT_TRUE(waited_at_red);
    // The cast drops the fraction before scaling: a stop_time of 8.5 gives 22 seconds, or 1320
    // frames.
    EXPECT_LT(longest_standstill, static_cast<int>(tram->stop_time + 14.0f) * kSecond);
    EXPECT_LT(off_line, 1.0f);
    // An up component of 0.995 is a tilt of about 5.7 degrees.
    EXPECT_GT(lowest_up, 0.995f);
    EXPECT_NEAR(body.Position().y, line.waypoints.front().y, 0.5f);
    EXPECT_EQ(ConflictCounters::conflicts, 0);
    Preferences::Reset();
}

} // namespace
} // namespace rh
