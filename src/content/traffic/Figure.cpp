/*
 * Assembles a person from tinted meshes and supplies the looping walk, idle and ride clips that
 * move it. BuildFigure hangs the jointed parts side by side from one scaled root, and the clips
 * find those parts by path, so the part names in the builder and in the clips must stay the same.
 * Clips are built on first request, kept for the life of the process under their name and path,
 * and handed out as shared const pointers.
 */
#include "content/traffic/Figure.h"

#include "content/traffic/FigureShape.h"
#include "content/traffic/PropMeshes.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <mutex>
#include <utility>

namespace rh {

using namespace figure_shape;

namespace {

constexpr Color kShoeColor{0.12f, 0.1f, 0.09f};

// The name doubles as a step in the clips' paths, and the position is the joint the piece turns
// about, in its parent's space.
GameObject& Piece(Transform& parent, const std::string& name, const Vector3& position, const std::string& mesh,
                  const Color& color, int layer) {
    GameObject& piece = GameObject::Create(name, &parent);
    piece.SetLayer(layer);
    piece.transform().SetLocalPosition(position);
    auto& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    // Tint returns one material per colour and shader, so changing this material later would
    // recolour everything else drawn with the same tint.
    renderer.SetSharedMaterial(PropMeshes::Tint(color));
    return piece;
}

// An empty figure path means the parts sit directly below the animated object: "" gives "leg_l",
// while "Figure" gives "Figure/leg_l".
std::string Path(const std::string& figure_path, const char* part) {
    return figure_path.empty() ? std::string(part) : figure_path + "/" + part;
}

using ClipKey = std::pair<std::string, std::string>;

// The lock is held while build runs, so two callers cannot build the same clip twice, but build
// must not call back into Cached because std::mutex is not recursive. Walk, idle and ride clips
// share this one map, so they need distinct names for the same figure path.
std::shared_ptr<const AnimationClip> Cached(const ClipKey& key,
                                            const std::function<std::shared_ptr<AnimationClip>()>& build) {
    static std::mutex guard;
    static std::map<ClipKey, std::shared_ptr<const AnimationClip>> clips;
    const std::lock_guard<std::mutex> lock(guard);
    // A new key gets a null entry, which the reference then fills in place. If build throws, the
    // entry stays null and the next request tries again.
    std::shared_ptr<const AnimationClip>& clip = clips[key];
    if (!clip) {
        clip = build();
    }
    return clip;
}

} // namespace

FigureParts BuildFigure(Transform& parent, const WalkerFigure& look, int layer, const std::string& root_name) {
    const std::string pelvis_mesh = PropMeshes::Use("figure_pelvis", &PropMeshes::FigurePelvis);
    const std::string torso_mesh = PropMeshes::Use("figure_torso", &PropMeshes::FigureTorso);
    const std::string head_mesh = PropMeshes::Use("figure_head", &PropMeshes::FigureHead);
    const std::string hair_mesh = PropMeshes::Use("figure_hair", &PropMeshes::FigureHair);
    const std::string arm_mesh =
        PropMeshes::Use("figure_arm", [] { return PropMeshes::FigureLimb(kArmLength, kArmThickness); });
    const std::string leg_mesh =
        PropMeshes::Use("figure_leg", [] { return PropMeshes::FigureLimb(kLegLength, kLegThickness); });
    const std::string hand_mesh = PropMeshes::Use("figure_hand", &PropMeshes::FigureHand);
    const std::string shoe_mesh = PropMeshes::Use("figure_shoe", &PropMeshes::FigureShoe);

    FigureParts parts;
    GameObject& root = GameObject::Create(root_name, &parent);
    root.SetLayer(layer);
    // A look 1.4 m tall gives 1.4 / 1.75 = 0.8, which puts the shoulder joint at 1.5 * 0.8 = 1.2
    // above the root. Joints and meshes shrink together, so clip keys can stay in the nominal
    // figure's units.
    root.transform().SetLocalScale(Vector3(look.height / kNominalHeight));
    parts.root = &root;
    Transform& at = root.transform();
    parts.pelvis = &Piece(at, "pelvis", kPelvisJoint, pelvis_mesh, look.trousers, layer);
    parts.torso = &Piece(at, "torso", kWaistJoint, torso_mesh, look.shirt, layer);
    parts.head = &Piece(at, "head", kNeckJoint, head_mesh, look.skin, layer);
    // Hair shares the head's joint as its child, so it follows the head's turns without keys of
    // its own.
    Piece(parts.head->transform(), "hair", Vector3(0.0f), hair_mesh, look.hair, layer);
    // Pairing the address of each field with its side, -1 for left, lets one loop body fill both
    // pointers and mirror the X offset.
    const std::pair<GameObject**, float> arms[] = {{&parts.arm_l, -1.0f}, {&parts.arm_r, 1.0f}};
    for (const auto& [arm, side] : arms) {
        *arm = &Piece(at, side < 0.0f ? "arm_l" : "arm_r", Vector3(side * kShoulderX, kShoulderY, 0.0f), arm_mesh,
                      look.shirt, layer);
        Piece((*arm)->transform(), "hand", Vector3(0.0f, -kArmLength, 0.0f), hand_mesh, look.skin, layer);
    }
    const std::pair<GameObject**, float> legs[] = {{&parts.leg_l, -1.0f}, {&parts.leg_r, 1.0f}};
    for (const auto& [leg, side] : legs) {
        *leg = &Piece(at, side < 0.0f ? "leg_l" : "leg_r", Vector3(side * kHipX, kPelvisJoint.y, 0.0f), leg_mesh,
                      look.trousers, layer);
        // The hip at 0.95 less a leg of 0.88 leaves the shoe's origin 0.07 above the ground at
        // nominal size.
        Piece((*leg)->transform(), "shoe", Vector3(0.0f, -kLegLength, 0.0f), shoe_mesh, kShoeColor, layer);
    }
    return parts;
}

std::shared_ptr<const AnimationClip> FigureWalkClip(const std::string& clip_name, const std::string& figure_path) {
    return Cached({clip_name, figure_path}, [&] {
        auto walk = std::make_shared<AnimationClip>(clip_name, WrapMode::Loop);
        // Legs swing opposite each other and each arm with the other side's leg; the body rises at mid-stride.
        const float stride = 26.0f;
        const float swing = 20.0f;
        // A negative X angle brings a hanging limb forward, as in the ride pose. At 0 s the right
        // leg and left arm are forward, at 0.5 s the left leg and right arm; the key at 1 s
        // repeats the first, so the loop closes without a jump.
        walk->EulerAngles(Path(figure_path, "leg_l"),
                          {{0.0f, {stride, 0, 0}}, {0.5f, {-stride, 0, 0}}, {1.0f, {stride, 0, 0}}},
                          Interpolation::Smooth);
        walk->EulerAngles(Path(figure_path, "leg_r"),
                          {{0.0f, {-stride, 0, 0}}, {0.5f, {stride, 0, 0}}, {1.0f, {-stride, 0, 0}}},
                          Interpolation::Smooth);
        // The 4 degrees about Z stay constant and are mirrored between the arms, which holds the
        // hands away from the body while X swings.
        walk->EulerAngles(Path(figure_path, "arm_l"),
                          {{0.0f, {-swing, 0, -4}}, {0.5f, {swing, 0, -4}}, {1.0f, {-swing, 0, -4}}},
                          Interpolation::Smooth);
        walk->EulerAngles(Path(figure_path, "arm_r"),
                          {{0.0f, {swing, 0, 4}}, {0.5f, {-swing, 0, 4}}, {1.0f, {swing, 0, 4}}},
                          Interpolation::Smooth);
        // The peaks at 0.25 s and 0.75 s fall midway between the leg extremes. The keys include
        // the joint itself, so the torso moves between 1.05 and 1.08 before the root's scale.
        walk->Position(Path(figure_path, "torso"),
                       {{0.0f, kWaistJoint},
                        {0.25f, kWaistJoint + Vector3(0, 0.03f, 0)},
                        {0.5f, kWaistJoint},
                        {0.75f, kWaistJoint + Vector3(0, 0.03f, 0)},
                        {1.0f, kWaistJoint}},
                       Interpolation::Smooth);
        // The head is the torso's sibling, not its child, so it needs the same bob at the same
        // times or the neck would open and close.
        walk->Position(Path(figure_path, "head"),
                       {{0.0f, kNeckJoint},
                        {0.25f, kNeckJoint + Vector3(0, 0.03f, 0)},
                        {0.5f, kNeckJoint},
                        {0.75f, kNeckJoint + Vector3(0, 0.03f, 0)},
                        {1.0f, kNeckJoint}},
                       Interpolation::Smooth);
        return walk;
    });
}

std::shared_ptr<const AnimationClip> FigureIdleClip(const std::string& clip_name, const std::string& figure_path) {
    return Cached({clip_name, figure_path}, [&] {
        auto idle = std::make_shared<AnimationClip>(clip_name, WrapMode::Loop);
        // The head rests until 1.2 s, is turned 30 degrees by 1.8 s, holds for a second, then
        // passes the centre to -10 before settling. This and the other three tracks end at 4 s on
        // their starting value, which keeps them in step from loop to loop.
        idle->EulerAngles(Path(figure_path, "head"),
                          {{0.0f, {0, 0, 0}},
                           {1.2f, {0, 0, 0}},
                           {1.8f, {5, 30, 0}},
                           {2.8f, {5, 30, 0}},
                           {3.4f, {0, -10, 0}},
                           {4.0f, {0, 0, 0}}},
                          Interpolation::Smooth);
        idle->EulerAngles(Path(figure_path, "torso"),
                          {{0.0f, {0, 0, 1.5f}}, {2.0f, {0, 0, -1.5f}}, {4.0f, {0, 0, 1.5f}}}, Interpolation::Smooth);
        idle->EulerAngles(Path(figure_path, "arm_l"), {{0.0f, {0, 0, -3}}, {2.0f, {4, 0, -5}}, {4.0f, {0, 0, -3}}},
                          Interpolation::Smooth);
        idle->EulerAngles(Path(figure_path, "arm_r"), {{0.0f, {4, 0, 5}}, {2.0f, {0, 0, 3}}, {4.0f, {4, 0, 5}}},
                          Interpolation::Smooth);
        return idle;
    });
}

// The cache key leaves out `braking`, so the braking and riding poses need different clip names;
// under one name, whichever was built first would be returned for both. Equal keys at 0 s and 1 s
// make each track a still pose.
std::shared_ptr<const AnimationClip> FigureRideClip(const std::string& clip_name, const std::string& figure_path,
                                                    bool braking) {
    return Cached({clip_name, figure_path}, [&] {
        auto ride = std::make_shared<AnimationClip>(clip_name, WrapMode::Loop);
        // Thighs forward on the seat, hands forward to the bars; braking, the left leg reaches for the road.
        const Vector3 seated(-75.0f, 0.0f, 0.0f);
        // Only 12 degrees forward instead of 75 leaves the leg nearly upright, and -14 about Z
        // swings the left foot outwards.
        const Vector3 foot_down(-12.0f, 0.0f, -14.0f);
        const Vector3 reach(-62.0f, 0.0f, 0.0f);
        const Vector3 lean(10.0f, 0.0f, 0.0f);
        ride->EulerAngles(Path(figure_path, "leg_l"),
                          {{0.0f, braking ? foot_down : seated}, {1.0f, braking ? foot_down : seated}});
        ride->EulerAngles(Path(figure_path, "leg_r"), {{0.0f, seated}, {1.0f, seated}});
        ride->EulerAngles(Path(figure_path, "arm_l"), {{0.0f, reach}, {1.0f, reach}});
        ride->EulerAngles(Path(figure_path, "arm_r"), {{0.0f, reach}, {1.0f, reach}});
        // The torso stands up from its joint, so leaning forward takes a positive X angle where
        // the hanging limbs take a negative one.
        ride->EulerAngles(Path(figure_path, "torso"), {{0.0f, lean}, {1.0f, lean}});
        return ride;
    });
}

} // namespace rh
