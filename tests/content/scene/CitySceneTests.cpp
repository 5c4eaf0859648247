/*
 * Builds the test world's cities and scenery as a scene without a window and compares the result
 * with the description it was built from. The fixture loads the scene anew for each test and keeps
 * the root objects, from which the tests gather renderers, instanced trees and props, trigger
 * volumes and road components. Some tests look at the scene as built, others step it further so
 * that signals start their cycle or clips play to their end. Objects are paired with their
 * descriptions by index, so the builders must keep the description's order.
 */
#include "content/scene/CitySceneBuilder.h"
#include "content/scene/ContentLayers.h"
#include "content/scene/SceneryBuilder.h"
#include "content/world/CityGenerator_Parts.h"
#include "content/world/CityTestRail.h"
#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavGeometryCollector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "railway/Barrier.h"
#include "railway/CaleFerata.h"
#include "railway/CedeazaTrecerea.h"
#include "railway/CrossingVolume.h"
#include "railway/Semafor.h"
#include "railway/TrecerePietoni.h"
#include "support/TestScene.h"
#include "traffic/CheckLane.h"
#include "traffic/Lane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace rh {
namespace {

const WorldDescription& World() {
    return city_test::ArcWorld();
}

/// "Gameplay"'s cities and near scenery and "MapB"'s extra scenery, built headless in one test scene.
class CityScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder writes its results into this fixture through the captured pointer, so it is
        // registered again for every test. The roots are checked only after the load and one step,
        // and a failed check here keeps the test body from running.
        SceneManager::Register("CityTest", [this](Scene& scene, const std::shared_ptr<const void>&) {
            made_ = BuildCityScenery(scene, World().cities, World().scenery);
            far_ = BuildMapBScenery(scene, World().cities, World().scenery);
        });
        SceneManager::LoadScene("CityTest");
        test_.Step(1);
        near_ = GameObject::Find("Scenery");
        ASSERT_NE(made_.root, nullptr);
        ASSERT_NE(near_, nullptr);
        ASSERT_NE(far_, nullptr);
    }
    /// Every kind of tree and prop, each holding all its places.
    std::vector<MeshInstances*> Growth() const {
        std::vector<MeshInstances*> all;
        for (GameObject* root : {made_.root, near_, far_}) {
            for (MeshInstances* kind : root->GetComponentsInChildren<MeshInstances>(true)) {
                all.push_back(kind);
            }
        }
        return all;
    }
    // Gathers from the same three roots as Growth. Trees and props are drawn as instances and do
    // not appear here, so a check over everything drawn has to go through both lists.
    std::vector<MeshRenderer*> Renderers() const {
        std::vector<MeshRenderer*> all;
        for (GameObject* root : {made_.root, near_, far_}) {
            for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
                all.push_back(renderer);
            }
        }
        return all;
    }

    TestScene test_;
    CitySceneObjects made_;
    GameObject* near_ = nullptr;
    GameObject* far_ = nullptr;
};

TEST_F(CityScene, EveryKindOfObjectLandsOnItsOwnLayer) {
    // Mesh names are matched by their beginning, so numbered or per-square variants share a row.
    // No entry is the beginning of another, so a mesh matches at most one row. Keep that true when
    // adding entries, or one mesh would be held to two layers.
    const std::vector<std::pair<std::string, int>> layers = {{"city_buildings", ContentLayers::kCityBuildings},
                                                             {"mapb_buildings", ContentLayers::kExtraBuildings},
                                                             {"city_asphalt", ContentLayers::kRoads},
                                                             {"city_markings", ContentLayers::kRoads},
                                                             {"city_sidewalks", ContentLayers::kRoads},
                                                             {"city_street", ContentLayers::kStreetObjects},
                                                             {"city_lamp_", ContentLayers::kStreetObjects},
                                                             {"city_boom", ContentLayers::kStreetObjects},
                                                             {"city_gate", ContentLayers::kStreetObjects},
                                                             {"city_halo", ContentLayers::kStreetObjects},
                                                             {"tree_", ContentLayers::kVegetation},
                                                             {"prop_rock", ContentLayers::kStreetObjects},
                                                             {"prop_haystack", ContentLayers::kStreetObjects},
                                                             {"prop_farmhouse", ContentLayers::kExtraBuildings},
                                                             {"prop_barn", ContentLayers::kExtraBuildings},
                                                             {"terrain_", ContentLayers::kTerrain},
                                                             {"river", ContentLayers::kTerrain},
                                                             {"crossing_track", ContentLayers::kTerrain},
                                                             {"crossing_rails", ContentLayers::kTerrain},
                                                             {"crossing_loco", 0},
                                                             {"crossing_wagon", 0}};
    // Every drawn mesh by the object that draws it: the renderers, and the sets of tree and prop places.
    std::vector<std::pair<std::string, const GameObject*>> drawn;
    for (MeshRenderer* renderer : Renderers()) {
        drawn.emplace_back(renderer->mesh, &renderer->gameObject());
    }
    for (MeshInstances* kind : Growth()) {
        // A kind without places would be an object that draws nothing, so the builder must leave
        // such kinds out.
        EXPECT_GT(kind->PlaceCount(), 0u) << kind->mesh;
        drawn.emplace_back(kind->mesh, &kind->gameObject());
    }
    std::map<std::string, int> found;
    for (const auto& [mesh, object] : drawn) {
        bool known = false;
        for (const auto& [prefix, layer] : layers) {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // starts-with test: "tree_" is found in a name such as "tree_a" but not in
            // "old_tree_a".
            if (mesh.rfind(prefix, 0) == 0) {
                EXPECT_EQ(object->Layer(), layer) << mesh;
                ++found[prefix];
                known = true;
            }
        }
        // A mesh with a new name fails here until it gets a row in the table, so no new kind of
        // object can slip by without a layer.
        EXPECT_TRUE(known) << "unexpected mesh " << mesh;
        EXPECT_NE(MeshLibrary::Get().FindMesh(mesh), nullptr) << mesh;
    }
    // The opposite check: a row that no mesh used would mean that the builder stopped making that
    // kind, or that its name changed. A prefix never seen reads as 0 from the map.
    for (const auto& [prefix, layer] : layers) {
        EXPECT_GT(found[prefix], 0) << prefix << " was never built";
    }
}

TEST_F(CityScene, GameplayHoldsTheNearSceneryAndMapBTheExtra) {
    int near_trees = 0, extra_trees = 0;
    for (const Tree& tree : World().scenery.trees) {
        (tree.extra ? extra_trees : near_trees) += 1;
    }
    auto trees_under = [](GameObject* root) {
        int count = 0;
        for (MeshInstances* kind : root->GetComponentsInChildren<MeshInstances>(true)) {
            // Adds up places rather than objects, since one MeshInstances holds all places of its
            // kind. Three kinds with 10 places each count as 30 trees, which is what the
            // description lists one by one.
            count += kind->mesh.rfind("tree_", 0) == 0 ? static_cast<int>(kind->PlaceCount()) : 0;
        }
        return count;
    };
    EXPECT_EQ(trees_under(near_), near_trees);
    EXPECT_EQ(trees_under(far_), extra_trees);
    EXPECT_GT(extra_trees, near_trees) << "the far scenery is the dense one";
    // Static geometry is merged per 64 m square: far fewer objects than buildings.
    int building_objects = 0;
    for (MeshRenderer* renderer : made_.root->GetComponentsInChildren<MeshRenderer>(true)) {
        building_objects += renderer->mesh.rfind("city_buildings", 0) == 0 ? 1 : 0;
        // Pieces that are not marked static are accepted only for the kinds named here: lamps,
        // halos, booms, gates and the crossing meshes. Anything else under the city root has to be
        // static.
        EXPECT_TRUE(renderer->isStatic || renderer->mesh.rfind("city_lamp_", 0) == 0 ||
                    renderer->mesh.rfind("city_halo", 0) == 0 || renderer->mesh.rfind("city_boom", 0) == 0 ||
                    renderer->mesh.rfind("city_gate", 0) == 0 || renderer->mesh.rfind("crossing_", 0) == 0)
            << renderer->mesh << " should be static";
    }
    // Merging has to save at least a factor of three: with 300 buildings, 99 objects pass and 100
    // fail.
    EXPECT_LT(building_objects * 3, static_cast<int>(World().cities.buildings.size()));
}

// Every vertex of the cities, trees and props keeps out of the space a train sweeps.
TEST_F(CityScene, NothingBuiltStandsInTheTrackClearance) {
    // The clearance is measured against the rail description itself, not against built track
    // meshes, so the check does not depend on how the track is drawn.
    TrackFootprint track;
    for (const RailTrack& rail : World().rail.tracks) {
        track.tracks.push_back({rail.points});
    }
    const city_gen::TrackIndex index(track);
    // Every placed mesh: the renderers', and each place of the trees and props.
    std::vector<std::pair<std::string, Matrix4>> placed;
    for (MeshRenderer* renderer : Renderers()) {
        placed.emplace_back(renderer->mesh, renderer->transform().LocalToWorldMatrix());
    }
    for (MeshInstances* kind : Growth()) {
        // Each place has its own matrix, so a tree kind is tested once for every spot where it
        // stands.
        for (const Matrix4& model : kind->Places()) {
            placed.emplace_back(kind->mesh, model);
        }
    }
    int checked = 0;
    for (const auto& [name, model] : placed) {
        if (name.rfind("terrain_", 0) == 0 || name.rfind("river", 0) == 0) {
            continue; // the ground lies under the bed, checked with the scenery
        }
        const auto mesh = MeshLibrary::Get().FindMesh(name);
        const bool road_surface = name.rfind("city_asphalt", 0) == 0 || name.rfind("city_markings", 0) == 0 ||
                                  name.rfind("city_sidewalks", 0) == 0;
        for (const Vector3& local : mesh->positions) {
            // The fourth component of 1 makes the matrix apply its translation too, giving the
            // vertex's place in the world.
            const Vector3 p = Vector3(model * glm::vec4(local, 1.0f));
            // Where a road crosses the line on purpose, its surface lies over the rails.
            const bool on_line_crossing = std::any_of(
                World().cities.line_crossings.begin(), World().cities.line_crossings.end(),
                [&](const LineCrossing& c) { return std::hypot(p.x - c.center.x, p.z - c.center.z) < 12.0f; });
            // Only road surfaces are excused near a crossing. Booms, lamps and buildings within
            // the same 12 m are still held to the clearance.
            if (road_surface && on_line_crossing) {
                continue;
            }
            float rail_top = 0.0f;
            const float d = index.Distance(p, kTrackClearanceHalfWidth, &rail_top);
            // The rail height is used only when the vertex is nearer than the half width. The
            // space has no lower end: with the rail top at 2 m, any vertex below 8 m fails, even
            // one under the rails.
            if (d < kTrackClearanceHalfWidth && p.y < rail_top + 6.0f) {
                ADD_FAILURE() << name << " vertex at " << p.x << ", " << p.y << ", " << p.z << " is " << d
                              << " m from a track";
                // Stops at the first offending vertex, since one misplaced mesh could otherwise
                // report thousands.
                return;
            }
            ++checked;
        }
    }
    // Vertices skipped above are not counted, so this shows that a real amount of geometry was
    // tested and the loop did not pass empty.
    EXPECT_GT(checked, 10000);
}

TEST_F(CityScene, RoadPlacesCarryTheirTaggedTriggerVolumes) {
    // Looks among direct children only and takes the first with the name. The result is null both
    // when there is no such child and when the child has no box collider, so a non-null result
    // proves both.
    auto volume = [](GameObject* parent, const char* name) -> BoxCollider* {
        for (Transform* child : parent->transform().Children()) {
            if (child->gameObject().Name() == name) {
                return child->gameObject().GetComponent<BoxCollider>();
            }
        }
        return nullptr;
    };
    // Equal counts must be settled first, because the loop uses the same index for the built
    // object and its description.
    ASSERT_EQ(made_.traffic_lights.size(), World().cities.traffic_lights.size());
    for (std::size_t i = 0; i < made_.traffic_lights.size(); ++i) {
        const auto parts = made_.traffic_lights[i]->transform().Children();
        ASSERT_EQ(parts.size(), World().cities.traffic_lights[i].heads.size());
        for (Transform* part : parts) {
            auto* box = part->gameObject().GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            // All heads are still off here, as the scene has had only the fixture's single step.
            // The wiring test steps twice more and then finds the first head on, so an extra step
            // in the fixture could break this check.
            EXPECT_EQ(part->gameObject().Tag(), "semaforOff");
            // Exactly one of a head's three lamps may be active, so a head never shows two colours
            // or none.
            int lit = 0;
            for (Transform* lamp : part->Children()) {
                lit += lamp->gameObject().activeSelf() ? 1 : 0;
            }
            EXPECT_EQ(part->Children().size(), 3u);
            EXPECT_EQ(lit, 1);
        }
    }
    for (GameObject* give_way : made_.give_ways) {
        ASSERT_NE(volume(give_way, "cedeaza_traffic"), nullptr);
        EXPECT_EQ(volume(give_way, "cedeaza_traffic")->gameObject().Tag(), "cedeaza_traffic");
        EXPECT_EQ(volume(give_way, "control_cedeaza")->gameObject().Tag(), "control_cedeaza");
        EXPECT_NE(volume(give_way, "control_trigger"), nullptr);
    }
    for (GameObject* zebra : made_.pedestrian_crossings) {
        for (const char* name : {"trigger_masini", "trigger_om", "traffic_stop_0", "traffic_stop_1"}) {
            EXPECT_NE(volume(zebra, name), nullptr) << name;
        }
    }
    for (GameObject* barrier : made_.barriers) {
        ASSERT_NE(volume(barrier, "barrier"), nullptr);
        EXPECT_EQ(volume(barrier, "barrier")->gameObject().Tag(), "barrier");
    }
    // The test world has a single level crossing, and the checks below look at that one only.
    ASSERT_EQ(made_.level_crossings.size(), 1u);
    GameObject* crossing = made_.level_crossings.front();
    for (const char* name : {"dont_cross0", "dont_cross1", "trigger"}) {
        ASSERT_NE(volume(crossing, name), nullptr) << name;
        EXPECT_EQ(volume(crossing, name)->gameObject().Tag(), "Untagged") << name;
    }
    GameObject* train = nullptr;
    for (Transform* child : crossing->transform().Children()) {
        if (child->gameObject().Name() == "train") {
            train = &child->gameObject();
        }
    }
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->Tag(), "train");
    ASSERT_NE(train->GetComponent<RigidBody>(), nullptr);
    // A kinematic body is moved by its script or animation and is not pushed by forces or
    // collisions.
    EXPECT_TRUE(train->GetComponent<RigidBody>()->isKinematic);
    // Each lane's check volume names its lane.
    ASSERT_FALSE(World().cities.lanes.empty());
    // Lanes are found by a name that ends in their index in the description, so the builder has to
    // number them in that order.
    for (std::size_t i = 0; i < World().cities.lanes.size(); ++i) {
        GameObject* lane = GameObject::Find("Lane_" + std::to_string(i));
        ASSERT_NE(lane, nullptr) << i;
        ASSERT_NE(lane->GetComponent<Lane>(), nullptr) << i;
        EXPECT_FALSE(lane->GetComponent<Lane>()->occupied);
        BoxCollider* check = volume(lane, "CheckLane");
        ASSERT_NE(check, nullptr) << i;
        EXPECT_EQ(check->gameObject().Tag(), "start_lane_check");
        ASSERT_NE(check->gameObject().GetComponent<CheckLane>(), nullptr) << i;
        // The volume must point back to the lane it sits under. A reference to a neighbouring lane
        // would still be non-null, so the pointers themselves are compared.
        EXPECT_EQ(check->gameObject().GetComponent<CheckLane>()->lane.Get(), lane->GetComponent<Lane>());
    }
    std::map<std::string, int> markers;
    for (const MarkerVolume& marker : World().cities.markers) {
        ++markers[marker.tag];
    }
    // The counts must match exactly, so a missing marker fails, and so does any other object in
    // the scene that carries a marker's tag.
    for (const auto& [tag, count] : markers) {
        EXPECT_EQ(static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()), count) << tag;
    }
}

// Every road place is a live component wired to its own volumes, lamps and moving parts; the signals start their
// cycle with the first head on yellow.
TEST_F(CityScene, RoadPlacesAreWiredToTheirVolumesLampsAndParts) {
    // These steps let the components run before their state is read: the signals switch their
    // first head on only after the scene as built, where every head is still off.
    test_.Step(2);
    for (std::size_t i = 0; i < made_.traffic_lights.size(); ++i) {
        const auto* semafor = made_.traffic_lights[i]->GetComponent<Semafor>();
        ASSERT_NE(semafor, nullptr);
        EXPECT_EQ(semafor->greenTime, World().cities.traffic_lights[i].green_time);
        ASSERT_EQ(semafor->semafoare.size(), World().cities.traffic_lights[i].heads.size());
        for (std::size_t h = 0; h < semafor->semafoare.size(); ++h) {
            const SemaforPart& head = *semafor->semafoare[h];
            // The three lamps are sorted into lists by colour, and the sum shows that none was
            // lost or listed twice over. The yellow list must not be empty, as its first entry is
            // read below.
            EXPECT_EQ(head.greens.size() + head.yellows.size() + head.reds.size(), 3u);
            EXPECT_EQ(head.gameObject().Tag(), h == 0 ? "semaforOn" : "semaforOff");
            EXPECT_EQ(head.yellows[0]->activeSelf(), h == 0);
        }
    }
    for (GameObject* give_way : made_.give_ways) {
        const auto* component = give_way->GetComponent<CedeazaTrecerea>();
        ASSERT_NE(component, nullptr);
        ASSERT_TRUE(component->control_trigger);
        EXPECT_EQ(component->control_trigger->gameObject().Name(), "control_trigger");
    }
    for (GameObject* zebra : made_.pedestrian_crossings) {
        const auto* component = zebra->GetComponent<TrecerePietoni>();
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(component->trigger_masini && component->trigger_om && component->traffic_stop_0 &&
                    component->traffic_stop_1);
    }
    for (GameObject* barrier : made_.barriers) {
        const auto* component = barrier->GetComponent<Barrier>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->anim.Get(), barrier->GetComponent<Animation>());
        // Sound and gate go together: a gate must have a sound, and a boom must have none.
        EXPECT_EQ(component->is_gate, component->sound != nullptr);
    }
    ASSERT_EQ(made_.line_crossings.size(), World().cities.line_crossings.size());
    // Both kinds of crossing share one component, so they are checked in one loop. The list is a
    // copy, which leaves the fixture's own list unchanged for the lookup further down.
    std::vector<GameObject*> crossings = made_.level_crossings;
    crossings.insert(crossings.end(), made_.line_crossings.begin(), made_.line_crossings.end());
    for (GameObject* object : crossings) {
        const auto* crossing = object->GetComponent<CaleFerata>();
        ASSERT_NE(crossing, nullptr) << object->Name();
        EXPECT_TRUE(crossing->dont_cross0 && crossing->dont_cross1 && crossing->bell);
        EXPECT_TRUE(crossing->halo_0 && crossing->halo_1);
        // Only the first halo is checked for being dark at rest, with no train approaching.
        EXPECT_FALSE(crossing->halo_0->activeSelf());
        ASSERT_EQ(crossing->booms.size(), 2u);
        EXPECT_FALSE(crossing->booms[0]->is_gate);
        Transform* trigger = object->transform().Find("trigger");
        ASSERT_NE(trigger, nullptr);
        ASSERT_NE(trigger->gameObject().GetComponent<CrossingVolume>(), nullptr);
        EXPECT_EQ(trigger->gameObject().GetComponent<CrossingVolume>()->crossing.Get(), crossing);
        // Whether a crossing runs its own train is decided by which list it came from. Those over
        // the main line must have neither a train nor a target position, and the level crossings
        // must have both.
        const bool own_train = std::find(made_.level_crossings.begin(), made_.level_crossings.end(), object) !=
                               made_.level_crossings.end();
        EXPECT_EQ(static_cast<bool>(crossing->train), own_train) << object->Name();
        EXPECT_EQ(static_cast<bool>(crossing->target_train_pos), own_train) << object->Name();
        // A crossing with its own train starts the passage from the road and from the city's station.
        for (const char* name : {"start_passage", "start_passage_station"}) {
            Transform* start = object->transform().Find(name);
            // One comparison covers both cases: the child has to exist on a crossing with its own
            // train and has to be absent on the others.
            ASSERT_EQ(start != nullptr, own_train) << object->Name() << " " << name;
            if (start != nullptr) {
                const auto* volume = start->gameObject().GetComponent<CrossingVolume>();
                ASSERT_NE(volume, nullptr);
                EXPECT_TRUE(volume->starts_passage);
                EXPECT_EQ(volume->crossing.Get(), crossing);
            }
        }
    }
}

// The overhead map's route can run along the roads: their surfaces reach the navigation geometry, where they lie.
TEST_F(CityScene, RoadSurfacesReachTheNavigationGeometry) {
    GameObject& surface = GameObject::Create("NavSurface");
    // The colliders go onto an object made for this test, and only that object is collected, so
    // the geometry cannot come from terrain or buildings.
    AddRoadNavColliders(surface, World().cities);
    const NavGeometry geometry = CollectWalkableGeometry({&surface});
    ASSERT_FALSE(geometry.Empty());
    // Every ribbon's first point lies on a collected triangle's corner (within the ribbon's half width).
    for (const RoadRibbon& ribbon : World().cities.ribbons) {
        const Vector3 start = ribbon.path.front();
        // Surface corners lie at the road's edges while the path runs along its middle, hence the
        // half width. For a road 8 m wide, a corner up to 4.01 m from the path's start counts, if
        // its height is within 0.5 m.
        const bool covered = std::any_of(geometry.vertices.begin(), geometry.vertices.end(), [&](const Vector3& v) {
            return std::hypot(v.x - start.x, v.z - start.z) <= ribbon.width * 0.5f + 0.01f &&
                   std::abs(v.y - start.y) < 0.5f;
        });
        EXPECT_TRUE(covered) << "road at " << start.x << ", " << start.z;
    }
}

// The barrier component to come plays these clips by name; they must move the part they are meant for.
TEST_F(CityScene, BoomsSwingAndGatesSlideByTheirNamedClips) {
    int booms = 0, gates = 0;
    for (GameObject* barrier : made_.barriers) {
        auto* animation = barrier->GetComponent<Animation>();
        ASSERT_NE(animation, nullptr);
        Transform* part = nullptr;
        for (Transform* child : barrier->transform().Children()) {
            if (child->gameObject().Name() == "boom" || child->gameObject().Name() == "gate") {
                part = child;
            }
        }
        ASSERT_NE(part, nullptr);
        // Follows a point one unit along the part's own axis instead of its origin. A boom turning
        // about its pivot leaves the origin where it is, so only a point away from it shows the
        // swing.
        const auto tip = [&] { return part->TransformPoint(Vector3(0.0f, 0.0f, 1.0f)); };
        const bool gate = part->gameObject().Name() == "gate";
        const char* open = gate ? "sliding_gate" : "open fast";
        const char* close = gate ? "sliding_gate_close" : "close fast";
        // Closing comes first so that the shut position is a known pose, whatever state the
        // barrier was built in. The 300 steps after each clip give it time to finish before the
        // point is read.
        ASSERT_TRUE(animation->Play(close));
        test_.Step(300);
        const Vector3 shut = tip();
        ASSERT_TRUE(animation->Play(open));
        test_.Step(300);
        const Vector3 opened = tip();
        if (gate) {
            // The leaf slides along its own line, out of the road.
            EXPECT_GT(glm::length(opened - shut), 3.0f);
            // Equal height tells a slide from a swing: a leaf that tipped or lifted would pass the
            // distance check but fail here.
            EXPECT_NEAR(opened.y, shut.y, 0.01f);
            ++gates;
        } else {
            // Turning from level to upright raises the point by the full unit. The limit of 0.8 is
            // already reached at about 53 degrees, so the boom need not stand quite vertical.
            EXPECT_GT(opened.y - shut.y, 0.8f) << "an open boom points up";
            ++booms;
        }
        if (gate) {
            // The gate has a second closing clip, played here from the open position. It must end
            // at the same shut pose as the first.
            ASSERT_TRUE(animation->Play("closing"));
            test_.Step(300);
            EXPECT_NEAR(glm::length(tip() - shut), 0.0f, 0.01f);
        }
    }
    // Two on each crossing's road.
    EXPECT_EQ(booms,
              2 * static_cast<int>(World().cities.level_crossings.size() + World().cities.line_crossings.size()));
    // The exact counts also show that both branches above ran, so neither the boom nor the gate
    // checks were skipped.
    EXPECT_EQ(gates, 1);
}

} // namespace
} // namespace rh
