/*
 * Assembles scooters with their riders from code and registers each as a template. `BuildBike`
 * mounts the body, wheels, rider, trigger, lamps, sound and shadow under one root. `WireRider`
 * then finds those parts again by name through `BikeRigOf` and hands them to the `AI_Bike` driver.
 * The child names are therefore the contract between building and wiring: a name changed on one
 * side only leaves that reference null.
 */
#include "content/traffic/BikeTemplates.h"

#include "content/traffic/Figure.h"
#include "content/traffic/FigureShape.h"
#include "content/traffic/PropMeshes.h"
#include "content/traffic/PropParts.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/AI_Bike.h"

#include <memory>

namespace rh {

using namespace prop_parts;

namespace {

// A rider sits on the seat with its hips this high above the wheel centres.
constexpr float kSeatAboveAxle = 0.67f;
constexpr float kRiderMass = 75.0f;

// Built on the first call and shared by every rider after that, so the animators must treat it as
// read-only.
std::shared_ptr<const AnimatorController> RiderController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto rider = std::make_shared<AnimatorController>("BikeRider");
        AnimatorLayer& base = rider->AddLayer("Base Layer");
        base.AddState(kScooterState, FigureRideClip(kScooterState, "Figure", false));
        base.AddState(kScooterStopState, FigureRideClip(kScooterStopState, "Figure", true));
        return rider;
    }();
    return controller;
}

void AddRider(GameObject& bike, const BikeFigure& figure, const WalkerFigure& look) {
    GameObject& rider = Mount(bike, "Rider", Vector3(0.0f, 0.0f, -0.12f));
    const FigureParts parts = BuildFigure(rider.transform(), look, kCarLayer);
    const float scale = look.height / figure_shape::kNominalHeight;
    // Lowers or raises the figure so that its scaled pelvis joint lands at `wheel_radius +
    // kSeatAboveAxle`. With a radius of 0.25 the hips belong at 0.92; if the scaled pelvis is 0.90
    // above the figure's root, the root goes to 0.02.
    parts.root->transform().SetLocalPosition(
        Vector3(0.0f, figure.wheel_radius + kSeatAboveAxle - figure_shape::kPelvisJoint.y * scale, 0.0f));
    // The helmet takes the place of the hair; jacket over the shirt.
    if (Transform* hair = parts.head->transform().Find("hair")) {
        hair->gameObject().SetActive(false);
    }
    GameObject& helmet = Mount(*parts.head, "helmet", Vector3(0.0f));
    Drawn(helmet, PropMeshes::Use("helmet", &PropMeshes::Helmet), figure.helmet);
    for (GameObject* part : {parts.torso, parts.arm_l, parts.arm_r}) {
        part->GetComponent<MeshRenderer>()->SetSharedMaterial(PropMeshes::Tint(figure.jacket));
    }
    // The animator sits on "Rider" itself, not on the figure below it, because `BikeRigOf` looks
    // for it on the object of that name.
    rider.AddComponent<Animator>().SetController(RiderController());
}

void AddWheels(GameObject& bike, const BikeFigure& figure) {
    const std::string wheel_mesh = PropMeshes::Use("prop_wheel", &PropMeshes::Wheel);
    const float r = figure.wheel_radius;
    const float z = figure.wheelbase * 0.5f;
    // Two wheels alone would let the body roll over; two unseen side wheels with no drive keep it upright, as the
    // rider's balance would, and share the weight.
    const float share = (figure.mass + kRiderMass) * 0.25f;
    // Each of the four colliders carries a quarter of bike plus rider: a 105 kg scooter gives (105
    // + 75) * 0.25 = 45.
    Wheel(bike, "wheel_coll_f", Vector3(0.0f, 0.0f, z), r, share);
    Wheel(bike, "wheel_coll_r", Vector3(0.0f, 0.0f, -z), r, share);
    Wheel(bike, "stabiliser_l", Vector3(-0.45f, 0.0f, 0.0f), r, share);
    Wheel(bike, "stabiliser_r", Vector3(0.45f, 0.0f, 0.0f), r, share);
    // Height and depth scale alike to keep the wheel round; only the width is reduced. A radius of
    // 0.25 gives (0.1125, 0.25, 0.25).
    const Vector3 thin(0.45f * r, r, r);
    GameObject& pivot = Mount(bike, "wheel_f", Vector3(0.0f, r, z));
    // The thin scale goes on this child, so the "wheel_f" pivot above it stays unscaled.
    GameObject& front = Mount(pivot, "wheel_f_steerable", Vector3(0.0f));
    front.transform().SetLocalScale(thin);
    Drawn(front, wheel_mesh, Color::White());
    GameObject& rear = Mount(bike, "wheel_r", Vector3(0.0f, r, -z));
    rear.transform().SetLocalScale(thin);
    Drawn(rear, wheel_mesh, Color::White());
}

// Null both when no child has the name and when the child lacks the component.
template <typename T>
T* ComponentNamed(GameObject& root, const std::string& name) {
    GameObject* found = Child(root, name);
    return found != nullptr ? found->GetComponent<T>() : nullptr;
}

Transform* TransformNamed(GameObject& root, const std::string& name) {
    GameObject* found = Child(root, name);
    return found != nullptr ? &found->transform() : nullptr;
}

// The rider's references are the template's own parts; the lamps start switched off.
void WireRider(GameObject& bike) {
    // Looks parts up rather than receiving them, so everything must already be mounted when this
    // runs.
    const BikeRig rig = BikeRigOf(bike);
    auto& rider = bike.AddComponent<AI_Bike>();
    rider.rigidbody = rig.rigidbody;
    rider.shadow = rig.shadow;
    rider.front_trigger = rig.front_trigger;
    rider.engine_sound = rig.engine_sound;
    rider.driver_animator = rig.driver_animator;
    rider.wheel_f = rig.wheel_f;
    rider.wheel_f_steerable = rig.wheel_f_steerable;
    rider.wheel_r = rig.wheel_r;
    rider.wheel_coll_f = rig.wheel_coll_f;
    rider.wheel_coll_r = rig.wheel_coll_r;
    rider.far = rig.far;
    rider.poz_spate = rig.poz_spate;
    rider.stop = rig.stop;
}

} // namespace

std::string BikeTemplatePath(int index) {
    return "bike" + std::to_string(index);
}

// One missing part is enough to make this false, since the lookups in `BikeRigOf` leave null for
// whatever they don't find.
bool BikeRig::Complete() const {
    return root && rigidbody && body_collider && front_trigger && wheel_f && wheel_f_steerable && wheel_r &&
           wheel_coll_f && wheel_coll_r && driver_animator && far && poz_spate && stop && engine_sound && shadow;
}

GameObject& BuildBike(const BikeFigure& figure, const WalkerFigure& rider) {
    const float r = figure.wheel_radius;
    const float half_base = figure.wheelbase * 0.5f;
    GameObject& bike = GameObject::Create(figure.name);
    bike.SetTag(kTrafficTag);
    bike.SetLayer(kCarLayer);
    auto& body = bike.AddComponent<RigidBody>();
    // The rider has no rigid body of its own, so its weight is added here, matching the share
    // given to the wheels.
    body.mass = figure.mass + kRiderMass;
    body.drag = 0.05f;
    body.angularDrag = 1.0f;
    // Kept low, well under the seat, so the bike resists tipping.
    body.SetCenterOfMass(Vector3(0.0f, 0.1f, 0.0f));
    auto& box = bike.AddComponent<BoxCollider>();
    // The length reaches one wheel radius past each axle: a 1.2 wheelbase with 0.25 wheels gives
    // 1.7. With the centre set below, the box spans `r - 0.1` to `r + 0.8` in height, which keeps
    // its underside off the road.
    box.size = Vector3(0.5f, 0.9f, figure.wheelbase + 2.0f * r);
    box.center = Vector3(0.0f, r + 0.35f, 0.0f);

    GameObject& shell = Mount(bike, "Body", Vector3(0.0f));
    Drawn(shell, PropMeshes::Use("scooter_" + figure.name, [&figure] { return PropMeshes::ScooterBody(figure); }),
          Color::White());
    AddWheels(bike, figure);
    AddRider(bike, figure, rider);

    // Mounted at the front edge of the body box. The volume's near face is 1.9 - 1.75 = 0.15 ahead
    // of that edge and its far face 3.65 ahead, so it doesn't overlap the bike's own collider.
    GameObject& front = Mount(bike, "front_trigger", Vector3(0.0f, 0.7f, half_base + r));
    auto& ahead = front.AddComponent<BoxCollider>();
    ahead.isTrigger = true;
    ahead.size = Vector3(0.6f, 1.0f, 3.5f);
    ahead.center = Vector3(0.0f, 0.0f, 1.9f);

    Lamp(bike, "far", {0.0f, r + 0.7f, half_base + 0.04f}, {0.14f, 0.08f, 0.1f}, Color(1.0f, 0.96f, 0.82f));
    Lamp(bike, "poz_spate", {0.0f, r + 0.53f, -half_base - r * 0.85f - 0.03f}, {0.14f, 0.05f, 0.1f},
         Color(0.85f, 0.08f, 0.06f));
    // Centred 0.06 below "poz_spate" at the same depth, so the two rear lamps don't coincide.
    Lamp(bike, "stop", {0.0f, r + 0.47f, -half_base - r * 0.85f - 0.03f}, {0.14f, 0.05f, 0.1f},
         Color(1.0f, 0.12f, 0.08f));
    EngineSound(bike, CarEngineClip()).GetComponent<AudioSource>()->pitch = 1.6f;
    Shadow(bike, 0.7f, figure.wheelbase + 2.0f * r + 0.2f);
    // Has to come last, after every named part exists.
    WireRider(bike);
    return bike;
}

// Creates nothing. The body's box is read from the root and the trigger's from its own child,
// which keeps the two `BoxCollider`s apart.
BikeRig BikeRigOf(GameObject& bike) {
    BikeRig rig;
    rig.root = &bike;
    rig.rigidbody = bike.GetComponent<RigidBody>();
    rig.body_collider = bike.GetComponent<BoxCollider>();
    rig.front_trigger = ComponentNamed<BoxCollider>(bike, "front_trigger");
    rig.wheel_f = TransformNamed(bike, "wheel_f");
    rig.wheel_f_steerable = TransformNamed(bike, "wheel_f_steerable");
    rig.wheel_r = TransformNamed(bike, "wheel_r");
    rig.wheel_coll_f = ComponentNamed<WheelCollider>(bike, "wheel_coll_f");
    rig.wheel_coll_r = ComponentNamed<WheelCollider>(bike, "wheel_coll_r");
    rig.driver_animator = ComponentNamed<Animator>(bike, "Rider");
    rig.far = Child(bike, "far");
    rig.poz_spate = Child(bike, "poz_spate");
    rig.stop = Child(bike, "stop");
    rig.engine_sound = ComponentNamed<AudioSource>(bike, "engine_sound");
    rig.shadow = Child(bike, "shadow");
    return rig;
}

// Needs at least one walker whenever there are bikes, as the walker count is the divisor. The odd
// steps give bikes 0, 1 and 2 walkers 1, 3 and 5, wrapping round at the end of the list.
void RegisterBikeTemplates(const TrafficTable& table) {
    for (std::size_t i = 0; i < table.bikes.size(); ++i) {
        const BikeFigure figure = table.bikes[i];
        // Riders borrow the walkers' faces, each bike its own.
        const WalkerFigure rider = table.walkers[(i * 2 + 1) % table.walkers.size()];
        const int index = static_cast<int>(i);
        // Captures copies of both figures, so the builder doesn't depend on `table` still being
        // alive when it is called.
        Templates::Register(BikeTemplatePath(index), [figure, rider, index]() -> GameObject& {
            GameObject& bike = BuildBike(figure, rider);
            // Replaces the figure's name, set in `BuildBike`, with the template path, such as
            // "bike0".
            bike.SetName(BikeTemplatePath(index));
            return bike;
        });
    }
}

} // namespace rh
