#include "app/autopilot/Autopilot.h"

#include "app/autopilot/TouchHand.h"
#include "content/rig/GameplayRig.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "railway/TimeBetweenCities.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace rh {

namespace {

// Two seconds of horn; the page that asks for it takes a moment to slide away from over the button.
constexpr int kHornFrames = 120;
constexpr int kHornReachFrames = 300;

bool Shown(const Ref<FlyPanel>& panel) {
    return panel && panel->active;
}

// Accepts the id in decimal or the short name in any letter case. The four-iterator `std::equal`
// also compares lengths, so the beginning of a name does not match. The casts are needed because
// `tolower` is undefined for negative `char` values.
bool SameCity(std::string_view wanted, int city) {
    if (wanted == std::to_string(city)) {
        return true;
    }
    const std::string name = MainGameplay::GetShortMapName(std::to_string(city));
    return !name.empty() && std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

Autopilot::Autopilot(AutopilotOptions options) : options_(std::move(options)) {
    summary_.enabled = true;
    home_city_ = options_.start_city;
    // A game with a job under way goes on where it is; otherwise the save names the city to begin at, and the
    // rescue to its checkpoint puts the train there.
    if (options_.start_city >= 0 && Level::GetJobReward() == 0) {
        Level::SetCurrentStationId(options_.start_city);
        start_rescue_due_ = true;
    }
}

Autopilot::~Autopilot() = default;

bool Autopilot::Attached() const {
    return static_cast<bool>(main_ref_);
}

std::string_view Autopilot::PhaseName(Phase phase) {
    switch (phase) {
    case Phase::WaitSession:
        return "waiting for the session";
    case Phase::ToJobPoint:
        return "driving to a job point";
    case Phase::ChooseJob:
        return "choosing a job";
    case Phase::ToWagons:
        return "backing onto the wagons";
    case Phase::ToPlatform:
        return "driving to the boarding platform";
    case Phase::ToDestination:
        return "driving to the destination";
    case Phase::Finish:
        return "closing the finished job";
    }
    return "?";
}

void Autopilot::Step() {
    clock_s_ += Time::unscaledDeltaTime();
    game_clock_s_ += Time::deltaTime();
    summary_.simulated_s = clock_s_;
    if (!main_ref_ && !Attach()) {
        frames_lost_ = StepFrontEnd() ? 0 : frames_lost_ + 1;
        return;
    }
    frames_lost_ = 0;
    ObservePanels();
    if (rescue_requested_ || rescue_step_ > 0) {
        Rescue();
    } else if (!StepMenuTrip() && !AnswerPanels() && !StartAtCity()) {
        UpdatePhase();
        Drive();
    }
    HoldHorn();
    CheckProgress();
}

// Refreshes the "after" balances in the mutable `summary_` on each call. If no session was ever
// found, both the "before" and "after" values stay 0.
const AutopilotSummary& Autopilot::Summary() const {
    // Read when asked rather than every frame: each is a query of the save.
    if (attached_once_) {
        summary_.coins_after = Level::GetTotalCoins();
        summary_.xp_after = Level::GetTotalXP();
        summary_.jobs_done_after = Level::GetJobsDone();
        summary_.total_distance_after = Level::GetTotalDistance();
    }
    return summary_;
}

bool Autopilot::Attach() {
    rig_ = GameplayRigAccess::Find();
    if (rig_ == nullptr || rig_->main == nullptr) {
        rig_ = nullptr;
        return false;
    }
    main_ = rig_->main;
    main_ref_ = main_;
    // Fingers left on the screen of a scene loaded before come up.
    if (hand_ == nullptr) {
        hand_ = std::make_unique<TouchHand>(Engine::Current().Service<InputState>());
    }
    hand_->LiftAll();
    finger_on_slider_ = false;
    horn_frames_ = 0;
    panel_shown_.clear();
    for (const auto& [name, panel] : rig_->panels) {
        panel_shown_.push_back({panel, false});
    }
    // A scene loaded again keeps the balances the run began with.
    if (!attached_once_) {
        attached_once_ = true;
        summary_.coins_before = Level::GetTotalCoins();
        summary_.xp_before = Level::GetTotalXP();
        summary_.jobs_done_before = Level::GetJobsDone();
        summary_.total_distance_before = Level::GetTotalDistance();
    }
    target_.reset();
    route_ = {};
    phase_ = Phase::ToJobPoint;
    last_progress_s_ = clock_s_;
    return true;
}

void Autopilot::ObservePanels() {
    for (std::size_t i = 0; i < panel_shown_.size(); ++i) {
        auto& [panel, was_shown] = panel_shown_[i];
        const bool shown = panel != nullptr && panel->active;
        if (shown && !was_shown) {
            std::erase_if(shown_since_, [&](const auto& entry) { return entry.first == panel; });
            shown_since_.emplace_back(panel, Time::realtimeSinceStartup());
            const std::string& name = rig_->panels[i].first;
            auto it = std::find_if(summary_.panel_visits.begin(), summary_.panel_visits.end(),
                                   [&name](const auto& visit) { return visit.first == name; });
            if (it == summary_.panel_visits.end()) {
                summary_.panel_visits.emplace_back(name, 1);
            } else {
                ++it->second;
            }
        }
        if (!shown && was_shown) {
            std::erase_if(answered_, [&](const auto& entry) { return entry.first == panel; });
        }
        was_shown = shown;
    }
}

// A panel sliding out still counts as shown for a moment; a finger taps its button once and waits, tapping
// again only if the panel stays up.
bool Autopilot::FreshAnswer(const Ref<FlyPanel>& panel) {
    constexpr double kRetrySeconds = 2.0;
    for (auto& [shown_panel, shown] : panel_shown_) {
        (void)shown;
        if (shown_panel != panel.Get()) {
            continue;
        }
        auto it = std::find_if(answered_.begin(), answered_.end(),
                               [&](const auto& entry) { return entry.first == shown_panel; });
        if (it == answered_.end()) {
            answered_.emplace_back(shown_panel, clock_s_);
            return true;
        }
        // A panel first tapped at 10.0 s is refused until 12.0 s; that retry becomes the new
        // start, so the next comes at 14.0 s.
        if (clock_s_ - it->second < kRetrySeconds) {
            return false;
        }
        it->second = clock_s_;
        return true;
    }
    // A panel that is not in the rig's list has no tap history, so it may be tapped on every step.
    return true;
}

// A watched run reads each panel for a moment before it answers, so the one watching sees it.
bool Autopilot::Lingering(const Ref<FlyPanel>& panel) const {
    if (options_.linger_s <= 0.0f) {
        return false;
    }
    const auto it = std::find_if(shown_since_.begin(), shown_since_.end(),
                                 [&](const auto& entry) { return entry.first == panel.Get(); });
    return it != shown_since_.end() && Time::realtimeSinceStartup() - it->second < options_.linger_s;
}

bool Autopilot::Delivered(int from, int to) const {
    return std::any_of(summary_.jobs.begin(), summary_.jobs.end(),
                       [&](const FinishedJob& job) { return job.from == from && job.to == to; });
}

// On a tour, the home city still has destinations it has not delivered to.
bool Autopilot::TourWantsFrom(int city) const {
    if (!options_.tour || city < 0 || city != home_city_) {
        return false;
    }
    for (int to = 0; to < TimeBetweenCities::kCityCount; ++to) {
        if (to != city && !Delivered(city, to)) {
            return true;
        }
    }
    return false;
}

bool Autopilot::TourDone() const {
    return options_.tour && home_city_ >= 0 && !TourWantsFrom(home_city_) && main_ref_ && !main_ref_->current_job;
}

// Once the first shots are over and the train stands free, the pause panel's rescue takes it to the checkpoint
// of the city the save now names.
bool Autopilot::StartAtCity() {
    if (!start_rescue_due_) {
        return false;
    }
    doing_ = "going to the start city";
    if (SessionBusy() || main_->current_job || !StandingStill()) {
        HoldStill();
        return true;
    }
    start_rescue_due_ = false;
    Log::Info("Autopilot: begins at the checkpoint of city {}", options_.start_city);
    RequestRescue();
    return true;
}

// A panel that waits for the player is answered before anything else is done; true while one is up.
bool Autopilot::AnswerPanels() {
    MainGameplay& main = *main_;
    doing_ = "answering a panel";
    for (const Ref<FlyPanel>* waiting :
         {&main.Panel_FinishJob, &main.Panel_Tutorial_0, &main.Panel_Tutorial_1, &main.Panel_Tutorial_2,
          &main.Panel_Tutorial_Horn, &main.Panel_StationJobs, &main.Panel_StationPoint, &main.Panel_RadioStation}) {
        if (Shown(*waiting) && Lingering(*waiting)) {
            if (waiting == &main.Panel_FinishJob) {
                phase_ = Phase::Finish;
                NoteFinishedJob();
            }
            ReleaseSlider();
            return true;
        }
    }
    if (Shown(main.Panel_FinishJob)) {
        phase_ = Phase::Finish;
        ReleaseSlider();
        NoteFinishedJob();
        if (FreshAnswer(main.Panel_FinishJob)) {
            Tap("ok_finish_job");
        }
        return true;
    }
    for (const Ref<FlyPanel>* tutorial : {&main.Panel_Tutorial_0, &main.Panel_Tutorial_1, &main.Panel_Tutorial_2}) {
        if (Shown(*tutorial)) {
            ReleaseSlider();
            if (FreshAnswer(*tutorial)) {
                Tap("ok_tutorial");
            }
            return true;
        }
    }
    if (Shown(main.Panel_Tutorial_Horn)) {
        ReleaseSlider();
        if (FreshAnswer(main.Panel_Tutorial_Horn) && Tap("ok_tutorial_horn")) {
            // The page asks for the horn: sound it for two seconds of driving.
            horn_frames_ = kHornFrames;
            horn_reach_frames_ = kHornReachFrames;
        }
        return true;
    }
    if (Shown(main.Panel_Choose) || Shown(main.Panel_ChooseReverse)) {
        AnswerRouteChoice();
        return true;
    }
    if (Shown(main.Panel_StationJobs)) {
        phase_ = Phase::ChooseJob;
        ReleaseSlider();
        TakeBestJob();
        return true;
    }
    if (Shown(main.Panel_StationPoint)) {
        phase_ = Phase::ChooseJob;
        ReleaseSlider();
        if (options_.tour && home_city_ < 0) {
            home_city_ = main.current_station_id;
            Log::Info("Autopilot: tours from city {}", home_city_);
        }
        const int row = ChooseJobRow();
        const Job* job = row >= 0 ? main.ui_jobs[static_cast<std::size_t>(row)]->job.Get() : nullptr;
        if (TourWantsFrom(home_city_) && main.current_station_id != home_city_) {
            // A job point on the way home: drive on.
            Tap("cancel");
        } else if (TourWantsFrom(main.current_station_id) && job != nullptr &&
                   Delivered(main.current_station_id, job->dest_station_id)) {
            // Every job on offer goes where the tour has been: the next game draws new ones.
            Log::Info("Autopilot: city {} offers no job to a city not yet delivered to; a new game for new jobs",
                      main.current_station_id);
            Tap("cancel");
            target_.reset();
            menu_trip_due_ = true;
        } else if (row >= 0) {
            Tap("show_jobs");
        } else {
            // Nothing here that was asked for: go on to another station.
            skipped_stations_.push_back(main.current_station_id);
            Tap("cancel");
            target_.reset();
        }
        return true;
    }
    if (Shown(main.Panel_Pause)) {
        if (FreshAnswer(main.Panel_Pause)) {
            Tap("pause_btn_resume");
        }
        return true;
    }
    if (Shown(main.Panel_RadioStation)) {
        if (FreshAnswer(main.Panel_RadioStation)) {
            Tap("radio_close");
        }
        return true;
    }
    if (Shown(main.Panel_Left_Doors)) {
        HoldStill();
        // Once per stop: the panel stays up a moment after the doors have closed again.
        const bool opened_here = std::any_of(answered_.begin(), answered_.end(), [&](const auto& entry) {
            return entry.first == main.Panel_Left_Doors.Get();
        });
        if (!opened_here && !main.doors_open && StandingStill() && Tap("doors")) {
            answered_.emplace_back(main.Panel_Left_Doors.Get(), clock_s_);
        }
        return true;
    }
    doing_ = "";
    return false;
}

int Autopilot::ChooseJobRow() const {
    const MainGameplay& main = *main_;
    int best = -1;
    float best_score = 0.0f;
    for (std::size_t row = 0; row < main.ui_jobs.size(); ++row) {
        const UIJob* ui_job = main.ui_jobs[row].Get();
        const Job* job = ui_job != nullptr ? ui_job->job.Get() : nullptr;
        if (job == nullptr) {
            continue;
        }
        const bool passengers = Job::IsPassengerCargo(job->job_cargo);
        if ((options_.cargo == AutopilotOptions::Cargo::Freight && passengers) ||
            (options_.cargo == AutopilotOptions::Cargo::Passengers && !passengers)) {
            continue;
        }
        if (!options_.job_city.empty() && !SameCity(options_.job_city, job->dest_station_id)) {
            continue;
        }
        float score =
            options_.pick == AutopilotOptions::Pick::Nearest ? -job->distance : static_cast<float>(job->reward);
        // A tour goes first where it has not delivered from here.
        if (options_.tour && !Delivered(main.current_station_id, job->dest_station_id)) {
            score += 1e6f;
        }
        if (best < 0 || score > best_score) {
            best_score = score;
            best = static_cast<int>(row);
        }
    }
    return best;
}

void Autopilot::TakeBestJob() {
    const int row = ChooseJobRow();
    InputController* button = row >= 0 ? rig_->JobButton(row) : nullptr;
    if (button == nullptr) {
        return;
    }
    job_origin_ = main_->current_station_id;
    job_recorded_ = false;
    if (const Job* job = main_->ui_jobs[static_cast<std::size_t>(row)]->job.Get()) {
        Log::Info("Autopilot: takes cargo {} from city {} to city {} for {} coins", job->job_cargo, job_origin_,
                  job->dest_station_id, job->reward);
    }
    skipped_stations_.clear();
    job_taken_game_s_ = game_clock_s_;
    stalls_at_take_ = summary_.stalls.size();
    TapControl(button, "take_job");
    target_.reset();
}

void Autopilot::NoteFinishedJob() {
    if (job_recorded_) {
        return;
    }
    job_recorded_ = true;
    menu_trip_due_ = options_.menu_trips;
    const Job* job = main_->current_job.Get();
    if (job == nullptr) {
        return;
    }
    const int from = job->train_station ? job->train_station->id : job_origin_;
    Log::Info("Autopilot: delivered cargo {} to city {}: {} coins, {} XP", job->job_cargo, job->dest_station_id,
              job->reward, main_->xp_per_job);
    summary_.jobs.push_back({.cargo = job->job_cargo,
                             .from = from,
                             .to = job->dest_station_id,
                             .xp = main_->xp_per_job,
                             .coins = job->reward,
                             .distance = static_cast<int>(job->distance),
                             .at_s = clock_s_,
                             .time_s = game_clock_s_ - job_taken_game_s_,
                             .allowed_s = TimeBetweenCities::TimeBetween(from, job->dest_station_id),
                             .stalls = static_cast<int>(summary_.stalls.size() - stalls_at_take_)});
}

// Works the phase out from the session on each call instead of following transitions, so a scene
// loaded in the middle of a job gets the right one. `ChooseJob` and `Finish` are set by
// `AnswerPanels` and replaced here once no panel is up.
void Autopilot::UpdatePhase() {
    const MainGameplay& main = *main_;
    const TrainController* train = main.train.Get();
    Phase phase = Phase::ToJobPoint;
    if (main.current_job) {
        if (train == nullptr || !train->vagons_attached) {
            phase = Phase::ToWagons;
        } else if (main.current_point_unload) {
            phase = Phase::ToDestination;
        } else {
            phase = Phase::ToPlatform;
        }
    }
    if (phase != phase_) {
        Log::Info("Autopilot: {}", PhaseName(phase));
        phase_ = phase;
        // A target belongs to its phase; keeping it would send the train on towards the previous
        // goal.
        target_.reset();
    }
}

void Autopilot::Rescue() {
    // Two taps a frame apart, as a finger does: pause, then the rescue button of the pause panel.
    if (rescue_step_ == 0) {
        rescue_requested_ = false;
        ReleaseSlider();
        // If the pause button cannot be pressed, the step stays 0 and the request is dropped; a
        // later stall asks again.
        rescue_step_ = Tap("pause_") ? 1 : 0;
        return;
    }
    rescue_step_ = 0;
    if (Shown(main_->Panel_Pause)) {
        Tap("resque");
    }
    target_.reset();
    // Changes the progress key even if the rescue button was not pressed, so the stall timer
    // starts over.
    ++answers_;
}

bool Autopilot::Tap(std::string_view flag) {
    return TapControl(rig_->Control(flag), flag);
}

// A finger taps the middle of the control where it is drawn; whatever is shown on top there takes the touch, as
// it would a player's.
bool Autopilot::TapControl(InputController* control, std::string_view name) {
    const Widget* widget = control != nullptr ? control->gameObject().GetComponent<Widget>() : nullptr;
    const std::optional<UiRect> rect = widget != nullptr ? OnScreen(*widget, true) : std::nullopt;
    if (!rect) {
        if (name != missing_control_) {
            missing_control_ = std::string(name);
            Log::Warning("Autopilot: no visible '{}' control to press", name);
        }
        return false;
    }
    // A tap still on its way is not tapped over: it lands in the next frame.
    const std::int64_t finger = FingerFor(*control);
    if (!hand_->Busy(finger)) {
        hand_->Tap(finger, rect->Center());
    }
    ++answers_;
    return true;
}

// The horn page asks for the horn: a finger holds it once it can reach it, after the page has slid away from
// over it, and lifts after two seconds.
void Autopilot::HoldHorn() {
    if (horn_frames_ == 0) {
        return;
    }
    InputController* horn = rig_->Control("horn");
    const Widget* widget = horn != nullptr ? horn->gameObject().GetComponent<Widget>() : nullptr;
    const bool landed = hand_->IsDown(kHornFinger) && !hand_->Busy(kHornFinger);
    if (landed && widget != nullptr && widget->IsPressed()) {
        if (--horn_frames_ == 0) {
            hand_->Up(kHornFinger);
        }
        return;
    }
    if (--horn_reach_frames_ < 0) {
        if (hand_->IsDown(kHornFinger)) {
            hand_->Up(kHornFinger);
        }
        horn_frames_ = 0;
        return;
    }
    if (hand_->Busy(kHornFinger)) {
        return;
    }
    if (landed) {
        // It came down on what still covers the horn: lift and reach again.
        hand_->Up(kHornFinger);
    } else if (const std::optional<UiRect> rect = widget != nullptr ? OnScreen(*widget, true) : std::nullopt) {
        hand_->Down(kHornFinger, rect->Center());
    }
}

std::optional<UiRect> Autopilot::OnScreen(const Widget& widget, bool lay_out) const {
    if (!widget.IsShown()) {
        return std::nullopt;
    }
    UiRoot* root = widget.Root();
    // Where a finger is about to come down, the screen is laid out first, as the UI does before it routes a press.
    if (lay_out) {
        root->Layout();
    }
    const UiRect rect = root->ScreenRectOf(widget);
    if (rect.Empty()) {
        return std::nullopt;
    }
    return rect;
}

std::int64_t Autopilot::FingerFor(const InputController& control) const {
    const auto found = std::find(rig_->controls.begin(), rig_->controls.end(), &control);
    return kFirstTapFinger + (found - rig_->controls.begin());
}

// Progress is a change of what the autopilot is doing or getting closer to where it is going; neither for long
// enough is a stall, reported and answered with a rescue to the last checkpoint. Coupling and the platform stop
// are short ways: one that goes back and forth far longer than a stall without ending is a stall too, however
// much it seems to move.
void Autopilot::CheckProgress() {
    constexpr double kShortPhaseStalls = 5.0;
    if (phase_ != watched_phase_) {
        watched_phase_ = phase_;
        phase_since_s_ = clock_s_;
    }
    const bool short_phase = phase_ == Phase::ToWagons || phase_ == Phase::ToPlatform;
    const bool overlong = short_phase && clock_s_ - phase_since_s_ > kShortPhaseStalls * options_.stall_seconds;
    const std::uint64_t key = (static_cast<std::uint64_t>(phase_) << 56) ^ (static_cast<std::uint64_t>(leg_) << 48) ^
                              (static_cast<std::uint64_t>(answers_) << 20) ^
                              static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target_zone_.Get()));
    if (!overlong && (key != progress_key_ || to_go_ < best_to_go_ - 1.0f)) {
        progress_key_ = key;
        best_to_go_ = to_go_;
        last_progress_s_ = clock_s_;
        return;
    }
    if (!overlong && clock_s_ - last_progress_s_ < options_.stall_seconds) {
        return;
    }
    const TrainController* train = main_->train.Get();
    Stall stall;
    stall.at_s = clock_s_;
    stall.phase = std::string(PhaseName(phase_));
    const double stuck_s = overlong ? clock_s_ - phase_since_s_ : clock_s_ - last_progress_s_;
    stall.detail = fmt::format("{} for {:.0f} s ({}): {:.0f} m to go, speed {:.1f}, limit {}",
                               overlong ? "not done" : "no progress", stuck_s, doing_, to_go_,
                               train != nullptr ? train->speed : 0.0f, main_->speedLimit);
    Log::Warning("Autopilot stalled while {}: {}", stall.phase, stall.detail);
    summary_.stalls.push_back(std::move(stall));
    last_progress_s_ = clock_s_;
    phase_since_s_ = clock_s_;
    RequestRescue();
}

} // namespace rh
