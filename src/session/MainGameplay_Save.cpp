#include "cameras/CameraControl.h"
#include "cameras/CarCameras.h"
#include "frontend/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/rail/RailCoupler.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Localization.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace rh {

namespace {

// Vehicle ids: locomotives, then wagon sets (the set of cargo c is 16 + c).
constexpr int kLastLocomotiveId = 15;
constexpr int kFirstWagonSetId = 16;
constexpr int kLastWagonSetId = 29;
constexpr int kCargoCount = 14;
constexpr int kCityCount = 8;
// A rescue that finds the locomotive this close to where the previous rescue put it made no way since.
constexpr float kStuckRadius = 30.0f;

// The wagon set a stored job hauls, or -1 when the stored job keys name no job.
int StoredJobSet() {
    const int cargo = Level::GetJobCargo();
    const int destination = Level::GetJobDestCity();
    if (cargo < 0 || cargo >= kCargoCount || destination < 0 || destination >= kCityCount) {
        return -1;
    }
    return kFirstWagonSetId + cargo;
}

} // namespace

void MainGameplay::SaveGame() {
    // One unit: a crash mid-save must leave the previous save whole.
    StoreTransaction transaction(Preferences::Current());
    Level::SetSavedOnce(1);
    // The checkpoint's poses, not the train's: a restored train always stands on a checkpoint.
    if (train && trainLastPos) {
        const Vector3 position = trainLastPos->Position();
        const Vector3 angles = trainLastPos->EulerAngles();
        Level::SetVehiclePos(train->train_id, position.x, position.y, position.z);
        Level::SetVehicleRot(train->train_id, angles.x, angles.y, angles.z);
    }
    // A paid job is over in the store even while its finish panel is up.
    if (current_job && !job_paid_) {
        if (vagoane && vagonLastPos) {
            const Vector3 position = vagonLastPos->Position();
            const Vector3 angles = vagonLastPos->EulerAngles();
            Level::SetVehiclePos(vagoane->vagon_id, position.x, position.y, position.z);
            Level::SetVehicleRot(vagoane->vagon_id, angles.x, angles.y, angles.z);
        }
        Level::SetJobCargo(current_job->job_cargo);
        Level::SetJobDestCity(current_job->dest_station_id);
        Level::SetJobReward(current_job->reward);
        // A checkpoint already stored the remaining distance; keep it.
        if (Level::GetJobDistance() == 0.0f) {
            Level::SetJobDistance(static_cast<float>(distance));
        }
        Level::SetCurrentStationId(current_station_id);
    }
    Level::SetCurrentXp(xp_per_job);
}

// The job under way is one record: the owned wagon set, the job keys, the remaining distance and the checkpoint's
// poses, written in one transaction at every change of the job (taken, coupled, a checkpoint passed), so a restart
// finds the whole job or none of it. At most one wagon set is ever owned.
void MainGameplay::SaveJobRecord() {
    if (!current_job || job_paid_) {
        return;
    }
    StoreTransaction transaction(Preferences::Current());
    if (const Vagoane* set = vagoane.Get()) {
        for (int id = kFirstWagonSetId; id <= kLastWagonSetId; ++id) {
            if (id != set->vagon_id && Level::GetOwnedVehicle(id) != 0) {
                Level::SetOwnedVehicle(id, 0);
            }
        }
        Level::SetOwnedVehicle(set->vagon_id, 1);
    }
    SaveGame();
    Level::SetJobDistance(static_cast<float>(distance));
}

void MainGameplay::ClearJobKeys() {
    Level::SetJobCargo(0);
    Level::SetJobDestCity(0);
    Level::SetJobReward(0);
    Level::SetJobDistance(0.0f);
    Level::SetCurrentXp(0);
    for (int id = kFirstWagonSetId; id <= kLastWagonSetId; ++id) {
        if (Level::GetOwnedVehicle(id) != 0) {
            Level::SetOwnedVehicle(id, 0);
        }
    }
}

// Older saves could own several wagon sets, or a set whose job keys belong to another, already paid job; such a
// set is no job under way and is dropped, never restored and paid again.
void MainGameplay::TidySavedVehicles() {
    StoreTransaction transaction(Preferences::Current());
    int kept_locomotive = -1;
    const int in_use = Level::GetVehicle();
    if (in_use >= 0 && in_use <= kLastLocomotiveId && Level::GetOwnedVehicle(in_use) == 1) {
        kept_locomotive = in_use;
    }
    for (int id = 0; id <= kLastLocomotiveId; ++id) {
        if (Level::GetOwnedVehicle(id) != 1 || id == kept_locomotive) {
            continue;
        }
        if (kept_locomotive < 0) {
            kept_locomotive = id;
            continue;
        }
        Log::Warning("Saved locomotive {} is a second locomotive in the world; removed from the save", id);
        Level::SetOwnedVehicle(id, 0);
    }
    if (kept_locomotive < 0) {
        Log::Warning("The save owns no locomotive; locomotive 0 is given back");
        Level::SetOwnedVehicle(0, 1);
    }

    const int job_set = StoredJobSet();
    bool job_kept = false;
    for (int id = kFirstWagonSetId; id <= kLastWagonSetId; ++id) {
        if (Level::GetOwnedVehicle(id) == 0) {
            continue;
        }
        if (id == job_set && !job_kept) {
            job_kept = true;
            continue;
        }
        Log::Warning("Saved wagon set {} belongs to no job under way; removed from the save", id);
        Level::SetOwnedVehicle(id, 0);
    }
    if (!job_kept && (Level::GetJobReward() != 0 || Level::GetJobDistance() != 0.0f)) {
        Log::Warning("The saved job keys belong to no wagon set; cleared");
        ClearJobKeys();
    }
}

void MainGameplay::Resque2() {
    const std::optional<Vector3> found_at =
        train ? std::optional<Vector3>(train->transform().Position()) : std::optional<Vector3>();
    LeaveStuckCheckpoint();
    if (train) {
        Destroy(&train->gameObject());
    }
    if (vagoane) {
        Destroy(&vagoane->gameObject());
    }
    if (current_job) {
        // A restored job lives on its own "Job" object; a taken one belongs to its station's list.
        if (current_job->gameObject().Name() == "Job") {
            Destroy(&current_job->gameObject());
        } else {
            Destroy(current_job.Get());
        }
    }
    if (current_point_unload) {
        Destroy(current_point_unload.Get());
    }
    // Destruction waits for the end of the frame; the session lets go of the old train now.
    train.Reset();
    vagoane.Reset();
    wagons.clear();
    current_job.Reset();
    current_point_unload.Reset();

    RestoreSavedVehicles(false, true);
    if (found_at) {
        rescues_.found.push_back(*found_at);
    }
    rescues_.put = train ? std::optional<Vector3>(train->transform().Position()) : std::nullopt;
}

// A rescue puts the train back at the last checkpoint. When the train has made no way since the previous rescue,
// or is stuck again where an earlier rescue of this job found it (a grade it cannot climb), rescuing it to the same
// checkpoint would only loop: the first such rescue goes back to the checkpoint passed before the last one, and the
// next one, or one with no checkpoint before to go to, gives the job up with a message so the game can go on.
// Passing checkpoints on the way to the same spot is no way made.
void MainGameplay::LeaveStuckCheckpoint() {
    const TrainController* locomotive = train.Get();
    const Job* job = current_job.Get();
    if (locomotive == nullptr || job == nullptr) {
        return;
    }
    const std::pair<int, int> job_key{job->job_cargo, job->dest_station_id};
    if (rescues_.job != job_key) {
        rescues_ = {};
        rescues_.job = job_key;
    }
    const Vector3 here = locomotive->transform().Position();
    const auto near = [&here](const Vector3& place) { return glm::length(here - place) < kStuckRadius; };
    const bool no_way = rescues_.put && near(*rescues_.put);
    const bool same_spot = std::any_of(rescues_.found.begin(), rescues_.found.end(), near);
    if (!no_way && !same_spot) {
        return;
    }
    ++rescues_.stuck;
    const CheckpointPoses before = checkpoint_before_;
    if (rescues_.stuck == 1 && before.train && before.wagons && before.train != trainLastPos) {
        Log::Warning("Rescue: the train is stuck beyond its checkpoint; it goes back to the checkpoint before");
        trainLastPos = before.train;
        vagonLastPos = before.wagons;
        current_station_id = before.station_id;
        checkpoint_before_ = {};
        SaveJobRecord();
        return;
    }
    Log::Warning("Rescue: the train is stuck again; the job is cancelled");
    rescues_ = {};
    CancelJob();
    SaveGame();
    if (Popup* message = popup.Get()) {
        message->Go(Localization::Get("hud_job_cancelled_stuck"), 0);
    }
}

void MainGameplay::ChangeTrain() {
    if (!train) {
        Log::Warning("ChangeTrain without a locomotive");
        return;
    }
    // The pose must be read before the old locomotive goes, since the new one takes its exact
    // place.
    const Vector3 position = train->transform().Position();
    const Quaternion rotation = train->transform().Rotation();
    if (vagoane && train->vagon_joint) {
        Destroy(train->vagon_joint.Get());
    }
    Destroy(&train->gameObject());
    train.Reset();

    // Level::SetVehicle must have run first: a stored 3 loads Vehicles/locomotiva3. If that fails,
    // the session stays without a train.
    tempTrain = Templates::Instantiate("Vehicles/locomotiva" + std::to_string(Level::GetVehicle()), position, rotation);
    TrainController* locomotive = tempTrain ? tempTrain->GetComponent<TrainController>() : nullptr;
    if (locomotive != nullptr) {
        train = locomotive;
        locomotive->power = 0.0f;
        locomotive->main = this;
        locomotive->cam = main_camera;
        if (main_camera) {
            main_camera->main = this;
            main_camera->m_targetCams = locomotive->gameObject().GetComponentInChildren<CarCameras>(true);
        }
        locomotive->direction = 1.0f;
        if (main_camera) {
            main_camera->UpdateTargets();
        }
    }
    // The pause also saves the session with the new locomotive.
    Pause(true);
    Resume(true);
}

void MainGameplay::SpawnTrainAI() {
    // The upper bound is exclusive, giving TrainAI0 to TrainAI2.
    const int k = Random::Range(0, 3);
    Transform* spawn = trainAISpawnPoint ? trainAISpawnPoint->trainAiSpawnPoint.Get() : nullptr;
    if (spawn == nullptr) {
        Log::Warning("TrainAI spawn point missing");
        return;
    }
    GameObject* instance =
        Templates::Instantiate("Vehicles/TrainAI" + std::to_string(k), spawn->Position(), spawn->Rotation());
    if (instance == nullptr) {
        return;
    }
    trainAI = instance->GetComponentInChildren<TrainControlAnimated>(true);
    if (trainAI) {
        trainAI->main = this;
        trainAI->maxSpeed = 15.0f;
    }
}

} // namespace rh
