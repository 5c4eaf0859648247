#include "content/traffic/DeerTemplate.h"

#include "content/traffic/FollowerPath.h"
#include "content/traffic/PropMeshes.h"
#include "content/traffic/PropParts.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/anim/Animation.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplineFollower.h"
#include "traffic/Deer.h"

#include <memory>

namespace rh {

using namespace prop_parts;

namespace {

// A deer clears the line at a gallop.
constexpr float kRunSpeed = 9.0f;

struct Leg {
    const char* name;
    Vector3 hip;
};
constexpr Leg kLegs[] = {
    {"leg_fl", {-0.1f, 0.9f, 0.42f}},
    {"leg_fr", {0.1f, 0.9f, 0.42f}},
    {"leg_bl", {-0.1f, 0.92f, -0.45f}},
    {"leg_br", {0.1f, 0.92f, -0.45f}},
};
constexpr Vector3 kNeckBase{0.0f, 1.02f, 0.48f};

std::shared_ptr<const AnimationClip> RunClip() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto run = std::make_shared<AnimationClip>(kDeerRunClip, WrapMode::Loop);
        // A bounding gallop: the front pair reaches while the hind pair pushes, twice a second.
        const float reach = 38.0f;
        for (const Leg& leg : kLegs) {
            const bool front = leg.hip.z > 0.0f;
            const float sign = front ? -1.0f : 1.0f;
            run->EulerAngles(
                std::string("body/") + leg.name,
                {{0.0f, {sign * reach, 0, 0}}, {0.25f, {-sign * reach, 0, 0}}, {0.5f, {sign * reach, 0, 0}}},
                Interpolation::Smooth);
        }
        run->EulerAngles("body", {{0.0f, {-6, 0, 0}}, {0.25f, {6, 0, 0}}, {0.5f, {-6, 0, 0}}}, Interpolation::Smooth);
        run->Position("body",
                      {{0.0f, {0, 0, 0}},
                       {0.125f, {0, 0.25f, 0}},
                       {0.25f, {0, 0, 0}},
                       {0.375f, {0, 0.25f, 0}},
                       {0.5f, {0, 0, 0}}},
                      Interpolation::Smooth);
        run->EulerAngles("body/neck", {{0.0f, {-15, 0, 0}}, {0.5f, {-15, 0, 0}}});
        return run;
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> GrazeClip() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto graze = std::make_shared<AnimationClip>(kDeerGrazeClip, WrapMode::Loop);
        // Head down to the grass, up to look around, down again.
        graze->EulerAngles("body/neck",
                           {{0.0f, {55, 0, 0}},
                            {2.5f, {55, 0, 0}},
                            {3.2f, {-5, 25, 0}},
                            {4.5f, {-5, -20, 0}},
                            {5.2f, {55, 0, 0}},
                            {6.0f, {55, 0, 0}}},
                           Interpolation::Smooth);
        return graze;
    }();
    return clip;
}

// The path across the line: from the origin out along +X over the track (at about 12) to the trees beyond.
const Vector3 kPath[] = {{0.0f, 0.0f, 0.0f},  {6.0f, 0.0f, 2.0f},  {12.0f, 0.0f, 3.5f},
                         {20.0f, 0.0f, 3.0f}, {32.0f, 0.0f, 6.0f}, {45.0f, 0.0f, 12.0f}};

} // namespace

bool DeerRig::Complete() const {
    return spot != nullptr && deer != nullptr && anim != nullptr && path_follow != nullptr && trigger != nullptr &&
           path != nullptr;
}

GameObject& BuildDeer() {
    GameObject& spot = GameObject::Create("DeerSpot");
    GameObject& deer = Mount(spot, "deer", Vector3(0.0f));
    deer.SetLayer(kStreetUserLayer);
    // Facing across the line, towards its escape.
    deer.transform().SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    auto& body = deer.AddComponent<RigidBody>();
    body.isKinematic = true;
    body.mass = 90.0f;
    // Over the track ahead of it and long along the line (its own X), so a train is met a couple of seconds before
    // it passes; once the deer has run across, the volume has left the line with it.
    auto& trigger = deer.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vector3(60.0f, 4.0f, 8.0f);
    trigger.center = Vector3(0.0f, 2.0f, 12.0f);

    GameObject& model = Mount(deer, "body", Vector3(0.0f));
    Drawn(model, PropMeshes::Use("deer_body", &PropMeshes::DeerBody), Color::White());
    GameObject& neck = Mount(model, "neck", kNeckBase);
    Drawn(neck, PropMeshes::Use("deer_neck", &PropMeshes::DeerNeck), Color::White());
    const std::string leg_mesh = PropMeshes::Use("deer_leg", &PropMeshes::DeerLeg);
    for (const Leg& leg : kLegs) {
        Drawn(Mount(model, leg.name, leg.hip), leg_mesh, Color::White());
    }

    auto& anim = deer.AddComponent<Animation>();
    anim.AddClip(RunClip());
    anim.AddClip(GrazeClip());
    anim.clip = GrazeClip();
    anim.play_automatically = true;
    auto& follower = deer.AddComponent<SplineFollower>();
    follower.speed = kRunSpeed;
    follower.mode = FollowMode::Once;
    follower.face_direction = true;

    GameObject& path = Mount(spot, "DeerPath", Vector3(0.0f));
    for (std::size_t i = 0; i < std::size(kPath); ++i) {
        Mount(path, "wp" + std::to_string(i), kPath[i]);
    }
    auto& route = deer.AddComponent<FollowerPath>();
    route.follower = &follower;
    route.path = &path.transform();
    // Safe in the trees it stops and grazes again.
    follower.on_end_reached = [](SplineFollower& end) {
        if (auto* clips = end.gameObject().GetComponent<Animation>()) {
            clips->CrossFade(kDeerGrazeClip, 0.6f);
        }
    };
    auto& animal = deer.AddComponent<Deer>();
    animal.anim_name = kDeerRunClip;
    animal.anim = &anim;
    animal.path_follow = &follower;
    return spot;
}

DeerRig DeerRigOf(GameObject& spot) {
    DeerRig rig;
    rig.spot = &spot;
    rig.deer = Child(spot, "deer");
    rig.path = Child(spot, "DeerPath");
    if (rig.deer != nullptr) {
        rig.anim = rig.deer->GetComponent<Animation>();
        rig.path_follow = rig.deer->GetComponent<SplineFollower>();
        rig.trigger = rig.deer->GetComponent<BoxCollider>();
    }
    return rig;
}

} // namespace rh
