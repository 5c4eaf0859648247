#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/core/ObjectPool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "support/TestScene.h"
#include "traffic/AI_Human.h"
#include "traffic/AI_TrafficHumans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rh {
namespace {

constexpr int kSecond = 60;
// The walkers' segments stand on a kerb this high above the ground box.
constexpr float kKerb = 0.16f;

struct Segment {
    const char* name;
    Vector3 a;
    Vector3 b;
};

Vector3 At(float x, float z) {
    return Vector3(x, kKerb, z);
}

float OffSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

/// A flat ground, the camera's object at the origin and a spawner over the given segments, on device range 3.
class WalkerScene : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Use(MakeMemoryStore());
        Level::SetDeviceRange(3);
        SessionFlags::paused = false;
        RegisterTrafficTemplates();
        GameObject& ground = scene_.Create("Ground");
        ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        ground.AddComponent<BoxCollider>().size = Vector3(1000.0f, 1.0f, 1000.0f);
        camera_ = &scene_.Create("Main");
        spawner_ = &scene_.Create("AI_TrafficHumans").AddComponent<AI_TrafficHumans>();
    }
    void TearDown() override {
        SessionFlags::paused = false;
        Preferences::Reset();
    }

    void Lay(const std::vector<Segment>& segments) {
        for (const Segment& s : segments) {
            spawner_->waypoints.push_back(s.a);
            spawner_->waypoints.push_back(s.b);
        }
    }
    void Go() { spawner_->Go(nullptr, camera_, 150.0f, 300.0f); }
    std::vector<AI_Human*> Live() const { return spawner_->LiveHumans(); }

    /// The segment whose line the walker stands on, or null.
    const Segment* SegmentOf(const AI_Human& walker, const std::vector<Segment>& segments) const {
        for (const Segment& s : segments) {
            if (walker.waypoints[0] == s.a && walker.waypoints[1] == s.b &&
                OffSegment(walker.transform().Position(), s.a, s.b) < 1e-3f) {
                return &s;
            }
        }
        return nullptr;
    }

    TestScene scene_{7};
    GameObject* camera_ = nullptr;
    AI_TrafficHumans* spawner_ = nullptr;
};

// Start-up fills the segments whose first end lies 15 to 50 from the camera; the passes every 2 seconds fill
// the band, and never a segment nearer, farther, or where the walker would be removed at its first check.
TEST_F(WalkerScene, WalkersSpawnOnlyInTheBandAndOnTheirSegments) {
    const std::vector<Segment> segments = {
        {"too near", At(10.0f, 0.0f), At(10.0f, 20.0f)},
        {"start-up", At(40.0f, 0.0f), At(40.0f, 20.0f)},
        {"between", At(0.0f, 100.0f), At(20.0f, 100.0f)},
        {"band", At(-200.0f, 0.0f), At(-200.0f, 20.0f)},
        {"band, second", At(0.0f, -220.0f), At(20.0f, -220.0f)},
        {"band's far edge", At(0.0f, 280.0f), At(20.0f, 280.0f)},
        {"beyond", At(0.0f, -320.0f), At(20.0f, -320.0f)},
    };
    Lay(segments);
    Go();
    EXPECT_EQ(spawner_->maxHumans, 15);
    std::vector<std::string> first;
    for (AI_Human* walker : Live()) {
        const Segment* on = SegmentOf(*walker, segments);
        ASSERT_NE(on, nullptr);
        first.push_back(on->name);
    }
    EXPECT_EQ(first, std::vector<std::string>{"start-up"});

    scene_.Step(3 * kSecond);
    std::vector<std::string> later;
    for (AI_Human* walker : Live()) {
        // Each stands on its own segment's line, at the kerb's height.
        const Vector3 p = walker->transform().Position();
        EXPECT_NEAR(p.y, kKerb, 1e-3f);
        bool on_own = false;
        for (const Segment& s : segments) {
            on_own = on_own || (walker->waypoints[0] == s.a && OffSegment(p, s.a, s.b) < 0.6f);
            if (walker->waypoints[0] == s.a) {
                later.push_back(s.name);
            }
        }
        EXPECT_TRUE(on_own);
    }
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (std::vector<std::string>{"band", "band, second", "start-up"}));
    EXPECT_EQ(spawner_->totalHumans, 3);
    EXPECT_EQ(spawner_->spawned, 3);
    EXPECT_EQ(spawner_->max_alive, 3);
}

// The spawn clearance and the count: a point within 5 of a walker gets none, and no pass goes past the target.
TEST_F(WalkerScene, NoWalkerIsPlacedNextToAnotherOrBeyondTheTarget) {
    Level::SetDeviceRange(2);
    // Ten copies of one short segment: the first takes a walker, the others find it there.
    for (int i = 0; i < 10; ++i) {
        Lay({{"short", At(30.0f, 0.0f), At(30.0f, 2.0f)}});
    }
    // Twelve segments in the band, far apart: the target of 10 is met and held.
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 0.5f;
        Lay({{"band", At(200.0f * std::cos(angle), 200.0f * std::sin(angle)),
              At(200.0f * std::cos(angle) + 10.0f, 200.0f * std::sin(angle))}});
    }
    Go();
    EXPECT_EQ(spawner_->totalHumans, 1);
    scene_.Step(9 * kSecond);
    EXPECT_EQ(spawner_->maxHumans, 10);
    EXPECT_EQ(spawner_->totalHumans, 10);
    EXPECT_EQ(static_cast<int>(Live().size()), 10);
}

// A walker heads for one end, turns back within half a metre of it and walks to the other, upright at the kerb's
// height and on its line; while paused it stands still and nothing new is placed.
TEST_F(WalkerScene, AWalkerPacesItsSegmentEndToEndAndHoldsWhilePaused) {
    const Segment segment{"start-up", At(30.0f, 0.0f), At(30.0f, 12.0f)};
    Lay({segment});
    Go();
    ASSERT_EQ(Live().size(), 1u);
    AI_Human& walker = *Live().front();
    EXPECT_TRUE(walker.go);
    bool reached[2] = {false, false};
    float widest = 0.0f;
    for (int frame = 0; frame < 20 * kSecond; ++frame) {
        scene_.Step(1);
        const Vector3 p = walker.transform().Position();
        ASSERT_NEAR(p.y, kKerb, 1e-3f);
        widest = std::max(widest, OffSegment(p, segment.a, segment.b));
        const Vector3 up = walker.transform().Rotation() * Vector3(0.0f, 1.0f, 0.0f);
        ASSERT_GT(up.y, 0.999f) << "the walker leans";
        for (int end = 0; end < 2; ++end) {
            reached[end] = reached[end] || glm::length(p - walker.waypoints[static_cast<std::size_t>(end)]) < 0.6f;
        }
    }
    EXPECT_TRUE(reached[0] && reached[1]);
    // Turning round takes a small loop, never a step off the sidewalk.
    EXPECT_LT(widest, 1.0f);
    EXPECT_TRUE(walker.animator->enabled());

    SessionFlags::paused = true;
    const Vector3 held = walker.transform().Position();
    spawner_->waypoints.push_back(At(40.0f, 40.0f));
    spawner_->waypoints.push_back(At(40.0f, 60.0f));
    camera_->transform().SetPosition(Vector3(0.0f, 0.0f, -150.0f));
    scene_.Step(5 * kSecond);
    EXPECT_EQ(walker.transform().Position(), held);
    EXPECT_EQ(spawner_->totalHumans, 1);
    SessionFlags::paused = false;
    scene_.Step(1);
    EXPECT_GT(glm::length(walker.transform().Position() - held), 0.01f);
}

// Left 250 behind, walkers go back to the pool at their next 3-second check, paused or not; the next passes
// replace them in the band.
TEST_F(WalkerScene, WalkersFarBehindGoBackToThePool) {
    // Short enough that the spawn clearance leaves room for one walker each.
    Lay({{"a", At(30.0f, 0.0f), At(30.0f, 4.0f)}, {"b", At(-30.0f, 0.0f), At(-30.0f, 4.0f)}});
    Go();
    ASSERT_EQ(spawner_->totalHumans, 2);
    const std::size_t idle = ObjectPool::Get("Traffic").IdleCount();
    SessionFlags::paused = true;
    camera_->transform().SetPosition(Vector3(0.0f, 0.0f, 600.0f));
    scene_.Step(static_cast<int>(3.5f * kSecond));
    EXPECT_EQ(spawner_->totalHumans, 0);
    EXPECT_EQ(spawner_->removed, 2);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(ObjectPool::Get("Traffic").IdleCount(), idle + 2);
    SessionFlags::paused = false;
    // Back where the segments are 200 away: the band refills them.
    camera_->transform().SetPosition(Vector3(0.0f, 0.0f, 200.0f));
    scene_.Step(3 * kSecond);
    EXPECT_EQ(spawner_->totalHumans, 2);
    EXPECT_EQ(spawner_->max_alive, 2);
}

// Two walkers side by side notice each other and turn right (clockwise from above) while they overlap.
TEST_F(WalkerScene, WalkersSideBySideTurnRightAwayFromEachOther) {
    Lay({{"a", At(30.0f, 0.0f), At(30.0f, 40.0f)}});
    Go();
    ASSERT_EQ(Live().size(), 1u);
    AI_Human& first = *Live().front();
    spawner_->Spawn(first.transform().Position() + Vector3(0.7f, 0.0f, 0.0f), At(30.7f, 0.0f), At(30.7f, 40.0f));
    ASSERT_EQ(Live().size(), 2u);
    scene_.Step(3);
    for (AI_Human* walker : Live()) {
        EXPECT_TRUE(walker->avoid_human);
    }
    // A right turn carries +Z towards +X: the heading's yaw grows.
    const float before = first.transform().EulerAngles().y;
    scene_.Step(2);
    ASSERT_TRUE(first.avoid_human);
    const float turned = std::fmod(first.transform().EulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_GT(turned, 0.5f);
    EXPECT_LT(turned, 90.0f);
}

// A hit walker stops, falls as a rag doll where it stood and lies there; given back when the camera is far, it
// comes out of the pool again standing and walking, its parts in place.
TEST_F(WalkerScene, AHitWalkerFallsAndComesBackStanding) {
    Lay({{"a", At(30.0f, 0.0f), At(30.0f, 20.0f)}});
    Go();
    ASSERT_EQ(Live().size(), 1u);
    AI_Human& walker = *Live().front();
    scene_.Step(kSecond);
    const Transform* pelvis = walker.human->transform().Find("pelvis");
    ASSERT_NE(pelvis, nullptr);
    const Vector3 pelvis_standing = pelvis->LocalPosition();
    const Vector3 where = walker.transform().Position();

    walker.Hit();
    EXPECT_TRUE(walker.hit);
    EXPECT_FALSE(walker.animator->enabled());
    EXPECT_FALSE(walker.main_collider->enabled());
    for (RigidBody* part : walker.human->GetComponentsInChildren<RigidBody>(true)) {
        EXPECT_FALSE(part->isKinematic);
    }
    scene_.Step(2 * kSecond);
    EXPECT_LT(pelvis->Position().y, 0.6f);
    EXPECT_LT(glm::length(walker.transform().Position() - where), 1e-3f) << "a fallen walker walked on";

    camera_->transform().SetPosition(Vector3(0.0f, 0.0f, 600.0f));
    scene_.Step(4 * kSecond);
    ASSERT_FALSE(walker.gameObject().activeSelf());
    EXPECT_EQ(spawner_->totalHumans, 0);

    camera_->transform().SetPosition(Vector3(0.0f));
    const std::string path = walker.gameObject().Name();
    GameObject* again = ObjectPool::Get("Traffic").Spawn(path, At(30.0f, 5.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_EQ(again, &walker.gameObject()) << "the pool should hand the same walker back";
    walker.Initiate(spawner_, At(30.0f, 0.0f), At(30.0f, 20.0f), &camera_->transform());
    scene_.Step(kSecond);
    EXPECT_FALSE(walker.hit);
    EXPECT_TRUE(walker.main_collider->enabled());
    for (RigidBody* part : walker.human->GetComponentsInChildren<RigidBody>(true)) {
        EXPECT_TRUE(part->isKinematic);
    }
    EXPECT_LT(glm::length(pelvis->LocalPosition() - pelvis_standing), 0.2f);
    EXPECT_GT(pelvis->Position().y, 0.7f);
    EXPECT_GT(glm::length(walker.transform().Position() - At(30.0f, 5.0f)), 1.0f) << "it should walk again";
}

} // namespace
} // namespace rh
