/*
 * Adds a `RouteGuide` to the minimap's object and hands it the session, the map cameras, the
 * branch buttons and a distance label; `rig.main` is copied as it stands, so it must be set before
 * this runs.
 */
#include "content/rig/GameplayRigBuild.h"
#include "content/rig/HudLayout.h"
#include "content/rig/HudPanels.h"
#include "frontend/Minimap.h"
#include "frontend/RouteGuide.h"
#include "platform/ui/Label.h"
#include "session/MainGameplay.h"

namespace rh::rig {

void BuildRouteGuide(GameplayRig& rig, GameObject& minimap, Minimap& map) {
    auto& guide = minimap.AddComponent<RouteGuide>();
    guide.main = rig.main;
    if (CamFixed* small_map = map.minimap_camera) {
        guide.small_map = small_map->gameObject().GetComponent<Camera>();
    }
    if (TextureWidget* picture = map.map_widget) {
        guide.small_map_pixels = picture->height;
    }
    guide.large_map = map.unused_top_isometric_camera;
    for (const char* panel : {"Panel_Choose", "Panel_ChooseReverse"}) {
        // An entry is added even when the panel has no content, so index 0 stays Panel_Choose and
        // index 1 Panel_ChooseReverse.
        guide.questions.push_back(
            {rig.PanelContent(panel) != nullptr ? &rig.PanelContent(panel)->gameObject() : nullptr,
             hud::ButtonIn(rig, panel, "btn_left_way"), hud::ButtonIn(rig, panel, "btn_right_way")});
    }
    // Under the corner map: how far along the track the next place of the job is.
    Transform* corner = rig.PanelContent("Panel_Top_Left");
    // Without the corner panel or its frame, just the distance label is left out.
    if (Transform* frame = corner != nullptr ? corner->Find("hud_map_frame") : nullptr) {
        guide.distance_label = &hud::AddText(frame->gameObject(), "route_guide_distance", {}, {0.0f, -76.0f},
                                             {180.0f, 26.0f}, hud::kTextSmall);
    }
}

} // namespace rh::rig
