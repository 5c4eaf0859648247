#pragma once

#include "app/RunReport.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "railway/TrackRoute.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class FlyPanel;
class GameObject;
class InputController;
class MainGameplay;
class RailVehicle;
class TouchHand;
class TrainController;
class Widget;
struct GameplayRig;
struct UiRect;

/// Which jobs the autopilot takes.
struct AutopilotOptions {
    /// Destination city, by id ("3") or by its short name; empty: the best reward.
    std::string job_city;
    enum class Cargo { Any, Freight, Passengers };
    Cargo cargo = Cargo::Any;
    /// Among the jobs that qualify: the best reward, or the shortest haul.
    enum class Pick { BestReward, Nearest };
    Pick pick = Pick::BestReward;
    /// No progress for this many simulated seconds is a stall.
    float stall_seconds = 120.0f;
    /// After each finished job, leave for the main menu through the pause panel and start again from there.
    bool menu_trips = false;
    /// Begin at this city's checkpoint (0..7): the save starts there and the first step rescues the train to it;
    /// -1: wherever the game puts the train.
    int start_city = -1;
    /// Deliver from the home city (the start city, else the first city a job is taken at) to every other city,
    /// the destinations not yet delivered to first; a home city that offers none of those is left for the main
    /// menu, whose next game draws new jobs.
    bool tour = false;
    /// Real seconds a panel or tutorial stays up before it is answered, as a person reads it; 0 answers at once.
    float linger_s = 0.0f;
};

/// Plays the gameplay scene as a person would, through the touch screen only: its fingers hold and drag the power
/// slider, hold the horn and tap the direction, doors and panel buttons at their places on the screen, and it
/// answers every panel. The touches go in through the input service like a player's, so only what is shown and
/// not covered gets pressed. It reads the session to decide (speed, limit, the job, the panels shown, the track
/// and where the train is) and never calls the session's operations. Call `Step` once after every frame, between
/// frames: what it presses arrives in the next frame's input step.
///
///     Autopilot pilot({.job_city = "1"});
///     while (running) { engine.RunFrame(dt); pilot.Step(); }
///     const AutopilotSummary& summary = pilot.Summary();
class Autopilot {
public:
    enum class Phase { WaitSession, ToJobPoint, ChooseJob, ToWagons, ToPlatform, ToDestination, Finish };

    explicit Autopilot(AutopilotOptions options = {});
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    /// One decision after a frame: reads the scene's session (none loaded: waits) and acts on the controls.
    void Step();
    /// Asks for the train to be rescued to its last checkpoint at the next step (pause panel, rescue button).
    void RequestRescue() { rescue_requested_ = true; }

    Phase CurrentPhase() const { return phase_; }
    /// Jobs finished, balances, panel visits and stalls so far; the balances "after" are those of the save now.
    const AutopilotSummary& Summary() const;
    /// Along the planned route to the current goal, in units; 0 without one.
    float DistanceToGo() const { return to_go_; }
    /// What the last step did, in a few words (for logs and stall reports).
    std::string_view Doing() const { return doing_; }
    /// The session was found (a gameplay scene is loaded).
    bool Attached() const;
    /// A tour was asked for and every city has had a delivery from the home city.
    bool TourDone() const;
    /// For `frames` steps in a row there was neither a session nor a front-end scene (boot, menu, loading) on its
    /// way to one: nothing to play.
    bool Lost(std::int64_t frames) const;

    static std::string_view PhaseName(Phase phase);

private:
    struct Target {
        Ref<GameObject> zone;
        RouteGoal goal;
        /// Arrive below this speed (miles per hour); 0: no stop.
        float arrive_mph = 0.0f;
        /// Be down to `arrive_mph` this far (along the route) before the goal point.
        float slow_ahead = 30.0f;
        /// Half the zone's length along the track.
        float half_length = 0.0f;
    };
    // Device ids of the autopilot's fingers, far from those a touch screen hands out; every control has its own.
    static constexpr std::int64_t kSliderFinger = 1 << 20;
    static constexpr std::int64_t kHornFinger = kSliderFinger + 1;
    static constexpr std::int64_t kFirstTapFinger = kSliderFinger + 2;

    struct LimitSign {
        TrackLocation location;
        float half_length = 0.0f;
        int mph = 0;
    };

    bool Attach();
    bool StepFrontEnd();
    bool StepMenuTrip();
    void ObservePanels();
    bool AnswerPanels();
    bool FreshAnswer(const Ref<FlyPanel>& panel);
    bool Lingering(const Ref<FlyPanel>& panel) const;
    bool Delivered(int from, int to) const;
    bool TourWantsFrom(int city) const;
    bool StartAtCity();
    int ChooseJobRow() const;
    void TakeBestJob();
    void NoteFinishedJob();
    void AnswerRouteChoice();
    void UpdatePhase();
    void Rescue();
    void CheckProgress();
    bool SessionBusy() const;

    void FindLimitSigns();
    std::optional<Target> CurrentTarget();
    std::optional<Target> NearestJobPoint(const RouteStart& start);
    std::optional<Target> ZoneTarget(GameObject& zone, float arrive_mph) const;
    std::optional<RouteStart> TrainStart() const;
    bool Plan();
    bool Locate(const TrackLocation& location);
    float RemainingOnLeg(const TrackLocation& location) const;
    void Drive();
    float TargetSpeedMph(float on_leg, bool last_leg, const TrackLocation& location) const;
    void HoldStill();
    void LearnBraking(const TrainController& train);

    bool Tap(std::string_view flag);
    bool TapControl(InputController* control, std::string_view name);
    void HoldHorn();
    void SetSlider(float value);
    void ReleaseSlider();
    /// Where the widget is on the screen, or nothing when it is not shown; `lay_out` places the screen's anchored
    /// widgets first.
    std::optional<UiRect> OnScreen(const Widget& widget, bool lay_out) const;
    std::int64_t FingerFor(const InputController& control) const;

    RailVehicle* TrainVehicle() const;
    float TrainHalfLength() const;
    float TrainLength() const;
    bool StandingStill() const;

    AutopilotOptions options_;
    const GameplayRig* rig_ = nullptr;
    MainGameplay* main_ = nullptr;
    Ref<MainGameplay> main_ref_;
    bool attached_once_ = false;
    Phase phase_ = Phase::WaitSession;
    mutable AutopilotSummary summary_;

    std::vector<std::pair<FlyPanel*, bool>> panel_shown_;
    // Real time each panel was last seen coming up, for the linger.
    std::vector<std::pair<FlyPanel*, float>> shown_since_;
    std::vector<std::pair<FlyPanel*, double>> answered_;
    std::string missing_control_;
    std::vector<LimitSign> limit_signs_;
    std::optional<Target> target_;
    Ref<GameObject> target_zone_;
    Ref<GameObject> planned_zone_;
    std::vector<Target> stops_;
    TrackRoute route_;
    std::size_t leg_ = 0;
    std::size_t pass_ = 0;
    std::unique_ptr<TouchHand> hand_;
    bool finger_on_slider_ = false;
    Vector2 slider_point_{0.0f};
    // Frames left to hold the horn once the finger is on it, and frames left to reach it.
    int horn_frames_ = 0;
    int horn_reach_frames_ = 0;
    bool rescue_requested_ = false;
    int rescue_step_ = 0;
    bool job_recorded_ = false;
    int job_origin_ = -1;
    // When the job under way was taken (game seconds, as its countdown runs) and the stalls before it.
    double job_taken_game_s_ = 0.0;
    std::size_t stalls_at_take_ = 0;
    double game_clock_s_ = 0.0;
    bool start_rescue_due_ = false;
    int home_city_ = -1;
    std::vector<int> skipped_stations_;
    int answers_ = 0;
    const char* doing_ = "";

    double clock_s_ = 0.0;
    double last_progress_s_ = 0.0;
    float to_go_ = 0.0f;
    float best_to_go_ = 0.0f;
    // Braking the speed profiles plan with, learnt from how fast the train slows when the brake is on.
    float braking_ = 0.0f;
    float braking_sample_ = 0.0f;
    float last_speed_ = 0.0f;
    bool braked_last_step_ = false;
    bool wagons_last_step_ = false;
    std::uint64_t progress_key_ = 0;
    // Front end: when a finger last tapped there, steps in a row with nothing to play, a trip to the menu asked for.
    double last_menu_tap_s_ = -1e9;
    std::int64_t frames_lost_ = 0;
    bool menu_trip_due_ = false;
    // The phase the overlong-phase check watches, and since when.
    Phase watched_phase_ = Phase::WaitSession;
    double phase_since_s_ = 0.0;
};

} // namespace rh
