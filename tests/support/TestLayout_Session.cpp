#include "cameras/CamFixed.h"
#include "cameras/CamTouchExt.h"
#include "cameras/CamTouchInt.h"
#include "cameras/CameraControl.h"
#include "cameras/FrontCamera.h"
#include "frontend/CinematicIntro.h"
#include "frontend/DeviceRangeShaderSwitch.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "frontend/Popup.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/Station.h"
#include "railway/StationCheck.h"
#include "services/AchievementsWrapper.h"
#include "services/PluginsWrapper.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "support/TestLayout.h"
#include "support/TestLayoutBuild.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/AI_TrafficHumans.h"
#include "train/Point.h"

#include <gtest/gtest.h>

namespace rh::test {

namespace {

using layout::Place;

using Flag = bool InputController::*;
struct Control {
    const char* flag;
    Flag member;
    /// The panel whose content holds the control; empty for the dashboard's own objects.
    const char* panel;
};

// Every on-screen control of the gameplay screen, on the panel the player finds it on.
const Control kControls[] = {
    {"dirchanger", &InputController::dirchanger, "Panel_Bottom"},
    {"pause_", &InputController::pause_, "Panel_Top_Right"},
    {"horn", &InputController::horn, "Panel_Bottom"},
    {"bell", &InputController::bell, "Panel_Bottom"},
    {"acceleration", &InputController::acceleration, "Panel_Right"},
    {"brake", &InputController::brake, "Panel_Right"},
    {"doors", &InputController::doors, "Panel_Left_Doors"},
    {"detach", &InputController::detach, "Panel_Left"},
    {"Camera_", &InputController::Camera_, "Panel_Top_Right"},
    {"drive", &InputController::drive, "Panel_Right"},
    {"rear", &InputController::rear, "Panel_Right"},
    {"cancel", &InputController::cancel, "Panel_StationPoint"},
    {"cancel_job", &InputController::cancel_job, "Panel_Pause"},
    {"show_jobs", &InputController::show_jobs, "Panel_StationPoint"},
    {"restrict_cam", &InputController::restrict_cam, "Panel_Top_Right"},
    {"lights", &InputController::lights, "Panel_Bottom"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_0"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_1"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_2"},
    {"ok_tutorial_horn", &InputController::ok_tutorial_horn, "Panel_Tutorial_Horn"},
    {"trains_garage", &InputController::trains_garage, "Panel_Pause"},
    {"changetrain_next", &InputController::changetrain_next, "Panel_Garage"},
    {"changetrain_prev", &InputController::changetrain_prev, "Panel_Garage"},
    {"select_train", &InputController::select_train, "Panel_Garage"},
    {"leaderboards", &InputController::leaderboards, "Panel_Pause"},
    {"achievements", &InputController::achievements, "Panel_Pause"},
    {"submit_scores", &InputController::submit_scores, "Panel_Pause"},
    {"buy_train", &InputController::buy_train, "Panel_Garage"},
    {"pause_stats", &InputController::pause_stats, "Panel_Pause"},
    {"minimap_zoom", &InputController::minimap_zoom, "Panel_Top_Left"},
    {"ok_finish_job", &InputController::ok_finish_job, "Panel_FinishJob"},
    {"resque", &InputController::resque, "Panel_Pause"},
    {"save_game", &InputController::save_game, "Panel_Pause"},
    {"share_facebook_reward", &InputController::share_facebook_reward, "Panel_Garage"},
    {"share_google_reward", &InputController::share_google_reward, "Panel_Garage"},
    {"share_facebook", &InputController::share_facebook, "Panel_Stats"},
    {"share_google", &InputController::share_google, "Panel_Stats"},
    {"share_fb_to_unlock", &InputController::share_fb_to_unlock, "Panel_Garage"},
    {"get_reward_with_video", &InputController::get_reward_with_video, "Panel_Garage"},
    {"get_reward_double_coin_with_video", &InputController::get_reward_double_coin_with_video, "Panel_FinishJob"},
    {"pause_btn_resume", &InputController::pause_btn_resume, "Panel_Pause"},
    {"pause_btn_restart", &InputController::pause_btn_restart, "Panel_Pause"},
    {"pause_btn_mainmenu", &InputController::pause_btn_mainmenu, "Panel_Pause"},
    {"right_way", &InputController::right_way, "Panel_Choose"},
    {"left_way", &InputController::left_way, "Panel_Choose"},
    {"right_way", &InputController::right_way, "Panel_ChooseReverse"},
    {"left_way", &InputController::left_way, "Panel_ChooseReverse"},
    {"close_right_way", &InputController::close_right_way, "Panel_Choose"},
    {"close_left_way", &InputController::close_left_way, "Panel_Choose"},
    {"buy_coins0", &InputController::buy_coins0, "Panel_Garage"},
    {"radio_panel", &InputController::radio_panel, "Panel_Top_Left"},
    {"radio_on", &InputController::radio_on, "Panel_RadioStation"},
    {"radio_off", &InputController::radio_off, "Panel_RadioStation"},
    {"radio_1", &InputController::radio_1, "Panel_RadioStation"},
    {"radio_2", &InputController::radio_2, "Panel_RadioStation"},
    {"radio_3", &InputController::radio_3, "Panel_RadioStation"},
    {"radio_4", &InputController::radio_4, "Panel_RadioStation"},
    {"radio_5", &InputController::radio_5, "Panel_RadioStation"},
    {"radio_6", &InputController::radio_6, "Panel_RadioStation"},
    {"radio_close", &InputController::radio_close, "Panel_RadioStation"},
};

// The panels, and whether the dashboard shows them when the session starts.
struct PanelEntry {
    const char* name;
    Ref<FlyPanel> MainGameplay::*field;
    bool shown;
};
const PanelEntry kPanels[] = {
    {"Panel_Pause", &MainGameplay::Panel_Pause, false},
    {"Panel_Choose", &MainGameplay::Panel_Choose, false},
    {"Panel_ChooseReverse", &MainGameplay::Panel_ChooseReverse, false},
    {"Panel_StationJobs", &MainGameplay::Panel_StationJobs, false},
    {"Panel_StationPoint", &MainGameplay::Panel_StationPoint, false},
    {"Panel_FinishJob", &MainGameplay::Panel_FinishJob, false},
    {"Panel_Tutorial_0", &MainGameplay::Panel_Tutorial_0, false},
    {"Panel_Tutorial_1", &MainGameplay::Panel_Tutorial_1, false},
    {"Panel_Tutorial_2", &MainGameplay::Panel_Tutorial_2, false},
    {"Panel_Tutorial_Horn", &MainGameplay::Panel_Tutorial_Horn, false},
    {"Panel_Bottom", &MainGameplay::Panel_Bottom, true},
    {"Panel_Left", &MainGameplay::Panel_Left, true},
    {"Panel_Left_Doors", &MainGameplay::Panel_Left_Doors, false},
    {"Panel_Right", &MainGameplay::Panel_Right, true},
    {"Panel_Top_Left", &MainGameplay::Panel_Top_Left, true},
    {"Panel_Top_Right", &MainGameplay::Panel_Top_Right, true},
    {"Panel_Garage", &MainGameplay::Panel_Garage, false},
    {"Panel_Stats", &MainGameplay::Panel_Stats, false},
    {"Panel_RadioStation", &MainGameplay::Panel_RadioStation, false},
};

struct LabelEntry {
    const char* name;
    Ref<Label> MainGameplay::*field;
    const char* panel;
};
const LabelEntry kLabels[] = {
    {"val_speed", &MainGameplay::val_speed, "Panel_Bottom"},
    {"unit_txt", &MainGameplay::unit_txt, "Panel_Bottom"},
    {"val_limit", &MainGameplay::val_limit, "Panel_Bottom"},
    {"destination_txt", &MainGameplay::destination_txt, "Panel_Top_Left"},
    {"destinationDistance_txt", &MainGameplay::destinationDistance_txt, "Panel_Top_Left"},
    {"time_txt", &MainGameplay::time_txt, "Panel_Top_Left"},
    {"xp_txt", &MainGameplay::xp_txt, "Panel_Top_Left"},
    {"total_coins", &MainGameplay::total_coins, "Panel_Top_Right"},
    {"total_xp", &MainGameplay::total_xp, "Panel_Top_Right"},
    {"coins_garage", &MainGameplay::coins_garage, "Panel_Garage"},
    {"xp_garage", &MainGameplay::xp_garage, "Panel_Garage"},
    {"total_jobs_stats", &MainGameplay::total_jobs_stats, "Panel_Stats"},
    {"total_distance_stats", &MainGameplay::total_distance_stats, "Panel_Stats"},
    {"total_distance_units", &MainGameplay::total_distance_units, "Panel_Stats"},
    {"total_time_stats", &MainGameplay::total_time_stats, "Panel_Stats"},
    {"stats_destination", &MainGameplay::stats_destination, "Panel_FinishJob"},
    {"stats_time", &MainGameplay::stats_time, "Panel_FinishJob"},
    {"stats_distance", &MainGameplay::stats_distance, "Panel_FinishJob"},
    {"stats_distance_units", &MainGameplay::stats_distance_units, "Panel_FinishJob"},
    {"stats_XP", &MainGameplay::stats_XP, "Panel_FinishJob"},
    {"stats_coins", &MainGameplay::stats_coins, "Panel_FinishJob"},
};

struct IndicatorEntry {
    const char* name;
    Ref<GameObject> MainGameplay::*field;
    const char* panel;
    bool active;
};
const IndicatorEntry kIndicators[] = {
    {"speed_warning", &MainGameplay::speed_warning, "Panel_Bottom", false},
    {"dir_forward", &MainGameplay::dir_forward, "Panel_Bottom", true},
    {"dir_back", &MainGameplay::dir_back, "Panel_Bottom", false},
    {"VideoRewardButton", &MainGameplay::VideoRewardButton, "Panel_FinishJob", true},
    {"VideoRewardButtonDisabled", &MainGameplay::VideoRewardButtonDisabled, "Panel_FinishJob", false},
    {"radioOn_enabled", &MainGameplay::radioOn_enabled, "Panel_RadioStation", false},
    {"radioOff_enabled", &MainGameplay::radioOff_enabled, "Panel_RadioStation", true},
    {"radioOn_disabled", &MainGameplay::radioOn_disabled, "Panel_RadioStation", true},
    {"radioOff_disabled", &MainGameplay::radioOff_disabled, "Panel_RadioStation", false},
    {"stopped_at_halta", &MainGameplay::stopped_at_halta, "", false},
    {"horn_used", &MainGameplay::horn_used, "", false},
};

struct SoundEntry {
    const char* name;
    Ref<AudioSource> MainGameplay::*field;
    float seconds;
    bool loop;
};
const SoundEntry kSounds[] = {
    {"sound_loop_highspeed", &MainGameplay::sound_loop_highspeed, 4.0f, true},
    {"sound_loop_intersection", &MainGameplay::sound_loop_intersection, 2.0f, false},
    {"sound_loop_bridge", &MainGameplay::sound_loop_bridge, 4.0f, true},
    {"sound_train_horn1", &MainGameplay::sound_train_horn1, 3.0f, false},
    {"sound_train_horn2", &MainGameplay::sound_train_horn2, 3.0f, false},
    {"pause_music", &MainGameplay::pause_music, 20.0f, true},
};

constexpr int kRadioStations = 6;
constexpr int kStationAnnouncements = 3;

Widget& AddWidget(GameObject& object, float width, float height) {
    auto& widget = object.AddComponent<Widget>();
    widget.width = width;
    widget.height = height;
    return widget;
}

AudioSource& AddSound(GameObject& object, const std::string& clip_name, float seconds, bool loop) {
    auto& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip::Create(clip_name, seconds);
    source.loop = loop;
    source.play_on_awake = false;
    return source;
}

} // namespace

void TestLayout::BuildCamera() {
    GameObject& camera_object = Place("Main", {0.0f, 8.0f, kStartZ - 20.0f});
    named_.emplace_back(camera_object);
    camera_object.SetTag("MainCamera");
    camera_object.AddComponent<Camera>();
    camera_object.AddComponent<AudioListener>();
    auto& control = camera_object.AddComponent<CameraControl>();
    // The exterior orbit and the cab view are found on the camera object; the others are scene references.
    camera_object.AddComponent<CamTouchExt>();
    camera_object.AddComponent<CamTouchInt>();
    control.cam_front = &camera_object.AddComponent<FrontCamera>();
    control.cam_crossout = &camera_object.AddComponent<CamTouchExt>();
    control.cam_top = &camera_object.AddComponent<CamTouchExt>();
    control.DefaultCamera = 0;
}

void TestLayout::BuildInterface() {
    GameObject& ui = Place("UI", {0.0f, 0.0f, 0.0f});
    named_.emplace_back(ui);
    ui.AddComponent<UiRoot>();

    for (const PanelEntry& entry : kPanels) {
        GameObject& panel_object = GameObject::Create(entry.name, &ui.transform());
        named_.emplace_back(panel_object);
        AddWidget(panel_object, 400.0f, 200.0f);
        auto& panel = panel_object.AddComponent<FlyPanel>();
        GameObject& content = GameObject::Create("Content", &panel_object.transform());
        AddWidget(content, 400.0f, 200.0f);
        panel.main_obj = &content;
        panel.active = entry.shown;
        content.SetActive(entry.shown);
        panels_.emplace_back(entry.name, &panel);
    }
    for (const LabelEntry& entry : kLabels) {
        GameObject& object = GameObject::Create(entry.name, PanelContent(entry.panel));
        named_.emplace_back(object);
        auto& label = object.AddComponent<Label>();
        label.width = 120.0f;
        label.height = 30.0f;
    }
    for (const IndicatorEntry& entry : kIndicators) {
        Transform* parent = entry.panel[0] != '\0' ? PanelContent(entry.panel) : &ui.transform();
        GameObject& object = GameObject::Create(entry.name, parent);
        named_.emplace_back(object);
        AddWidget(object, 60.0f, 60.0f);
        object.SetActive(entry.active);
    }

    GameObject& slider_object = GameObject::Create("power_slider", PanelContent("Panel_Right"));
    named_.emplace_back(slider_object);
    power_slider_ = &slider_object.AddComponent<Slider>();
    power_slider_->width = 60.0f;
    power_slider_->height = 300.0f;
    power_slider_->fill_direction = FillDirection::BottomToTop;
    power_slider_->SetValue(0.15f);
    auto& slider_control = slider_object.AddComponent<InputController>();
    slider_control.slider = true;
    buttons_.emplace_back(slider_control);

    GameObject& cam_slider = GameObject::Create("cam_slider", PanelContent("Panel_Right"));
    named_.emplace_back(cam_slider);
    cam_slider.AddComponent<Slider>();
    GameObject& volume = GameObject::Create("volume_slider", PanelContent("Panel_RadioStation"));
    named_.emplace_back(volume);
    volume.AddComponent<Slider>().SetValue(0.5f);
    GameObject& rpm = GameObject::Create("rpm_img", PanelContent("Panel_Bottom"));
    named_.emplace_back(rpm);
    rpm.AddComponent<Sprite>();
    GameObject& icon = GameObject::Create("icon_plane", PanelContent("Panel_Bottom"));
    named_.emplace_back(icon);
    AddWidget(icon, 60.0f, 60.0f);

    for (const Control& entry : kControls) {
        GameObject& object = GameObject::Create(std::string("btn_") + entry.flag, PanelContent(entry.panel));
        named_.emplace_back(object);
        auto& button = object.AddComponent<rh::Button>();
        button.width = 80.0f;
        button.height = 80.0f;
        auto& control = object.AddComponent<InputController>();
        control.*entry.member = true;
        control.icon_plane = &icon;
        buttons_.emplace_back(control);
    }

    // The job list: eight rows, each with its take button.
    for (int row = 0; row < TrainStation::kJobsPerStation; ++row) {
        GameObject& row_object = GameObject::Create("UIJob" + std::to_string(row), PanelContent("Panel_StationJobs"));
        named_.emplace_back(row_object);
        AddWidget(row_object, 380.0f, 24.0f);
        auto& ui_job = row_object.AddComponent<UIJob>();
        for (auto [name, field] : {std::pair{"job_cargo", &UIJob::job_cargo}, std::pair{"dest_city", &UIJob::dest_city},
                                   std::pair{"distance", &UIJob::distance}, std::pair{"reward", &UIJob::reward}}) {
            GameObject& label = GameObject::Create(name, &row_object.transform());
            ui_job.*field = &label.AddComponent<Label>();
        }
        GameObject& take = GameObject::Create("btn_take_job", &row_object.transform());
        auto& take_button = take.AddComponent<rh::Button>();
        take_button.width = 80.0f;
        take_button.height = 24.0f;
        auto& control = take.AddComponent<InputController>();
        control.take_job = true;
        control.ui_job = &ui_job;
        control.icon_plane = &icon;
        buttons_.emplace_back(control);
        ui_jobs_.push_back(&ui_job);
    }

    for (const char* cover : {"load_transition", "black_transition"}) {
        GameObject& object = GameObject::Create(cover, &ui.transform());
        named_.emplace_back(object);
        AddWidget(object, 1280.0f, 720.0f);
        object.SetActive(false);
    }
}

Transform* TestLayout::PanelContent(std::string_view panel) const {
    for (const auto& [name, fly_panel] : panels_) {
        if (name == panel && fly_panel->main_obj) {
            return &fly_panel->main_obj->transform();
        }
    }
    return nullptr;
}

FlyPanel* TestLayout::Panel(std::string_view panel) const {
    for (const auto& [name, fly_panel] : panels_) {
        if (name == panel) {
            return fly_panel;
        }
    }
    ADD_FAILURE() << "the layout has no panel " << panel;
    return nullptr;
}

// The session controller wakes last: everything it finds by reference or by name exists by then.
void TestLayout::BuildSession() {
    GameObject& sounds = Place("Sounds", {0.0f, 0.0f, 0.0f});
    GameObject& garage_spawn = Place("SpawnGarage", {-300.0f, 0.0f, 0.0f});
    GameObject& garage_cam = Place("GarageCam", {-300.0f, 3.0f, -12.0f});
    GameObject& garage_light = Place("GarageLight", {-300.0f, 10.0f, 0.0f});
    GameObject& ui_camera = Place("UICamera", {0.0f, 0.0f, -1000.0f});
    GameObject& weather = Place("Weather", {0.0f, 0.0f, 0.0f});
    GameObject& clouds = Place("Clouds", {0.0f, 200.0f, 0.0f});
    GameObject& sun = Place("Sun", {0.0f, 500.0f, 0.0f});
    GameObject& start = Place("spawnpoint_start", {0.0f, 0.0f, kStartZ});
    // Road traffic without roads: the spawners start and find nothing to spawn.
    GameObject& traffic = Place("AI_Traffic", {0.0f, 0.0f, 0.0f});
    GameObject& bikes = Place("AI_TrafficBike", {0.0f, 0.0f, 0.0f});
    GameObject& walkers = Place("AI_TrafficHumans", {0.0f, 0.0f, 0.0f});
    GameObject& pause_menu = Place("PauseMenu", {0.0f, 0.0f, 0.0f});
    GameObject& cinematic = Place("CinematicIntro", {0.0f, 0.0f, 0.0f});
    GameObject& minimap = Place("Minimap", {0.0f, 0.0f, 0.0f});
    GameObject& popup = Place("Popup", {0.0f, 0.0f, 0.0f});
    GameObject& guide_line = Place("guideLineTutorial", {0.0f, 0.0f, kStartZ});
    for (GameObject* object :
         {&sounds, &garage_spawn, &garage_cam, &garage_light, &ui_camera, &weather, &clouds, &sun, &start, &traffic,
          &bikes, &walkers, &pause_menu, &cinematic, &minimap, &popup, &guide_line}) {
        named_.emplace_back(object);
    }
    garage_cam.AddComponent<Camera>();
    ui_camera.AddComponent<Camera>();
    auto& ui_listener = ui_camera.AddComponent<AudioListener>();
    ui_listener.SetEnabled(false);
    weather.AddComponent<WeatherSystem>();
    sun.AddComponent<Light>();
    traffic.AddComponent<AI_Traffic>();
    bikes.AddComponent<AI_TrafficBikes>();
    walkers.AddComponent<AI_TrafficHumans>();
    // The far half of the map, loaded on the better device ranges, holds no scenery here.
    if (!SceneManager::IsRegistered("MapB")) {
        SceneManager::Register("MapB", [](rh::Scene&, const std::shared_ptr<const void>&) {});
    }
    guide_line.SetActive(false);

    GameObject& session_object = Place("MainGameplay", {0.0f, 0.0f, 0.0f});
    named_.emplace_back(session_object);
    session_object.SetActive(false);
    main_ = &session_object.AddComponent<MainGameplay>();
    MainGameplay& main = *main_;
    // The locomotives' body shaders: a cheaper one on low-end devices, the full one elsewhere.
    auto& shaders = session_object.AddComponent<DeviceRangeShaderSwitch>();
    shaders.m_ReplacementList.items = {{"Mobile/Diffuse", "Mobile/VertexLit"},
                                       {"Mobile/Transparent", "Mobile/Diffuse"}};
    shaders.m_HighReplacementList.items = {{"Mobile/Diffuse", "Standard"}};

    GameObject* camera_object = Object("Main");
    main.main_camera = camera_object->GetComponent<CameraControl>();
    main.main_camera->main = &main;
    main.main_camera_listener = camera_object->GetComponent<AudioListener>();
    main.ui_listener = &ui_listener;
    main.ui_camera = ui_camera.GetComponent<Camera>();
    main.load_transition = Object("load_transition")->GetComponent<Widget>();
    main.black_transition = Object("black_transition")->GetComponent<Widget>();
    main.weather = weather.GetComponent<WeatherSystem>();
    main.cloud_parent = &clouds.transform();
    main.sun_light = sun.GetComponent<Light>();
    main.spawnpoint_start = &start.transform();
    main.SpawnGarage = &garage_spawn.transform();
    main.GarageCam = garage_cam.GetComponent<Camera>();
    main.GarageLight = &garage_light;

    for (TrainStation* station : stations_) {
        station->main = &main;
        main.train_stations.emplace_back(station);
    }
    for (int id = 0; id < kStationCount; ++id) {
        main.spawnPoint_start_wagons.emplace_back(Object("WagonSpawn" + std::to_string(id)));
    }
    for (GameObject* point : Zones("TrainStationLoadJob")) {
        main.loadJobPoints.emplace_back(point);
    }
    for (GameObject* halt : Zones("Station")) {
        main.halta.emplace_back(halt);
    }
    main.point_load = kPointLoadTemplate;
    main.point_unload = kPointUnloadTemplate;
    main.passagers_point_obj = kPassagersPointTemplate;
    main.tutorialArrowTemplate = kTutorialArrowTemplate;
    main.guideLineTutorial = &guide_line;
    main.current_point_load_job = &Zone("TrainStationLoadJob")->transform();
    for (UIJob* row : ui_jobs_) {
        row->main = &main;
        main.ui_jobs.emplace_back(row);
    }
    GameObject& services = Place("Services", {0.0f, 0.0f, 0.0f});
    named_.emplace_back(services);
    auto& achievements = services.AddComponent<AchievementsWrapper>();
    auto& plugins = services.AddComponent<PluginsWrapper>();
    for (const Ref<InputController>& control : buttons_) {
        control->main = &main;
        control->achievement_wrapper = &achievements;
        control->plugins_wrapper = &plugins;
    }

    main.power_slider = power_slider_;
    main.cam_slider = Object("cam_slider")->GetComponent<Slider>();
    main.volume_slider = Object("volume_slider")->GetComponent<Slider>();
    main.rpm_img = Object("rpm_img")->GetComponent<Sprite>();
    main.icon_plane = &Object("icon_plane")->transform();
    for (const LabelEntry& entry : kLabels) {
        main.*entry.field = Object(entry.name)->GetComponent<Label>();
    }
    for (const IndicatorEntry& entry : kIndicators) {
        main.*entry.field = Object(entry.name);
    }
    for (const PanelEntry& entry : kPanels) {
        main.*entry.field = Panel(entry.name);
    }

    for (const SoundEntry& entry : kSounds) {
        GameObject& object = GameObject::Create(entry.name, &sounds.transform());
        main.*entry.field = &AddSound(object, entry.name, entry.seconds, entry.loop);
    }
    for (int i = 0; i < kStationAnnouncements; ++i) {
        GameObject& object = GameObject::Create("sunete_statie" + std::to_string(i), &sounds.transform());
        main.sunete_statie.emplace_back(&AddSound(object, object.Name(), 2.0f, false));
    }
    for (int i = 0; i < kRadioStations; ++i) {
        GameObject& object = GameObject::Create("radio" + std::to_string(i), &sounds.transform());
        main.allRadioStations.emplace_back(&AddSound(object, object.Name(), 30.0f, false));
    }

    auto& menu = pause_menu.AddComponent<PauseMenu>();
    menu.main = &main;
    menu.achievement_wrapper = &achievements;
    // The garage page: the showroom locomotive's bars, price labels and buttons.
    Transform* garage = PanelContent("Panel_Garage");
    for (auto [name, field] : {std::pair{"power", &PauseMenu::power}, std::pair{"weight", &PauseMenu::weight},
                               std::pair{"speed", &PauseMenu::speed}}) {
        GameObject& bar = GameObject::Create(std::string("garage_") + name, garage);
        named_.emplace_back(bar);
        menu.*field = &bar.AddComponent<ProgressBar>();
    }
    for (auto [name, field] :
         {std::pair{"train_price", &PauseMenu::train_price}, std::pair{"train_xp", &PauseMenu::train_xp}}) {
        GameObject& label = GameObject::Create(name, garage);
        named_.emplace_back(label);
        menu.*field = &label.AddComponent<Label>();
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
        GameObject& object = GameObject::Create(name, garage);
        named_.emplace_back(object);
        AddWidget(object, 80.0f, 40.0f);
        menu.*field = &object;
    }
    main.pause_menu = &menu;

    auto& intro = cinematic.AddComponent<CinematicIntro>();
    intro.main = &main;
    intro.main_camera = camera_object->GetComponent<Camera>();
    const Vector3 station0{0.0f, 0.0f, StationZ(0)};
    intro.cam_pos_0 = &Place("cam_pos_0", station0 + Vector3(30.0f, 20.0f, -60.0f), &cinematic.transform()).transform();
    intro.cam_pos_1 =
        &Place("cam_pos_1", station0 + Vector3(-30.0f, 15.0f, -40.0f), &cinematic.transform()).transform();
    intro.cam_pos_2 = &Place("cam_pos_2", station0 + Vector3(20.0f, 10.0f, 20.0f), &cinematic.transform()).transform();
    intro.cam_pos_3 = &Place("cam_pos_3", {0.0f, 8.0f, kStartZ - 20.0f}, &cinematic.transform()).transform();
    main.cinematic_intro = &intro;

    auto& map = minimap.AddComponent<Minimap>();
    map.main = &main;
    map.gps_train = &GameObject::Create("gps_train", &minimap.transform()).transform();
    map.gps_train2 = &GameObject::Create("gps_train2", &minimap.transform()).transform();
    GameObject& map_camera = Place("MinimapCamera", {0.0f, 300.0f, 0.0f}, &minimap.transform());
    map_camera.AddComponent<Camera>().orthographic = true;
    map.minimap_camera = &map_camera.AddComponent<CamFixed>();
    map.minimap_camera->main = &main;
    map.minimap_camera->isMiniMap = true;
    GameObject& top_camera = Place("TopIsometricCamera", {0.0f, 800.0f, 2000.0f}, &minimap.transform());
    map.unused_top_isometric_camera = &top_camera.AddComponent<Camera>();
    top_camera.SetActive(false);
    map.line_renderer = &GameObject::Create("line_renderer", &minimap.transform()).AddComponent<LineRenderer>();
    map.line_renderer2 = &GameObject::Create("line_renderer2", &minimap.transform()).AddComponent<LineRenderer>();
    map.trailer_pickup = &GameObject::Create("trailer_pickup", &minimap.transform());
    map.trailer_pickup->SetActive(false);
    main.minimap = &map;

    auto& messages = popup.AddComponent<Popup>();
    messages.popup = &GameObject::Create("popup_label", &Object("UI")->transform()).AddComponent<Label>();
    main.popup = &messages;

    if (auto* check = Object("StationCheck")->GetComponent<StationCheck>()) {
        check->main = &main;
    }

    session_object.SetActive(true);
}

InputController& TestLayout::Button(std::string_view flag) const {
    InputController* fallback = nullptr;
    for (const Control& entry : kControls) {
        if (flag != entry.flag) {
            continue;
        }
        for (const Ref<InputController>& control : buttons_) {
            if (!control || !(control.Get()->*entry.member)) {
                continue;
            }
            if (control->gameObject().activeInHierarchy()) {
                return *control;
            }
            if (fallback == nullptr) {
                fallback = control;
            }
        }
        break;
    }
    if (flag == "slider") {
        return *buttons_.front();
    }
    if (flag == "take_job") {
        return JobButton(0);
    }
    if (fallback == nullptr) {
        ADD_FAILURE() << "the layout has no control " << flag;
        return *buttons_.front();
    }
    return *fallback;
}

void TestLayout::Press(std::string_view flag) {
    InputController& control = Button(flag);
    control.OnPress(true);
    control.OnPress(false);
}

void TestLayout::Hold(std::string_view flag, bool down) {
    Button(flag).OnPress(down);
}

InputController& TestLayout::JobButton(int row) const {
    UIJob* ui_job = ui_jobs_.at(static_cast<std::size_t>(row));
    for (const Ref<InputController>& control : buttons_) {
        if (control && control->take_job && control->ui_job.Get() == ui_job) {
            return *control;
        }
    }
    ADD_FAILURE() << "job row " << row << " has no take button";
    return *buttons_.front();
}

Slider& TestLayout::PowerSlider() const {
    return *power_slider_;
}

void TestLayout::SetPower(float value) {
    HoldPower(value);
    Hold("slider", false);
}

void TestLayout::HoldPower(float value) {
    Hold("slider", true);
    power_slider_->SetValue(value);
}

} // namespace rh::test
