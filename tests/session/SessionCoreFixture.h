/*
 * Builds a small but complete session in a test scene, so that gameplay code can run without a
 * track or a loaded level. The constructor installs the store, lets the test prepare it, registers
 * the vehicle templates, builds and links the objects in one batch and steps a first frame. Tests
 * then reach the parts through the public pointers, press controls and let frames pass. The
 * pointers do not own anything: the objects belong to the scene and live as long as it does.
 */
#pragma once

#include "cameras/CameraControl.h"
#include "cameras/CarCameras.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/weather/WeatherSystem.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/ShowroomTrain.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "support/TestScene.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/AI_TrafficHumans.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rh::test {

/// A session with the dashboard, the radio, the sounds, the camera and the three traffic spawners, but no track:
/// enough to drive the controller's own logic. The locomotive is a plain template whose controller is disabled
/// after the start, so a test sets its speed and power by hand. Installs a fresh in-memory store; `before_start`
/// runs before the session wakes.
class SessionCoreFixture {
public:
    static constexpr int kStations = 6;
    static constexpr float kTrackLength = 5.0f;

    // Declared first, so it exists before the constructor body fills it and is destroyed after the
    // other members, which point into it.
    TestScene scene;
    MainGameplay* main = nullptr;
    CameraControl* camera_control = nullptr;
    Camera* camera = nullptr;
    WeatherSystem* weather = nullptr;
    AI_Traffic* cars = nullptr;
    AI_TrafficBikes* bikes = nullptr;
    AI_TrafficHumans* humans = nullptr;
    // In the same order as the session's own radio list, so an index means the same station in
    // both.
    std::vector<AudioSource*> stations;
    std::vector<AudioSource*> announcements;

    // An empty callback is skipped. The fixed default seed makes the random choices repeat from
    // run to run.
    explicit SessionCoreFixture(std::function<void()> before_start = {}, std::uint32_t seed = 3) : scene(seed) {
        Preferences::Use(MakeMemoryStore());
        // Set before the callback, so a test can still choose another value or install another
        // store. In a new store this flag has to be set again.
        Level::SetFirstTimeTutorial(1);
        if (before_start) {
            before_start();
        }
        // A static flag outlives a single test, so it is cleared here and again in the destructor;
        // otherwise a test that ends paused would leave the next one paused.
        MainGameplay::paused = false;
        Templates::Register("Vehicles/Locomotiva0", []() -> GameObject& { return MakeLocomotive(0); });
        // Provides showroom models 0 to 13, each knowing its own index through veh_id.
        for (int index = 0; index < 14; ++index) {
            Templates::Register("Train_Garage/train" + std::to_string(index), [index]() -> GameObject& {
                GameObject& root = GameObject::Create("showroom" + std::to_string(index));
                root.AddComponent<ShowroomTrain>().veh_id = index;
                return root;
            });
        }
        {
            // This scope closes the batch after the last link is set and before the first frame is
            // stepped. Taking it away would let components start while their references are still
            // null.
            ActivationBatch batch;
            Build();
        }
        scene.Step(1);
        if (TrainController* locomotive = Train()) {
            // Reaches only the locomotive present after the first frame. A test that has the train
            // replaced later must switch off the new controller itself if it needs that.
            locomotive->SetEnabled(false);
        }
    }

    // The body runs before the scene is destroyed, so objects that go down with the scene find the
    // store already reset.
    ~SessionCoreFixture() {
        Preferences::Reset();
        MainGameplay::paused = false;
    }

    // Looks the train up on each call, because a rescue or a garage swap replaces it; a pointer
    // kept from before would refer to the old one.
    TrainController* Train() const { return main->train.Get(); }

    /// An on-screen control with one flag set.
    InputController& Control(bool InputController::*flag) {
        // A new object for each call, which then stays in the scene; keep the returned reference
        // to press the same control again.
        GameObject& object = scene.Create("Control");
        InputController& control = object.AddComponent<InputController>();
        control.main = main;
        control.*flag = true;
        return control;
    }

    // A full press and release on a control made for this one tap.
    void Tap(bool InputController::*flag) {
        InputController& control = Control(flag);
        control.OnPress(true);
        control.OnPress(false);
    }

    /// Frames until `seconds` of game time have passed.
    void RunFor(float seconds) { scene.Step(static_cast<int>(seconds / scene.FrameTime() + 0.5f)); }

    // Returns the first station that plays, or null when the radio is silent.
    AudioSource* PlayingStation() const {
        for (AudioSource* station : stations) {
            if (station->isPlaying()) {
                return station;
            }
        }
        return nullptr;
    }

    // Static, because the templates call it without a fixture at hand. The id becomes both the
    // object's name and the controller's train_id, which the tests use to tell locomotives apart.
    static GameObject& MakeLocomotive(int id) {
        GameObject& root = GameObject::Create("Locomotiva" + std::to_string(id));
        root.AddComponent<TrainController>().train_id = id;
        // Kinematic, so gravity and collisions do not move it and a test can place it through its
        // transform.
        root.AddComponent<RigidBody>().isKinematic = true;
        CarCameras& cams = root.AddComponent<CarCameras>();
        // A child of the locomotive, so the point the cameras look at moves along with it.
        cams.CameraLookAtPoint = &GameObject::Create("look_at", &root.transform()).transform();
        return root;
    }

private:
    template <typename T>
    T& Make(std::string name, Transform* parent) {
        return GameObject::Create(std::move(name), parent).AddComponent<T>();
    }

    AudioSource& MakeSound(std::string name, Transform* parent, float seconds) {
        AudioSource& source = Make<AudioSource>(std::move(name), parent);
        // Keeps the source silent until the session starts it; otherwise PlayingStation would
        // report a station that nobody chose.
        source.play_on_awake = false;
        // A clip of the given length stands for a recording, so a test can let a 5 second track
        // run out within a few simulated seconds.
        source.clip = AudioClip::Create("clip", seconds);
        return source;
    }

    // Creates the objects and sets the references that a level would normally provide. A new
    // reference that the session reads at its start belongs in here, since this is all done inside
    // the activation batch.
    void Build() {
        GameObject& camera_object = scene.Create("Main");
        camera = &camera_object.AddComponent<Camera>();
        camera_control = &camera_object.AddComponent<CameraControl>();

        GameObject& traffic = scene.Create("AI_Traffic");
        cars = &traffic.AddComponent<AI_Traffic>();
        bikes = &scene.Create("AI_TrafficBike").AddComponent<AI_TrafficBikes>();
        humans = &scene.Create("AI_TrafficHumans").AddComponent<AI_TrafficHumans>();

        GameObject& session = scene.Create("Session");
        // The dashboard widgets hang below the session object and so share its active state.
        Transform* ui = &session.transform();
        MainGameplay& m = session.AddComponent<MainGameplay>();
        main = &m;
        // The camera and the session point at each other, so both links have to be set.
        camera_control->main = &m;
        m.main_camera = camera_control;
        m.spawnpoint_start = &scene.Create("spawnpoint_start").transform();
        // Away from the origin, so a train put at the start can be told from one that was never
        // placed.
        m.spawnpoint_start->SetPosition(Vector3(3.0f, 0.0f, 100.0f));
        m.SpawnGarage = &scene.Create("SpawnGarage").transform();
        m.GarageCam = &scene.Create("GarageCam").AddComponent<Camera>();
        m.GarageLight = &scene.Create("GarageLight");
        m.cloud_parent = &scene.Create("clouds").transform();
        weather = &scene.Create("weather").AddComponent<WeatherSystem>();
        m.weather = weather;
        m.load_transition = &Make<Widget>("load_transition", ui);
        m.power_slider = &Make<Slider>("power_slider", ui);
        m.cam_slider = &Make<Slider>("cam_slider", ui);
        m.volume_slider = &Make<Slider>("volume_slider", ui);
        m.volume_slider->SetValue(0.8f);
        m.rpm_img = &Make<Sprite>("rpm_img", ui);
        m.val_speed = &Make<Label>("val_speed", ui);
        m.unit_txt = &Make<Label>("unit_txt", ui);
        m.val_limit = &Make<Label>("val_limit", ui);
        m.speed_warning = &GameObject::Create("speed_warning", ui);
        m.icon_plane = &GameObject::Create("icon_plane", ui).transform();
        m.dir_forward = &GameObject::Create("dir_forward", ui);
        m.dir_back = &GameObject::Create("dir_back", ui);
        m.destination_txt = &Make<Label>("destination_txt", ui);
        m.destinationDistance_txt = &Make<Label>("destinationDistance_txt", ui);
        m.time_txt = &Make<Label>("time_txt", ui);
        m.xp_txt = &Make<Label>("xp_txt", ui);
        m.total_coins = &Make<Label>("total_coins", ui);
        m.total_xp = &Make<Label>("total_xp", ui);
        m.coins_garage = &Make<Label>("coins_garage", ui);
        m.xp_garage = &Make<Label>("xp_garage", ui);
        m.total_jobs_stats = &Make<Label>("total_jobs_stats", ui);
        m.total_distance_stats = &Make<Label>("total_distance_stats", ui);
        m.total_distance_units = &Make<Label>("total_distance_units", ui);
        m.total_time_stats = &Make<Label>("total_time_stats", ui);
        m.Panel_Stats = &Make<FlyPanel>("Panel_Stats", ui);
        m.Panel_Stats->main_obj = &GameObject::Create("Panel_Stats_content", &m.Panel_Stats->transform());

        Minimap& minimap = Make<Minimap>("minimap", ui);
        minimap.gps_train = &GameObject::Create("gps_train").transform();
        minimap.gps_train2 = &GameObject::Create("gps_train2").transform();
        minimap.gps_train2->SetPosition(Vector3(0.0f, 50.0f, 0.0f));
        m.minimap = &minimap;

        // Fills the fixture's list and the session's list in one pass, which keeps their indexes
        // equal.
        for (int i = 0; i < kStations; ++i) {
            AudioSource& station = MakeSound("station" + std::to_string(i), ui, kTrackLength);
            stations.push_back(&station);
            m.allRadioStations.emplace_back(&station);
        }
        // The track selected at the start has to be one of the stations above.
        m.currentTrack = stations[0];
        for (int i = 0; i < 3; ++i) {
            AudioSource& announcement = MakeSound("announcement" + std::to_string(i), ui, 2.0f);
            announcements.push_back(&announcement);
            m.sunete_statie.emplace_back(&announcement);
        }
        m.sound_loop_highspeed = &MakeSound("highspeed", ui, 4.0f);
        m.sound_loop_highspeed->loop = true;
        m.radioOn_enabled = &GameObject::Create("radioOn_enabled", ui);
        m.radioOff_enabled = &GameObject::Create("radioOff_enabled", ui);
        m.radioOn_disabled = &GameObject::Create("radioOn_disabled", ui);
        m.radioOff_disabled = &GameObject::Create("radioOff_disabled", ui);
        // The starting picture of the radio buttons: one object of the On pair and one of the Off
        // pair is visible.
        m.radioOn_enabled->SetActive(true);
        m.radioOff_enabled->SetActive(false);
        m.radioOn_disabled->SetActive(false);
        m.radioOff_disabled->SetActive(true);
    }
};

} // namespace rh::test
