/*
 * Checks what ray casts, sphere overlaps and collider bounds report, and how layers, trigger
 * flags, enabled state and mesh shapes change the answer. A test builds a TestScene with the kit's
 * helpers, asks its question and compares the result with distances worked out from the geometry.
 * The raycast and overlap tests ask straight after building, without a step, so queries must see
 * new colliders at once; tests with later changes or falling bodies step the scene first. In the
 * table tests SCOPED_TRACE names the failing row, and a failed ASSERT ends the whole test, leaving
 * later rows unrun.
 */
#include "PhysicsTestKit.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rh::physics_test {
namespace {

using Names = std::vector<std::string>;

// Keeps the order of the query's result, so comparing the names checks the order as well as the
// set. Every pointer must be non-null.
Names NamesOf(const std::vector<Collider*>& colliders) {
    Names names;
    for (const Collider* collider : colliders) {
        names.push_back(collider->gameObject().Name());
    }
    return names;
}

/// Along +X from the origin: a trigger zone, a wall on layer 8, a wall on the default layer, and a wall on the
/// layer rays ignore by default.
void BuildRange(TestScene& scene) {
    // The boxes are 1 thick along X, so each near face lies half a unit before its centre: 1.5,
    // 3.5, 5.5 and 7.5. The expected distances and the overlap radius below depend on these
    // positions, and the expected overlap order depends on the order of these four calls.
    MakeBox(scene, "Zone", Vector3(2, 0, 0), Vector3(1, 4, 4), true);
    MakeBox(scene, "Wall8", Vector3(4, 0, 0), Vector3(1, 4, 4)).SetLayer(8);
    MakeBox(scene, "Wall0", Vector3(6, 0, 0), Vector3(1, 4, 4));
    MakeBox(scene, "Hidden", Vector3(8, 0, 0), Vector3(1, 4, 4)).SetLayer(Physics::kIgnoreRaycastLayer);
}

TEST(Raycast, LayerMaskTriggersAndDistanceChooseTheHit) {
    struct Row {
        const char* name;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        float max_distance;
        const char* expected; // null: nothing hit
        float distance;
    };
    // Each row changes what may stop the same ray. The "no layer present" row accepts triggers
    // too, so only its mask can explain the miss. In the "too short" row the one box within 3
    // units is the zone at 1.5, which is ignored, and the first solid face is at 3.5.
    const Row rows[] = {
        {"default layers skip the trigger", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, 100,
         "Wall8", 3.5f},
        {"triggers when asked", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, 100, "Zone", 1.5f},
        {"layer 8 masked out", ~(1u << 8), QueryTriggerInteraction::Ignore, 100, "Wall0", 5.5f},
        {"only the ignore-raycast layer", 1u << Physics::kIgnoreRaycastLayer, QueryTriggerInteraction::Ignore, 100,
         "Hidden", 7.5f},
        {"no layer present", 1u << 20, QueryTriggerInteraction::Collide, 100, nullptr, 0},
        {"too short", Physics::kAllLayers, QueryTriggerInteraction::Ignore, 3.0f, nullptr, 0},
    };
    TestScene scene;
    BuildRange(scene);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in world units. If
        // they were counted in direction lengths, Wall8 would be reported at 1.75 instead of 3.5.
        const bool found =
            Physics::Raycast(Vector3(0, 0, 0), Vector3(2, 0, 0), row.max_distance, row.mask, &hit, row.triggers);
        // Must stay an ASSERT before the block below: after an unexpected hit, row.expected would
        // be null when compared with the name.
        ASSERT_EQ(found, row.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->gameObject().Name(), row.expected);
            EXPECT_NEAR(hit.distance, row.distance, 1e-3f);
            EXPECT_NEAR(glm::length(hit.point - Vector3(row.distance, 0, 0)), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::length(hit.normal - Vector3(-1, 0, 0)), 0.0f, 1e-3f);
            // No object in the range has a body, so a hit on a plain collider must leave this
            // field null.
            EXPECT_EQ(hit.rigidbody, nullptr);
        }
    }
}

// Roads and platforms are boxes up to kilometres long, and a wheel's ray must find their top to the millimetre.
TEST(Raycast, MeetsBoxesExactlyWhateverTheirSize) {
    // The sizes run from 10 to 20000 with the same tolerance, so error that grows with the box
    // shows up. The origins stay within 5 units of the centre on X and Z, inside even the smallest
    // floor.
    for (const float size : {10.0f, 400.0f, 2000.0f, 20000.0f}) {
        SCOPED_TRACE(size);
        TestScene scene;
        MakeGround(scene, size);
        for (const Vector3& origin :
             {Vector3(0.8f, 0.85f, 1.4f), Vector3(-0.8f, 0.6f, -1.4f), Vector3(3.3f, 0.31f, -4.1f)}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, Vector3(0, -1, 0), 1.0f, Physics::kAllLayers, &hit));
            // The top is at y = 0 and the ray points straight down, so the distance equals the
            // origin's height; the highest, 0.85, is still within the 1.0 reach.
            EXPECT_NEAR(hit.distance, origin.y, 1e-4f);
            EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 1, 0)), 0.0f, 1e-5f);
        }
    }

    // A ramp turned 20 degrees about Z: the ray meets its sloping top, and a ray starting inside it meets nothing.
    TestScene scene;
    GameObject& ramp = MakeBox(scene, "Ramp", Vector3(0), Vector3(20, 1, 20));
    const float tilt = 20.0f * Mathf::kDeg2Rad;
    ramp.transform().SetRotation(glm::angleAxis(tilt, Vector3(0, 0, 1)));
    // The up vector turned by the tilt about Z: the ramp rises towards +X, so its top leans back
    // towards -X.
    const Vector3 slope_normal(-std::sin(tilt), std::cos(tilt), 0);
    for (const float x : {-6.0f, 0.0f, 4.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 5, 0), Vector3(0, -1, 0), 20.0f, Physics::kAllLayers, &hit));
        // Points on the top satisfy dot(slope_normal, p) = 0.5, half the thickness, which gives y
        // = (0.5 + sin(tilt) * x) / cos(tilt). The ray starts at y = 5, so the distance is 5 minus
        // that. At x = 0 the top is at about 0.532 and the distance 4.468; at x = 4 they are about
        // 1.988 and 3.012.
        EXPECT_NEAR(hit.distance, 5.0f - (0.5f + std::sin(tilt) * x) / std::cos(tilt), 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal - slope_normal), 0.0f, 1e-5f);
    }
    // At x = 0 the ramp spans y from about -0.53 to 0.53, so the ray starts inside and leaves
    // through the bottom well within reach; that back face must not count as a hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0.2f, 0), Vector3(0, -1, 0), 20.0f, Physics::kAllLayers));
}

// The body sits on a parent without a collider of its own, and the shapes are on two children. A
// hit must name the child that was struck, while both the hit and the collider lead to the
// parent's body.
TEST(Raycast, NamesTheChildColliderOfABody) {
    TestScene scene;
    GameObject& bus = scene.Create("Bus");
    RigidBody& body = AddBody(bus, 8000.0f, false, false);
    for (const float x : {-3.0f, 3.0f}) {
        GameObject& part = scene.Create(x < 0 ? "Rear" : "Front", &bus.transform());
        part.transform().SetLocalPosition(Vector3(x, 0, 0));
        part.AddComponent<BoxCollider>().size = Vector3(2, 2, 2);
    }
    for (const auto& [x, expected] : {std::pair{-3.0f, "Rear"}, std::pair{3.0f, "Front"}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 10, 0), Vector3(0, -1, 0), 20.0f, Physics::kAllLayers, &hit));
        EXPECT_EQ(hit.collider->gameObject().Name(), expected);
        EXPECT_EQ(hit.rigidbody, &body);
        EXPECT_EQ(hit.collider->attachedRigidbody(), &body);
        // The parts are 2 high and centred on y = 0, so their tops are at 1, which is 9 below the
        // ray's start at 10.
        EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    }
}

TEST(OverlapSphere, FindsCollidersByMaskInAStableOrder) {
    struct Row {
        const char* name;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        Names expected;
    };
    // The main query's sphere covers x from 1.8 to 8.2 on the axis. It cuts into Zone, which ends
    // at 2.5, and Hidden, which starts at 7.5, so all four boxes are touched and only the mask and
    // the trigger setting decide. FarAway starts at 49.5 and must not appear in any row.
    const Row rows[] = {
        {"everything solid", Physics::kAllLayers, QueryTriggerInteraction::Ignore, {"Wall8", "Wall0", "Hidden"}},
        {"triggers too", Physics::kAllLayers, QueryTriggerInteraction::Collide, {"Zone", "Wall8", "Wall0", "Hidden"}},
        {"layer 8 only", 1u << 8, QueryTriggerInteraction::Collide, {"Wall8"}},
        {"default raycast layers", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, {"Wall8", "Wall0"}},
    };
    TestScene scene;
    BuildRange(scene);
    MakeBox(scene, "FarAway", Vector3(50, 0, 0), Vector3(1));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // In the order the colliders were created, whichever object slots earlier tests left free for them.
        EXPECT_EQ(NamesOf(Physics::OverlapSphere(Vector3(5, 0, 0), 3.2f, row.mask, row.triggers)), row.expected);
    }
    // The sphere spans 4.6 to 5.4, while Wall8 ends at 4.5 and Wall0 begins at 5.5.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(5, 0, 0), 0.4f).empty()) << "a sphere between two walls touches neither";
}

// Follows the layer matrix through three states: ignored before anything falls, switched back on,
// then ignored again under a body that is already at rest.
TEST(LayerCollision, IgnoredLayersPassThroughAndRaiseNoTriggerEvents) {
    TestScene scene;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    // Set as (8, 9) and read back below as (9, 8), so a matrix that stored only one direction
    // would fail.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8)) << "the matrix is symmetric";

    GameObject& ground = MakeGround(scene);
    ground.SetLayer(9);
    GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 3, 0), Vector3(4, 1, 4), true);
    zone.SetLayer(9);
    auto& zone_log = zone.AddComponent<EventRecorder>();
    // Ghost falls from y = 6 through the zone, which spans 2.5 to 3.5, and then through the
    // ground, so one body covers both the trigger and the solid case. Ball, at x = 3, is outside
    // the zone, whose edge is at x = 2, and tests the ground alone.
    GameObject& ghost = MakeBall(scene, "Ghost", Vector3(0, 6, 0), 0.5f);
    ghost.SetLayer(8);
    AddBody(ghost);
    GameObject& ball = MakeBall(scene, "Ball", Vector3(3, 1, 0), 0.5f);
    ball.SetLayer(8);
    AddBody(ball);

    scene.Step(Seconds(1.5f));
    EXPECT_LT(ghost.transform().Position().y, -1.0f) << "fell through the ground";
    EXPECT_TRUE(zone_log.log.empty());
    EXPECT_LT(ball.transform().Position().y, 0.0f);

    // Changed at run time: a body resting on the ground stays on it from then on.
    Physics::IgnoreLayerCollision(8, 9, false);
    // A new body is needed because the other two have already fallen through. It starts with its
    // underside at 0.5, drops onto the floor and rests with its centre one radius above y = 0.
    GameObject& crate = MakeBall(scene, "Crate", Vector3(-3, 1, 0), 0.5f);
    crate.SetLayer(8);
    AddBody(crate);
    scene.Step(Seconds(1));
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
    // And ignoring again drops it.
    Physics::IgnoreLayerCollision(8, 9, true);
    // The pair is already in contact here, so the change must reach existing contacts and not just
    // new ones. The body has to lose its support and start falling again.
    scene.Step(Seconds(1));
    EXPECT_LT(crate.transform().Position().y, -1.0f);
}

TEST(Colliders, ChangesTakeEffectAtTheNextStep) {
    struct Row {
        const char* name;
        std::function<void(GameObject&)> change;
        bool hit_after;
        float distance_after;
    };
    // The wall is centred at x = 5 and 1 thick, so it is first hit at 4.5. Moved to 8 it is hit at
    // 7.5; grown to 3 thick its near face is at 5 - 1.5 = 3.5. The other rows must make the ray
    // miss.
    const Row rows[] = {
        {"disabled", [](GameObject& wall) { wall.GetComponent<Collider>()->SetEnabled(false); }, false, 0},
        {"object deactivated", [](GameObject& wall) { wall.SetActive(false); }, false, 0},
        {"made a trigger", [](GameObject& wall) { wall.GetComponent<Collider>()->isTrigger = true; }, false, 0},
        {"moved", [](GameObject& wall) { wall.transform().SetPosition(Vector3(8, 0, 0)); }, true, 7.5f},
        {"grown", [](GameObject& wall) { static_cast<BoxCollider*>(wall.GetComponent<Collider>())->size.x = 3; }, true,
         3.5f},
        {"moved to a masked layer", [](GameObject& wall) { wall.SetLayer(8); }, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        GameObject& wall = MakeBox(scene, "Wall", Vector3(5, 0, 0), Vector3(1, 4, 4));
        RaycastHit hit;
        const auto cast = [&hit] {
            // The mask leaves out layer 8, which the last row moves the wall to. No trigger
            // setting is passed, so the "made a trigger" row also relies on the default being to
            // ignore triggers.
            return Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), 100.0f, ~(1u << 8), &hit);
        };
        ASSERT_TRUE(cast());
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        row.change(wall);
        // Two frames of 1/60 s last 0.033 s, longer than one 0.02 s fixed step, so at least one
        // step has picked up the change before the second cast.
        scene.Step(2);
        ASSERT_EQ(cast(), row.hit_after);
        if (row.hit_after) {
            EXPECT_NEAR(hit.distance, row.distance_after, 1e-3f);
        }
    }
}

TEST(Colliders, BoundsFollowShapeAndTransform) {
    struct Row {
        const char* name;
        std::function<Collider&(GameObject&)> add;
        Vector3 euler;
        Vector3 scale;
        Vector3 size;
    };
    // Sizes are world-aligned. The quarter turn about Y swaps the box's X and Z. The sphere takes
    // its largest scale, 3, on all axes instead of becoming an ellipsoid. A capsule's height
    // includes its round ends, so height 3 gives 3 and not 4. The flat triangle has no thickness
    // in Y.
    const Row rows[] = {
        {"box turned a quarter",
         [](GameObject& o) -> Collider& {
             auto& box = o.AddComponent<BoxCollider>();
             box.size = Vector3(4, 1, 2);
             return box;
         },
         Vector3(0, 90, 0), Vector3(1), Vector3(2, 1, 4)},
        {"scaled sphere", [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); }, Vector3(0),
         Vector3(1, 3, 2), Vector3(3, 3, 3)},
        {"upright capsule",
         [](GameObject& o) -> Collider& {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             capsule.radius = 0.5f;
             capsule.height = 3.0f;
             return capsule;
         },
         Vector3(0), Vector3(1), Vector3(1, 3, 1)},
        {"capsule lying along X",
         [](GameObject& o) -> Collider& {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             capsule.height = 4.0f;
             capsule.direction = 0;
             return capsule;
         },
         Vector3(0), Vector3(1), Vector3(4, 1, 1)},
        {"mesh",
         [](GameObject& o) -> Collider& {
             auto& mesh = o.AddComponent<MeshCollider>();
             mesh.sharedMesh = CollisionMesh::Create({{0, 0, 0}, {2, 0, 0}, {0, 0, 6}}, {0, 1, 2});
             return mesh;
         },
         Vector3(0), Vector3(1), Vector3(2, 0, 6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        GameObject& object = scene.Create("Shape");
        object.transform().SetPosition(Vector3(10, 0, 0));
        object.transform().SetEulerAngles(row.euler);
        object.transform().SetLocalScale(row.scale);
        Collider& collider = row.add(object);
        const Bounds bounds = collider.bounds();
        EXPECT_NEAR(glm::length(bounds.size - row.size), 0.0f, 1e-4f);
        // For the flat mesh this also requires the borders to count as inside, since its lowest
        // and highest y are the same.
        EXPECT_TRUE(bounds.Contains(bounds.center));
        EXPECT_FALSE(bounds.Contains(bounds.max() + Vector3(0.01f)));
        collider.SetEnabled(false);
        // A disabled collider reports a zero size instead of its last shape.
        EXPECT_EQ(collider.bounds().size, Vector3(0.0f));
    }
}

TEST(MeshCollider, StaticMeshHoldsABodyAndKinematicMeshCarriesATrigger) {
    TestScene scene;
    // Two triangles: a 20 x 20 floor at y = 0.
    auto floor = CollisionMesh::Create({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject& ground = scene.Create("Floor");
    ground.AddComponent<MeshCollider>().sharedMesh = floor;
    GameObject& crate = MakeBox(scene, "Crate", Vector3(0, 2, 0), Vector3(1, 1, 1));
    AddBody(crate, 10.0f);

    GameObject& zone = MakeBox(scene, "Zone", Vector3(0, 5, 20), Vector3(3, 3, 3), true);
    auto& zone_log = zone.AddComponent<EventRecorder>();
    GameObject& platform = scene.Create("Platform");
    platform.transform().SetPosition(Vector3(0, 5, 10));
    // The mesh reaches 10 either side of the platform, so it spans z from 0 to 20 and already
    // overlaps the zone, which starts at z = 18.5.
    platform.AddComponent<MeshCollider>().sharedMesh = floor;
    AddBody(platform, 1000.0f, true);
    auto& script = platform.AddComponent<FixedStepScript>();
    script.step = [](FixedStepScript& self) { self.transform().Translate(Vector3(0, 0, 0.2f), false); };

    scene.Step(Seconds(1.5f));
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
    // At 0.2 per fixed step the platform moves about 15 units in 1.5 s and its mesh still covers
    // the zone at the end. One enter therefore means the overlap was held throughout, with no
    // second entry as the mesh slid along.
    EXPECT_EQ(zone_log.Count("enter Platform"), 1);
}

} // namespace
} // namespace rh::physics_test
