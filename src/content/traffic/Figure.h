#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"

#include <array>
#include <memory>
#include <string>

namespace rh {

/// A jointed figure (walker, passenger, rider) built under a parent. Every part hangs directly from the
/// `Figure` object, around its own joint (hips at the top of a leg, shoulders at the top of an arm), so clips turn
/// a part by its local angles and a ragdoll body on one part never drags another.
struct FigureParts {
    /// "Figure": the parent of every part; clips bob it while walking.
    GameObject* root = nullptr;
    GameObject* pelvis = nullptr;
    GameObject* torso = nullptr;
    GameObject* head = nullptr;
    GameObject* arm_l = nullptr;
    GameObject* arm_r = nullptr;
    GameObject* leg_l = nullptr;
    GameObject* leg_r = nullptr;

    std::array<GameObject*, 7> Parts() const { return {pelvis, torso, head, arm_l, arm_r, leg_l, leg_r}; }
};

/// Builds the figure object (named `root_name`) and its parts under `parent`, standing on the parent's origin
/// and facing its +Z, scaled to the look's height. Parts are named pelvis, torso, head, arm_l, arm_r, leg_l, leg_r.
FigureParts BuildFigure(Transform& parent, const WalkerFigure& look, int layer,
                        const std::string& root_name = "Figure");

/// The figure object's name when none is given, as the passengers' walk clip names it.
inline constexpr const char* kFigurePath = "Figure";

/// Clips of a figure whose object is `figure_path` below the animated object ("Figure", "human"); each is made
/// once per name and path and shared by every figure that plays it.
/// A looping walk: legs and arms swing, the body bobs; one stride pair a second.
std::shared_ptr<const AnimationClip> FigureWalkClip(const std::string& clip_name, const std::string& figure_path);
/// Standing and waiting: weight shifts from foot to foot, the head looks about; four seconds a loop.
std::shared_ptr<const AnimationClip> FigureIdleClip(const std::string& clip_name, const std::string& figure_path);
/// Sitting astride a scooter, hands on the bars; `braking` puts the left foot down.
std::shared_ptr<const AnimationClip> FigureRideClip(const std::string& clip_name, const std::string& figure_path,
                                                    bool braking);

} // namespace rh
