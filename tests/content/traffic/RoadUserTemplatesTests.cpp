/*
 * Instantiates the registered templates for cars, bikes, walkers, markers, trams and deer, and
 * checks them first as structures and then in motion. Each test makes its own TestScene and
 * registers the templates before asking for an instance; the rig lookups then give the tests
 * direct access to wheels, lamps, colliders and animators. The physical tests follow one pattern:
 * place, step until settled, check the rest state, apply a torque or movement, step again and
 * check the outcome. Colour, triangle count, rider pose and the tram's loop have tests of their
 * own.
 */
#include "content/traffic/BikeTemplates.h"
#include "content/traffic/DeerTemplate.h"
#include "content/traffic/FigureShape.h"
#include "content/traffic/MarkerTemplates.h"
#include "content/traffic/TrafficTable.h"
#include "content/traffic/TrafficTemplates.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/traffic/TramTemplate.h"
#include "content/traffic/WalkerTemplates.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Station.h"
#include "support/TestScene.h"
#include "traffic/CarColor.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rh {
namespace {

constexpr int kFramesPerSecond = 60;

// The box is 1 thick and centred at y -0.5, so its top face lies at y 0, the height the resting
// checks count from. It reaches 200 from the origin along X and Z, leaving room for the whole row
// of vehicles to drive.
void Ground(TestScene& scene) {
    GameObject& ground = scene.Create("Ground");
    ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().size = Vector3(400.0f, 1.0f, 400.0f);
}

// Uses EXPECT because GoogleTest's fatal ASSERT macros need a function returning void; on failure
// the error text is reported and the test goes on with the table as loaded.
TrafficTable Table() {
    const TrafficTableResult loaded = LoadTrafficTable();
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return loaded.table;
}

// The path of item i lands at position i, so the index later handed to a check also picks the
// matching row in the traffic table.
std::vector<std::string> Paths(std::string (*path_of)(int), std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(path_of(static_cast<int>(i)));
    }
    return paths;
}

// What every spawner, driver and reaction finds on each kind of template, built headless from the registry.
TEST(RoadUserTemplates, EveryPathIsRegisteredWithWhatItsUsersLookFor) {
    TestScene scene;
    RegisterTrafficTemplates();
    const TrafficTable table = Table();
    // Pairs a list of template paths with the check for that kind. The check receives the position
    // within its own list, not a running number over all kinds.
    const struct {
        std::vector<std::string> paths;
        std::function<void(GameObject&, std::size_t)> check;
    } kinds[] = {
        {Paths(&CarTemplatePath, kCarCount),
         [&](GameObject& car, std::size_t i) {
             const CarRig rig = CarRigOf(car);
             EXPECT_TRUE(rig.Complete());
             EXPECT_TRUE(car.CompareTag(kCarTag));
             EXPECT_TRUE(rig.cabin_collider->gameObject().CompareTag(kTrafficTag));
             EXPECT_FALSE(rig.body_collider->isTrigger);
             EXPECT_TRUE(rig.front_trigger->isTrigger);
             // An untagged front volume: two cars' volumes meeting never count as obstacles.
             EXPECT_TRUE(rig.front_trigger->gameObject().CompareTag("Untagged"));
             // A car's row stores a palette index, not a colour, so the expected value takes two
             // lookups: cars[i].color, then the palette entry.
             EXPECT_EQ(rig.car_color->carColor, table.palette[static_cast<std::size_t>(table.cars[i].color)]);
             for (GameObject* lamp : {rig.farL, rig.farR, rig.poz_spate0, rig.poz_spate1, rig.stop0, rig.stop1}) {
                 EXPECT_FALSE(lamp->activeSelf()) << lamp->Name();
             }
             EXPECT_EQ(car.Layer(), kCarLayer);
         }},
        {Paths(&BikeTemplatePath, kBikeCount),
         [](GameObject& bike, std::size_t) {
             const BikeRig rig = BikeRigOf(bike);
             EXPECT_TRUE(rig.Complete());
             EXPECT_TRUE(bike.CompareTag(kTrafficTag));
             EXPECT_EQ(rig.driver_animator->GetCurrentStateName(), kScooterState);
             EXPECT_FALSE(rig.stop->activeSelf());
         }},
        {Paths(&WalkerTemplatePath, kWalkerCount),
         [](GameObject& walker, std::size_t) {
             const WalkerRig rig = WalkerRigOf(walker);
             EXPECT_TRUE(rig.Complete());
             EXPECT_TRUE(walker.CompareTag(kTrafficHumanTag));
             EXPECT_TRUE(rig.avoid->GetComponent<Collider>()->isTrigger);
             EXPECT_EQ(rig.animator->GetCurrentStateName(), kWalkState);
         }},
        {{kPointUnloadPath, kPassagersPointPath},
         [](GameObject& marker, std::size_t i) {
             EXPECT_TRUE(marker.CompareTag("Station"));
             auto* stop = marker.GetComponent<Station>();
             ASSERT_NE(stop, nullptr);
             ASSERT_TRUE(marker.GetComponent<BoxCollider>() != nullptr);
             EXPECT_TRUE(marker.GetComponent<BoxCollider>()->isTrigger);
             // Index 0 is the unloading marker and index 1 the boarding one, following the order
             // of the path list above.
             EXPECT_EQ(stop->final_stop, i == 0);
             EXPECT_EQ(stop->temporaryLoadPassagersStation, i == 1);
             // The unloading marker must hold three people in pasageri_out, the boarding marker
             // four in pasageri.
             EXPECT_EQ(i == 0 ? stop->pasageri_out.size() : stop->pasageri.size(), i == 0 ? 3u : 4u);
         }},
        {{kPointLoadPath, kTutorialArrowPath},
         [](GameObject& marker, std::size_t) { EXPECT_NE(marker.GetComponentInChildren<MeshRenderer>(), nullptr); }},
        {{kTramTemplatePath}, [](GameObject& tram, std::size_t) { EXPECT_TRUE(TramRigOf(tram).Complete()); }},
        {{kDeerTemplatePath}, [](GameObject& spot, std::size_t) { EXPECT_TRUE(DeerRigOf(spot).Complete()); }},
    };
    for (const auto& kind : kinds) {
        for (std::size_t i = 0; i < kind.paths.size(); ++i) {
            const std::string& path = kind.paths[i];
            SCOPED_TRACE(path);
            ASSERT_TRUE(Templates::Exists(path));
            // Instances of one kind stand 10 apart along X, and each kind starts again at x 0.
            GameObject* instance = Templates::Instantiate(path, Vector3(10.0f * static_cast<float>(i), 0.0f, 0.0f),
                                                          Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
            ASSERT_NE(instance, nullptr);
            kind.check(*instance, i);
        }
    }
    // All instances are still in the scene, so these two frames run the components of every kind
    // together.
    scene.Step(2);
}

// What the driving test needs from a vehicle, whether car or bike. The driven wheels are a subset
// of wheels, and the torque is applied to each driven wheel, not shared between them.
struct WheelTest {
    std::string path;
    std::vector<WheelCollider*> wheels;
    std::vector<WheelCollider*> driven;
    float torque;
};

// Dropped on flat ground, every car and bike settles level on its wheels with its body clear of the road, and
// the torque its driver gives the driven wheels moves it straight ahead.
TEST(RoadUserTemplates, VehiclesRestOnTheirWheelsAndDriveStraight) {
    TestScene scene;
    Ground(scene);
    RegisterTrafficTemplates();
    std::vector<std::pair<GameObject*, WheelTest>> vehicles;
    // One index runs over cars and then bikes. It sets the place in the row, while the template
    // index restarts at 0 for the bikes.
    for (std::size_t i = 0; i < kCarCount + kBikeCount; ++i) {
        const bool car = i < kCarCount;
        const int index = static_cast<int>(car ? i : i - kCarCount);
        const std::string path = car ? CarTemplatePath(index) : BikeTemplatePath(index);
        // Vehicles stand 12 apart from x -70, so number 5 is at -10, and they start 0.3 above the
        // ground so that they really drop on their wheels.
        GameObject* vehicle = Templates::Instantiate(path, Vector3(12.0f * static_cast<float>(i) - 70.0f, 0.3f, 0.0f),
                                                     Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(vehicle, nullptr) << path;
        WheelTest test{path, {}, {}, 0.0f};
        if (car) {
            const CarRig rig = CarRigOf(*vehicle);
            test.wheels = {rig.wheel_coll_fl, rig.wheel_coll_fr, rig.wheel_coll_rl, rig.wheel_coll_rr};
            // Cars are driven by the front pair, bikes by the rear wheel alone.
            test.driven = {rig.wheel_coll_fl, rig.wheel_coll_fr};
            test.torque = 7000.0f;
        } else {
            const BikeRig rig = BikeRigOf(*vehicle);
            test.wheels = {rig.wheel_coll_f, rig.wheel_coll_r};
            test.driven = {rig.wheel_coll_r};
            test.torque = 5000.0f;
        }
        vehicles.emplace_back(vehicle, test);
    }
    scene.Step(3 * kFramesPerSecond);
    for (const auto& [vehicle, test] : vehicles) {
        SCOPED_TRACE(test.path);
        for (WheelCollider* wheel : test.wheels) {
            EXPECT_TRUE(wheel->isGrounded()) << wheel->gameObject().Name();
        }
        EXPECT_GT(glm::dot(vehicle->transform().Up(), Vector3(0.0f, 1.0f, 0.0f)), 0.995f);
        // The ground's top is at 0, so this also requires the vehicle's origin to lie at road
        // level once it rests on its wheels.
        EXPECT_NEAR(vehicle->transform().Position().y, 0.0f, 0.1f);
        EXPECT_LT(glm::length(vehicle->GetComponent<RigidBody>()->velocity()), 0.1f);
        // Torque is set after this vehicle's rest checks, and no frame runs inside the loop, so
        // all vehicles set off together at the next Step.
        for (WheelCollider* wheel : test.driven) {
            wheel->motorTorque = test.torque;
        }
    }
    scene.Step(2 * kFramesPerSecond);
    for (const auto& [vehicle, test] : vehicles) {
        SCOPED_TRACE(test.path);
        const Vector3 velocity = vehicle->GetComponent<RigidBody>()->velocity();
        EXPECT_GT(velocity.z, 2.0f);
        // The sideways limit grows with forward speed: at 5 forward, less than 0.5 is allowed. The
        // check above has already required a forward speed over 2.
        EXPECT_LT(std::abs(velocity.x), 0.1f * velocity.z);
        EXPECT_GT(glm::dot(vehicle->transform().Up(), Vector3(0.0f, 1.0f, 0.0f)), 0.98f);
    }
}

// Each car wears its own copy of the body material: painting one leaves the others and the shared one alone.
TEST(RoadUserTemplates, CarColorPaintsEachCarOnItsOwn) {
    TestScene scene;
    RegisterTrafficTemplates();
    const TrafficTable table = Table();
    // Both cars come from template 1, so this is the colour each of them should start with.
    const Color palette_colour = table.palette[static_cast<std::size_t>(table.cars[1].color)];
    GameObject* first = Templates::Instantiate(CarTemplatePath(1));
    GameObject* second = Templates::Instantiate(CarTemplatePath(1));
    ASSERT_TRUE(first && second);
    const CarRig a = CarRigOf(*first);
    const CarRig b = CarRigOf(*second);
    // The colours are read after a frame has run, here and again after the change, to give
    // CarColor a step in which to paint.
    scene.Step(1);
    MeshRenderer* renderer_a = a.car_color->gameObject().GetComponent<MeshRenderer>();
    MeshRenderer* renderer_b = b.car_color->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer_a->material()->color(), palette_colour);
    const Color red(0.98f, 0.075f, 0.075f);
    a.car_color->carColor = red;
    scene.Step(1);
    EXPECT_EQ(renderer_a->material()->color(), red);
    EXPECT_EQ(renderer_b->material()->color(), palette_colour);
    // The painted car's shared list is expected to show red too: its first entry is the car's own
    // copy, not a material still held in common with the second car.
    EXPECT_EQ(renderer_a->sharedMaterials().front()->color(), red);
    // Equal colours could hide a shared material, so the pointers are compared as well.
    EXPECT_NE(renderer_a->material().get(), renderer_b->material().get());
}

// Cheap enough for a street full of them, detailed enough to read as different cars.
TEST(RoadUserTemplates, CarsStayWithinTheirTriangleBudget) {
    TestScene scene;
    RegisterTrafficTemplates();
    for (std::size_t i = 0; i < kCarCount; ++i) {
        GameObject* car = Templates::Instantiate(CarTemplatePath(static_cast<int>(i)));
        ASSERT_NE(car, nullptr);
        std::size_t triangles = 0;
        for (MeshRenderer* renderer : car->GetComponentsInChildren<MeshRenderer>(true)) {
            // Renderers name their mesh, and the library resolves the name; a name it cannot find
            // stops the test before the count is read.
            const auto mesh = MeshLibrary::Get().FindMesh(renderer->mesh);
            ASSERT_TRUE(mesh) << renderer->mesh;
            triangles += mesh->TriangleCount();
        }
        // Puts the count in the test report under the template's path, so it can be read even when
        // the limits hold.
        RecordProperty(CarTemplatePath(static_cast<int>(i)), static_cast<int>(triangles));
        // The lower limit catches a car whose parts are missing or too plain, the upper one a car
        // too heavy to repeat.
        EXPECT_GE(triangles, 250u) << CarTemplatePath(static_cast<int>(i));
        EXPECT_LE(triangles, 900u) << CarTemplatePath(static_cast<int>(i));
    }
}

// The rider's clips reach its limbs: stopping puts a foot down, riding on lifts it again.
TEST(RoadUserTemplates, BikeRiderPutsAFootDownWhenStopped) {
    TestScene scene;
    RegisterTrafficTemplates();
    GameObject* bike = Templates::Instantiate(BikeTemplatePath(0));
    ASSERT_NE(bike, nullptr);
    const BikeRig rig = BikeRigOf(*bike);
    // Found by its path in the bike's hierarchy, so renaming Rider, Figure or leg_l breaks this
    // lookup.
    Transform* leg = bike->transform().Find("Rider/Figure/leg_l");
    ASSERT_NE(leg, nullptr);
    scene.Step(10);
    // The riding angle is measured, not assumed, and serves as the reference for both the stop and
    // the return.
    const float riding = leg->LocalEulerAngles().x;
    rig.driver_animator->CrossFade(kScooterStopState, 0.1f);
    // The fade lasts 0.1 seconds, about 6 frames, so after 30 the leg shows the new clip alone.
    scene.Step(30);
    EXPECT_EQ(rig.driver_animator->GetCurrentStateName(), kScooterStopState);
    const float stopped = leg->LocalEulerAngles().x;
    EXPECT_GT(std::abs(stopped - riding), 30.0f);
    rig.driver_animator->CrossFade(kScooterState, 0.1f);
    scene.Step(30);
    // Coming back to within one degree shows that the stop clip leaves nothing behind in the leg's
    // pose.
    EXPECT_NEAR(leg->LocalEulerAngles().x, riding, 1.0f);
}

// The loop is closed and evenly spaced around its turned rectangle, and the tram placed on it faces along it and
// stands level on the road.
TEST(TramRoute, LoopIsClosedEvenlySpacedAndTheTramStandsOnItFacingAlong) {
    TestScene scene;
    Ground(scene);
    RegisterTrafficTemplates();
    // Centre and yaw are moved away from zero so that a loop built without applying them would
    // fall outside the limits below.
    TramLoopShape shape;
    shape.centre = Vector3(100.0f, 0.0f, -50.0f);
    shape.yaw = 90.0f;
    const std::vector<Vector3> loop = TramLoopPoints(shape);
    ASSERT_GT(loop.size(), 40u);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The modulo pairs the last point with the first, so the closing gap is held to the same
        // limits as the others. With a spacing of 4, gaps from 2 to 5.2 would pass.
        const float gap = glm::length(loop[(i + 1) % loop.size()] - loop[i]);
        EXPECT_GT(gap, shape.spacing * 0.5f) << i;
        EXPECT_LT(gap, shape.spacing * 1.3f) << i;
        EXPECT_FLOAT_EQ(loop[i].y, shape.centre.y);
        // Turned a quarter about the centre: the long sides now run along X.
        EXPECT_LE(std::abs(loop[i].x - shape.centre.x), shape.length * 0.5f + 1e-3f);
        // The width bounds Z for the same reason: without the quarter turn the two limits would
        // apply to the opposite axes.
        EXPECT_LE(std::abs(loop[i].z - shape.centre.z), shape.width * 0.5f + 1e-3f);
    }
    const TramRoute route = PlaceTramRoute(loop);
    ASSERT_EQ(route.waypoints.size(), loop.size());
    EXPECT_EQ(route.route->transform().ChildCount(), loop.size());
    // Waypoint objects are numbered from zero in route order, so index 3 is "wp3".
    EXPECT_EQ(route.waypoints[3]->gameObject().Name(), "wp3");
    GameObject* tram = PlaceTramOnRoute(route);
    ASSERT_NE(tram, nullptr);
    // The tram stands on point 0, so its heading is the direction to point 1.
    const Vector3 towards = glm::normalize(loop[1] - loop[0]);
    EXPECT_GT(glm::dot(tram->transform().Forward(), towards), 0.999f);
    // Checked before any step, this tests the placing itself; the looser limit after two seconds
    // allows for a little settling under physics.
    EXPECT_LT(glm::length(tram->transform().Position() - loop[0]), 1e-3f);
    scene.Step(2 * kFramesPerSecond);
    EXPECT_LT(glm::length(tram->transform().Position() - loop[0]), 0.05f);
    EXPECT_GT(glm::dot(tram->transform().Up(), Vector3(0.0f, 1.0f, 0.0f)), 0.999f);
}

/// Counts the passing trains a deer notices.
class TrainNoticed : public Component {
public:
    int count = 0;
    // Runs on entry, so a train that stays inside the volume adds one, and objects without the
    // "Train" tag add nothing.
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("Train")) {
            ++count;
        }
    }
};

// A deer set beside the line grazes, meets a train passing along the track 12 m in front of it before the train
// is level with it, and its path crosses the line.
TEST(DeerTemplate, GrazesMeetsAPassingTrainAndItsPathCrossesTheLine) {
    TestScene scene;
    RegisterTrafficTemplates();
    GameObject* spot = Templates::Instantiate(kDeerTemplatePath, Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(spot, nullptr);
    const DeerRig rig = DeerRigOf(*spot);
    // Added to the deer itself rather than the spot, as the deer is the object whose trigger
    // should meet the train.
    auto& noticed = rig.deer->AddComponent<TrainNoticed>();
    GameObject& train = scene.Create("Locomotiva");
    train.SetTag("Train");
    train.transform().SetPosition(Vector3(12.0f, 0.0f, -60.0f));
    auto& body = train.AddComponent<RigidBody>();
    // A kinematic body ignores gravity and forces, so the train moves exactly as MovePosition
    // tells it and needs no track or ground.
    body.isKinematic = true;
    auto& box = train.AddComponent<BoxCollider>();
    // The box is 16 long and centred on the train's position along Z, so the nose is 8 ahead of
    // it: at the start, z -60, the nose is at -52.
    box.size = Vector3(3.0f, 4.0f, 16.0f);
    box.center = Vector3(0.0f, 2.0f, 0.0f);
    scene.Step(2);
    EXPECT_TRUE(rig.anim->IsPlaying(kDeerGrazeClip));
    ASSERT_NE(rig.anim->GetState(kDeerRunClip), nullptr);
    // Where it grazes: once the train is met it runs off from here.
    const Vector3 grazing_at = rig.deer->transform().Position();

    // Along the line at 20 m/s until it has passed the deer.
    float met_at = 0.0f;
    // Stops at the first meeting. Each frame moves the train 20 / 60, a third of a metre, so 240
    // frames cover 80 metres, from z -60 to at most 20, past the deer at z 0.
    for (int frame = 0; frame < 4 * kFramesPerSecond && noticed.count == 0; ++frame) {
        body.MovePosition(train.transform().Position() + Vector3(0.0f, 0.0f, 20.0f / kFramesPerSecond));
        scene.Step(1);
        met_at = train.transform().Position().z;
    }
    ASSERT_EQ(noticed.count, 1);
    // With the nose 8 ahead, a position below -10 means the front was still more than 2 metres
    // short of the deer when it was noticed.
    EXPECT_LT(met_at, -10.0f);

    const std::vector<Vector3>& path = rig.path_follow->points();
    ASSERT_GE(path.size(), 3u);
    // The path must begin where the deer stood grazing, or it would jump when it starts to run.
    EXPECT_LT(glm::length(path.front() - grazing_at), 1e-3f);
    // The track is at x 12 and the train is 3 wide, so its far side is at 13.5; an end beyond 20
    // lies clear across the line.
    EXPECT_GT(path.back().x, 20.0f);
}

} // namespace
} // namespace rh
