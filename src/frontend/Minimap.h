#pragma once

#include "cameras/CamFixed.h"
#include "frontend/MinimapSession.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/TextureWidget.h"

#include <memory>
#include <optional>
#include <string>

namespace rh {

/// The small map in a corner of the screen and the large map of the pause screen: the locomotive markers that the
/// session moves, the destination lines and the small map's two zoom levels, and a route over the navigation mesh.
class Minimap : public Component {
public:
    /// Heights of the destination line, the route and the large map's unload line: far above the world, where only
    /// the overhead map cameras look.
    static constexpr float kLineHeight = 1500.0f;
    static constexpr float kRouteHeight = 1520.0f;
    static constexpr float kUnloadLineHeight = 1620.0f;
    /// The layer only the map cameras draw.
    static constexpr int kMapLayer = 16;
    /// How far from the marker the route may start on the navigation mesh.
    static constexpr float kRouteStartSearch = 250.0f;
    /// The small map's render target, shown by `map_widget`.
    static constexpr const char* kMapTexture = "Minimap";
    /// Frames between redraws of the small map.
    static constexpr int kMapRefreshInterval = 3;

    InterfaceRef<MinimapSession> main;
    /// The locomotive markers of the small and the large map.
    Ref<Transform> gps_train;
    Ref<Transform> gps_train2;
    /// The small map's camera; its orthographic size is the zoom.
    Ref<CamFixed> minimap_camera;
    /// The large map's camera; its object is on only while the game is paused.
    Ref<Camera> unused_top_isometric_camera;
    /// The destination line, and the large map's line to the unload point.
    Ref<LineRenderer> line_renderer;
    Ref<LineRenderer> line_renderer2;
    /// Template of the destination line's material.
    std::shared_ptr<Material> line_renderer_mat;
    /// Last measured distance from the locomotive to the destination line's target, in world units.
    float distance = 1.0f;
    /// 0 or 1.
    int zoom = 0;
    /// Marks the pickup place.
    Ref<GameObject> trailer_pickup;
    /// Finds the route; its mesh is the scene's walkable surface.
    Ref<NavMeshAgent> agent;
    /// The last route computed.
    NavPath nav_path;
    /// The route's polyline object, or none.
    Ref<GameObject> myLine;
    /// The HUD corner picture that shows the small map's render target.
    Ref<TextureWidget> map_widget;

    /// Points the small map's camera into its render target, makes both map cameras orthographic and fogless and
    /// lets them see the map layer, and puts the lines on that layer. At start rather than at wake-up: the scene
    /// sets the references after the component exists.
    void Start() override;
    /// Rewrites both destination lines from the locomotive and the job's points, and hands the map texture to the
    /// HUD once the renderer has made it.
    void LateUpdate() override;

    /// Toggles the small map between its two zoom levels.
    void ChangeZoom();
    /// Shows the pickup marker at (x, its own height, z).
    void SetTrailerPickupPos(float x, float y, float z);
    void DisableTrailerPickupPos();
    /// Draws the route over the navigation mesh from the locomotive marker to `pos` on the large map, and puts the
    /// pickup marker at (last_pos_x, last_pos_z). `start_from_warehouse` takes no part.
    void NewDestination(float pos_x, float pos_y, float pos_z, float last_pos_x, float last_pos_y, float last_pos_z,
                        bool start_from_warehouse);
    /// Removes the route, if any.
    void DestroyLine();

private:
    /// A route asked for before the navigation mesh was baked: drawn once the mesh is there.
    struct Destination {
        Vector3 target;
        Vector3 last_pos;
        bool start_from_warehouse = false;
    };
    std::optional<Destination> waiting_destination_;

    Camera* SmallMapCamera() const;
    void UpdateDestinationLine();
    void UpdateUnloadLine();
};

} // namespace rh
