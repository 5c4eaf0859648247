#pragma once

#include "cameras/CameraSession.h"
#include "frontend/IntroSession.h"
#include "frontend/MinimapSession.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "railway/StationCheckSession.h"
#include "store/SessionFlags.h"
#include "traffic/TrafficSession.h"
#include "train/TrainSession.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

class AudioListener;
class AudioSource;
class Camera;
class GameObject;
class Label;
class Light;
class Slider;
class Sprite;
class Transform;
class WeatherSystem;
class Widget;

class CameraControl;
class CinematicIntro;
class DeviceRangeShaderSwitch;
class FlyPanel;
class Job;
class LastPosSpawnPoint;
class MacazMarfa;
class Minimap;
class Path_choose;
class Path_close;
class PauseMenu;
class Point;
class Popup;
class ShowroomTrain;
class TrainAISpawnPoint;
class TrainControlAnimated;
class TrainController;
class TrainStation;
class UIJob;
class Vagoane;
class Vagon;

/// The session controller: one per gameplay scene. It starts the session in a fixed order, puts the locomotive and
/// any saved wagons into the world, drives the dashboard from the power slider, runs the jobs, the pause and the
/// panels, the radio and the garage, and saves the session into the store. Hooks: Awake (start-up), Start (tutorial
/// arrow), LateUpdate (dashboard, sounds). Its city-name lookup is static, so the job list, the dashboard and the
/// statistics can use it without a session. The parts below the session reach it only through the narrow
/// interfaces they own (`TrainSession`, `IntroSession`, ...), which it implements.
class MainGameplay : public Component,
                     public TrainSession,
                     public StationCheckSession,
                     public CameraSession,
                     public IntroSession,
                     public MinimapSession,
                     public TrafficSession {
public:
    // Scene references, set in the scene.
    Ref<CameraControl> main_camera;
    Ref<AudioListener> main_camera_listener;
    Ref<AudioListener> ui_listener;
    Ref<Camera> ui_camera;
    Ref<PauseMenu> pause_menu;
    Ref<CinematicIntro> cinematic_intro;
    Ref<Minimap> minimap;
    Ref<Popup> popup;
    Ref<Widget> load_transition;
    /// The full-screen black widget of the cinematic fades.
    Ref<Widget> black_transition;
    Ref<WeatherSystem> weather;
    Ref<Transform> cloud_parent;
    Ref<Light> sun_light;
    Ref<Transform> spawnpoint_start;
    Ref<Transform> SpawnGarage;
    Ref<Camera> GarageCam;
    Ref<GameObject> GarageLight;
    /// Index = city id 0 to 7.
    std::vector<Ref<TrainStation>> train_stations;
    /// Metres once round the main line (0: not measured, the city table's distances stand).
    float line_length = 0.0f;
    /// One per city id: where a job's wagons appear.
    std::vector<Ref<GameObject>> spawnPoint_start_wagons;
    std::vector<Ref<GameObject>> loadJobPoints;
    std::vector<Ref<GameObject>> halta;
    // Marker templates, by template path.
    std::string point_load;
    std::string point_unload;
    std::string passagers_point_obj;
    std::string tutorialArrowTemplate;
    Ref<GameObject> guideLineTutorial;
    std::vector<Ref<UIJob>> ui_jobs;
    /// 0..1 with the neutral notch at 0.15: below it brakes, above it pulls.
    Ref<Slider> power_slider;
    /// Stepped: which vehicle of the train the exterior camera looks at.
    Ref<Slider> cam_slider;
    Ref<Slider> volume_slider;
    Ref<Sprite> rpm_img;
    Ref<Label> val_speed;
    Ref<Label> unit_txt;
    Ref<Label> val_limit;
    Ref<GameObject> speed_warning;
    Ref<Transform> icon_plane;
    Ref<GameObject> dir_forward;
    Ref<GameObject> dir_back;
    Ref<Label> destination_txt;
    Ref<Label> destinationDistance_txt;
    Ref<Label> time_txt;
    Ref<Label> xp_txt;
    Ref<Label> total_coins;
    Ref<Label> total_xp;
    Ref<Label> coins_garage;
    Ref<Label> xp_garage;
    Ref<Label> total_jobs_stats;
    Ref<Label> total_distance_stats;
    Ref<Label> total_distance_units;
    Ref<Label> total_time_stats;
    Ref<Label> stats_destination;
    Ref<Label> stats_time;
    Ref<Label> stats_distance;
    Ref<Label> stats_distance_units;
    Ref<Label> stats_XP;
    Ref<Label> stats_coins;
    Ref<GameObject> VideoRewardButton;
    Ref<GameObject> VideoRewardButtonDisabled;
    Ref<FlyPanel> Panel_Pause;
    Ref<FlyPanel> Panel_Choose;
    Ref<FlyPanel> Panel_ChooseReverse;
    Ref<FlyPanel> Panel_StationJobs;
    Ref<FlyPanel> Panel_StationPoint;
    Ref<FlyPanel> Panel_FinishJob;
    Ref<FlyPanel> Panel_Tutorial_0;
    Ref<FlyPanel> Panel_Tutorial_1;
    Ref<FlyPanel> Panel_Tutorial_2;
    Ref<FlyPanel> Panel_Tutorial_Horn;
    Ref<FlyPanel> Panel_Bottom;
    Ref<FlyPanel> Panel_Left;
    Ref<FlyPanel> Panel_Left_Doors;
    Ref<FlyPanel> Panel_Right;
    Ref<FlyPanel> Panel_Top_Left;
    Ref<FlyPanel> Panel_Top_Right;
    Ref<FlyPanel> Panel_Garage;
    Ref<FlyPanel> Panel_Stats;
    Ref<FlyPanel> Panel_RadioStation;
    Ref<AudioSource> sound_loop_highspeed;
    Ref<AudioSource> sound_loop_intersection;
    Ref<AudioSource> sound_loop_bridge;
    Ref<AudioSource> sound_train_horn1;
    Ref<AudioSource> sound_train_horn2;
    Ref<AudioSource> pause_music;
    /// Three station announcements.
    std::vector<Ref<AudioSource>> sunete_statie;
    /// One source per radio station.
    std::vector<Ref<AudioSource>> allRadioStations;
    Ref<GameObject> radioOn_enabled;
    Ref<GameObject> radioOff_enabled;
    Ref<GameObject> radioOn_disabled;
    Ref<GameObject> radioOff_disabled;
    Ref<GameObject> stopped_at_halta;
    /// The horn-bonus indicator at a stop.
    Ref<GameObject> horn_used;
    Ref<Transform> current_point_load_job;
    /// A freight-yard switch; held and never used.
    Ref<MacazMarfa> macaz_marfa;

    // Session state.
    Ref<TrainController> train;
    Ref<GameObject> vehicle;
    Ref<Vagoane> vagoane;
    std::vector<Ref<Vagon>> wagons;
    Ref<Job> current_job;
    int current_station_id = 0;
    /// Remaining distance of the job under way, in metres.
    double distance = 0.0;
    int xp_per_job = 0;
    int time_per_job = 0;
    /// Miles per hour, compared with the train's speed unconverted.
    int speedLimit = 30;
    /// The last save checkpoint's locomotive and wagon poses.
    Ref<Transform> trainLastPos;
    Ref<Transform> vagonLastPos;
    Ref<LastPosSpawnPoint> lastPosSpwan;
    Ref<ShowroomTrain> showroom_train;
    Ref<GameObject> tempTrain;
    Ref<TrainControlAnimated> trainAI;
    Ref<TrainAISpawnPoint> trainAISpawnPoint;
    Ref<GameObject> spawned_wagons;
    Ref<GameObject> current_point_load;
    Ref<GameObject> current_point_unload;
    Ref<GameObject> current_passagers_point;
    Ref<GameObject> tutorialArrow;
    float nextUpdate = 0.0f;
    float initial_last_update = 0.0f;
    bool doneOnce = false;
    bool fade_to_transparent = false;
    bool get_to_init_slider = false;
    /// The fixed-step clock at the last late step.
    float start_gameplay_time = 0.0f;
    /// 0..2.
    int headlights_phase = 0;
    bool doors_open = false;
    /// Game time the doors were opened.
    float last_update_status = 0.0f;
    SequenceId countdownRoutine;
    float currCountdownValue = 0.0f;
    Ref<AudioSource> currentTrack;
    int currentTrackInt = 0;
    bool RadioOn = false;
    Ref<Path_choose> current_chooseway;
    Ref<Path_close> current_closeway;

    // Process-wide flags read across the game; they live below the session, where the lower layers read them.
    static inline bool& paused = SessionFlags::paused;
    /// Lets the follow cameras move; nothing clears it.
    static inline bool& global_go = SessionFlags::global_go;
    /// The doors cycle at a halt has ended.
    static inline bool& finish_open_doors = SessionFlags::finish_open_doors;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    const InvokeTable* GetInvokeTable() const override;

    // Start-up, spawning and saving.
    Sequence Init();
    void DeviceRange();
    void CameraCullDistances(float d_main, float d_buildings, float d_traffic, float d_vegetation,
                             float d_streetobjects, float d_roads);
    void SpawnStartingVehicles();
    void SpawnSavedItems();
    /// Template name under "Vehicles/" of a vehicle id; empty for ids outside 0..29.
    static std::string GetVehicleByID(int id);
    void SaveGame();
    void Resque2();
    void ChangeTrain();
    void SpawnTrainAI();

    // Driving controls and dashboard.
    void ResetPower() override;
    void PowerSlider();
    void Accelerate();
    void Braking();
    void Idle();
    void ChangeDirection();
    void HeadlightsPhase();
    void UpdateEverySecond();
    void UpdateDashbaord();
    void ResetDashboard();
    void ShowStats();
    void SetTotalJobs();
    void SetTotalDistance();
    void SetGameplayTime();
    bool IsNight() const override;
    void UpdateCameraSlider();
    int GetIndexFromSlider() const;

    // Jobs, destinations and rewards.
    void PointTrainStation(bool p, int c_id);
    void TakeJob(Job* j);
    void UpdateInterestPoints() override;
    void UpdateInterestPointsPhase2();
    void ActivateLoadJobPoint(bool ok) override;
    void ActivateIntermediateStation(bool ok);
    void StartWatch();
    Sequence StartCountdown(float countdownValue);
    void StopWatch();
    void FinishJob() override;
    void CloseFinishJob();
    void CancelJob() override;
    void TutorialArrow();
    /// The finish panel's video button: asks for the video that pays the job's reward a second time.
    void GetRewardDoubleCoinWithVideo();
    /// The double reward's video was watched: pays the job's reward again, once per delivery.
    void PayDoubleReward();
    /// A short message over everything, the localised text of `key`: green for `colour` 1, red for 0, blue
    /// otherwise (the popup's colours). The answer of buttons whose work shows nowhere else.
    void Toast(std::string_view key, int colour);
    /// Shows a reward just paid: the money labels and a short message.
    void ShowCoinsReward(int coins);

    // Pause, panels and scene flow.
    void Pause(bool on);
    void Resume(bool on);
    /// Null hides every listed panel and shows none.
    void HideOtherPanelsThan(FlyPanel* current_panel);
    void ShowGameplayDash() override;
    void RefreshUICamera();
    void MainMenu();
    Sequence FadeOuter(Ref<Widget> w, float durationInSeconds);
    Sequence FadeIn(Ref<Widget> w, float durationInSeconds);
    Sequence FadeOuter2(Ref<Widget> w, float durationInSeconds);
    Sequence LoadMainMenu(Ref<Widget> w, float durationInSeconds);

    // Radio and gameplay sounds.
    /// The radio-on button: only while the radio is off.
    void RadioSwitchOn();
    /// The radio-off button: only while the radio is on.
    void RadioSwitchOff();
    void SetupMusic();
    void PlayCurrentTrack();
    void StopMusic();
    void PlayMusic(int track);
    void AudioFinished();
    void PlayRandomStationAudio() override;

    // Garage.
    void Train_Garage();
    /// The garage's video was watched: pays 2000 coins and takes the reward for three hours, in one unit.
    void GiveReward();

    // Route choice at junctions.
    void ChoosePath(bool on);
    void ChooseReversePath(bool on);
    void LeftSide();
    void RightSide();
    void CloseLeftSide();
    void CloseRightSide();
    void CloseChooseWay();
    void ActivateChooseWay();

    // What the parts below the session read of it and tell it.
    float PowerSliderValue() const override;
    bool HornSounding() const override;
    bool JobUnderWay() const override;
    bool TrainAIRunning() const override;
    const Transform* HornBonusPoint() const override;
    const DeviceRangeShaderSwitch* ShaderSwitch() const override;
    AudioSource* JunctionSound() const override;
    AudioSource* BridgeSound() const override;
    void AddJobXp(int xp) override;
    void SetSpeedLimit(int mph) override;
    void ChooseWayZone(Path_choose* junction, bool reverse) override;
    void CloseWayZone(Path_close* close, bool left) override;
    void ActiveChooseWayZone(Path_close* close) override;
    void OnlyRightWayZone(Path_choose* junction) override;
    void JobPointZone(Point& point) override;
    void CheckpointZone(LastPosSpawnPoint* checkpoint) override;
    void TrainAIZone(TrainAISpawnPoint* launch) override;
    void InteriorCameraZone(bool inside) override;
    void HornTutorial(bool show) override;
    void StationStop() override;
    void DoorsOpened() override;
    void WagonSetCoupled() override;
    void ShowCouplingTutorial() override;
    void RemoveUnloadPoint() override;
    const Transform* LocomotivePose() const override;
    bool WagonsCoupled() const override;
    void ShowHornUsed(bool shown) override;
    TrainController* Train() const override;
    Vagoane* WagonSet() const override;
    CameraControl* MainCamera() const override;
    Widget* BlackTransition() const override;
    Transform* LoadJobMarker() const override;
    GameObject* LoadPoint() const override;
    GameObject* PassengerPoint() const override;
    GameObject* UnloadPoint() const override;
    Path_choose* ChooseWay() const override;
    void HideLoadTransition() override;
    void ShowOnlyPanel(IntroPanel panel) override;
    void DoorsClosed() override;
    void ShowHaltMessage(bool shown) override;

    /// Display name of a city given its id as decimal text, as the callers hold it: "0" to "7" give the name;
    /// any other text ("8", "", "07", " 1") gives the empty text.
    static std::string GetShortMapName(std::string_view m);
    /// The city's name in the interface language ("city_" and the id in the language tables); the short map
    /// name where the tables have none.
    static std::string CityName(int city_id);
    /// A job's distance in metres: the track from the origin's job point on to the destination's, in the
    /// direction of travel; the city table's value where the line was not measured.
    double JobDistance(int from_city, int to_city) const;

private:
    /// The job under way as one stored record, written with every change of the job; see MainGameplay_Save.cpp.
    void SaveJobRecord();
    /// Makes the saved vehicles consistent before they are restored: one locomotive, and a wagon set only when
    /// it belongs to the stored job.
    void TidySavedVehicles();
    static void ClearJobKeys();
    void LeaveStuckCheckpoint();
    /// Puts a restored vehicle at its saved pose, or at the stored city's checkpoint when that pose is unusable.
    void PlaceSavedVehicle(Transform& placed, int id, bool locomotive);
    /// Fades `w` to transparent over the duration; `deactivate` also switches its object off at the end.
    static Sequence FadeToTransparent(Ref<Widget> w, float durationInSeconds, bool deactivate);
    void HighSpeedSound();
    void PowerFromSlider();
    void MoveMinimapMarkers();
    /// Puts a spawned locomotive into the driving state the session expects.
    void TakeLocomotive(TrainController& locomotive);
    /// Restores the saved vehicles; `restore_xp` reads "currentXp" back, the rescue keeps the current value.
    void RestoreSavedVehicles(bool restore_xp, bool exterior_after_wagons);

    /// The job under way has been paid; its record is gone from the store and no save writes it again.
    bool job_paid_ = false;
    /// The delivered job's figures, counting up on the finish panel from `started` (unscaled time; the panel
    /// holds the game still). Negative `started`: nothing counts.
    struct FinishFigures {
        double distance_metres = 0.0;
        int seconds = 0;
        int xp = 0;
        int coins = 0;
        float started = -1.0f;
    };
    FinishFigures finish_figures_;
    /// Shows the finish panel's figures at `progress` 0 (all zero) to 1 (exact).
    void ShowFinishFigures(float progress);
    void CountUpFinishFigures();
    /// The rescues of the job under way (cargo, destination): where they found the locomotive, where the last one
    /// put it, and how many found it stuck.
    struct Rescues {
        std::pair<int, int> job{-1, -1};
        std::vector<Vector3> found;
        std::optional<Vector3> put;
        int stuck = 0;
    };
    Rescues rescues_;
    /// The checkpoint passed before the last one, where a train stuck beyond the last one is rescued to.
    struct CheckpointPoses {
        Ref<Transform> train;
        Ref<Transform> wagons;
        int station_id = 0;
    };
    CheckpointPoses checkpoint_before_;
    // The fixed-step clock up to which play time has been booked, and the engine whose clock that is.
    static inline float booked_gameplay_time_ = 0.0f;
    static inline const void* booked_clock_ = nullptr;
};

} // namespace rh
