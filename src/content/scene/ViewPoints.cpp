#include "content/scene/ViewPoints.h"

#include "cameras/CamTouchExt.h"
#include "cameras/CamTouchInt.h"
#include "cameras/CameraControl.h"
#include "cameras/FrontCamera.h"
#include "content/rig/GameplayRig.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldLoader.h"
#include "frontend/CinematicIntro.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widget.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/CaleFerata.h"
#include "session/MainGameplay.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "traffic/Waypoint.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace rh {

namespace {

constexpr std::array<std::string_view, 17> kViewNames = {
    "start", "city",    "station",       "junction", "bridge", "tunnel", "desert",       "snow", "garage",
    "night", "traffic", "night-traffic", "crossing", "tram",   "rain",   "snow-weather", "dusk"};

// The passenger set shown at a platform, and the station it stands at: city 1's platform is clear of the starting
// train and of the first job, which are about city 0.
constexpr std::string_view kPassengerSet = "Vehicles/vagoane8";
constexpr int kPassengerStation = 1;
// How far behind its root (the first coach's middle; the coaches run back from it) that set's middle stands.
constexpr float kPassengerSetMiddle = 10.3f;
// The clock of the night view: well after dusk, so the sky is dark and the lamps are what lights the scene.
constexpr float kNightHour = 22.5f;
// The dusk view's clock: the sun a few degrees above the western horizon, the sky at its reddest.
constexpr float kDuskHour = 17.6f;
// The weather views' clock: early afternoon, so the weather and not the hour sets the light.
constexpr float kWeatherViewHour = 13.0f;
// An eye never sits closer than this above the ground, so no view looks out from inside a hill.
constexpr float kEyeClearance = 3.0f;
// A view gives up on a scene that shows no gameplay session after this many frames.
constexpr int kSceneWaitFrames = 600;

const Vector3 kUp(0.0f, 1.0f, 0.0f);

Vector3 Flat(const Vector3& v) {
    const Vector3 flat(v.x, 0.0f, v.z);
    const float length = glm::length(flat);
    return length > 1e-4f ? flat / length : Vector3(0.0f, 0.0f, 1.0f);
}

// The right-hand side of a heading on the ground, +Y up (a heading along +Z has +X on its right).
Vector3 RightOf(const Vector3& forward) {
    return Vector3(forward.z, 0.0f, -forward.x);
}

Vector3 Forward(const RailPose& pose) {
    const float yaw = pose.yaw_degrees * Mathf::kDeg2Rad;
    return Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
}

// The ground direction of a track at one of its points.
Vector3 DirectionAt(const RailTrack& track, int point) {
    const auto count = static_cast<int>(track.points.size());
    if (count < 2) {
        return Flat(track.start_direction);
    }
    const int from = std::clamp(point, 0, count - 2);
    return Flat(track.points[static_cast<std::size_t>(from + 1)] - track.points[static_cast<std::size_t>(from)]);
}

ViewShot AboveGround(const WorldDescription& world, ViewShot shot) {
    const float ground = TerrainHeightAt(world.scenery, shot.eye.x, shot.eye.z);
    shot.eye.y = std::max(shot.eye.y, ground + kEyeClearance);
    return shot;
}

// A view along a stretch of track from behind one side and above, looking ahead at `ahead` metres past `at`.
ViewShot AlongTrack(const Vector3& at, const Vector3& forward, float back, float side, float up, float ahead) {
    return {at - forward * back + RightOf(forward) * side + kUp * up, at + forward * ahead};
}

const RailStretch* FirstStretch(const RailDescription& rail, RailStretchKind kind) {
    // One on the main line where there is one, as a player sees it from the train.
    const RailStretch* found = nullptr;
    for (const RailStretch& stretch : rail.stretches) {
        if (stretch.kind != kind || stretch.track < 0 || stretch.track >= static_cast<int>(rail.tracks.size())) {
            continue;
        }
        if (stretch.from_chainage >= 0.0f) {
            return &stretch;
        }
        if (found == nullptr) {
            found = &stretch;
        }
    }
    return found;
}

// The point of the main line nearest to `at`, with the line's direction there.
std::pair<Vector3, Vector3> NearestOnMainLine(const RailDescription& rail, const Vector3& at) {
    float best = std::numeric_limits<float>::max();
    std::pair<Vector3, Vector3> nearest{at, Vector3(0.0f, 0.0f, 1.0f)};
    for (const int index : rail.main_line) {
        const RailTrack& track = rail.tracks[static_cast<std::size_t>(index)];
        for (std::size_t i = 0; i < track.points.size(); ++i) {
            const float distance = glm::length(track.points[i] - at);
            if (distance < best) {
                best = distance;
                nearest = {track.points[i], DirectionAt(track, static_cast<int>(i))};
            }
        }
    }
    return nearest;
}

// Down the middle street of the grid from just outside its edge, above the traffic: the blocks rise on both
// sides towards the centre.
ViewShot CityShot(const City& city) {
    const float pitch = city.block_size + city.street_width;
    const float street = static_cast<float>(city.blocks_x / 2) * pitch + city.street_width * 0.5f;
    const Vector3 ground = city.origin + kUp * (city.ground_height - city.origin.y);
    const Vector3 entry = ground + city.axis_x * street;
    return ViewShot{entry - city.axis_z * 25.0f + kUp * 22.0f,
                    entry + city.axis_z * (city.Extent().y * 0.6f) + kUp * 5.0f};
}

// Down a street of city 0 from behind and above a car's lane: the spawn node nearest the grid's middle.
std::optional<ViewShot> TrafficShot(const WorldDescription& world) {
    const RoadNetwork& roads = world.cities.roads;
    if (world.cities.cities.empty()) {
        return std::nullopt;
    }
    const City& city = world.cities.cities.front();
    const Vector2 extent = city.Extent();
    const Vector3 middle = city.origin + city.axis_x * (extent.x * 0.5f) + city.axis_z * (extent.y * 0.5f);
    const RoadNode* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (int index : roads.car_spawns) {
        const RoadNode& node = roads.nodes[static_cast<std::size_t>(index)];
        const Vector3 off = node.position - middle;
        const float d = std::hypot(off.x, off.z);
        if (!node.next.empty() && !node.highway_start && d < nearest) {
            nearest = d;
            best = &node;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    const Vector3 forward = Flat(roads.nodes[static_cast<std::size_t>(best->next.front())].position - best->position);
    return ViewShot{best->position - forward * 16.0f - RightOf(forward) * 3.0f + kUp * 7.0f,
                    best->position + forward * 22.0f + kUp * 1.0f};
}

// Cars on the street in view: the spawner's cars start there, around the view's camera, with their lamps as the
// hour wants them from the first frame (a car looks at the clock only every few seconds).
void FillTrafficView(const ViewShot& shot, Camera& camera, bool night) {
    GameObject* object = GameObject::Find("AI_Traffic");
    AI_Traffic* traffic = object != nullptr ? object->GetComponent<AI_Traffic>() : nullptr;
    if (traffic == nullptr) {
        return;
    }
    traffic->KillAllCars();
    traffic->ChangeTarget(&camera.transform());
    for (const Ref<Waypoint>& node : traffic->waypoints) {
        if (traffic->totalCars >= traffic->maxCars) {
            break;
        }
        if (node && !node->waypoints_next.empty() && glm::length(node->Position() - shot.subject) < 70.0f &&
            !traffic->CheckSomethingNear(node->transform(), node->highway_start)) {
            traffic->Spawn(*node);
        }
    }
    for (AI_Car* car : traffic->LiveCars()) {
        car->Lights(night);
    }
}

// The scenic level crossing from beside its spur on the city side, above the lane that waits at it.
std::optional<ViewShot> CrossingShot(const WorldDescription& world) {
    if (world.cities.level_crossings.empty()) {
        return std::nullopt;
    }
    const LevelCrossing& crossing = world.cities.level_crossings.front();
    const Vector3 towards = Flat(crossing.center - crossing.stop0.center);
    return ViewShot{crossing.center - towards * 34.0f + RightOf(towards) * 11.0f + kUp * 7.0f,
                    crossing.center - towards * 4.0f + kUp * 2.0f};
}

// The crossing's passage started with its train this far short of the road, so that it is on the road about
// 4.5 seconds later, and cars let go on the spur's lane towards it: they reach its stop volume and wait there.
constexpr float kCrossingTrainLead = 52.0f;

void StartCrossingView(const WorldDescription& world, Camera& camera) {
    GameObject* object = GameObject::Find("CaleFerata_0");
    CaleFerata* crossing = object != nullptr ? object->GetComponent<CaleFerata>() : nullptr;
    if (crossing == nullptr || world.cities.level_crossings.empty()) {
        return;
    }
    const LevelCrossing& data = world.cities.level_crossings.front();
    crossing->Initiate();
    if (GameObject* train = crossing->train.Get()) {
        const Vector3 run = glm::normalize(data.train_target - data.train_start);
        train->transform().SetPosition(Vector3(data.center.x, data.train_start.y, data.center.z) -
                                       run * kCrossingTrainLead);
    }
    GameObject* spawner = GameObject::Find("AI_Traffic");
    AI_Traffic* traffic = spawner != nullptr ? spawner->GetComponent<AI_Traffic>() : nullptr;
    if (traffic == nullptr) {
        return;
    }
    traffic->ChangeTarget(&camera.transform());
    const Vector3 towards = Flat(data.center - data.stop0.center);
    for (const Ref<Waypoint>& node : traffic->waypoints) {
        if (!node || node->waypoints_next.empty() || !node->waypoints_next.front()) {
            continue;
        }
        const Vector3 off = node->Position() - data.stop0.center;
        const Vector3 heading = Flat(node->waypoints_next.front()->Position() - node->Position());
        if (glm::dot(heading, towards) > 0.9f && glm::dot(off, towards) < -4.0f && glm::length(off) < 45.0f &&
            !traffic->CheckSomethingNear(node->transform(), false)) {
            traffic->Spawn(*node);
        }
    }
}

// The tram at its first stop, where it starts, from above the sidewalk of the street beside its loop.
std::optional<ViewShot> TramShot(const WorldDescription& world) {
    if (world.cities.tram_lines.empty() || world.cities.tram_lines.front().waypoints.size() < 2) {
        return std::nullopt;
    }
    const TramLine& line = world.cities.tram_lines.front();
    const Vector3 start = line.waypoints[0];
    const Vector3 along = Flat(line.waypoints[1] - start);
    const Vector3 inside = Flat(line.signal.center - start);
    return ViewShot{start - inside * 17.0f - along * 16.0f + kUp * 7.0f, start + inside * 3.0f + kUp * 1.5f};
}

std::optional<ViewShot> StationShot(const RailDescription& rail, int station_id) {
    if (station_id >= static_cast<int>(rail.stations.size())) {
        return std::nullopt;
    }
    const RailStation& station = rail.stations[static_cast<std::size_t>(station_id)];
    const auto [track_point, forward] = NearestOnMainLine(rail, station.platform.position);
    const Vector3 platform_side = RightOf(forward) * static_cast<float>(station.platform_side);
    // From across the line and a little above: the train at the platform, the canopy and the hall behind it.
    const Vector3 eye = track_point - platform_side * 22.0f - forward * 28.0f + kUp * 6.0f;
    return ViewShot{eye, track_point + platform_side * 3.0f + kUp * 1.5f};
}

std::optional<ViewShot> StretchShot(const WorldDescription& world, RailStretchKind kind) {
    const RailStretch* stretch = FirstStretch(world.rail, kind);
    if (stretch == nullptr) {
        return std::nullopt;
    }
    const RailTrack& track = world.rail.tracks[static_cast<std::size_t>(stretch->track)];
    const int last = static_cast<int>(track.points.size()) - 1;
    switch (kind) {
    case RailStretchKind::Bridge: {
        // From the side and below the deck's level, so the piers show as well as the deck.
        const int middle = std::clamp((stretch->first_point + stretch->last_point) / 2, 0, last);
        const Vector3 deck = track.points[static_cast<std::size_t>(middle)];
        const Vector3 forward = DirectionAt(track, middle);
        const Vector3 eye = deck + RightOf(forward) * 90.0f - forward * 40.0f - kUp * (stretch->clearance * 0.4f);
        return ViewShot{eye, deck - kUp * (stretch->clearance * 0.3f)};
    }
    case RailStretchKind::Tunnel: {
        // Down the line at the portal the trains enter.
        const int mouth = std::clamp(stretch->first_point, 0, last);
        const Vector3 portal = track.points[static_cast<std::size_t>(mouth)];
        // Down the approach's cutting from above its axis: from the side its near wall would hide the track.
        ViewShot shot = AlongTrack(portal, DirectionAt(track, mouth), 70.0f, 0.0f, 15.0f, 0.0f);
        shot.subject += kUp * 4.0f;
        return shot;
    }
    case RailStretchKind::Desert:
    case RailStretchKind::Snow: {
        const int middle = std::clamp((stretch->first_point + stretch->last_point) / 2, 0, last);
        return AlongTrack(track.points[static_cast<std::size_t>(middle)], DirectionAt(track, middle), 30.0f, 10.0f,
                          20.0f, 80.0f);
    }
    }
    return std::nullopt;
}

std::optional<ViewShot> JunctionShot(const RailDescription& rail) {
    // A junction the line splits at into two routes, where there is one: both ways show.
    const RailSwitch* chosen = nullptr;
    for (const RailSwitch& candidate : rail.switches) {
        if (candidate.left.track < 0 || candidate.right.track < 0 || candidate.trunk.track < 0) {
            continue;
        }
        const RailTrackKind left = rail.tracks[static_cast<std::size_t>(candidate.left.track)].kind;
        const RailTrackKind right = rail.tracks[static_cast<std::size_t>(candidate.right.track)].kind;
        if (chosen == nullptr || left == RailTrackKind::Loop || right == RailTrackKind::Loop) {
            chosen = &candidate;
            if (left == RailTrackKind::Loop || right == RailTrackKind::Loop) {
                break;
            }
        }
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const RailTrack& left = rail.tracks[static_cast<std::size_t>(chosen->left.track)];
    const int point = chosen->left.at_end ? static_cast<int>(left.points.size()) - 1 : 0;
    const Vector3 frog = left.points[static_cast<std::size_t>(point)];
    // The branches leave the switch away from the trunk: a branch's direction at its switch end, pointed outwards.
    Vector3 away = DirectionAt(left, point);
    if (chosen->left.at_end) {
        away = -away;
    }
    // The two ways part slowly: the gap shows a hundred metres past the switch.
    return AlongTrack(frog, away, -10.0f, 15.0f, 16.0f, 110.0f);
}

// The views frame the world, not a scripted shot: the camera's own scripts and the intro let go of it, and the
// fades that hide a shot change are put away.
void HideFades(MainGameplay& main) {
    if (CinematicIntro* intro = main.cinematic_intro.Get()) {
        intro->SetEnabled(false);
    }
    for (Widget* fade : {main.load_transition.Get(), main.black_transition.Get()}) {
        if (fade != nullptr) {
            fade->gameObject().SetActive(false);
        }
    }
}

void FreeMainCamera(MainGameplay& main) {
    HideFades(main);
    CameraControl* control = main.main_camera.Get();
    if (control == nullptr) {
        return;
    }
    GameObject& camera_object = control->gameObject();
    control->SetEnabled(false);
    for (CamTouchExt* orbit : camera_object.GetComponents<CamTouchExt>()) {
        orbit->SetEnabled(false);
    }
    for (CamTouchInt* cab : camera_object.GetComponents<CamTouchInt>()) {
        cab->SetEnabled(false);
    }
    for (FrontCamera* front : camera_object.GetComponents<FrontCamera>()) {
        front->SetEnabled(false);
    }
}

// The world views are pictures of the world: the driving interface would cover half of it.
void HideInterface(const GameplayRig& rig) {
    if (GameObject* ui = rig.Object("UI")) {
        ui->SetActive(false);
    }
}

void PlaceCamera(Camera& camera, const ViewShot& shot) {
    camera.transform().SetPosition(shot.eye);
    camera.transform().LookAt(shot.subject);
}

// A passenger set standing along the platform, its middle at the platform's middle (a set's wagons run back
// from its root).
bool PlacePassengerSet(const RailDescription& rail) {
    if (kPassengerStation >= static_cast<int>(rail.stations.size())) {
        return false;
    }
    const RailStation& station = rail.stations[static_cast<std::size_t>(kPassengerStation)];
    const auto [track_point, forward] = NearestOnMainLine(rail, station.platform.position);
    const float yaw = std::atan2(forward.x, forward.z) * Mathf::kRad2Deg;
    const Vector3 root = track_point + forward * kPassengerSetMiddle;
    return Templates::Instantiate(kPassengerSet, root, Transform::EulerToQuaternion(Vector3(0.0f, yaw, 0.0f))) !=
           nullptr;
}

// Night falls on the starting train, with its headlights on.
/// Holds the clock at `hour` and, with a weather number, sets that weather at once.
void SetSky(MainGameplay& main, float hour, int weather_type) {
    if (WeatherSystem* sky = main.weather.Get()) {
        sky->advance_time = false;
        sky->SetHour(hour);
        if (weather_type != 0) {
            sky->SetWeatherInstant(weather_type);
        }
    }
}

void SetNight(MainGameplay& main) {
    if (WeatherSystem* sky = main.weather.Get()) {
        sky->advance_time = false;
        sky->SetHour(kNightHour);
    }
    main.HeadlightsPhase();
}

} // namespace

std::vector<std::string> ViewNames() {
    return {kViewNames.begin(), kViewNames.end()};
}

bool IsViewName(std::string_view name) {
    if (std::find(kViewNames.begin(), kViewNames.end(), name) != kViewNames.end()) {
        return true;
    }
    Log::Error("Unknown view '{}'; the views are: {}", name, fmt::join(kViewNames, ", "));
    return false;
}

std::optional<ViewShot> ComputeView(std::string_view name, const WorldDescription& world) {
    const RailDescription& rail = world.rail;
    std::optional<ViewShot> shot;
    if (name == "start" || name == "night" || name == "rain" || name == "dusk") {
        // The starting train from ahead and to one side.
        const RailPose& start = rail.spawnpoint_start;
        const Vector3 forward = Forward(start);
        shot = ViewShot{start.position + forward * 15.0f + RightOf(forward) * 6.0f + kUp * 3.0f,
                        start.position + kUp * 2.0f};
    } else if (name == "city") {
        if (!world.cities.cities.empty()) {
            shot = CityShot(world.cities.cities.front());
        }
    } else if (name == "station") {
        shot = StationShot(rail, kPassengerStation);
    } else if (name == "junction") {
        shot = JunctionShot(rail);
    } else if (name == "bridge") {
        shot = StretchShot(world, RailStretchKind::Bridge);
    } else if (name == "tunnel") {
        shot = StretchShot(world, RailStretchKind::Tunnel);
    } else if (name == "desert") {
        shot = StretchShot(world, RailStretchKind::Desert);
    } else if (name == "snow" || name == "snow-weather") {
        shot = StretchShot(world, RailStretchKind::Snow);
    } else if (name == "traffic" || name == "night-traffic") {
        shot = TrafficShot(world);
    } else if (name == "crossing") {
        shot = CrossingShot(world);
    } else if (name == "tram") {
        shot = TramShot(world);
    } else if (name == "garage") {
        // The garage camera's own line of sight, at the showroom train.
        const Vector3 forward = Forward(rail.garage_cam);
        const Vector3 eye = rail.garage_cam.position;
        return ViewShot{eye, eye + forward * std::max(glm::dot(rail.spawn_garage.position - eye, forward), 1.0f)};
    }
    if (!shot) {
        return std::nullopt;
    }
    return AboveGround(world, *shot);
}

Camera* ApplyView(std::string_view name) {
    if (!IsViewName(name)) {
        return nullptr;
    }
    const GameplayRig* rig = GameplayRigAccess::Find();
    const std::shared_ptr<const WorldDescription> world = SharedWorld();
    if (rig == nullptr || rig->main == nullptr || world == nullptr) {
        Log::Error("No view '{}': no gameplay scene is loaded", name);
        return nullptr;
    }
    MainGameplay& main = *rig->main;
    // The garage is a screen of its own, with its own camera and lamp: it is opened as the pause menu does.
    if (name == "garage") {
        HideFades(main);
        main.Train_Garage();
        if (main.GarageCam == nullptr) {
            Log::Error("No view 'garage': the scene has no garage camera");
        }
        return main.GarageCam.Get();
    }
    const std::optional<ViewShot> shot = ComputeView(name, *world);
    Camera* camera = main.main_camera ? main.main_camera->gameObject().GetComponent<Camera>() : nullptr;
    if (!shot || camera == nullptr) {
        Log::Error("No view '{}': the world has nothing to show for it", name);
        return nullptr;
    }
    FreeMainCamera(main);
    HideInterface(*rig);
    if (name == "station" && !PlacePassengerSet(world->rail)) {
        Log::Error("No view 'station': the passenger set '{}' could not be placed", kPassengerSet);
        return nullptr;
    }
    const bool night = name == "night" || name == "night-traffic";
    if (night) {
        SetNight(main);
    }
    if (name == "rain") {
        SetSky(main, kWeatherViewHour, static_cast<int>(WeatherType::Rain));
    } else if (name == "snow-weather") {
        SetSky(main, kWeatherViewHour, static_cast<int>(WeatherType::Snow));
    } else if (name == "dusk") {
        SetSky(main, kDuskHour, 0);
    }
    PlaceCamera(*camera, *shot);
    if (name == "traffic" || name == "night-traffic") {
        FillTrafficView(*shot, *camera, night);
    }
    if (name == "crossing") {
        StartCrossingView(*world, *camera);
    }
    return camera;
}

ViewDirector::ViewDirector(std::string name, int settle_frames)
    : name_(std::move(name)), frames_left_(std::max(settle_frames, 0)) {}

Camera* ViewDirector::camera() const {
    return camera_.Get();
}

bool ViewDirector::Step() {
    if (failed_) {
        return false;
    }
    if (!applied_) {
        // The settling frames count from the first frame the gameplay session is there.
        if (GameplayRigAccess::Find() == nullptr) {
            if (++frames_without_scene_ > kSceneWaitFrames) {
                Log::Error("No view '{}': no gameplay scene came up in {} frames", name_, kSceneWaitFrames);
                failed_ = true;
            }
            return !failed_;
        }
        if (frames_left_ > 0) {
            --frames_left_;
            return true;
        }
        camera_ = ApplyView(name_);
        applied_ = camera_ != nullptr;
        failed_ = !applied_;
        if (applied_ && name_ != "garage") {
            const std::shared_ptr<const WorldDescription> world = SharedWorld();
            shot_ = *ComputeView(name_, *world);
        } else {
            hold_pose_ = false;
        }
        return applied_;
    }
    // Whatever the session did this frame (a stop's camera, a fade), the picture is the view's.
    const GameplayRig* rig = GameplayRigAccess::Find();
    if (rig == nullptr || rig->main == nullptr) {
        return true;
    }
    HideFades(*rig->main);
    if (hold_pose_) {
        if (Camera* camera = camera_.Get()) {
            PlaceCamera(*camera, shot_);
        }
        FreeMainCamera(*rig->main);
        HideInterface(*rig);
    }
    return true;
}

} // namespace rh
