/*
 * Keeps the two map views and their lines up to date. Start prepares the cameras and the two
 * straight lines; LateUpdate then moves those lines to follow the train and hands the small map's
 * rendered texture to its widget. NewDestination builds a separate route along the navigation
 * mesh, as a line object of its own that DestroyLine removes. If the mesh is not ready, the
 * request is parked in waiting_destination_ and LateUpdate tries it again. The scene's line
 * material serves as a template: it is copied or read, not changed.
 */
#include "frontend/Minimap.h"

#include "platform/core/GameObject.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderWorld.h"
#include "train/TrainController.h"

namespace rh {

namespace {

constexpr float kPickupMarkerHeight = 1004.0f;
constexpr float kRouteWidth = 10.0f;

// The map layer is added to the mask with OR, so whatever the camera already drew stays visible.
// The orthographic projection is what gives ChangeZoom's orthographicSize its effect.
void SeeMapLayer(Camera& camera) {
    camera.orthographic = true;
    camera.allowFog = false;
    camera.cullingMask |= 1u << Minimap::kMapLayer;
}

// Called from the per-frame updates, so it passes on only real changes of state.
void SetLineEnabled(LineRenderer& line, bool enabled) {
    if (line.enabled() != enabled) {
        line.SetEnabled(enabled);
    }
}

} // namespace

// The camera sits on the same object as the CamFixed component. The result is null when either is
// absent, so callers must check it.
Camera* Minimap::SmallMapCamera() const {
    CamFixed* map_camera_object = minimap_camera;
    return map_camera_object != nullptr ? map_camera_object->gameObject().GetComponent<Camera>() : nullptr;
}

void Minimap::Start() {
    if (Camera* small_map = SmallMapCamera()) {
        SeeMapLayer(*small_map);
        // A target chosen in the scene is kept. LateUpdate looks the texture up by this same name.
        if (small_map->targetTexture.empty()) {
            small_map->targetTexture = kMapTexture;
        }
        // The corner map moves little between frames; redrawing it every third frame saves weak devices a
        // second full scene pass most frames.
        small_map->targetRefreshInterval = kMapRefreshInterval;
    }
    if (Camera* large_map = unused_top_isometric_camera) {
        SeeMapLayer(*large_map);
        // Straight down, keeping the scene's choice of which way is up on the map: the lines' heights then do
        // not shift them on screen.
        Transform& view = large_map->transform();
        view.SetEulerAngles(Vector3(90.0f, view.EulerAngles().y, 0.0f));
    }
    // Both lines are straight, and the updates write exactly two positions. The map layer is what
    // makes them visible to the cameras set up above.
    for (LineRenderer* line : {line_renderer.Get(), line_renderer2.Get()}) {
        if (line != nullptr) {
            line->gameObject().SetLayer(kMapLayer);
            if (line->positionCount() != 2) {
                line->SetPositionCount(2);
            }
        }
    }
    // The second line gets its own copy once, and only if the scene gave it no material; the first
    // line's is replaced every frame in UpdateDestinationLine.
    if (line_renderer2 && !line_renderer2->material && line_renderer_mat) {
        line_renderer2->material = line_renderer_mat->Copy();
    }
}

// `zoom` is 1 for the near view (size 110) and 0 for the wide one (size 200), since a larger
// orthographic size covers more ground. It flips even without a camera, and any other value is
// left alone.
void Minimap::ChangeZoom() {
    Camera* map_camera = SmallMapCamera();
    if (zoom == 1) {
        if (map_camera != nullptr) {
            map_camera->orthographicSize = 200.0f;
        }
        zoom = 0;
    } else if (zoom == 0) {
        if (map_camera != nullptr) {
            map_camera->orthographicSize = 110.0f;
        }
        zoom = 1;
    }
}

void Minimap::LateUpdate() {
    if (waiting_destination_ && agent && agent->nav_mesh) {
        // Must be a copy: NewDestination begins with DestroyLine, which empties
        // waiting_destination_. The mesh check above ensures that the retried request is not
        // parked again.
        const Destination waiting = *waiting_destination_;
        NewDestination(waiting.target.x, waiting.target.y, waiting.target.z, waiting.last_pos.x, waiting.last_pos.y,
                       waiting.last_pos.z, waiting.start_from_warehouse);
    }
    UpdateDestinationLine();
    UpdateUnloadLine();
    if (map_widget) {
        if (const Camera* small_map = SmallMapCamera()) {
            // Zero until the renderer has drawn the map once; the widget then shows nothing.
            map_widget->texture_id = RenderWorld::Get().TargetHandle(small_map->targetTexture);
        }
    }
}

void Minimap::UpdateDestinationLine() {
    LineRenderer* line = line_renderer;
    if (line == nullptr) {
        return;
    }
    // A copy each frame so the dash count never leaks into the shared template.
    line->material = line_renderer_mat ? line_renderer_mat->Copy() : nullptr;

    const MinimapSession* session = main;
    const TrainController* locomotive = session != nullptr ? session->Train() : nullptr;
    GameObject* target = nullptr;
    if (locomotive != nullptr) {
        // Without wagons the train is sent to the load point. With them attached, a passenger
        // point takes precedence over the unload point. No session, train or target hides the line
        // and leaves `distance` at its last value.
        if (!locomotive->vagons_attached) {
            target = session->LoadPoint();
        } else if (GameObject* platform = session->PassengerPoint()) {
            target = platform;
        } else {
            target = session->UnloadPoint();
        }
    }
    if (target == nullptr) {
        SetLineEnabled(*line, false);
        return;
    }
    SetLineEnabled(*line, true);
    const Vector3 from = locomotive->transform().Position();
    const Vector3 to = target->transform().Position();
    // Measured between the real positions, height included, whereas the drawn line is flattened to
    // kLineHeight.
    distance = glm::length(to - from);
    line->SetPositions({Vector3(from.x, kLineHeight, from.z), Vector3(to.x, kLineHeight, to.z)});
    if (line->material) {
        // One repeat per 100 units keeps the dashes the same length on the ground: a distance of
        // 250 gives 2.5 repeats.
        line->material->SetFloat("_RepeatCount", distance * 0.01f);
    }
}

void Minimap::UpdateUnloadLine() {
    LineRenderer* line = line_renderer2;
    const Camera* large_map = unused_top_isometric_camera;
    // Nothing is updated while the large map is off, so the line catches up on the first frame it
    // is active again.
    if (line == nullptr || large_map == nullptr || !large_map->isActiveAndEnabled() || !main) {
        return;
    }
    const GameObject* unload = main->UnloadPoint();
    const bool job_under_way = main->JobUnderWay();
    if (job_under_way && unload != nullptr) {
        const TrainController* locomotive = main->Train();
        if (locomotive == nullptr) {
            return;
        }
        SetLineEnabled(*line, true);
        const Vector3 from = locomotive->transform().Position();
        const Vector3 to = unload->transform().Position();
        // Shown only with a job under way and an unload point, and hidden only with neither. With
        // just one of the two, the line keeps its last state.
        line->SetPositions({Vector3(from.x, kUnloadLineHeight, from.z), Vector3(to.x, kUnloadLineHeight, to.z)});
    } else if (!job_under_way && unload == nullptr) {
        SetLineEnabled(*line, false);
    }
}

void Minimap::NewDestination(float pos_x, float pos_y, float pos_z, float last_pos_x, float last_pos_y,
                             float last_pos_z, bool start_from_warehouse) {
    // Comes first because it also clears any parked request; run after the block below, it would
    // discard the destination just stored.
    DestroyLine();

    NavMeshAgent* route_agent = agent;
    if (route_agent != nullptr && !route_agent->nav_mesh) {
        // The surface is still baking at the start of a game: the route follows as soon as it is done.
        waiting_destination_ = Destination{Vector3(pos_x, pos_y, pos_z), Vector3(last_pos_x, last_pos_y, last_pos_z),
                                           start_from_warehouse};
        return;
    }
    const Transform* marker = gps_train;
    if (route_agent != nullptr && route_agent->nav_mesh && marker != nullptr) {
        // Combines the train marker's place on the ground with the agent's own height, to look for
        // the mesh at the agent's level. Warping there makes the path start at the train; if no
        // point is found within kRouteStartSearch, it starts where the agent stands.
        const Vector3 probe(marker->Position().x, route_agent->transform().Position().y, marker->Position().z);
        if (const auto start = route_agent->nav_mesh->SamplePosition(probe, kRouteStartSearch)) {
            route_agent->Warp(*start);
        }
    }
    nav_path = route_agent != nullptr ? route_agent->CalculatePath(Vector3(pos_x, pos_y, pos_z)) : NavPath{};
    // Also covers a missing agent, so route_agent is known to be non-null from here on. Without a
    // path, no line is drawn and the pickup marker stays as it was.
    if (nav_path.corners.empty()) {
        return;
    }

    // The train's position, the path corners and the exact destination, all at one height. Four
    // corners make six points and five legs, hence a repeat count of 5 below.
    std::vector<Vector3> points;
    points.reserve(nav_path.corners.size() + 2);
    const Vector3 start = marker != nullptr ? marker->Position() : route_agent->transform().Position();
    points.emplace_back(start.x, kRouteHeight, start.z);
    for (const Vector3& corner : nav_path.corners) {
        points.emplace_back(corner.x, kRouteHeight, corner.z);
    }
    points.emplace_back(pos_x, kRouteHeight, pos_z);

    GameObject& line_object = GameObject::Create("MinimapLine");
    line_object.SetLayer(kMapLayer);
    Polyline& route = line_object.AddComponent<Polyline>();
    route.width = kRouteWidth;
    auto material = std::make_shared<Material>("MinimapLine");
    if (line_renderer_mat) {
        material->shader = line_renderer_mat->shader;
        material->main_texture = line_renderer_mat->main_texture;
    }
    // The dash texture starts afresh on every leg, once per leg.
    material->SetFloat("_RepeatCount", static_cast<float>(points.size() - 1));
    // The moves come last because the repeat count above still needs the size of `points`.
    route.material = std::move(material);
    route.points = std::move(points);
    // Remembered so that the next DestroyLine can remove this route; otherwise the old line would
    // stay on the map.
    myLine = &line_object;

    SetTrailerPickupPos(last_pos_x, kPickupMarkerHeight, last_pos_z);
}

// Cancels a parked request as well as the drawn line, so a route still waiting for the mesh does
// not appear later.
void Minimap::DestroyLine() {
    waiting_destination_.reset();
    if (GameObject* line_object = myLine) {
        Destroy(line_object);
    }
    myLine = nullptr;
}

void Minimap::SetTrailerPickupPos(float x, float y, float z) {
    (void)y; // the marker keeps its own height
    if (GameObject* marker = trailer_pickup) {
        marker->SetActive(true);
        const Vector3 position = marker->transform().Position();
        marker->transform().SetPosition(Vector3(x, position.y, z));
    }
}

// Only hides the marker. The next route that finds a path moves it and shows it again.
void Minimap::DisableTrailerPickupPos() {
    if (GameObject* marker = trailer_pickup) {
        marker->SetActive(false);
    }
}

} // namespace rh
