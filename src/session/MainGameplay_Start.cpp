/*
 * Brings a driving session to a playable state and applies the render settings of the device. Init
 * is the entry: it applies the stored device range, puts vehicles on the track, fills the
 * stations' job lists, sets the first checkpoint, prepares the garage, starts traffic and then
 * waits for the second map scene. Vehicles come either from the fixed start or from the store
 * through RestoreSavedVehicles, which Resque2 also uses to rebuild the train in the middle of a
 * session. Both ways hand the locomotive to TakeLocomotive, so session, locomotive and camera end
 * up pointing at each other.
 */
#include "cameras/CameraControl.h"
#include "cameras/CarCameras.h"
#include "frontend/CinematicIntro.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/device/SystemInfo.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "platform/weather/WeatherSystem.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/ShowroomTrain.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/AI_TrafficHumans.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <array>
#include <memory>
#include <optional>

namespace rh {

namespace {

// One row holds everything that depends on the device range. An empty fog_end means the row has no
// opinion and the weather keeps the value it has.
struct DeviceRangeRow {
    int range;
    const char* label;
    std::array<float, 6> distances; // main, buildings, traffic, vegetation, street objects, roads
    float cloud_scale;
    std::optional<float> fog_end;
    bool shadows;
    int quality_preset;
    bool clear_custom_reflection;
};

// DeviceRange picks the row by its range field, not by its position, so the first row stands for
// -1. A stored range outside -1 to 3 matches no row and changes none of these settings.
constexpr std::array<DeviceRangeRow, 5> kDeviceRanges = {{
    {-1, "very low", {100, 80, 80, 0, 50, 100}, 1.0f, std::nullopt, false, 0, true},
    {0, "low", {400, 120, 110, 80, 80, 120}, 1.0f, std::nullopt, false, 1, true},
    {1, "medium", {4000, 150, 135, 80, 100, 150}, 0.2385f, 400.0f, false, 2, false},
    {2, "high", {4000, 200, 150, 150, 180, 420}, 0.2385f, 500.0f, true, 3, false},
    {3, "ultra", {4000, 220, 180, 100, 120, 600}, 0.36f, 700.0f, true, 4, false},
}};

// Render layers of the gameplay scene.
constexpr std::array<int, 3> kBuildingLayers = {4, 9, 14};
constexpr std::array<int, 2> kTrafficLayers = {11, 12};
constexpr int kVegetationLayer = 13;
constexpr int kStreetObjectsLayer = 15;
constexpr int kFarTrafficLayer = 18;
constexpr int kRoadsLayer = 19;
constexpr int kFarSceneryLayer = 20;

// The factor applies to each axis: level 1 turns a native 1920 x 1080 into 1440 x 810. Any level
// outside 0 to 2 gives no factor, and DeviceRange then leaves the screen size alone.
std::optional<float> RenderSizeFactor(int resolution_level) {
    switch (resolution_level) {
    case 0:
        return 0.65f;
    case 1:
        return 0.75f;
    case 2:
        return 0.9f;
    default:
        return std::nullopt;
    }
}

} // namespace

// A coroutine whose single wait is the map load near the end. On a device range of 0 or below it
// never reaches that wait.
Sequence MainGameplay::Init() {
    paused = false;
    AudioListener::SetVolume(0.0f);
    initial_last_update = Time::time();
    AudioListener::SetPause(false);
    // A time scale or audio pause left over from an earlier pause would otherwise start the new
    // session frozen or silent.
    Time::SetTimeScale(1.0f);

    DeviceRange();

    // SaveGame sets this flag, so a player who has never saved gets the starting locomotive and no
    // job.
    if (Level::GetSavedOnce() != 0) {
        Log::Debug("Saved Items");
        SpawnSavedItems();
    } else {
        SpawnStartingVehicles();
        Log::Debug("Start Items");
    }

    // With the flag at zero the intro has control of the opening; if no intro is assigned either,
    // the camera stays as it is.
    if (Level::GetFirstTimeTutorial() != 0) {
        if (main_camera) {
            main_camera->ExteriorCamera();
        }
    } else if (cinematic_intro) {
        cinematic_intro->Initiate();
    }

    // The position in train_stations is the city id: the same number is stored as the current
    // station and used to look the station up again below.
    for (std::size_t i = 0; i < train_stations.size(); ++i) {
        if (train_stations[i]) {
            train_stations[i]->GenerateAllJobs(static_cast<int>(i));
        }
    }

    // Until the train passes a checkpoint, a save writes the poses of the station it starts from.
    const int station_id = Level::GetCurrentStationId();
    // An id outside the list leaves both checkpoints untouched. SaveGame writes no locomotive pose
    // while trainLastPos is empty.
    if (station_id >= 0 && station_id < static_cast<int>(train_stations.size()) && train_stations[station_id]) {
        trainLastPos = train_stations[station_id]->train_last_pos;
        vagonLastPos = train_stations[station_id]->vagon_last_pos;
    }

    // The stored garage train, the model built here and the menu's currVehicle must agree on 0,
    // because PauseMenu::ChangeTrain steps on from currVehicle.
    Level::SetTrainID(0);
    const std::string showroom_path = "Train_Garage/train" + std::to_string(Level::GetTrainID());
    GameObject* showroom =
        SpawnGarage ? Templates::Instantiate(showroom_path, SpawnGarage->Position(), SpawnGarage->Rotation()) : nullptr;
    if (pause_menu) {
        pause_menu->currVehicle = 0;
    }
    if (showroom != nullptr) {
        showroom_train = showroom->GetComponent<ShowroomTrain>();
        if (showroom_train) {
            showroom_train->main = this;
        }
    }

    // The garage model is built now, but its camera and light stay off during the drive.
    if (GarageCam) {
        GarageCam->SetEnabled(false);
    }
    if (GarageLight) {
        GarageLight->SetActive(false);
    }

    GameObject* camera_object = main_camera ? &main_camera->gameObject() : nullptr;
    // Traffic grows with the device range: cars run on every device, bikes and the second map
    // scene need at least 1, pedestrians at least 2.
    const int device_range = Level::GetDeviceRange();
    GameObject* cars = GameObject::Find("AI_Traffic");
    AI_Traffic* car_traffic = cars != nullptr ? cars->GetComponent<AI_Traffic>() : nullptr;
    if (car_traffic != nullptr) {
        car_traffic->Go(this, camera_object, 150.0f, 300.0f, false);
    } else {
        Log::Warning("AI_Traffic missing");
    }
    if (device_range > 0) {
        GameObject* bikes = GameObject::Find("AI_TrafficBike");
        if (AI_TrafficBikes* bike_traffic = bikes != nullptr ? bikes->GetComponent<AI_TrafficBikes>() : nullptr) {
            bike_traffic->Go(this, camera_object, 150.0f, 300.0f, 5);
        }
    }
    if (device_range > 1) {
        GameObject* humans = GameObject::Find("AI_TrafficHumans");
        if (AI_TrafficHumans* walkers = humans != nullptr ? humans->GetComponent<AI_TrafficHumans>() : nullptr) {
            walkers->Go(this, camera_object, 150.0f, 300.0f);
        }
    }

    // The far half of the map only on devices that can carry it.
    if (device_range > 0) {
        Log::Info("Get Device Range: {}", device_range);
        // Additive loading keeps the running scene, with the train and stations set up above,
        // while MapB is added to it. Without a load handle there is nothing to wait for and the
        // session goes on.
        std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("MapB", LoadSceneMode::Additive);
        if (load) {
            // A named awaiter: a temporary one built inside the co_await expression loses its capture early.
            WaitUntil loaded([load] { return load->isDone(); });
            co_await loaded;
        }
    }
    // The loads leave their preparation and the vertex data the renderer uploaded as holes in the heap; they go
    // back to the system before the drive, which needs far less.
    SystemInfo::ReleaseFreeMemory();
}

// Works in two independent parts: first the row for the device range, then the screen size from
// the stored resolution level. The size part comes last because it may return early, and that must
// not skip the row.
void MainGameplay::DeviceRange() {
    const int range = Level::GetDeviceRange();
    for (const DeviceRangeRow& row : kDeviceRanges) {
        if (row.range != range) {
            continue;
        }
        const auto& d = row.distances;
        CameraCullDistances(d[0], d[1], d[2], d[3], d[4], d[5]);
        if (cloud_parent) {
            cloud_parent->SetLocalScale(Vector3(row.cloud_scale));
        }
        if (weather) {
            if (row.fog_end) {
                weather->fog_end_distance = *row.fog_end;
            }
            weather->lightning_shadows = row.shadows;
            weather->day_shadows = row.shadows;
        }
        QualitySettings::SetQualityLevel(row.quality_preset, true);
        if (row.clear_custom_reflection) {
            RenderSettings::SetCustomReflection("");
        }
        Log::Debug("{}", row.label);
    }

    const std::optional<float> factor = RenderSizeFactor(Level::GetResolution());
    const int native_x = Level::GetDeviceResolutionX();
    const int native_y = Level::GetDeviceResolutionY();
    // A store that never learned the native size would ask for a 0 x 0 screen; keep the current one.
    if (!factor || native_x <= 0 || native_y <= 0) {
        return;
    }
    // The window mode stays the player's (F11, the settings): a game start that switched a desktop window to full
    // screen would surprise the player and stall the frame while the window system resizes.
    Screen::SetResolution(static_cast<int>(static_cast<float>(native_x) * *factor),
                          static_cast<int>(static_cast<float>(native_y) * *factor), Screen::fullScreen());
}

// Sets the far plane and one cull distance per render layer. The array is built whole and assigned
// once, so layers without a constant above carry zero rather than an earlier value.
void MainGameplay::CameraCullDistances(float d_main, float d_buildings, float d_traffic, float d_vegetation,
                                       float d_streetobjects, float d_roads) {
    Camera* camera = main_camera ? main_camera->gameObject().GetComponent<Camera>() : nullptr;
    if (camera != nullptr) {
        camera->farClipPlane = d_main;
        std::array<float, Camera::kLayerCount> distances{};
        for (int layer : kBuildingLayers) {
            distances[layer] = d_buildings;
        }
        for (int layer : kTrafficLayers) {
            distances[layer] = d_traffic;
        }
        distances[kVegetationLayer] = d_vegetation;
        distances[kStreetObjectsLayer] = d_streetobjects;
        // These are dropped 50 units before the other traffic: a traffic distance of 135 gives 85
        // here. A traffic distance below 50 in the table would make this negative; the smallest
        // row has 80, giving 30.
        distances[kFarTrafficLayer] = d_traffic - 50.0f;
        distances[kRoadsLayer] = d_roads;
        // This layer reaches as far as the far plane, so on the medium row it is drawn out to 4000
        // while buildings end at 150.
        distances[kFarSceneryLayer] = d_main;
        camera->layerCullDistances = distances;
    }
    // The fog start is global, so it is set even when there is no camera.
    RenderSettings::SetFogStartDistance(80.0f);
}

// Links the session and the locomotive both ways and leaves it standing: no power, direction
// forward. It replaces whatever train pointed to without destroying it, so the caller must have
// dealt with the old one.
void MainGameplay::TakeLocomotive(TrainController& locomotive) {
    train = &locomotive;
    locomotive.main = this;
    locomotive.power = 0.0f;
    locomotive.direction = 1.0f;
    locomotive.cam = main_camera;
    if (main_camera) {
        main_camera->m_targetCams = locomotive.gameObject().GetComponentInChildren<CarCameras>(true);
    }
}

void MainGameplay::SpawnStartingVehicles() {
    GameObject* instance =
        spawnpoint_start
            ? Templates::Instantiate("Vehicles/Locomotiva0", spawnpoint_start->Position(), spawnpoint_start->Rotation())
            : Templates::Instantiate("Vehicles/Locomotiva0", Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // Ownership is stored before the instance is checked, so a later restore finds locomotive 0
    // even if building it failed here.
    Level::SetOwnedVehicle(0, 1);
    if (instance == nullptr) {
        return;
    }
    if (TrainController* locomotive = instance->GetComponent<TrainController>()) {
        TakeLocomotive(*locomotive);
    }
    vehicle = instance;
}

// A session start reads the job's XP from the store and leaves the camera to Init. Resque2 passes
// the opposite flags: its XP counter is still in memory, and the view must return to the outside.
void MainGameplay::SpawnSavedItems() {
    RestoreSavedVehicles(true, false);
}

// Rebuilds the owned vehicles, locomotive ids first, then the wagon set with its job. Each is
// created at the origin and then moved to its saved pose. It destroys nothing, so a caller with a
// train on the track must remove it first, as Resque2 does.
void MainGameplay::RestoreSavedVehicles(bool restore_xp, bool exterior_after_wagons) {
    // This has to run first. It leaves one owned locomotive and at most one wagon set, and the
    // loop relies on that, since every further hit would overwrite train, wagons or current_job.
    TidySavedVehicles();
    // SaveGame and SaveJobRecord skip a paid job, so a flag left set would keep the restored job
    // out of every later save.
    job_paid_ = false;
    for (int id = 0; id <= 29; ++id) {
        if (Level::GetOwnedVehicle(id) != 1) {
            continue;
        }
        const std::string name = GetVehicleByID(id);
        if (name.empty()) {
            continue;
        }
        GameObject* instance =
            Templates::Instantiate("Vehicles/" + name, Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        if (instance == nullptr) {
            continue;
        }

        if (TrainController* locomotive = instance->GetComponent<TrainController>()) {
            TakeLocomotive(*locomotive);
            // The pose is looked up by the train_id on the component because that is the key
            // SaveGame stores it under.
            PlaceSavedVehicle(instance->transform(), locomotive->train_id, true);
            if (RigidBody* body = instance->GetComponent<RigidBody>()) {
                // Physics gets the body after it has been placed. It may move along X and Z and
                // turn about Y; its height and the other two rotations are locked.
                body->isKinematic = false;
                body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                                    RigidbodyConstraints::FreezeRotationZ;
            }
            continue;
        }

        Vagoane* set = instance->GetComponent<Vagoane>();
        if (set == nullptr) {
            continue;
        }
        wagons.clear();
        for (Vagon* wagon : instance->GetComponentsInChildren<Vagon>(true)) {
            wagons.emplace_back(wagon);
        }
        vagoane = set;
        // The passengers are switched on only for a device range above 0, the same limit as for
        // the bikes.
        if (set->isPersonal && Level::GetDeviceRange() > 0) {
            for (const Ref<GameObject>& person : set->crowd) {
                if (person) {
                    person->SetActive(true);
                }
            }
        }
        PlaceSavedVehicle(instance->transform(), set->vagon_id, false);
        for (const Ref<Vagon>& wagon : wagons) {
            if (RigidBody* body = wagon ? wagon->gameObject().GetComponent<RigidBody>() : nullptr) {
                body->isKinematic = false;
                // Unlike the locomotive, the wagons keep their Y position free.
                body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
            }
        }

        // The job travels with its wagons: a restored set is a taken job whose markers come back on coupling.
        GameObject& job_object = GameObject::Create("Job");
        // Resque2 recognises a restored job by the object name "Job" and destroys the whole
        // object; for other jobs it destroys just the component. The two names must stay the same.
        Job& job = job_object.AddComponent<Job>();
        // TidySavedVehicles keeps only the set that matches the stored cargo, so these keys belong
        // to this set: set 19 goes with cargo 3.
        job.job_cargo = Level::GetJobCargo();
        job.dest_station_id = Level::GetJobDestCity();
        job.distance = Level::GetJobDistance();
        job.reward = Level::GetJobReward();
        current_job = &job;
        current_station_id = Level::GetCurrentStationId();
        if (restore_xp) {
            xp_per_job = Level::GetCurrentXp();
        }
        distance = job.distance;
        UpdateDashbaord();
        if (cam_slider) {
            // One step for each wagon plus two more, so a set of 4 wagons gives 6 steps.
            cam_slider->SetNumberOfSteps(static_cast<int>(wagons.size()) + 2);
        }
        // This sits in the wagon branch, so a rescue without a job does not change the camera.
        if (exterior_after_wagons && main_camera) {
            main_camera->ExteriorCamera();
        }
    }
}

// A pose that was never stored, or is not a place in the world, would put the vehicle off the track for good; the
// checkpoint of the stored city stands in for it.
void MainGameplay::PlaceSavedVehicle(Transform& placed, int id, bool locomotive) {
    // Having a stored pose ends the matter here; everything below is the fallback.
    if (Level::HasVehiclePose(id)) {
        placed.SetPosition(Level::GetVehiclePos(id));
        placed.SetEulerAngles(Level::GetVehicleRot(id));
        return;
    }
    const int city = Level::GetCurrentStationId();
    const TrainStation* station =
        city >= 0 && city < static_cast<int>(train_stations.size()) ? train_stations[city].Get() : nullptr;
    const Transform* checkpoint =
        station == nullptr ? nullptr : (locomotive ? station->train_last_pos.Get() : station->vagon_last_pos.Get());
    Log::Warning("The saved pose of vehicle {} is missing or unusable; it goes back to the checkpoint of city {}", id,
                 city);
    // With no usable city or checkpoint the vehicle stays at the origin, where it was created.
    if (checkpoint != nullptr) {
        placed.SetPositionAndRotation(checkpoint->Position(), checkpoint->Rotation());
    }
}

// Builds the template name from the id. Wagon sets count from 0 again, so id 19 becomes
// "vagoane3", and that number is the cargo. Ids outside 0 to 29 give an empty name, which the
// restore loop skips.
std::string MainGameplay::GetVehicleByID(int id) {
    if (id >= 0 && id <= 15) {
        return "Locomotiva" + std::to_string(id);
    }
    if (id >= 16 && id <= 29) {
        return "vagoane" + std::to_string(id - 16);
    }
    return {};
}

} // namespace rh
