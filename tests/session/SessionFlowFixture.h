/*
 * Builds a complete session scene in code that a test can then drive. The constructor installs the
 * services and clears static state, registers template factories, and then lets Build create the
 * objects and wire them to one MainGameplay. That order matters, because the session may ask for
 * stored values and templates once it wakes. The raw pointers kept beside the scene are shortcuts
 * to objects built in it, except ads, which points to the installed ad service. The destructor
 * takes the services out again and clears the pause flag.
 */
#pragma once

#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "services/AchievementsWrapper.h"
#include "services/AdService.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/ShowroomTrain.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "support/TestScene.h"
#include "traffic/AI_Traffic.h"
#include "train/Point.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rh::test {

/// A small gameplay session built in code for the job, panel, button and garage tests: eight stations 100 units
/// apart with their transforms, the job list rows, every panel, the labels the flow writes, a pause menu, and the
/// wagon-set, marker, locomotive and showroom templates. Installs a fresh in-memory store and a recording ad
/// service; the session wakes at the end of the constructor and runs one frame.
class SessionFlowFixture {
public:
    // Build hands these names to the session and RegisterTemplates registers factories under the
    // same constants, so a marker asked for by name resolves to an empty object with that name.
    static constexpr const char* kLoadMarker = "Markers/load";
    static constexpr const char* kUnloadMarker = "Markers/unload";
    static constexpr const char* kPassengerMarker = "Markers/passengers";
    static constexpr const char* kArrow = "Markers/arrow";

    // Declared first, so the scene exists before the constructor body runs and is destroyed after
    // the destructor body has reset the services.
    TestScene scene;
    MainGameplay* main = nullptr;
    PauseMenu* pause_menu = nullptr;
    AchievementsWrapper* achievements = nullptr;
    // Not owned here: ownership moves to AdService in the constructor, so this pointer is good
    // only while that service stays installed.
    LocalAdService* ads = nullptr;
    // Indexed by station id; stations[2] stands at z 200.
    std::array<TrainStation*, 8> stations{};
    // Filled by MakePanel in call order, so a test can go over all panels at once.
    std::vector<FlyPanel*> panels;

    // The hook runs after the fresh store is installed and before any session object exists, so it
    // can write saved values for the session to find. It can override the tutorial flag set just
    // before it, but the pause and input statics are reset after it, so changes to those do not
    // last.
    explicit SessionFlowFixture(std::function<void()> before_start = {}, std::uint32_t seed = 7) : scene(seed) {
        Preferences::Use(MakeMemoryStore());
        Level::SetFirstTimeTutorial(1);
        if (before_start) {
            before_start();
        }
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        auto recording = std::make_unique<LocalAdService>();
        ads = recording.get();
        AdService::Use(std::move(recording));
        // These flags are static and outlive a fixture, so a value left by an earlier test would
        // otherwise reach this session.
        MainGameplay::paused = false;
        InputController::RestartPressed();
        InputController::restrictPressed = false;
        InputController::showPointOnce = false;
        RegisterTemplates();
        {
            // Holds back waking until the scope closes, so components wake with the references
            // that Build assigns after adding them. The scope has to end before the first frame is
            // stepped.
            ActivationBatch batch;
            Build();
        }
        scene.Step(1);
    }

    // This body runs before the scene member is destroyed, so the session's objects are torn down
    // with the services already reset.
    ~SessionFlowFixture() {
        AdService::Reset();
        Preferences::Reset();
        MainGameplay::paused = false;
    }

    // Read from the session on each call, so it follows a locomotive swap, which a pointer kept
    // from an earlier call does not. Null when the session holds no train.
    TrainController* Train() const { return main->train.Get(); }

    /// An on-screen control with one flag set, on its own object.
    InputController& Control(bool InputController::*flag) {
        GameObject& object = scene.Create("Control");
        InputController& control = object.AddComponent<InputController>();
        control.main = main;
        control.achievement_wrapper = achievements;
        control.*flag = true;
        return control;
    }

    static Label& MakeLabel(GameObject& parent, std::string name) {
        return GameObject::Create(std::move(name), &parent.transform()).AddComponent<Label>();
    }

private:
    // Hands over factories rather than finished objects. The lambdas capture their loop counters
    // by value because the loops are over by the time a factory runs.
    static void RegisterTemplates() {
        // Id 0 is registered under both spellings, since the loop below adds locomotiva0 as well;
        // ids 1 to 15 get the lower-case name only.
        Templates::Register("Vehicles/Locomotiva0", []() -> GameObject& { return MakeLocomotive(0); });
        for (int id = 0; id < 16; ++id) {
            Templates::Register("Vehicles/locomotiva" + std::to_string(id),
                                [id]() -> GameObject& { return MakeLocomotive(id); });
        }
        for (int cargo = 0; cargo < 14; ++cargo) {
            Templates::Register("Vehicles/vagoane" + std::to_string(cargo), [cargo]() -> GameObject& {
                GameObject& root = GameObject::Create("vagoane" + std::to_string(cargo));
                Vagoane& set = root.AddComponent<Vagoane>();
                // Wagon sets take the vehicle ids that follow the 16 locomotives: cargo 0 becomes
                // id 16 and cargo 13 becomes id 29.
                set.vagon_id = 16 + cargo;
                // True for cargo 8 to 13, false for 0 to 7.
                set.isPersonal = cargo >= 8;
                for (int i = 0; i < 2; ++i) {
                    GameObject& wagon = GameObject::Create("wagon" + std::to_string(i), &root.transform());
                    // The first wagon sits at the root and the second at local z -15.
                    wagon.transform().SetLocalPosition(Vector3(0.0f, 0.0f, -15.0f * float(i)));
                    set.vagoane.push_back(&wagon.AddComponent<Vagon>());
                }
                return root;
            });
        }
        for (const char* marker : {kLoadMarker, kUnloadMarker, kPassengerMarker, kArrow}) {
            Templates::Register(marker, [marker]() -> GameObject& { return GameObject::Create(marker); });
        }
        for (int index = 0; index < 14; ++index) {
            Templates::Register("Train_Garage/train" + std::to_string(index), [index]() -> GameObject& {
                GameObject& root = GameObject::Create("showroom" + std::to_string(index));
                ShowroomTrain& showroom = root.AddComponent<ShowroomTrain>();
                showroom.veh_id = index;
                // Price and hp grow with the index, so every showroom entry is distinct: train3
                // costs 3050 coins and 200 xp and has 800 hp. The added 50 keeps train0 from being
                // free.
                showroom.train_price_coins = 1000 * index + 50;
                showroom.train_price_xp = 50 * index + 50;
                showroom.train_hp = 500 + 100 * index;
                return root;
            });
        }
    }

    // The root carries a TrainController and no other component added here; train_id is what tells
    // one locomotive from another.
    static GameObject& MakeLocomotive(int id) {
        GameObject& root = GameObject::Create("Locomotiva" + std::to_string(id));
        root.AddComponent<TrainController>().train_id = id;
        return root;
    }

    // The content is a child of the object that carries the FlyPanel, so the two can be switched
    // separately. The name is needed twice, which is why it is copied into the first call and not
    // moved.
    FlyPanel* MakePanel(std::string name) {
        GameObject& object = scene.Create(name);
        FlyPanel& panel = object.AddComponent<FlyPanel>();
        panel.main_obj = &GameObject::Create(name + "_content", &object.transform());
        panel.start_hidden = true;
        panels.push_back(&panel);
        return &panel;
    }

    // Runs inside the constructor's activation batch. The session component is made first, because
    // the stations, the job rows and the pause menu take a pointer to it.
    void Build() {
        GameObject& session = scene.Create("GameplayController");
        main = &session.AddComponent<MainGameplay>();
        main->point_load = kLoadMarker;
        main->point_unload = kUnloadMarker;
        main->passagers_point_obj = kPassengerMarker;
        main->tutorialArrowTemplate = kArrow;
        scene.Create("AI_Traffic").AddComponent<AI_Traffic>();

        // One pass adds one entry to each of four session lists, so the same index means the same
        // station in train_stations, spawnPoint_start_wagons, loadJobPoints and ui_jobs. An extra
        // entry in just one of them would shift it against the others.
        for (int id = 0; id < 8; ++id) {
            GameObject& object = scene.Create("Station" + std::to_string(id));
            object.transform().SetPosition(Vector3(0.0f, 0.0f, 100.0f * float(id)));
            TrainStation& station = object.AddComponent<TrainStation>();
            station.id = id;
            station.main = main;
            // Makes a child at a local offset and returns its transform. The station is given no
            // rotation or scale here, so offsets simply add up: for station 2 at z 200, unload
            // lies at z 250, platform at 220, trainpos at 180 and vagonpos at 165.
            const auto pose = [&object](const char* name, Vector3 offset) {
                Transform& t = GameObject::Create(name, &object.transform()).transform();
                t.SetLocalPosition(offset);
                return &t;
            };
            station.unload_point = pose("unload", Vector3(0.0f, 0.0f, 50.0f));
            station.passagers_point = pose("platform", Vector3(5.0f, 0.0f, 20.0f));
            station.train_last_pos = pose("trainpos", Vector3(0.0f, 0.0f, -20.0f));
            station.vagon_last_pos = pose("vagonpos", Vector3(0.0f, 0.0f, -35.0f));
            stations[id] = &station;
            main->train_stations.push_back(&station);

            GameObject& siding = scene.Create("Siding" + std::to_string(id));
            // Sidings are not children of the station, so this is a world position: siding 2 lies
            // at x 10 and z 200 - 30 = 170.
            siding.transform().SetPosition(Vector3(10.0f, 0.0f, 100.0f * float(id) - 30.0f));
            main->spawnPoint_start_wagons.push_back(&siding);

            GameObject& load_point = scene.Create("LoadJobPoint" + std::to_string(id));
            Point& point = load_point.AddComponent<Point>();
            point.to_hide = &GameObject::Create("marker", &load_point.transform());
            // The load points are given no position of their own; this link is what ties each one
            // to its station.
            point.train_station = &station;
            main->loadJobPoints.push_back(&load_point);

            GameObject& row = scene.Create("JobRow" + std::to_string(id));
            UIJob& ui_job = row.AddComponent<UIJob>();
            ui_job.main = main;
            ui_job.job_cargo = &MakeLabel(row, "cargo");
            ui_job.dest_city = &MakeLabel(row, "city");
            ui_job.distance = &MakeLabel(row, "distance");
            ui_job.reward = &MakeLabel(row, "reward");
            main->ui_jobs.push_back(&ui_job);
        }
        for (int i = 0; i < 2; ++i) {
            main->halta.push_back(&scene.Create("Halt" + std::to_string(i)));
        }

        // MakePanel also records what it makes, so these 19 calls fix the order of the panels
        // vector.
        main->Panel_Pause = MakePanel("Panel_Pause");
        main->Panel_Choose = MakePanel("Panel_Choose");
        main->Panel_ChooseReverse = MakePanel("Panel_ChooseReverse");
        main->Panel_StationJobs = MakePanel("Panel_StationJobs");
        main->Panel_StationPoint = MakePanel("Panel_StationPoint");
        main->Panel_FinishJob = MakePanel("Panel_FinishJob");
        main->Panel_Tutorial_0 = MakePanel("Panel_Tutorial_0");
        main->Panel_Tutorial_1 = MakePanel("Panel_Tutorial_1");
        main->Panel_Tutorial_2 = MakePanel("Panel_Tutorial_2");
        main->Panel_Tutorial_Horn = MakePanel("Panel_Tutorial_Horn");
        main->Panel_Bottom = MakePanel("Panel_Bottom");
        main->Panel_Left = MakePanel("Panel_Left");
        main->Panel_Left_Doors = MakePanel("Panel_Left_Doors");
        main->Panel_Right = MakePanel("Panel_Right");
        main->Panel_Top_Left = MakePanel("Panel_Top_Left");
        main->Panel_Top_Right = MakePanel("Panel_Top_Right");
        main->Panel_Garage = MakePanel("Panel_Garage");
        main->Panel_Stats = MakePanel("Panel_Stats");
        main->Panel_RadioStation = MakePanel("Panel_RadioStation");

        GameObject& hud = scene.Create("Hud");
        // Pairing a pointer to member with an object name lets one loop fill all these labels. The
        // name need not match the member: destinationDistance_txt gets the object called
        // remaining.
        for (auto [field, name] : std::initializer_list<std::pair<Ref<Label> MainGameplay::*, const char*>>{
                 {&MainGameplay::time_txt, "time"},
                 {&MainGameplay::xp_txt, "xp"},
                 {&MainGameplay::destination_txt, "destination"},
                 {&MainGameplay::destinationDistance_txt, "remaining"},
                 {&MainGameplay::total_coins, "total_coins"},
                 {&MainGameplay::total_xp, "total_xp"},
                 {&MainGameplay::coins_garage, "coins_garage"},
                 {&MainGameplay::xp_garage, "xp_garage"},
                 {&MainGameplay::stats_destination, "stats_destination"},
                 {&MainGameplay::stats_time, "stats_time"},
                 {&MainGameplay::stats_distance, "stats_distance"},
                 {&MainGameplay::stats_distance_units, "stats_distance_units"},
                 {&MainGameplay::stats_XP, "stats_XP"},
                 {&MainGameplay::stats_coins, "stats_coins"},
             }) {
            main->*field = &MakeLabel(hud, name);
        }
        main->cam_slider = &GameObject::Create("cam_slider", &hud.transform()).AddComponent<Slider>();
        main->VideoRewardButton = &scene.Create("VideoRewardButton");
        main->VideoRewardButtonDisabled = &scene.Create("VideoRewardButtonDisabled");
        main->guideLineTutorial = &scene.Create("GuideLine");
        main->SpawnGarage = &scene.Create("SpawnGarage").transform();

        GameObject& menu_object = scene.Create("PauseMenu");
        pause_menu = &menu_object.AddComponent<PauseMenu>();
        // Session and menu refer to each other; the session's side is set further down, once the
        // menu has all its parts.
        pause_menu->main = main;
        achievements = &scene.Create("Achievements").AddComponent<AchievementsWrapper>();
        pause_menu->achievement_wrapper = achievements;
        const auto bar = [&menu_object](const char* name) {
            return &GameObject::Create(name, &menu_object.transform()).AddComponent<ProgressBar>();
        };
        pause_menu->power = bar("power");
        pause_menu->weight = bar("weight");
        pause_menu->speed = bar("speed");
        pause_menu->train_price = &MakeLabel(menu_object, "train_price");
        pause_menu->train_xp = &MakeLabel(menu_object, "train_xp");
        // These are nine separate objects that share the name garage_item, so they can be told
        // apart through the menu's fields but not by name. The list compiles only while all nine
        // members have the same type.
        for (auto field : {&PauseMenu::xp_field, &PauseMenu::coins_field, &PauseMenu::btn_select,
                           &PauseMenu::btn_purchase, &PauseMenu::btn_purchase_disabled, &PauseMenu::btn_share_unlock,
                           &PauseMenu::not_enough_coins, &PauseMenu::coming_soon, &PauseMenu::reward_video_button}) {
            pause_menu->*field = &GameObject::Create("garage_item", &menu_object.transform());
        }
        main->pause_menu = pause_menu;

        GameObject& sounds = scene.Create("Sounds");
        const auto source = [&sounds](const char* name) {
            AudioSource& audio = GameObject::Create(name, &sounds.transform()).AddComponent<AudioSource>();
            // Keeps the sources silent until something starts them, so a test can tell what the
            // session chose to play.
            audio.play_on_awake = false;
            audio.clip = AudioClip::Create(name, 30.0f);
            return &audio;
        };
        main->sound_train_horn1 = source("horn");
        main->sound_train_horn2 = source("bell");
        main->pause_music = source("pause_music");
        for (int i = 0; i < 6; ++i) {
            main->allRadioStations.push_back(source("radio"));
        }
        // Has to follow the loop above, because the first radio station must already exist.
        main->currentTrack = main->allRadioStations[0];

        GameObject& camera = scene.Create("Main");
        camera.AddComponent<Camera>();
        // Control and listener share the object of the main camera, while the UI camera gets a
        // listener of its own.
        main->main_camera = &camera.AddComponent<CameraControl>();
        main->main_camera_listener = &camera.AddComponent<AudioListener>();
        GameObject& ui_camera = scene.Create("UICamera");
        main->ui_camera = &ui_camera.AddComponent<Camera>();
        main->ui_listener = &ui_camera.AddComponent<AudioListener>();
        main->GarageCam = &scene.Create("GarageCam").AddComponent<Camera>();
        main->GarageLight = &scene.Create("GarageLight");
        main->sun_light = &scene.Create("Sun").AddComponent<Light>();
        main->weather = &scene.Create("Weather").AddComponent<WeatherSystem>();

        // Both junction components sit on one object with four child colliders, one pair for
        // choosing a way and one for closing it. The session starts with them as its current pair.
        GameObject& junction = scene.Create("Junction");
        Path_choose& choose = junction.AddComponent<Path_choose>();
        choose.Collider_RightWay = &GameObject::Create("Collider_RightWay", &junction.transform());
        choose.Collider_LeftWay = &GameObject::Create("Collider_LeftWay", &junction.transform());
        main->current_chooseway = &choose;
        Path_close& close = junction.AddComponent<Path_close>();
        close.Close_collider_RightWay = &GameObject::Create("Close_collider_RightWay", &junction.transform());
        close.Close_collider_LeftWay = &GameObject::Create("Close_collider_LeftWay", &junction.transform());
        main->current_closeway = &close;
    }
};

} // namespace rh::test
