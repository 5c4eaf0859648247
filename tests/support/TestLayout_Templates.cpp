/*
 * Builds the game objects that a test layout asks for by template name: locomotives, wagon sets,
 * showroom trains, job markers with their walking people, the tutorial arrow and the steam.
 * RegisterLayoutTemplates gives Templates one builder per name; each builder creates a root
 * object, hangs children and components on it, wires the references between them and returns the
 * root. The small helpers at the top make one child each and are shared by the larger builders.
 * Materials and the walk clip are function-local statics, so a change to one material shows on
 * every object that uses it.
 */
#include "cameras/CarCameras.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "session/ShowroomTrain.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "support/TestLayoutBuild.h"
#include "train/Drive_Wheel.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"
#include "train/VehicleLight.h"

#include <memory>
#include <string>

namespace rh::test {

namespace {

using layout::Place;

/// Walks a person's follower along the children of a path object, taken where the marker was placed.
class PathFromChildren : public Component {
public:
    // Both references are filled in by BuildPerson after the component has been added. While
    // either is empty, Awake leaves the follower without points from here.
    Ref<SplineFollower> follower;
    Ref<Transform> path;

    void Awake() override {
        if (follower && path) {
            follower->SetPointsFromChildren(*path);
        }
    }
};

// The root sits at mid-length, so the lamps go at z = 16 / 2 = 8 and the rear end of the body is
// at z = -8.
constexpr float kLocomotiveLength = 16.0f;
constexpr float kWagonLength = 14.0f;
// Also the height of the wheel centres, which puts the bottom of each wheel at the root's y = 0.
constexpr float kWheelRadius = 0.5f;

// Traction and mass of each locomotive index; heavier engines pull harder.
float TorqueOf(int id) {
    // Id 0 gives 1100 and id 3 gives 1400.
    return 1100.0f + 100.0f * static_cast<float>(id);
}
float MassOf(int id) {
    // Id 0 gives 9600 and id 3 gives 12000. The showroom entry reads its weight from here too, so
    // the two stay equal.
    return 9600.0f + 800.0f * static_cast<float>(id);
}

std::shared_ptr<const AnimationClip> WalkClip() {
    // The lambda runs once, on the first call. Handing out a pointer to const keeps one person
    // from altering the walk of the others.
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto walk = std::make_shared<AnimationClip>("Michael", WrapMode::Loop);
        // The figure sways about z from -3 to 3 and back within a second. The first and last keys
        // are equal, so the loop wraps without a jump. The track is addressed to a child called
        // "Figure", so BuildPerson has to create one under that exact name.
        walk->EulerAngles("Figure", {{0.0f, {0, 0, -3}}, {0.5f, {0, 0, 3}}, {1.0f, {0, 0, -3}}});
        return walk;
    }();
    return clip;
}

// Each sound gets a child object of its own, named like its clip, so several sources can hang on
// one locomotive. With play_on_awake off it stays silent until something calls Play.
AudioSource& Sound(GameObject& parent, const std::string& name, float seconds, bool loop) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    auto& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip::Create(name, seconds);
    source.loop = loop;
    source.play_on_awake = false;
    return source;
}

// Like Sound, it makes a child that waits for an explicit start, here with a position because the
// effect has to appear at a wheel.
ParticleSystem& Emitter(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPosition(local);
    auto& emitter = object.AddComponent<ParticleSystem>();
    emitter.play_on_awake = false;
    return emitter;
}

// Makes an empty child at a local offset. It returns the transform because most callers store just
// that; those that need the object call gameObject() on the result.
Transform& Mount(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPosition(local);
    return object.transform();
}

// Shared by every locomotive, as a template's materials are.
std::shared_ptr<Material> BodyMaterial() {
    // Built once and handed out by shared pointer, so the body slots of all locomotives compare
    // equal. Code that wants to change one locomotive's paint must copy the material first.
    static const auto material = std::make_shared<Material>("locomotive_body", "Mobile/Diffuse");
    return material;
}
std::shared_ptr<Material> WindowMaterial() {
    static const auto material = std::make_shared<Material>("locomotive_windows", "Mobile/Transparent");
    return material;
}

// A headlamp at the front: its lens swaps between the lit and the dark material; a flare shows while it is lit.
VehicleLight& Lamp(GameObject& root, const std::string& name, float x, float y) {
    // One pair of lens materials serves all lamps, whichever locomotive they sit on.
    static const auto lit = std::make_shared<Material>("lamp_on", "Unlit/Texture");
    static const auto dark = std::make_shared<Material>("lamp_off", "Mobile/Diffuse");
    GameObject& lamp = GameObject::Create(name, &root.transform());
    lamp.transform().SetLocalPosition({x, y, kLocomotiveLength / 2.0f});
    // The lens starts dark and the flare below starts hidden, so a new lamp is off in both
    // respects before the first TurnLight call.
    lamp.AddComponent<MeshRenderer>().SetSharedMaterial(dark);
    auto& light = lamp.AddComponent<VehicleLight>();
    light.matOn = lit;
    light.matOff = dark;
    light.has_flares = true;
    GameObject& flare = GameObject::Create("flare", &lamp.transform());
    flare.SetActive(false);
    // The flare hangs under the lamp itself, so it follows the lens without a position of its own.
    light.flares.emplace_back(&flare);
    return light;
}

// Assembles one locomotive from the root outwards. References to the components are held while
// more children and components are added, so the function relies on components keeping their
// address.
GameObject& BuildLocomotive(int id) {
    GameObject& root = GameObject::Create("Locomotiva" + std::to_string(id));
    auto& chassis = root.AddComponent<RigidBody>();
    chassis.mass = MassOf(id);
    auto& vehicle = root.AddComponent<RailVehicle>();
    vehicle.front_bogie_offset = 4.0f;
    vehicle.rear_bogie_offset = 4.0f;
    auto& body_box = root.AddComponent<BoxCollider>();
    body_box.size = Vector3(3.0f, 4.0f, kLocomotiveLength);
    // Raising the centre by half the height of 4 puts the bottom of the box at y = 0, level with
    // the bottom of the wheels.
    body_box.center = Vector3(0.0f, 2.0f, 0.0f);

    auto& train = root.AddComponent<TrainController>();
    train.train_id = id;
    train.Max_Torque = TorqueOf(id);
    GameObject& body = GameObject::Create("Body", &root.transform());
    auto& body_renderer = body.AddComponent<MeshRenderer>();
    body_renderer.mesh = "locomotive_body";
    // The order sets the slots: paint is slot 0 and windows are slot 1.
    body_renderer.SetSharedMaterials({BodyMaterial(), WindowMaterial()});
    train.mainBody = &body;

    // Two wheels at the front and two at the back, from front to rear. The dust and snow emitters
    // below index this array as well, so its order and length matter there.
    const float wheel_z[] = {5.0f, 3.5f, -3.5f, -5.0f};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = GameObject::Create("Wheel" + std::to_string(i), &root.transform());
        wheel.transform().SetLocalPosition({0.0f, kWheelRadius, wheel_z[i]});
        auto& wheel_body = wheel.AddComponent<RigidBody>();
        wheel_body.mass = 100.0f;
        wheel_body.maxAngularVelocity = 100.0f;
        // Each wheel is entered twice: its rigid body with the vehicle as a driven wheel, and its
        // Drive_Wheel with the train. A change to the wheel set has to reach both lists.
        vehicle.AddDrivenWheel(wheel_body, kWheelRadius);
        train.wheels.emplace_back(&wheel.AddComponent<Drive_Wheel>());
    }
    for (int i = 0; i < 2; ++i) {
        // These land at z = 0 and z = 2, in the gap between the real wheels at 3.5 and -3.5.
        train.fake_wheels.emplace_back(&Mount(root, "FakeWheel" + std::to_string(i), {0.0f, kWheelRadius, i * 2.0f}));
    }
    // z is -16 / 2 - 0.5 = -8.5, half a unit behind the rear face of the body box.
    train.vagon_attach = &Mount(root, "vagon_attach", {0.0f, 1.0f, -kLocomotiveLength / 2.0f - 0.5f}).gameObject();

    for (int i = 0; i < 2; ++i) {
        // Index 0 goes to the negative x side and index 1 to the positive one. The low pair sits
        // wide and near the ground, the high pair close together near the roof.
        train.low_beam.emplace_back(&Lamp(root, "LowBeam" + std::to_string(i), i == 0 ? -1.0f : 1.0f, 1.2f));
        train.high_beam.emplace_back(&Lamp(root, "HighBeam" + std::to_string(i), i == 0 ? -0.6f : 0.6f, 3.6f));
    }
    GameObject& pool = GameObject::Create("projection_light", &root.transform());
    pool.transform().SetLocalPosition({0.0f, 3.0f, kLocomotiveLength / 2.0f});
    pool.AddComponent<Projector>();
    // Hidden from the start, in step with the lamps, which are built switched off.
    pool.SetActive(false);
    train.projection_light = &pool;

    // The locomotive carries just the template's name and a mount point. The name has to be
    // registered too, which RegisterLayoutTemplates does with the same constant.
    train.smokeTemplate = kSteamSmokeTemplate;
    train.smokeTransform = &Mount(root, "chimney", {0.0f, 4.5f, 5.0f});
    train.sound_brakes = &Sound(root, "sound_brakes", 2.0f, true);
    // The horn is the one sound here that ends by itself, after 3 seconds; the brakes and the
    // engine loop until they are stopped.
    train.sound_horn = &Sound(root, "sound_horn", 3.0f, false);
    train.engineSound = &Sound(root, "engineSound", 4.0f, true);
    for (int i = 0; i < 2; ++i) {
        // i * 3 picks entries 0 and 3 of wheel_z, so the emitters sit at z = 5 and z = -5, the
        // outermost wheels. A third pair would read entry 6, past the end of the array.
        train.wheel_dust.emplace_back(&Emitter(root, "wheel_dust" + std::to_string(i), {0.0f, 0.2f, wheel_z[i * 3]}));
        train.wheel_snow.emplace_back(&Emitter(root, "wheel_snow" + std::to_string(i), {0.0f, 0.2f, wheel_z[i * 3]}));
    }

    auto& cameras = root.AddComponent<CarCameras>();
    cameras.interiorCamera = &Mount(root, "interiorCamera", {0.0f, 3.0f, 6.0f});
    cameras.CameraLookAtPoint = &Mount(root, "CameraLookAtPoint", {0.0f, 2.0f, 0.0f});
    cameras.CameraLookAtPointFront = &Mount(root, "CameraLookAtPointFront", {0.0f, 2.0f, 6.0f});
    cameras.stationCamera = &Mount(root, "stationCamera", {3.0f, 2.0f, 0.0f});
    cameras.OutCrossCamera = &Mount(root, "OutCrossCamera", {8.0f, 3.0f, 20.0f});
    cameras.CameraTopPoint = &Mount(root, "CameraTopPoint", {0.0f, 30.0f, 0.0f});
    // Every other locomotive has its own cab model.
    cameras.needs_interior_change = id % 2 == 1;
    // The same object as train.mainBody, so the camera rig and the shader swap both act on this
    // mesh.
    cameras.exteriorMesh = &body;
    GameObject& cab = GameObject::Create("Cab", &root.transform());
    // The cab starts hidden while the body is shown, which is the outside view.
    cab.SetActive(false);
    cameras.interiorMesh = &cab;
    return root;
}

// A person who walks from `from` to `to` (in the marker's frame) when told to.
GameObject& BuildPerson(GameObject& marker, const std::string& name, const Vector3& from, const Vector3& to) {
    GameObject& person = GameObject::Create(name, &marker.transform());
    person.transform().SetLocalPosition(from);
    GameObject& figure = GameObject::Create("Figure", &person.transform());
    (void)figure;
    auto& pasager = person.AddComponent<Pasager>();
    auto& follower = person.AddComponent<SplineFollower>();
    follower.speed = 1.5f;
    auto& anim = person.AddComponent<Animation>();
    anim.play_automatically = false;
    anim.AddClip(WalkClip());
    // The path is a sibling of the person, not a child. Waypoints below the person would move
    // along with every step of the walk.
    GameObject& path = GameObject::Create(name + "_path", &marker.transform());
    Mount(path, "wp0", from);
    // The midpoint: from (5, 0, -4) to (1.8, 0, -4) gives (3.4, 0, -4).
    Mount(path, "wp1", (from + to) * 0.5f);
    GameObject& last = Mount(path, "wp2", to).gameObject();
    auto& path_setter = person.AddComponent<PathFromChildren>();
    path_setter.follower = &follower;
    path_setter.path = &path.transform();
    pasager.path_follow = &follower;
    pasager.anim = &anim;
    // This is the root of the person, not the "Figure" child that the clip sways.
    pasager.human = &person;
    pasager.lastWaypoint = &last;
    return person;
}

// Gives the parts that both kinds of stop share: the "Station" tag, the trigger box and the sign.
// Callers add the Station component themselves, since its flags tell a final stop from a boarding
// platform.
GameObject& StopMarker(const std::string& name) {
    GameObject& marker = GameObject::Create(name);
    marker.SetTag("Station");
    auto& box = marker.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // The box reaches 5 units each way along z. The callers place their people between z = -4 and
    // z = 4, inside that length.
    box.size = Vector3(6.0f, 4.0f, 10.0f);
    box.center = Vector3(0.0f, 2.0f, 0.0f);
    GameObject& sign = GameObject::Create("sign", &marker.transform());
    sign.transform().SetLocalPosition({4.0f, 3.0f, 0.0f});
    return marker;
}

// Builds a set as a chain of separate rigid bodies joined by couplers. cargo must be a valid index
// into kWagonsPerSet.
GameObject& BuildWagonSet(int cargo) {
    GameObject& root = GameObject::Create("vagoane" + std::to_string(cargo));
    auto& set = root.AddComponent<Vagoane>();
    // Cargo 0 becomes id 16 and cargo 8 becomes id 24. Sets from cargo 8 up are the personal ones
    // and get crowds.
    set.vagon_id = 16 + cargo;
    set.isPersonal = cargo > 7;
    RailVehicle* ahead = nullptr;
    const int count = kWagonsPerSet[static_cast<std::size_t>(cargo)];
    for (int k = 0; k < count; ++k) {
        GameObject& wagon = GameObject::Create("vagon" + std::to_string(k), &root.transform());
        // Wagon 0 stays at the root's origin and each later one stands a full spacing further
        // back.
        wagon.transform().SetLocalPosition({0.0f, 0.0f, -kWagonSpacing * static_cast<float>(k)});
        auto& body = wagon.AddComponent<RigidBody>();
        body.mass = 30000.0f;
        auto& vehicle = wagon.AddComponent<RailVehicle>();
        vehicle.front_bogie_offset = 5.0f;
        vehicle.rear_bogie_offset = 5.0f;
        vehicle.air_drag = 1.5f;
        auto& box = wagon.AddComponent<BoxCollider>();
        box.size = Vector3(3.0f, 4.0f, kWagonLength);
        box.center = Vector3(0.0f, 2.0f, 0.0f);
        auto& vagon = wagon.AddComponent<Vagon>();
        vagon.CameraLookAt = &Mount(wagon, "CameraLookAt", {0.0f, 2.0f, 0.0f});
        set.vagoane.emplace_back(&vagon);
        if (ahead != nullptr) {
            // Couples this wagon to the one in front, from the second wagon on. The length passed
            // is the spacing used for placing them, so the chain starts out at its coupled
            // distance.
            wagon.AddComponent<RailCoupler>(ahead, &vehicle, kWagonSpacing);
        }
        // Must come after the coupling above; moved earlier, it would couple the wagon to itself.
        ahead = &vehicle;
        if (k == 0) {
            // The coupler volume sits two levels below the wagon, at the end the locomotive backs onto.
            GameObject& coupler = GameObject::Create("coupler", &wagon.transform());
            coupler.transform().SetLocalPosition({0.0f, 0.0f, kWagonLength / 2.0f});
            GameObject& attach = GameObject::Create("Vagon_Attach", &coupler.transform());
            attach.SetTag("Vagon_Attach");
            auto& volume = attach.AddComponent<BoxCollider>();
            volume.isTrigger = true;
            volume.size = Vector3(3.0f, 3.0f, 2.0f);
            // Seen from the wagon, the volume spans z = 7 to z = 9: it begins at the front face
            // and reaches two units ahead of it.
            volume.center = Vector3(0.0f, 1.5f, 1.0f);
        }
        if (set.isPersonal) {
            GameObject& crowd = GameObject::Create("crowd", &wagon.transform());
            crowd.SetActive(false);
            // One entry per wagon, in the same order as set.vagoane, so an index means the same
            // wagon in both lists. For sets that are not personal this list stays empty.
            set.crowd.emplace_back(&crowd);
        }
    }
    return root;
}

} // namespace

void RegisterLayoutTemplates() {
    for (int id = 0; id < Level::total_trains; ++id) {
        // id is captured by value because the builder is kept after this loop variable is gone.
        const auto builder = [id]() -> GameObject& { return BuildLocomotive(id); };
        // Both spellings lead to the same builder, and the root is called "Locomotiva" plus the id
        // under either one.
        Templates::Register("Vehicles/Locomotiva" + std::to_string(id), builder);
        Templates::Register("Vehicles/locomotiva" + std::to_string(id), builder);
        Templates::Register("Train_Garage/train" + std::to_string(id), [id]() -> GameObject& {
            GameObject& root = GameObject::Create("train" + std::to_string(id));
            auto& showroom = root.AddComponent<ShowroomTrain>();
            showroom.veh_id = id;
            // The first train costs nothing; id 2 costs 40000 coins and 2000 xp.
            showroom.train_price_coins = id == 0 ? 0 : 20000 * id;
            showroom.train_price_xp = id == 0 ? 0 : 1000 * id;
            showroom.train_hp = 500 + 100 * id;
            showroom.train_weight = static_cast<int>(MassOf(id));
            showroom.train_speed = 120 + 5 * id;
            GameObject::Create("Body", &root.transform());
            return root;
        });
    }
    // The bound is the size of kWagonsPerSet, which keeps BuildWagonSet's index in range when the
    // table grows.
    for (int cargo = 0; cargo < static_cast<int>(kWagonsPerSet.size()); ++cargo) {
        Templates::Register("Vehicles/vagoane" + std::to_string(cargo),
                            [cargo]() -> GameObject& { return BuildWagonSet(cargo); });
    }

    Templates::Register(kPointLoadTemplate, []() -> GameObject& {
        GameObject& marker = GameObject::Create("point_load");
        GameObject::Create("arrow", &marker.transform()).transform().SetLocalPosition({0.0f, 6.0f, 0.0f});
        return marker;
    });
    // The destination's final stop: two passengers get off and walk away from the track.
    Templates::Register(kPointUnloadTemplate, []() -> GameObject& {
        GameObject& marker = StopMarker("point_unload");
        auto& stop = marker.AddComponent<Station>();
        stop.final_stop = true;
        for (int i = 0; i < 2; ++i) {
            // Gives z = -3 and z = 3, so the two walk on parallel lines.
            const float z = -3.0f + 6.0f * static_cast<float>(i);
            GameObject& person =
                BuildPerson(marker, "pasager_out" + std::to_string(i), {1.8f, 0.0f, z}, {7.0f, 0.0f, z});
            // People getting off start hidden, while those on the boarding platform below start
            // visible.
            person.SetActive(false);
            stop.pasageri_out.emplace_back(&person);
        }
        return marker;
    });
    // The boarding platform of a passenger job: three people walk from the platform edge to the train.
    Templates::Register(kPassagersPointTemplate, []() -> GameObject& {
        GameObject& marker = StopMarker("passagers_point");
        auto& stop = marker.AddComponent<Station>();
        stop.temporaryLoadPassagersStation = true;
        for (int i = 0; i < 3; ++i) {
            // Gives z = -4, 0 and 4.
            const float z = -4.0f + 4.0f * static_cast<float>(i);
            GameObject& person = BuildPerson(marker, "pasager" + std::to_string(i), {5.0f, 0.0f, z}, {1.8f, 0.0f, z});
            // This list holds the Pasager component, whereas pasageri_out above holds the person's
            // object.
            stop.pasageri.emplace_back(person.GetComponent<Pasager>());
        }
        return marker;
    });
    Templates::Register(kTutorialArrowTemplate, []() -> GameObject& { return GameObject::Create("tutorialArrow"); });
    Templates::Register(kSteamSmokeTemplate, []() -> GameObject& {
        GameObject& smoke = GameObject::Create("steam_smoke");
        smoke.AddComponent<ParticleSystem>();
        return smoke;
    });
}

} // namespace rh::test
