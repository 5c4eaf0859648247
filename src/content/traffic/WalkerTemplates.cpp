/*
 * Builds the pedestrian templates and finds their parts again. RegisterWalkerTemplates stores one
 * factory per table figure; each factory runs BuildWalker, which puts a kinematic body, a capsule
 * and an AI_Human on a root, hangs a trigger and the jointed figure below it, and animates the
 * figure with a controller shared by every walker. WalkerRigOf looks the parts up by the child
 * names used while building, so those names must change on both sides together. AddWalkingFigure
 * reuses only the figure and the animation.
 */
#include "content/traffic/WalkerTemplates.h"

#include "content/traffic/Figure.h"
#include "content/traffic/FigureShape.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "traffic/AI_Human.h"

#include <memory>

namespace rh {

using namespace figure_shape;

namespace {

// Mass and collision box of one ragdoll part, the box given in the part's own frame.
struct PartBody {
    float mass;
    Vector3 collider_centre;
    Vector3 collider_size;
};

// One ragdoll part: a body that follows the animation until released, and a collider that only exists then.
RigidBody& MakePart(GameObject& part, const PartBody& shape) {
    auto& body = part.AddComponent<RigidBody>();
    body.mass = shape.mass;
    body.isKinematic = true;
    body.angularDrag = 0.5f;
    body.drag = 0.1f;
    auto& box = part.AddComponent<BoxCollider>();
    box.center = shape.collider_centre;
    box.size = shape.collider_size;
    box.SetEnabled(false);
    return body;
}

// Hangs `part` from `to`. The joint sits on the hanging part and keeps a pointer to the other
// body, so MakePart has to run for `to` first.
void Join(GameObject& part, RigidBody& to, const Vector3& axis, float low_twist, float high_twist, float swing1,
          float swing2) {
    auto& joint = part.AddComponent<CharacterJoint>();
    joint.connectedBody = &to;
    joint.axis = axis;
    joint.swingAxis = Vector3(0.0f, 1.0f, 0.0f);
    joint.lowTwistLimit.limit = low_twist;
    joint.highTwistLimit.limit = high_twist;
    joint.swing1Limit.limit = swing1;
    joint.swing2Limit.limit = swing2;
}

// The figure's parts become a ragdoll: arms and the head hang from the torso, the torso and the legs from the
// pelvis; limbs swing mostly forward and back about their X axis.
void AddRagdoll(const FigureParts& figure) {
    // Arm and leg boxes hang below their part's origin and start this far under it: the arm's
    // centre lies at half its length plus 0.01 down, so its top is at -0.01.
    const float limb_gap = 0.01f;
    // The seven masses add up to 12 + 18 + 5 + 2 * 3 + 2 * 8 = 57, separate from the 70 of the
    // walker's own body.
    RigidBody& pelvis = MakePart(*figure.pelvis, {12.0f, Vector3(0.0f, 0.02f, 0.0f), kPelvisSize});
    RigidBody& torso = MakePart(*figure.torso, {18.0f, Vector3(0.0f, kTorsoSize.y * 0.5f, 0.0f), kTorsoSize});
    MakePart(*figure.head, {5.0f, Vector3(0.0f, kHeadRadius + 0.03f, 0.0f), Vector3(kHeadRadius * 2.0f)});
    const PartBody arm{3.0f, Vector3(0.0f, -kArmLength * 0.5f - limb_gap, 0.0f),
                       Vector3(kArmThickness, kArmLength, kArmThickness)};
    MakePart(*figure.arm_l, arm);
    MakePart(*figure.arm_r, arm);
    const PartBody leg{8.0f, Vector3(0.0f, -kLegLength * 0.5f - limb_gap, 0.0f),
                       Vector3(kLegThickness, kLegLength, kLegThickness)};
    MakePart(*figure.leg_l, leg);
    MakePart(*figure.leg_r, leg);

    // Six joints tie seven bodies together. The pelvis gets none, so nothing holds it to the
    // walker's root once the parts are released.
    const Vector3 across(1.0f, 0.0f, 0.0f);
    Join(*figure.torso, pelvis, across, -20.0f, 35.0f, 15.0f, 15.0f);
    Join(*figure.head, torso, across, -30.0f, 30.0f, 30.0f, 20.0f);
    Join(*figure.arm_l, torso, across, -70.0f, 90.0f, 40.0f, 50.0f);
    Join(*figure.arm_r, torso, across, -70.0f, 90.0f, 40.0f, 50.0f);
    Join(*figure.leg_l, pelvis, across, -40.0f, 70.0f, 15.0f, 20.0f);
    Join(*figure.leg_r, pelvis, across, -40.0f, 70.0f, 15.0f, 20.0f);
}

// Built on the first call and shared from then on. The clip is made for a figure called "human",
// the name both callers pass to BuildFigure, so keep the three in step.
std::shared_ptr<const AnimatorController> WalkerController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto walker = std::make_shared<AnimatorController>("TrafficHuman");
        walker->AddLayer("Base Layer").AddState(kWalkState, FigureWalkClip(kWalkState, "human"));
        return walker;
    }();
    return controller;
}

} // namespace

std::string WalkerTemplatePath(int index) {
    return "TrafficHuman" + std::to_string(index);
}

// Seven parts are the pelvis, torso, head, two arms and two legs that AddRagdoll gives a body; a
// figure built without a ragdoll is therefore not complete.
bool WalkerRig::Complete() const {
    return root != nullptr && rigidbody != nullptr && main_collider != nullptr && avoid != nullptr &&
           human != nullptr && animator != nullptr && parts.size() == 7;
}

Animator& AddWalkingFigure(GameObject& holder, const WalkerFigure& look, int layer) {
    BuildFigure(holder.transform(), look, layer, "human");
    auto& animator = holder.AddComponent<Animator>();
    animator.SetController(WalkerController());
    return animator;
}

GameObject& BuildWalker(const WalkerFigure& figure) {
    GameObject& root = GameObject::Create("TrafficHuman");
    root.SetTag(kTrafficHumanTag);
    root.SetLayer(kWalkerLayer);
    auto& body = root.AddComponent<RigidBody>();
    body.mass = 70.0f;
    body.isKinematic = true;
    // Once a hit makes it dynamic, the walker's own body stays where it was hit: the parts fall on their own.
    body.constraints = RigidbodyConstraints::FreezeAll;
    auto& capsule = root.AddComponent<CapsuleCollider>();
    // Centred at half the height, the capsule stands on the root's origin: a height of 1.8 gives a
    // centre of 0.9 and a span from 0 to 1.8.
    capsule.radius = 0.28f;
    capsule.height = figure.height;
    capsule.center = Vector3(0.0f, figure.height * 0.5f, 0.0f);

    GameObject& avoid = GameObject::Create("avoid", &root.transform());
    avoid.SetLayer(kWalkerLayer);
    auto& ring = avoid.AddComponent<CapsuleCollider>();
    ring.isTrigger = true;
    // Shifted 0.3 along +Z, the trigger reaches 0.9 ahead but only 0.3 behind, barely past the
    // body's 0.28, so it mostly notices what is in front.
    ring.radius = 0.6f;
    ring.height = figure.height;
    ring.center = Vector3(0.0f, figure.height * 0.5f, 0.3f);

    // The figure has to exist before AddRagdoll, which adds bodies and joints to the parts
    // returned here.
    const FigureParts parts = BuildFigure(root.transform(), figure, kWalkerLayer, "human");
    AddRagdoll(parts);
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(WalkerController());

    auto& walker = root.AddComponent<AI_Human>();
    walker.human = parts.root;
    walker.animator = &animator;
    walker.main_collider = &capsule;
    return root;
}

// A part that isn't found leaves its field null, or `parts` empty; ask Complete() before relying
// on the rig.
WalkerRig WalkerRigOf(GameObject& walker) {
    WalkerRig rig;
    rig.root = &walker;
    rig.rigidbody = walker.GetComponent<RigidBody>();
    rig.main_collider = walker.GetComponent<CapsuleCollider>();
    rig.animator = walker.GetComponent<Animator>();
    if (Transform* avoid = walker.transform().Find("avoid")) {
        rig.avoid = &avoid->gameObject();
    }
    if (Transform* human = walker.transform().Find("human")) {
        rig.human = &human->gameObject();
        // The search starts at "human", not at the root, which keeps the walker's own body out of
        // the ragdoll's list.
        rig.parts = rig.human->GetComponentsInChildren<RigidBody>(true);
    }
    return rig;
}

void SetRagdoll(GameObject& human, bool on) {
    // Passed on to AI_Human so that both ways of switching a ragdoll share one implementation.
    AI_Human::SwitchRagdoll(human, on);
}

void RegisterWalkerTemplates(const TrafficTable& table) {
    for (std::size_t i = 0; i < table.walkers.size(); ++i) {
        // Copied, since the factory below keeps the figure and may run after `table` is gone.
        const WalkerFigure figure = table.walkers[i];
        const int index = static_cast<int>(i);
        Templates::Register(WalkerTemplatePath(index), [figure, index]() -> GameObject& {
            GameObject& walker = BuildWalker(figure);
            // BuildWalker names every root "TrafficHuman"; the index is added here so that the
            // object carries its template's name.
            walker.SetName(WalkerTemplatePath(index));
            return walker;
        });
    }
}

} // namespace rh
