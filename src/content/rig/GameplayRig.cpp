/*
 * Builds the objects of a gameplay session and connects them to each other and to the world they
 * are given. The camera and interface come first, because later steps look their objects up by
 * name in the rig's list. The session object stays inactive while its components are added and
 * their fields filled, and is activated as the last step. Before that, a copy of the finished rig
 * is stored on it, which is how other code reaches the rig during play. The lookup methods find
 * panels, controls and objects, and return null when nothing matches.
 */
#include "content/rig/GameplayRig.h"

#include "cameras/CamFixed.h"
#include "cameras/CameraControl.h"
#include "content/rig/ControlBindings.h"
#include "content/rig/GameplayRigBuild.h"
#include "content/rig/GameplayRigTables.h"
#include "content/rig/HudLayout.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "frontend/Popup.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Widget.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/StationCheck.h"
#include "services/AchievementsWrapper.h"
#include "services/PluginsWrapper.h"
#include "session/PauseMenu.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/AI_TrafficHumans.h"
#include "train/DeviceRangeShaderSwitch.h"

namespace rh {

namespace rig {

// Objects made here are also listed in `rig.named`, which is what lets GameplayRig::Object find
// them. That search returns the first match, so a second object with the same name could not be
// reached through it.
GameObject& Place(GameplayRig& rig, std::string name, const Vector3& position, Transform* parent) {
    GameObject& object = GameObject::Create(std::move(name), parent);
    object.transform().SetPosition(position);
    rig.named.emplace_back(object);
    return object;
}

Widget& AddWidget(GameObject& object, float width, float height) {
    auto& widget = object.AddComponent<Widget>();
    widget.width = width;
    widget.height = height;
    return widget;
}

namespace {

void BuildPauseMenu(GameplayRig& rig, GameObject& menu_object, AchievementsWrapper& achievements) {
    MainGameplay& main = *rig.main;
    auto& menu = menu_object.AddComponent<PauseMenu>();
    menu.main = &main;
    menu.achievement_wrapper = &achievements;
    // The garage page: the showroom locomotive's bars, price labels and buttons.
    Transform* garage = rig.PanelContent("Panel_Garage");
    // Null when the panel is not there or has no content object; the garage parts below are all
    // created with this as their parent.
    for (auto [name, field] : {std::pair{"power", &PauseMenu::power}, std::pair{"weight", &PauseMenu::weight},
                               std::pair{"speed", &PauseMenu::speed}}) {
        // `field` is a pointer to a member, so one loop fills three different fields of the menu.
        // The objects are named garage_power, garage_weight and garage_speed.
        menu.*field = &Place(rig, std::string("garage_") + name, {}, garage).AddComponent<ProgressBar>();
    }
    for (auto [name, field] :
         {std::pair{"train_price", &PauseMenu::train_price}, std::pair{"train_xp", &PauseMenu::train_xp}}) {
        menu.*field = &Place(rig, name, {}, garage).AddComponent<Label>();
    }
    using GarageObject = Ref<GameObject> PauseMenu::*;
    const std::pair<const char*, GarageObject> garage_objects[] = {
        {"xp_field", &PauseMenu::xp_field},
        {"coins_field", &PauseMenu::coins_field},
        {"btn_select", &PauseMenu::btn_select},
        {"btn_purchase", &PauseMenu::btn_purchase},
        {"btn_purchase_disabled", &PauseMenu::btn_purchase_disabled},
        {"btn_share_unlock", &PauseMenu::btn_share_unlock},
        {"not_enough_coins", &PauseMenu::not_enough_coins},
        {"coming_soon", &PauseMenu::coming_soon},
        {"reward_video_button", &PauseMenu::reward_video_button},
        {"container_login_fb", &PauseMenu::container_login_fb},
    };
    for (const auto& [name, field] : garage_objects) {
        GameObject& object = Place(rig, name, {}, garage);
        AddWidget(object, 80.0f, 40.0f);
        menu.*field = &object;
    }
    main.pause_menu = &menu;
}

void BuildIntro(GameplayRig& rig, const GameplayWorld& world, GameObject& cinematic, Camera& main_camera) {
    auto& intro = cinematic.AddComponent<CinematicIntro>();
    intro.main = rig.main;
    intro.main_camera = &main_camera;
    Ref<Transform> CinematicIntro::*const poses[] = {&CinematicIntro::cam_pos_0, &CinematicIntro::cam_pos_1,
                                                     &CinematicIntro::cam_pos_2, &CinematicIntro::cam_pos_3};
    // Pairs the world's poses with the camera fields by index, so the world may hold no more than
    // the four that `poses` has room for.
    for (std::size_t i = 0; i < world.cinematic_poses.size(); ++i) {
        if (world.cinematic_poses[i] == nullptr) {
            Log::Warning("gameplay rig: the cinematic intro has no pose {}", i);
        }
        // Assigned even when null: a missing pose is logged, and the build goes on.
        intro.*poses[i] = world.cinematic_poses[i];
    }
    rig.main->cinematic_intro = &intro;
}

void BuildMinimap(GameplayRig& rig, const GameplayWorld& world, GameObject& minimap) {
    MainGameplay& main = *rig.main;
    auto& map = minimap.AddComponent<Minimap>();
    map.main = &main;
    // The two markers are plain transforms; the first also carries the small map's eye, made
    // further down.
    map.gps_train = &Place(rig, "gps_train", {}, &minimap.transform()).transform();
    map.gps_train2 = &Place(rig, "gps_train2", {}, &minimap.transform()).transform();
    // Both map cameras look straight down from above the lines' heights, far enough to see the ground.
    constexpr float kMapEyeHeight = 2000.0f;
    // From 2000 up, a far plane of 2300 reaches down to y = -300, so ground below zero is still
    // drawn.
    constexpr float kMapFarPlane = 2300.0f;
    GameObject& map_camera = Place(rig, "MinimapCamera", {0.0f, kMapEyeHeight, 0.0f}, &minimap.transform());
    auto& small_map = map_camera.AddComponent<Camera>();
    small_map.orthographic = true;
    // The orthographic size is half the height of the view, so the small map shows 400 units from
    // top to bottom.
    small_map.orthographicSize = 200.0f;
    small_map.farClipPlane = kMapFarPlane;
    // Drawing into its texture from the build on, the renderer prepares that texture before the scene wakes.
    small_map.targetTexture = Minimap::kMapTexture;
    small_map.targetRefreshInterval = Minimap::kMapRefreshInterval;
    map.minimap_camera = &map_camera.AddComponent<CamFixed>();
    map.minimap_camera->main = &main;
    map.minimap_camera->isMiniMap = true;
    // The small map rides above the locomotive's marker, which the session turns to the heading minus 180
    // degrees: half a turn more keeps the way ahead at the top of the map.
    GameObject& map_eye = Place(rig, "minimap_eye", {0.0f, kMapEyeHeight, 0.0f}, map.gps_train.Get());
    map_eye.transform().SetLocalEulerAngles({90.0f, 180.0f, 0.0f});
    // The camera is not a child of the marker: CamFixed is given the eye as its target, and the
    // eye moves and turns with the marker.
    map.minimap_camera->target = &map_eye.transform();
    // The large map looks down on the whole line from high above its middle.
    GameObject& top_camera = Place(rig, "TopIsometricCamera", {0.0f, kMapEyeHeight, 0.0f}, &minimap.transform());
    auto& top = top_camera.AddComponent<Camera>();
    top.orthographic = true;
    // Half the world's extent is the right measure here, since the size counts from the middle of
    // the view to its edge.
    top.orthographicSize = world.world_half_extent;
    top.farClipPlane = kMapFarPlane;
    top_camera.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    map.unused_top_isometric_camera = &top;
    // Starts switched off, so the large view is not drawn until something activates it.
    top_camera.SetActive(false);
    map.line_renderer = &Place(rig, "line_renderer", {}, &minimap.transform()).AddComponent<LineRenderer>();
    map.line_renderer2 = &Place(rig, "line_renderer2", {}, &minimap.transform()).AddComponent<LineRenderer>();
    map.trailer_pickup = &Place(rig, "trailer_pickup", {}, &minimap.transform());
    map.trailer_pickup->SetActive(false);
    // Without the top left panel the picture is left out and `map_widget` stays unset; the rest of
    // the map is built all the same.
    if (Transform* corner = rig.PanelContent("Panel_Top_Left")) {
        GameObject& picture = Place(rig, "minimap_picture", {}, corner);
        auto& widget = picture.AddComponent<TextureWidget>();
        widget.width = 220.0f;
        widget.height = 220.0f;
        map.map_widget = &widget;
    }
    map.agent = &Place(rig, "minimap_agent", {}, &minimap.transform()).AddComponent<NavMeshAgent>();
    // The agent is made in either case, but it is listed with a surface only when the world
    // supplies an object for one.
    if (world.nav_surface != nullptr) {
        auto& surface = world.nav_surface->AddComponent<NavMeshSurface>();
        surface.agents.emplace_back(map.agent);
    }
    main.minimap = &map;
}

void WireWorld(MainGameplay& main, const GameplayWorld& world) {
    main.spawnpoint_start = world.spawnpoint_start;
    main.SpawnGarage = world.spawn_garage;
    // A camera already on the garage object is kept, with its settings; one is added only when
    // there is none.
    if (world.garage_cam != nullptr) {
        main.GarageCam = world.garage_cam->GetComponent<Camera>();
        if (main.GarageCam == nullptr) {
            main.GarageCam = &world.garage_cam->AddComponent<Camera>();
        }
    }
    main.GarageLight = world.garage_light;
    main.line_length = world.line_length;
    // The link goes both ways: each station knows the session, and the session lists the stations
    // in the world's order.
    for (TrainStation* station : world.stations) {
        station->main = &main;
        main.train_stations.emplace_back(station);
    }
    for (GameObject* spawn : world.wagon_spawns) {
        main.spawnPoint_start_wagons.emplace_back(spawn);
    }
    for (GameObject* point : world.load_job_points) {
        main.loadJobPoints.emplace_back(point);
    }
    for (GameObject* halt : world.halts) {
        main.halta.emplace_back(halt);
    }
    // The checks are only given the session; unlike the stations they are not listed in it.
    for (StationCheck* check : world.station_checks) {
        check->main = &main;
    }
    main.point_load = world.point_load;
    main.point_unload = world.point_unload;
    main.passagers_point_obj = world.passagers_point_obj;
    main.tutorialArrowTemplate = world.tutorial_arrow;
    main.guideLineTutorial = world.guide_line_tutorial;
    // The first load point becomes the current one. The test is needed because front() on an empty
    // list is undefined.
    if (!world.load_job_points.empty()) {
        main.current_point_load_job = &world.load_job_points.front()->transform();
    }
}

} // namespace
} // namespace rig

FlyPanel* GameplayRig::Panel(std::string_view name) const {
    for (const auto& [panel_name, panel] : panels) {
        if (panel_name == name) {
            return panel;
        }
    }
    return nullptr;
}

Transform* GameplayRig::PanelContent(std::string_view name) const {
    FlyPanel* panel = Panel(name);
    // Null both when there is no such panel and when the panel has no content object, so callers
    // have one case to check.
    return panel != nullptr && panel->main_obj ? &panel->main_obj->transform() : nullptr;
}

InputController* GameplayRig::Control(std::string_view flag) const {
    // Relies on the slider's control being the first one added to `controls`.
    if (flag == "slider") {
        return controls.empty() ? nullptr : controls.front();
    }
    // Every job row has its own button with this flag; by flag alone the first row's is meant.
    if (flag == "take_job") {
        return JobButton(0);
    }
    // Several panels can carry a control with the same flag. One that is active is returned at
    // once; otherwise the first inactive match serves.
    InputController* fallback = nullptr;
    for (const rig::Control& entry : rig::kControls) {
        if (flag != entry.flag) {
            continue;
        }
        for (InputController* control : controls) {
            // Each table entry names the bool member that marks a control as carrying the flag,
            // and the member pointer reads it from the control.
            if (!(control->*entry.member)) {
                continue;
            }
            if (control->gameObject().activeInHierarchy()) {
                return control;
            }
            if (fallback == nullptr) {
                fallback = control;
            }
        }
        // Only the first table entry with this flag is used, so flags in the table need to be
        // distinct.
        break;
    }
    return fallback;
}

InputController* GameplayRig::JobButton(int row) const {
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (row < 0 || static_cast<std::size_t>(row) >= job_rows.size()) {
        return nullptr;
    }
    for (InputController* control : controls) {
        // Matched by the row the button belongs to, not by its position, so the order of
        // `controls` does not matter here.
        if (control->take_job && control->ui_job.Get() == job_rows[static_cast<std::size_t>(row)]) {
            return control;
        }
    }
    return nullptr;
}

GameObject* GameplayRig::Object(std::string_view name) const {
    for (const Ref<GameObject>& object : named) {
        // A reference whose object is gone tests false and is skipped before its name is read.
        if (object && object->Name() == name) {
            return object;
        }
    }
    return nullptr;
}

const GameplayRig* GameplayRigAccess::Find() {
    GameObject* session = GameObject::Find("MainGameplay");
    // The result points into the component on the session object, so it must not be kept beyond
    // that object's life.
    auto* access = session != nullptr ? session->GetComponent<GameplayRigAccess>() : nullptr;
    // A session still being built behind the loading screen is not there yet.
    return access != nullptr && access->HasWoken() ? &access->rig : nullptr;
}

GameplayRig BuildGameplayRig(const GameplayWorld& world) {
    using namespace rig;
    GameplayRig rig;
    // These two must run first: the lookups further down, such as "Main", "load_transition" and
    // "cam_slider", expect the objects to be registered by then and use them directly.
    BuildCamera(rig, world);
    BuildInterface(rig);

    GameObject& ui_camera = Place(rig, "UICamera", {0.0f, 0.0f, -1000.0f});
    GameObject& weather = Place(rig, "Weather", {});
    GameObject& clouds = Place(rig, "Clouds", {0.0f, 200.0f, 0.0f});
    GameObject& sun = Place(rig, "Sun", {0.0f, 500.0f, 0.0f});
    GameObject& traffic = Place(rig, "AI_Traffic", {});
    GameObject& bikes = Place(rig, "AI_TrafficBike", {});
    GameObject& walkers = Place(rig, "AI_TrafficHumans", {});
    GameObject& pause_menu = Place(rig, "PauseMenu", {});
    GameObject& cinematic = Place(rig, "CinematicIntro", {});
    GameObject& minimap = Place(rig, "Minimap", {});
    GameObject& popup = Place(rig, "Popup", {});
    // The interface is drawn over the frame by the HUD, not by this camera: it draws no layer of the world, so the
    // world is not gathered and culled a second time each frame from behind the start.
    ui_camera.AddComponent<Camera>().cullingMask = 0;
    auto& ui_listener = ui_camera.AddComponent<AudioListener>();
    // Starts disabled. The session receives both this listener and the main camera's below.
    ui_listener.SetEnabled(false);
    weather.AddComponent<WeatherSystem>();
    sun.AddComponent<Light>();
    auto& car_traffic = traffic.AddComponent<AI_Traffic>();
    // The spawn lists are copied, so the traffic keeps its own waypoints apart from `world`.
    car_traffic.waypoints.assign(world.car_spawns.begin(), world.car_spawns.end());
    car_traffic.building_boxes = world.building_boxes;
    auto& bike_traffic = bikes.AddComponent<AI_TrafficBikes>();
    bike_traffic.waypoints.assign(world.bike_spawns.begin(), world.bike_spawns.end());
    walkers.AddComponent<AI_TrafficHumans>();
    // A scene without the far half's scenery still loads it additively on the better device ranges.
    if (!SceneManager::IsRegistered("MapB")) {
        // Registers an empty builder only when no scene has the name, so a real one is not
        // replaced.
        SceneManager::Register("MapB", [](rh::Scene&, const std::shared_ptr<const void>&) {});
    }

    GameObject& session_object = Place(rig, "MainGameplay", {});
    // Switched off before the first component is added, so that none of them wakes with half its
    // fields unset. The matching call is at the end of this function.
    session_object.SetActive(false);
    rig.main = &session_object.AddComponent<MainGameplay>();
    MainGameplay& main = *rig.main;
    // The locomotives' body shaders: a cheaper one on low-end devices, the full one elsewhere.
    auto& shaders = session_object.AddComponent<DeviceRangeShaderSwitch>();
    shaders.m_ReplacementList.items = {{"Mobile/Diffuse", "Mobile/VertexLit"},
                                       {"Mobile/Transparent", "Mobile/Diffuse"}};
    shaders.m_HighReplacementList.items = {{"Mobile/Diffuse", "Standard"}};

    // The object carries the camera itself, its control and its listener, each fetched by type
    // where it is needed.
    GameObject* camera_object = rig.Object("Main");
    main.main_camera = camera_object->GetComponent<CameraControl>();
    main.main_camera->main = &main;
    main.main_camera_listener = camera_object->GetComponent<AudioListener>();
    main.ui_listener = &ui_listener;
    main.ui_camera = ui_camera.GetComponent<Camera>();
    main.load_transition = rig.Object("load_transition")->GetComponent<Widget>();
    main.black_transition = rig.Object("black_transition")->GetComponent<Widget>();
    main.weather = weather.GetComponent<WeatherSystem>();
    main.cloud_parent = &clouds.transform();
    main.sun_light = sun.GetComponent<Light>();
    // Needs only `main` and the world, and also fills the reverse links of the stations and
    // station checks.
    WireWorld(main, world);
    for (UIJob* row : rig.job_rows) {
        row->main = &main;
        main.ui_jobs.emplace_back(row);
    }

    GameObject& services = Place(rig, "Services", {});
    auto& achievements = services.AddComponent<AchievementsWrapper>();
    auto& plugins = services.AddComponent<PluginsWrapper>();
    // All controls share the same session and the same two service wrappers, both made just above.
    for (InputController* control : rig.controls) {
        control->main = &main;
        control->achievement_wrapper = &achievements;
        control->plugins_wrapper = &plugins;
    }

    main.power_slider = rig.power_slider;
    main.cam_slider = rig.Object("cam_slider")->GetComponent<Slider>();
    main.volume_slider = rig.Object("volume_slider")->GetComponent<Slider>();
    main.rpm_img = rig.Object("rpm_img")->GetComponent<Sprite>();
    main.icon_plane = &rig.Object("icon_plane")->transform();
    // Each table row pairs an object's name with the session field it fills. A label's name must
    // already be registered, as its component is read straight away. An indicator or panel that is
    // not found leaves its field null instead.
    for (const LabelEntry& entry : kLabels) {
        main.*entry.field = rig.Object(entry.name)->GetComponent<Label>();
    }
    for (const IndicatorEntry& entry : kIndicators) {
        main.*entry.field = rig.Object(entry.name);
    }
    for (const PanelEntry& entry : kPanels) {
        main.*entry.field = rig.Panel(entry.name);
    }

    BuildSounds(rig);
    BuildPauseMenu(rig, pause_menu, achievements);
    BuildIntro(rig, world, cinematic, *camera_object->GetComponent<Camera>());
    // Sets `main.minimap`, which BuildRouteGuide dereferences below, so the two calls cannot
    // change places.
    BuildMinimap(rig, world, minimap);
    BuildWeatherEffects(rig);

    auto& messages = popup.AddComponent<Popup>();
    // The popup's logic sits on its own object, while its label hangs under the interface root.
    messages.popup = &Place(rig, "popup_label", {}, &rig.Object("UI")->transform()).AddComponent<Label>();
    main.popup = &messages;
    // Comes after the garage parts, the minimap picture and the popup label have been placed, so
    // the layout finds them all in the rig.
    hud::LayoutInterface(rig);
    BuildRouteGuide(rig, minimap, *main.minimap);

    // This is a copy: anything added to the local `rig` afterwards would not reach
    // GameplayRigAccess::Find. It therefore has to follow the last building step.
    session_object.AddComponent<GameplayRigAccess>().rig = rig;
    auto& bindings = session_object.AddComponent<ControlBindings>();
    // The frame is optional; without it the bindings' `focus_frame` stays empty.
    if (GameObject* focus = rig.Object("hud_focus")) {
        bindings.focus_frame = focus->GetComponent<Widget>();
    }
    // Wakes the session with everything connected. From then on Find can return the rig, since it
    // requires the access component to have woken.
    session_object.SetActive(true);
    return rig;
}

} // namespace rh
