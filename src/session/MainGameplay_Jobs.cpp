/*
 * Carries a job from the station's list of offers to its payment and removal. TakeJob puts the
 * chosen job in current_job and spawns its wagons and load marker, and the later steps read the
 * job from there until CancelJob clears it. FinishJob pays and opens the results panel but leaves
 * the job in place, and CloseFinishJob then ends it. The flag job_paid_ links these steps, so a
 * repeated finish cannot pay twice. Store writes that belong together are made inside one
 * StoreTransaction.
 */
#include "frontend/FlyPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "railway/DistanceBetweenCities.h"
#include "railway/TimeBetweenCities.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PlayerUnits.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"
#include "train/Point.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Gives null both for an index outside the list and for an empty entry, so callers need a single
// check. Ids from jobs and the store can go in unchecked.
TrainStation* StationAt(const std::vector<Ref<TrainStation>>& stations, int index) {
    if (index < 0 || index >= int(stations.size())) {
        return nullptr;
    }
    return stations[index].Get();
}

GameObject* InstantiateAt(const std::string& path, const Transform* pose) {
    if (pose == nullptr) {
        return Templates::Instantiate(path);
    }
    return Templates::Instantiate(path, pose->Position(), pose->Rotation());
}

// Resetting the reference makes it read as empty at once, whenever the object itself goes.
// UpdateInterestPoints depends on that when it tests current_passagers_point before spawning a new
// one.
void DestroyAndForget(Ref<GameObject>& object) {
    Destroy(object.Get());
    object.Reset();
}

} // namespace

// The id is stored before p is looked at, so a call with false still moves the current station and
// only skips filling the job rows.
void MainGameplay::PointTrainStation(bool p, int c_id) {
    current_station_id = c_id;
    if (!p) {
        return;
    }
    TrainStation* station = StationAt(train_stations, current_station_id);
    if (station == nullptr) {
        Log::Warning("PointTrainStation: no station {}", current_station_id);
        return;
    }
    // Jobs and rows are paired by index and the shorter list sets the limit: with five jobs and
    // three rows, only the first three jobs are shown.
    const std::size_t rows = std::min(station->train_jobs.size(), ui_jobs.size());
    for (std::size_t i = 0; i < rows; ++i) {
        Job* job = station->train_jobs[i].Get();
        UIJob* row = ui_jobs[i].Get();
        if (job == nullptr || row == nullptr) {
            continue;
        }
        // The distance is written into the job itself, not just the row, because TakeJob and
        // FinishJob later read it from there.
        job->distance = float(JobDistance(current_station_id, job->dest_station_id));
        row->SetValues(job, TrainStation::GetCargoName(job->job_cargo), CityName(job->dest_station_id),
                       PlayerUnits::Distance(job->distance, PlayerUnits::MilesShown()),
                       FormatNumber(job->reward, "##,###"), job->job_cargo);
    }
}

// The city table's figures are no length of this world's line (0 to 1 reads 18650, 0 to 2 reads 3600, where the
// track runs 5500 m and 10000 m), so they stand only where no line was measured.
double MainGameplay::JobDistance(int from_city, int to_city) const {
    // A negative line_position counts as not measured. One such station, a missing station or a
    // line without length is enough to fall back to the table.
    const TrainStation* from = StationAt(train_stations, from_city);
    const TrainStation* to = StationAt(train_stations, to_city);
    if (line_length <= 0.0f || from == nullptr || to == nullptr || from->line_position < 0.0f ||
        to->line_position < 0.0f) {
        return DistanceBetweenCities::DistanceBetween(from_city, to_city);
    }
    // The line is a ring driven one way round, so a city behind the train is reached by going on.
    const float ahead = std::fmod(to->line_position - from->line_position + line_length, line_length);
    // On a 20000 m line, going from 15000 to 5000 gives 5000 - 15000 + 20000 = 10000. From 5000 to
    // 15000 the sum is 30000, which fmod brings back to 10000. Adding the length first matters
    // because fmod keeps the sign of its first argument, so a city behind would otherwise come out
    // negative. The same city gives 0.
    return ahead;
}

void MainGameplay::TakeJob(Job* j) {
    if (j == nullptr) {
        Log::Warning("TakeJob: no job");
        return;
    }
    current_job = j;
    // Opens payment again for the new job; FinishJob skips the whole booking while this is true.
    job_paid_ = false;
    DestroyAndForget(spawned_wagons);
    // The station comes from the store here, replacing whatever PointTrainStation last set, and it
    // selects the spawn point below.
    current_station_id = Level::GetCurrentStationId();

    const GameObject* spawn_point = current_station_id >= 0 && current_station_id < int(spawnPoint_start_wagons.size())
                                        ? spawnPoint_start_wagons[current_station_id].Get()
                                        : nullptr;
    // The cargo number is part of the template path, so cargo 3 loads "Vehicles/vagoane3". Each
    // cargo number on offer needs a template of that name.
    const std::string wagons_path = "Vehicles/vagoane" + std::to_string(j->job_cargo);
    spawned_wagons = InstantiateAt(wagons_path, spawn_point != nullptr ? &spawn_point->transform() : nullptr);
    if (spawned_wagons) {
        vagoane = spawned_wagons->GetComponentInChildren<Vagoane>(true);
    }
    if (Vagoane* set = vagoane.Get()) {
        // Marks the set as owned in the store; CancelJob writes 0 for the same id when the job
        // ends.
        Level::SetOwnedVehicle(set->vagon_id, 1);
        if (Slider* slider = cam_slider.Get()) {
            // The slider gets two steps more than there are wagons, so a set of four gives six.
            slider->SetNumberOfSteps(int(set->vagoane.size()) + 2);
        }
    }
    if (spawned_wagons) {
        current_point_load = InstantiateAt(point_load, &spawned_wagons->transform());
    }
    if (FlyPanel* panel = Panel_StationJobs.Get()) {
        panel->Hide(false);
    }
    // The session keeps its own copy of the distance, which CheckpointZone stores as the distance
    // left. It is set before the record is saved.
    distance = j->distance;
    SaveJobRecord();
}

void MainGameplay::StartWatch() {
    // One countdown at a time: an older one would keep writing the label.
    StopWatch();
    const Job* job = current_job.Get();
    // Without a job the destination is the current station itself, so the time is looked up from
    // that station to itself.
    const int dest = job != nullptr ? job->dest_station_id : current_station_id;
    countdownRoutine = StartSequence(StartCountdown(float(TimeBetweenCities::TimeBetween(current_station_id, dest))));
}

// Runs as a sequence that wakes once a second. A value of 125 gives floor(125 / 60) = 2 minutes
// and 125 - 120 = 5 seconds, shown as 02:05. Zero still passes the loop test, so a start of 3
// shows 3, 2, 1 and 0.
Sequence MainGameplay::StartCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    while (currCountdownValue >= 0.0f) {
        const float minutes = std::floor(currCountdownValue / 60.0f);
        const float seconds = std::floor(currCountdownValue - minutes * 60.0f);
        if (Label* label = time_txt.Get()) {
            label->SetText(fmt::format("{:02}:{:02}", int(minutes), int(seconds)));
        }
        co_await WaitForSeconds(1.0f);
        currCountdownValue -= 1.0f;
        if (Label* label = time_txt.Get()) {
            // The colour is chosen after the subtraction and just before the loop writes the new
            // text, so red arrives together with 00:00. The exact comparison relies on a whole
            // number of seconds at the start, which steps of 1 bring to precisely zero.
            label->color = currCountdownValue == 0.0f ? Color(1.0f, 0.0f, 0.0f) : Color(0.0f, 1.0f, 1.0f);
        }
    }
}

void MainGameplay::StopWatch() {
    if (countdownRoutine) {
        StopSequence(countdownRoutine);
        // Clearing the handle makes a second call do nothing, which matters because FinishJob and
        // CancelJob both stop the watch for the same job.
        countdownRoutine = {};
    }
}

// Passenger wagons with nobody aboard first get a boarding point; freight, or a set that already
// has passengers, goes straight to the unload marker. Repeated calls while boarding is pending add
// no second point. The intermediate stops are switched on for passenger wagons only.
void MainGameplay::UpdateInterestPoints() {
    const bool passengers = vagoane && vagoane->isPersonal;
    if (!passengers || Level::GetPassagers() != 0) {
        UpdateInterestPointsPhase2();
    } else if (!current_passagers_point) {
        const TrainStation* station = StationAt(train_stations, current_station_id);
        current_passagers_point =
            InstantiateAt(passagers_point_obj, station != nullptr ? station->passagers_point.Get() : nullptr);
    }
    ActivateLoadJobPoint(false);
    ActivateIntermediateStation(passengers);
}

void MainGameplay::UpdateInterestPointsPhase2() {
    DestroyAndForget(current_point_load);
    // A second coupling of the same job (after an uncoupling) must not leave two unload markers.
    DestroyAndForget(current_point_unload);
    const Job* job = current_job.Get();
    if (job == nullptr) {
        return;
    }
    const TrainStation* dest = StationAt(train_stations, job->dest_station_id);
    // The station's unload point is preferred, and the job's own transform is used only when the
    // destination id matches no station. If the chosen pose is null, InstantiateAt spawns the
    // marker without one.
    const Transform* unload = dest != nullptr ? dest->unload_point.Get() : job->destination_transform.Get();
    current_point_unload = InstantiateAt(point_unload, unload);
}

void MainGameplay::ActivateLoadJobPoint(bool ok) {
    for (const Ref<GameObject>& object : loadJobPoints) {
        if (!object) {
            continue;
        }
        object->SetActive(ok);
        if (Point* point = object->GetComponentInChildren<Point>(true)) {
            point->Unhide();
        }
    }
}

void MainGameplay::ActivateIntermediateStation(bool ok) {
    for (const Ref<GameObject>& object : halta) {
        if (object) {
            object->SetActive(ok);
        }
    }
}

void MainGameplay::FinishJob() {
    const Job* job = current_job.Get();
    if (job == nullptr) {
        Log::Warning("FinishJob: no job under way");
        return;
    }
    const bool miles = PlayerUnits::MilesShown();
    if (Label* label = stats_destination.Get()) {
        label->SetText(CityName(job->dest_station_id));
    }
    if (Label* label = stats_distance_units.Get()) {
        label->SetText(Localization::Get(PlayerUnits::LongUnitWord(miles)));
    }
    // The figures count up from zero while the panel opens; the last step shows them exactly.
    finish_figures_ = {.distance_metres = job->distance,
                       .seconds = time_per_job,
                       .xp = xp_per_job,
                       .coins = job->reward,
                       .started = Time::unscaledTime()};
    // Writes the zero figures at once, so the panel does not open with the previous job's numbers.
    ShowFinishFigures(0.0f);
    if (!job_paid_) {
        // Payment, the statistics and the end of the job in the store are one unit: whatever moment the game
        // dies, the job is paid once and never comes back as a job under way.
        StoreTransaction transaction(Preferences::Current());
        Level::SetTotalXP(SaturatingAdd(Level::GetTotalXP(), xp_per_job));
        Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), job->reward));
        SetTotalJobs();
        SetTotalDistance();
        SetGameplayTime();
        // The stored job has to go in the same transaction as the coins. If it went later, a
        // restart in between could bring back a job already paid.
        ClearJobKeys();
        job_paid_ = true;
    }
    StopWatch();
    HideOtherPanelsThan(Panel_FinishJob.Get());
}

void MainGameplay::ShowFinishFigures(float progress) {
    // The caller's progress can run past 1 on the last frame. Unclamped, 1.5 would ease to 1.125
    // and show more than was earned.
    progress = std::clamp(progress, 0.0f, 1.0f);
    // Eased, so the figures race first and settle on their value.
    const double eased = 1.0 - std::pow(1.0 - static_cast<double>(progress), 3.0);
    const bool miles = PlayerUnits::MilesShown();
    // At half progress the eased factor is 1 - 0.5^3 = 0.875, so 400 coins read 350. At full
    // progress the factor is exactly 1 and rounding returns the whole figure.
    const auto part = [eased](int whole) { return static_cast<int>(std::lround(whole * eased)); };
    if (Label* label = stats_distance.Get()) {
        label->SetText(PlayerUnits::LongDistanceNumber(finish_figures_.distance_metres * eased, miles));
    }
    if (Label* label = stats_time.Get()) {
        label->SetText(PlayerUnits::ClockTime(part(finish_figures_.seconds)));
    }
    if (Label* label = stats_XP.Get()) {
        label->SetText(std::to_string(part(finish_figures_.xp)));
    }
    if (Label* label = stats_coins.Get()) {
        label->SetText(std::to_string(part(finish_figures_.coins)));
    }
}

void MainGameplay::CountUpFinishFigures() {
    constexpr float kCountUpSeconds = 1.2f;
    // A negative start time means no count is running. FinishJob sets a real time, and the end of
    // the count or closing the panel sets it back to -1.
    if (finish_figures_.started < 0.0f) {
        return;
    }
    // Both times are unscaled, so the count does not depend on the game's time scale. After 0.6 s
    // progress is 0.5.
    const float progress = (Time::unscaledTime() - finish_figures_.started) / kCountUpSeconds;
    ShowFinishFigures(progress);
    // Tested after the figures are drawn, so the final values are on the labels before the count
    // is switched off.
    if (progress >= 1.0f) {
        finish_figures_.started = -1.0f;
    }
}

void MainGameplay::CloseFinishJob() {
    finish_figures_.started = -1.0f;
    // The statistics were booked with the payment.
    if (TrainController* locomotive = train.Get()) {
        locomotive->RemoveTrainVagons();
    }
    // Without a live coupled wagon the locomotive removes nothing; the delivered job must still end.
    if (current_job) {
        CancelJob();
    }
    ShowGameplayDash();
    if (VideoRewardButton) {
        VideoRewardButton->SetActive(true);
    }
    if (VideoRewardButtonDisabled) {
        VideoRewardButtonDisabled->SetActive(false);
    }
    ResetDashboard();
}

// Ends a job whether it was abandoned or delivered, and books no reward itself. Removing the
// wagons, the markers and the stored record puts the session back to where TakeJob can start
// afresh.
void MainGameplay::CancelJob() {
    {
        StoreTransaction transaction(Preferences::Current());
        if (Vagoane* set = vagoane.Get()) {
            if (TrainController* locomotive = train.Get()) {
                // The locomotive lets go of the wagons before their object is destroyed below.
                locomotive->Detach();
                locomotive->vagons_attached = false;
            }
            // The id is copied while the set is still there, because the store is updated after
            // its object has been handed to Destroy.
            const int set_id = set->vagon_id;
            Destroy(&set->gameObject());
            Destroy(GameObject::Find("Job"));
            Level::SetOwnedVehicle(set_id, 0);
        }
        ClearJobKeys();
        vagoane.Reset();
        spawned_wagons.Reset();
        wagons.clear();
        // The markers go with the job even when its wagons never appeared.
        DestroyAndForget(current_passagers_point);
        DestroyAndForget(current_point_unload);
        DestroyAndForget(current_point_load);
    }
    current_job.Reset();
    job_paid_ = false;
    ResetDashboard();
    StopWatch();
    // Brings back the load points that UpdateInterestPoints switched off, so another job can be
    // picked up.
    ActivateLoadJobPoint(true);
}

void MainGameplay::TutorialArrow() {
    TrainController* locomotive = train.Get();
    // The arrow is wanted only between the spawning of the wagons and their coupling. It is
    // created once, then merely shown or hidden.
    const bool wagons_waiting = spawned_wagons && locomotive != nullptr && !locomotive->vagons_attached;
    if (wagons_waiting) {
        if (!tutorialArrow && !tutorialArrowTemplate.empty()) {
            tutorialArrow = Templates::Instantiate(tutorialArrowTemplate);
        }
        if (GameObject* arrow = tutorialArrow.Get()) {
            arrow->SetActive(true);
            Transform& arrow_transform = arrow->transform();
            arrow_transform.SetParent(&locomotive->transform());
            arrow_transform.SetPosition(locomotive->transform().Position() + Vector3(0.0f, 3.0f, 0.0f));
            arrow_transform.SetLocalScale(Vector3(20.0f));
            // Turn about the arrow's own up axis only: the target is flattened onto the arrow's plane.
            const Vector3 up = arrow_transform.Up();
            const Vector3 to_wagons = spawned_wagons->transform().Position() - arrow_transform.Position();
            // Subtracting the part along up leaves the sideways direction: with up (0, 1, 0) and
            // an offset of (3, -4, 0), the dot product is -4 and flat becomes (3, 0, 0).
            const Vector3 flat = to_wagons - glm::dot(to_wagons, up) * up;
            // With the wagons directly above or below, flat shrinks to nothing and gives no
            // direction to look in, so the arrow keeps its rotation. The limit is on the squared
            // length, about 0.0001 units.
            if (glm::dot(flat, flat) > 1e-8f) {
                arrow_transform.LookAt(arrow_transform.Position() + flat, up);
            }
        }
    } else if (GameObject* arrow = tutorialArrow.Get()) {
        arrow->SetActive(false);
    }
    if (GameObject* guide = guideLineTutorial.Get()) {
        // Unlike the arrow, the guide line ignores coupling: it stays while the wagons exist and
        // the first tutorial is still stored as 0.
        guide->SetActive(spawned_wagons && Level::GetFirstTimeTutorial() == 0);
    }
}

} // namespace rh
