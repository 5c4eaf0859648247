/*
 * Builds the traffic cars as object trees from their figures and registers a template for each car
 * in the table. BuildCar mounts the colliders, meshes, wheels, lamps, sound and markers under one
 * root, then WireDriver hands the parts to the AI_Car driver. The link between the two is the part
 * names: CarRigOf finds each part again by its string, so a name changed in the builder must
 * change in the lookup too. A part that is not found becomes a null pointer, which
 * CarRig::Complete reports.
 */
#include "content/traffic/TrafficTemplates.h"

#include "content/traffic/PropMeshes.h"
#include "content/traffic/PropParts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/AI_Car.h"
#include "traffic/CarColor.h"

#include <string>

namespace rh {

using namespace prop_parts;

namespace {

// Lit colours, drawn unlit so that scene light does not dim them. They outshine the switched-off
// lenses of CarTrim: red 0.85 here against 0.5 there.
constexpr Color kHeadlight{1.0f, 0.96f, 0.82f};
constexpr Color kRearLamp{0.85f, 0.08f, 0.06f};
constexpr Color kStopLamp{1.0f, 0.12f, 0.08f};
constexpr Color kBlinker{1.0f, 0.6f, 0.05f};

// Front pivots turn with the steering and hold the spinning wheel; rear wheels only spin.
void AddWheels(GameObject& car, const CarFigure& figure) {
    const std::string wheel_mesh = PropMeshes::Use("prop_wheel", &PropMeshes::Wheel);
    const float r = figure.wheel_radius;
    // The tyre's outer face stands just proud of the body side, in front of its dark wheel arch.
    const float x = figure.width * 0.5f + 0.02f - 0.3f * r;
    const float z = figure.wheelbase * 0.5f;
    // Each wheel carries a quarter of the car: 1200 kg gives 300 kg, from which Wheel derives a
    // spring of 120 * 300 = 36000.
    const float share = figure.mass * 0.25f;
    const struct {
        const char* collider;
        const char* pivot;
        const char* mesh;
        float side;
        float along;
    } wheels[] = {
        {"wheel_coll_fl", "wheel_fl", "wheel_fl_steerable", -1.0f, z},
        {"wheel_coll_fr", "wheel_fr", "wheel_fr_steerable", 1.0f, z},
        {"wheel_coll_rl", "wheel_rl", nullptr, -1.0f, -z},
        {"wheel_coll_rr", "wheel_rr", nullptr, 1.0f, -z},
    };
    for (const auto& wheel : wheels) {
        // The collider is mounted at ground level because Wheel raises its own centre; the visible
        // pivot goes to axle height r instead. They are siblings, so turning the pivot does not
        // turn the collider.
        Wheel(car, wheel.collider, Vector3(wheel.side * x, 0.0f, wheel.along), r, share).rollingResistance = 0.0f;
        GameObject& pivot = Mount(car, wheel.pivot, Vector3(wheel.side * x, r, wheel.along));
        // A null mesh name means there is no steering level: the rear pivot carries the drawn
        // wheel itself.
        GameObject& drawn = wheel.mesh != nullptr ? Mount(pivot, wheel.mesh, Vector3(0.0f)) : pivot;
        // Scaling by the radius lets one shared mesh serve every wheel size. At the front only the
        // inner object is scaled, so the steering pivot keeps its unit scale.
        drawn.transform().SetLocalScale(Vector3(r));
        Drawn(drawn, wheel_mesh, Color::White());
    }
}

void AddLamps(GameObject& car, const CarFigure& figure) {
    const float hw = figure.width * 0.5f;
    const float l = figure.length * 0.5f;
    // Must match lamp_y in CarTrim, so that the lit lamps cover the dark lenses; a belt of 0.95
    // gives 0.73.
    const float y = figure.belt - 0.22f;
    const Vector3 head(0.3f, 0.1f, 0.1f);
    const Vector3 rear(0.26f, 0.06f, 0.1f);
    const Vector3 blink(0.1f, 0.1f, 0.1f);
    Lamp(car, "farL", {-(hw - 0.3f), y, l + 0.03f}, head, kHeadlight);
    Lamp(car, "farR", {hw - 0.3f, y, l + 0.03f}, head, kHeadlight);
    // Tail and stop lamps share one lens: their centres lie 0.07 apart and each is 0.06 high,
    // which leaves a gap of 0.01 between them.
    Lamp(car, "poz_spate0", {-(hw - 0.22f), y + 0.035f, -l - 0.03f}, rear, kRearLamp);
    Lamp(car, "poz_spate1", {hw - 0.22f, y + 0.035f, -l - 0.03f}, rear, kRearLamp);
    Lamp(car, "stop0", {-(hw - 0.22f), y - 0.035f, -l - 0.03f}, rear, kStopLamp);
    Lamp(car, "stop1", {hw - 0.22f, y - 0.035f, -l - 0.03f}, rear, kStopLamp);
    // One lamp at each corner: the front ones by the headlights, the rear ones by the tail lamps.
    Lamp(car, "blinker_l0", {-(hw - 0.08f), y, l + 0.02f}, blink, kBlinker);
    Lamp(car, "blinker_l1", {-(hw - 0.06f), y, -l - 0.03f}, blink, kBlinker);
    Lamp(car, "blinker_r0", {hw - 0.08f, y, l + 0.02f}, blink, kBlinker);
    Lamp(car, "blinker_r1", {hw - 0.06f, y, -l - 0.03f}, blink, kBlinker);
}

Transform* TransformNamed(GameObject& root, const std::string& name) {
    GameObject* found = Child(root, name);
    return found != nullptr ? &found->transform() : nullptr;
}

template <typename T>
T* ComponentNamed(GameObject& root, const std::string& name) {
    GameObject* found = Child(root, name);
    return found != nullptr ? found->GetComponent<T>() : nullptr;
}

// The driver's references are the template's own parts; the lamps start switched off.
void WireDriver(GameObject& car) {
    // Needs every part mounted already, since the lookup runs once, here.
    const CarRig rig = CarRigOf(car);
    auto& driver = car.AddComponent<AI_Car>();
    driver.rigidbody = rig.rigidbody;
    driver.shadow = rig.shadow;
    driver.wheel_fl = rig.wheel_fl;
    driver.wheel_fr = rig.wheel_fr;
    driver.wheel_fl_steerable = rig.wheel_fl_steerable;
    driver.wheel_fr_steerable = rig.wheel_fr_steerable;
    driver.wheel_rl = rig.wheel_rl;
    driver.wheel_rr = rig.wheel_rr;
    driver.wheel_coll_fl = rig.wheel_coll_fl;
    driver.wheel_coll_fr = rig.wheel_coll_fr;
    driver.engine_sound = rig.engine_sound;
    driver.trailer_spawn = rig.trailer_spawn;
    driver.front_trigger = rig.front_trigger;
    driver.farL = rig.farL;
    driver.farR = rig.farR;
    driver.poz_spate0 = rig.poz_spate0;
    driver.poz_spate1 = rig.poz_spate1;
    driver.stop0 = rig.stop0;
    driver.stop1 = rig.stop1;
    driver.blinkers_left = rig.blinkers_left;
    driver.blinkers_right = rig.blinkers_right;
    // Another car close ahead makes an oncoming driver flash.
    driver.layermaskFLash = 1u << kCarLayer;
}

} // namespace

std::string CarTemplatePath(int index) {
    return "traffic" + std::to_string(index);
}

// Equal counts plus a non-empty left side also prove that the right side has blinkers; two left
// and one right fails.
bool CarRig::Complete() const {
    const bool lamps = farL && farR && poz_spate0 && poz_spate1 && stop0 && stop1 && !blinkers_left.empty() &&
                       blinkers_left.size() == blinkers_right.size();
    return root && rigidbody && body_collider && cabin_collider && front_trigger && car_color && wheel_fl && wheel_fr &&
           wheel_fl_steerable && wheel_fr_steerable && wheel_rl && wheel_rr && wheel_coll_fl && wheel_coll_fr &&
           wheel_coll_rl && wheel_coll_rr && engine_sound && trailer_spawn && shadow && lamps;
}

GameObject& BuildCar(const CarFigure& figure, const Color& paint) {
    GameObject& car = GameObject::Create(figure.name);
    car.SetTag(kCarTag);
    // Set before anything is mounted: Mount copies the parent's layer at that moment, so parts
    // added earlier would keep the old one.
    car.SetLayer(kCarLayer);
    auto& body = car.AddComponent<RigidBody>();
    body.mass = figure.mass;
    // The driver imposes the speed every physics step; air drag and rolling losses would only hold it under.
    body.drag = 0.0f;
    body.angularDrag = 0.5f;
    // A centre of mass this near the ground, below the body's underside at the default ride of
    // 0.22, resists rolling over in turns.
    body.SetCenterOfMass(Vector3(0.0f, 0.1f, 0.0f));
    auto& lower = car.AddComponent<BoxCollider>();
    // Spans from the underside to the belt: 0.22 to 0.95 gives a height of 0.73 centred at 0.585.
    lower.size = Vector3(figure.width, figure.belt - figure.ride, figure.length);
    lower.center = Vector3(0.0f, (figure.belt + figure.ride) * 0.5f, 0.0f);

    GameObject& cabin = Mount(car, "Cabin", Vector3(0.0f));
    cabin.SetTag(kTrafficTag);
    auto& greenhouse = cabin.AddComponent<BoxCollider>();
    // Turns stations measured from the front bumper into the car's own z: length 4.4, hood 1.3 and
    // deck 3.9 give 2.2 - 2.6 = -0.4, behind the middle.
    const float roof_mid = figure.length * 0.5f - (figure.hood + figure.deck) * 0.5f;
    greenhouse.size = Vector3(figure.width - 0.2f, figure.height - figure.belt, figure.deck - figure.hood);
    greenhouse.center = Vector3(0.0f, (figure.height + figure.belt) * 0.5f, roof_mid);

    GameObject& shell = Mount(car, "Body", Vector3(0.0f));
    // The mesh name includes the figure's name because the shape depends on the figure. The lambda
    // refers to the figure, so it must not be called after the figure is gone.
    const std::string paint_mesh =
        PropMeshes::Use("car_paint_" + figure.name, [&figure] { return PropMeshes::CarPaint(figure); });
    Drawn(shell, paint_mesh, Color::White());
    // The mesh and its tint are both white; the palette colour is passed on only through CarColor.
    shell.AddComponent<CarColor>().carColor = paint;
    GameObject& trim = Mount(car, "Trim", Vector3(0.0f));
    Drawn(trim, PropMeshes::Use("car_trim_" + figure.name, [&figure] { return PropMeshes::CarTrim(figure); }),
          Color::White());

    // Other vehicles that enter this volume ahead of the bumper become obstacles; the driver turns it into curves.
    GameObject& front = Mount(car, "front_trigger", Vector3(0.0f, 0.7f, figure.length * 0.5f));
    auto& ahead = front.AddComponent<BoxCollider>();
    ahead.isTrigger = true;
    ahead.size = Vector3(figure.width - 0.3f, 1.0f, 4.5f);
    ahead.center = Vector3(0.0f, 0.0f, 2.5f);

    AddWheels(car, figure);
    AddLamps(car, figure);
    EngineSound(car, CarEngineClip());
    Mount(car, "trailer_spawn", Vector3(0.0f, figure.ride + 0.25f, -figure.length * 0.5f - 0.3f));
    Shadow(car, figure.width + 0.3f, figure.length + 0.3f);
    // Stays last, after all the parts it looks up.
    WireDriver(car);
    return car;
}

CarRig CarRigOf(GameObject& car) {
    CarRig rig;
    rig.root = &car;
    // Child searches only below the root, so the root's own components are fetched directly.
    rig.rigidbody = car.GetComponent<RigidBody>();
    rig.body_collider = car.GetComponent<BoxCollider>();
    rig.cabin_collider = ComponentNamed<BoxCollider>(car, "Cabin");
    rig.front_trigger = ComponentNamed<BoxCollider>(car, "front_trigger");
    rig.car_color = ComponentNamed<CarColor>(car, "Body");
    rig.wheel_fl = TransformNamed(car, "wheel_fl");
    rig.wheel_fr = TransformNamed(car, "wheel_fr");
    rig.wheel_fl_steerable = TransformNamed(car, "wheel_fl_steerable");
    rig.wheel_fr_steerable = TransformNamed(car, "wheel_fr_steerable");
    rig.wheel_rl = TransformNamed(car, "wheel_rl");
    rig.wheel_rr = TransformNamed(car, "wheel_rr");
    rig.wheel_coll_fl = ComponentNamed<WheelCollider>(car, "wheel_coll_fl");
    rig.wheel_coll_fr = ComponentNamed<WheelCollider>(car, "wheel_coll_fr");
    rig.wheel_coll_rl = ComponentNamed<WheelCollider>(car, "wheel_coll_rl");
    rig.wheel_coll_rr = ComponentNamed<WheelCollider>(car, "wheel_coll_rr");
    rig.engine_sound = ComponentNamed<AudioSource>(car, "engine_sound");
    rig.trailer_spawn = TransformNamed(car, "trailer_spawn");
    rig.shadow = Child(car, "shadow");
    // The lamps are inactive at this point and are found only because Child visits inactive
    // objects too.
    rig.farL = Child(car, "farL");
    rig.farR = Child(car, "farR");
    rig.poz_spate0 = Child(car, "poz_spate0");
    rig.poz_spate1 = Child(car, "poz_spate1");
    rig.stop0 = Child(car, "stop0");
    rig.stop1 = Child(car, "stop1");
    // Stops at the first number missing on both sides, so blinkers must be numbered from 0 without
    // gaps. A lamp present on one side only is still collected, and Complete then sees unequal
    // counts.
    for (int i = 0;; ++i) {
        GameObject* left = Child(car, "blinker_l" + std::to_string(i));
        GameObject* right = Child(car, "blinker_r" + std::to_string(i));
        if (left == nullptr && right == nullptr) {
            break;
        }
        if (left != nullptr) {
            rig.blinkers_left.push_back(left);
        }
        if (right != nullptr) {
            rig.blinkers_right.push_back(right);
        }
    }
    return rig;
}

void RegisterCarTemplates(const TrafficTable& table) {
    for (std::size_t i = 0; i < table.cars.size(); ++i) {
        const CarFigure figure = table.cars[i];
        // The index is not checked here; it relies on ParseTrafficTable accepting only colours
        // within the palette.
        const Color paint = table.palette[static_cast<std::size_t>(figure.color)];
        const int index = static_cast<int>(i);
        // Captures copies, so the factory does not depend on the table staying alive.
        Templates::Register(CarTemplatePath(index), [figure, paint, index]() -> GameObject& {
            GameObject& car = BuildCar(figure, paint);
            // Replaces the figure's name with the template path, such as "traffic0"; the mesh
            // names keep the figure's name.
            car.SetName(CarTemplatePath(index));
            return car;
        });
    }
}

} // namespace rh
