#pragma once

#include "frontend/MinimapSession.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/rail/TrackTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Polyline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "railway/TrackRoute.h"

#include <optional>
#include <vector>

namespace rh {

class Path_choose;

/// The guidance a newcomer follows: the way along the track from the locomotive to where the job wants it next
/// (the wagons while uncoupled, then the platform or the destination), drawn on both maps with the train's and
/// the target's markers, its length in the corner label, and at a branch question the branch that way goes
/// lit up (the choice stays the player's). Plans over the track graph once a second, not every frame. Hooks:
/// Start, LateUpdate.
class RouteGuide : public Component {
public:
    /// Heights over the world, above the minimap's own lines, where only the map cameras look.
    static constexpr float kRouteHeight = 1540.0f;
    static constexpr float kMarkerHeight = 1560.0f;
    /// Seconds between two plans.
    static constexpr float kReplanInterval = 1.0f;
    /// How far from the track a target may stand and still be found on it.
    static constexpr float kTargetSearch = 60.0f;
    /// Screen pixels the route is wide on a map, at any zoom.
    static constexpr float kRoutePixels = 6.0f;

    /// Whichever branch question is up, with its two buttons.
    struct Question {
        Ref<GameObject> panel;
        Ref<Button> left;
        Ref<Button> right;
    };

    InterfaceRef<MinimapSession> main;
    /// The map cameras: the corner map (with the height in pixels of its picture) and the pause screen's map.
    Ref<Camera> small_map;
    float small_map_pixels = 220.0f;
    Ref<Camera> large_map;
    float large_map_pixels = 720.0f;
    std::vector<Question> questions;
    /// Shows how far along the track the target is; optional.
    Ref<Label> distance_label;

    /// The route last planned (empty: no target or no way there), and its length in world units.
    const TrackRoute& Route() const { return route_; }
    float RouteLength() const { return route_length_; }
    /// The target of the last plan, or null.
    const GameObject* Target() const { return target_.Get(); }
    /// The branch the planned route takes at the switch `junction` sets, as the junction names it: true for its
    /// left way, false for its right way; none when the route does not run through it from its trunk.
    std::optional<bool> LeftWayOnRoute(const Path_choose& junction) const;
    /// Plans now instead of at the next interval (a test, or a target that just changed).
    void Replan();

    void Start() override;
    void LateUpdate() override;

private:
    GameObject* CurrentTarget() const;
    void Draw();
    void ShowHint();
    float MapWidth(float pixels) const;

    TrackRoute route_;
    float route_length_ = 0.0f;
    Ref<GameObject> target_;
    float last_plan_ = -1.0e9f;
    Ref<Polyline> route_line_;
    Ref<Polyline> route_shadow_;
    Ref<LineRenderer> train_marker_;
    Ref<LineRenderer> target_marker_;
    /// The buttons' own colours, put back when the hint goes.
    std::vector<std::pair<Color, Color>> button_colors_;
};

} // namespace rh
