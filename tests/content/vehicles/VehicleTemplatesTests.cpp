/*
 * Spawns the game's vehicle templates on a test line and inspects the object trees they build:
 * player locomotives, garage models, wagon sets and TrainAI trains. Each test owns a VehicleRig,
 * which registers the templates and supplies the scene, the line and the tables from which
 * expected values are read. Structure is checked right after a spawn, while chimney smoke and
 * couplings are checked only after the scene has stepped. Two helpers reduce an object tree to a
 * list of names or to a triangle count, so that whole models can be compared or bounded.
 */
#include "VehicleTestRig.h"
#include "cameras/CarCameras.h"
#include "content/vehicles/VehicleMeshes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "session/ShowroomTrain.h"
#include "store/Level.h"
#include "train/TrainControlAnimated.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <gtest/gtest.h>

#include <set>

namespace rh {
namespace {

using test::VehicleRig;

// Walks the tree depth first, listing a child before its own descendants and prefixing theirs with
// its name: a child A holding B gives "A" and "A/B". The root's own name is left out, so two trees
// can match although their roots are named differently. Sibling order matters, because the lists
// are compared element by element.
std::vector<std::string> DescendantNames(const Transform& root) {
    std::vector<std::string> names;
    for (const Transform* child : root.Children()) {
        names.push_back(child->gameObject().Name());
        for (std::string& name : DescendantNames(*child)) {
            names.push_back(child->gameObject().Name() + "/" + name);
        }
    }
    return names;
}

// Counts a mesh once for each renderer that draws it, so four wheels sharing one mesh count four
// times. A renderer whose mesh is not in the library adds nothing, which is why the callers also
// set a lower bound.
std::size_t TrianglesOf(const GameObject& root) {
    std::size_t triangles = 0;
    for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(false)) {
        if (auto mesh = MeshLibrary::Get().FindMesh(renderer->mesh)) {
            triangles += mesh->TriangleCount();
        }
    }
    return triangles;
}

// Every locomotive carries what the session, the cameras and the zones reach for, and draws as a finished model
// of a few hundred to about two thousand triangles.
TEST(LocomotiveTemplates, EveryLocomotiveIsCompleteAndLowPoly) {
    VehicleRig rig;
    std::set<std::string> body_meshes;
    for (const LocomotiveData& data : rig.Tables().locomotives) {
        SCOPED_TRACE(data.name);
        // The locomotives stay on the line together, so each gets its own place 40 m after the one
        // before: id 0 stands at 100 and id 13 at 620.
        TrainController& train = rig.SpawnLocomotive(data.id, 100.0f + 40.0f * static_cast<float>(data.id));
        GameObject& root = train.gameObject();
        EXPECT_EQ(train.train_id, data.id);
        ASSERT_NE(root.GetComponent<RigidBody>(), nullptr);
        ASSERT_NE(root.GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(train.wheels.size(), static_cast<std::size_t>(data.driven_axles));
        for (const Ref<Drive_Wheel>& wheel : train.wheels) {
            ASSERT_TRUE(wheel);
            EXPECT_NE(wheel->gameObject().GetComponent<RigidBody>(), nullptr);
        }
        EXPECT_EQ(train.low_beam.size(), 2u);
        EXPECT_EQ(train.high_beam.size(), 2u);
        ASSERT_TRUE(train.projection_light);
        EXPECT_NE(train.projection_light->GetComponent<Projector>(), nullptr);
        EXPECT_EQ(train.wheel_dust.size(), 2u);
        EXPECT_EQ(train.wheel_snow.size(), 2u);
        ASSERT_TRUE(train.sound_brakes && train.sound_horn && train.engineSound);
        ASSERT_TRUE(train.vagon_attach);
        // The locomotive faces +Z, so its rear lies at negative local z: a length of 20 puts the
        // coupling point at -10.
        EXPECT_NEAR(train.vagon_attach->transform().LocalPosition().z, -data.length * 0.5f, 1e-4f)
            << "couples at the rear buffer";
        // Compares two truth values, so a steam engine without a smoke template fails and so does
        // any other engine that has one.
        EXPECT_EQ(data.IsSteam(), !train.smokeTemplate.empty());
        const CarCameras* cameras = root.GetComponent<CarCameras>();
        ASSERT_NE(cameras, nullptr);
        EXPECT_TRUE(cameras->interiorCamera && cameras->CameraLookAtPoint && cameras->CameraLookAtPointFront &&
                    cameras->stationCamera && cameras->OutCrossCamera && cameras->CameraTopPoint);
        EXPECT_TRUE(cameras->interiorMesh && cameras->exteriorMesh);
        ASSERT_TRUE(train.mainBody);
        // Collects the body meshes in a set, where a repeated one vanishes; after the loop the set
        // is as large as the table only if no two locomotives share a body mesh.
        body_meshes.insert(train.mainBody->GetComponent<MeshRenderer>()->mesh);
        const std::size_t triangles = TrianglesOf(root);
        EXPECT_GE(triangles, 300u);
        EXPECT_LE(triangles, 2200u);
    }
    EXPECT_EQ(body_meshes.size(), rig.Tables().locomotives.size()) << "each locomotive has its own model";
}

TEST(LocomotiveTemplates, SteamEnginesLightTheirChimneyOnStart) {
    VehicleRig rig;
    for (const LocomotiveData& data : rig.Tables().locomotives) {
        TrainController& train = rig.SpawnLocomotive(data.id, 100.0f + 40.0f * static_cast<float>(data.id));
        // The smoke object is looked for after a frame has run, unlike the template name, which is
        // already there at spawn.
        rig.scene.Step();
        EXPECT_EQ(static_cast<bool>(train.steamSmoke), data.IsSteam()) << data.name;
    }
}

// The start and the restore load "Locomotiva"+id, the garage swap "locomotiva"+index: both must give the same
// locomotive.
TEST(LocomotiveTemplates, GarageSwapAndStartSpellingsBuildTheSameLocomotive) {
    VehicleRig rig;
    for (int id = 0; id < Level::total_trains; ++id) {
        // The two instances exist at the same time, so they stand 200 m apart to keep clear of
        // each other.
        GameObject& started = rig.Spawn("Vehicles/Locomotiva" + std::to_string(id), 100.0f);
        GameObject& swapped = rig.Spawn("Vehicles/locomotiva" + std::to_string(id), 300.0f);
        EXPECT_EQ(started.GetComponent<TrainController>()->train_id, id);
        EXPECT_EQ(swapped.GetComponent<TrainController>()->train_id, id);
        EXPECT_EQ(started.GetComponent<TrainController>()->Max_Torque,
                  swapped.GetComponent<TrainController>()->Max_Torque);
        // Equal lists mean the same parts, nested the same way and in the same order, beneath both
        // roots.
        EXPECT_EQ(DescendantNames(started.transform()), DescendantNames(swapped.transform()));
        Destroy(&started);
        Destroy(&swapped);
        rig.scene.Step();
    }
}

TEST(ShowroomTemplates, GarageModelsMakeACareer) {
    VehicleRig rig;
    // Lies below zero so that the first model, which costs 0, still passes the strict comparison.
    int previous_price = -1;
    for (int index = 0; index < Level::total_trains; ++index) {
        GameObject& model = rig.Spawn("Train_Garage/train" + std::to_string(index), 0.0f);
        const ShowroomTrain* showroom = model.GetComponent<ShowroomTrain>();
        ASSERT_NE(showroom, nullptr);
        EXPECT_EQ(showroom->veh_id, index);
        EXPECT_GT(showroom->train_price_coins, previous_price) << "prices rise along the garage";
        previous_price = showroom->train_price_coins;
        // The garage shows the XP requirement only above index 10.
        EXPECT_EQ(showroom->train_price_xp > 0, index > 10) << index;
        EXPECT_EQ(model.GetComponentInChildren<TrainController>(true), nullptr) << "a model, not an engine";
        EXPECT_EQ(model.GetComponentInChildren<RigidBody>(true), nullptr);
        EXPECT_GT(TrianglesOf(model), 300u);
        Destroy(&model);
    }
    EXPECT_EQ(rig.Spawn("Train_Garage/train0", 0.0f).GetComponent<ShowroomTrain>()->train_price_coins, 0);
    // After the loop this holds the price of the last model, which is also the highest, since each
    // price had to exceed the one before.
    EXPECT_GE(previous_price, 300000) << "the last one costs several hundred thousand coins";
}

TEST(WagonTemplates, EverySetCarriesItsIdWagonsAndCouplerZone) {
    VehicleRig rig;
    for (int cargo = 0; cargo < 14; ++cargo) {
        SCOPED_TRACE(cargo);
        GameObject& root = rig.Spawn("Vehicles/vagoane" + std::to_string(cargo), 500.0f);
        const Vagoane* set = root.GetComponent<Vagoane>();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->vagon_id, 16 + cargo);
        // Sets 0 to 7 carry freight and sets 8 to 13 passengers.
        EXPECT_EQ(set->isPersonal, cargo >= 8);
        // A passenger set has one crowd entry for each wagon; a freight set has none.
        EXPECT_EQ(set->crowd.size(), set->isPersonal ? set->vagoane.size() : 0u);
        ASSERT_FALSE(set->vagoane.empty());
        for (const Ref<Vagon>& wagon : set->vagoane) {
            ASSERT_TRUE(wagon);
            EXPECT_TRUE(wagon->CameraLookAt);
            EXPECT_NE(wagon->gameObject().GetComponent<RigidBody>(), nullptr);
        }
        std::vector<const BoxCollider*> zones;
        for (const BoxCollider* box : root.GetComponentsInChildren<BoxCollider>(true)) {
            // Wagons may have box colliders of their own, so the tag tells the coupler zone apart
            // from them.
            if (box->gameObject().Tag() == "Vagon_Attach") {
                zones.push_back(box);
            }
        }
        // Must stop the test on failure, because the lines below index the first zone.
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_TRUE(zones[0]->isTrigger);
        // Climbs from zone to holder to wagon. A zone moved one level up or down would end at a
        // different object and fail the comparison.
        const Transform* grandparent = zones[0]->transform().Parent()->Parent();
        EXPECT_EQ(grandparent->gameObject().GetComponent<Vagon>(), set->vagoane.front().Get())
            << "the coupler zone sits two levels below the first wagon";
        // An average over the set using integer division: 4,000 triangles on 3 wagons count as
        // 1,333 each. A single heavier wagon can be offset by lighter ones.
        EXPECT_LT(TrianglesOf(root) / set->vagoane.size(), 1500u);
        Destroy(&root);
        rig.scene.Step();
    }
}

// Spawned on the line, a set's wagons stand coupled to each other, end to end and clear of one another.
TEST(WagonTemplates, SpawnedSetStandsCoupledOnTheLine) {
    VehicleRig rig;
    // Covers the first and the last freight set and the last passenger set.
    for (int cargo : {0, 7, 13}) {
        GameObject& root = rig.Spawn("Vehicles/vagoane" + std::to_string(cargo), 1000.0f);
        rig.scene.Step(2);
        const auto wagons = root.GetComponentsInChildren<RailVehicle>();
        ASSERT_GE(wagons.size(), 2u);
        const float length = rig.Tables().WagonSetLength(cargo);
        const float front = wagons.front()->transform().Position().z;
        // Each wagon is compared with the front one and not with its neighbour, so one open
        // coupling anywhere in the set fails for all the wagons behind it.
        for (std::size_t i = 1; i < wagons.size(); ++i) {
            EXPECT_TRUE(wagons.front()->IsCoupledWith(*wagons[i])) << cargo;
        }
        // Positive because the wagons trail towards -Z from the first. It runs from origin to
        // origin and so leaves out the outer ends of the first and last wagon: a set 100 m long
        // has to give between 60 and 100.
        const float span = front - wagons.back()->transform().Position().z;
        EXPECT_LT(span, length) << "origins lie inside the set's length";
        EXPECT_GT(span, length * 0.6f);
        Destroy(&root);
        rig.scene.Step();
    }
}

TEST(TrainAITemplates, EachTrainDrivesFromAChildAndHasItsWagonsCoupled) {
    VehicleRig rig;
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        GameObject& root = rig.Spawn("Vehicles/TrainAI" + std::to_string(index), 2000.0f);
        TrainControlAnimated* driver = root.GetComponentInChildren<TrainControlAnimated>(true);
        ASSERT_NE(driver, nullptr);
        // The driver must be a direct child of the root; one placed deeper would have a parent
        // whose removal leaves the rest of the train behind.
        EXPECT_EQ(driver->transform().Parent(), &root.transform()) << "destroying its parent removes the train";
        EXPECT_FALSE(driver->wheels.empty());
        EXPECT_NE(driver->gameObject().GetComponent<RigidBody>(), nullptr);
        rig.scene.Step(2);
        const auto vehicles = root.GetComponentsInChildren<RailVehicle>();
        // A locomotive and at least two wagons, which also makes sure that the loop below has
        // couplings to check.
        ASSERT_GE(vehicles.size(), 3u);
        for (std::size_t i = 1; i < vehicles.size(); ++i) {
            EXPECT_TRUE(vehicles.front()->IsCoupledWith(*vehicles[i])) << vehicles[i]->gameObject().Name();
        }
        Destroy(&root);
        rig.scene.Step();
    }
}

} // namespace
} // namespace rh
