/*
 * Saves the running session to the store, rebuilds it from there, and exchanges or adds trains
 * during play. The store links the steps: SaveGame writes the poses and job that Resque2 later
 * reads back through RestoreSavedVehicles, and the locomotive swap reads the vehicle number the
 * garage put there. Old objects are destroyed and their references reset before new ones take
 * their place, because the session reaches its train, wagons and job through the same few members.
 */
#include "cameras/CameraControl.h"
#include "cameras/CarCameras.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/rail/RailCoupler.h"
#include "platform/store/PreferencesStore.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "store/Level.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

namespace rh {

void MainGameplay::SaveGame() {
    // One unit: a crash mid-save must leave the previous save whole.
    StoreTransaction transaction(Preferences::Current());
    // Init tests this flag: nonzero makes the next start restore the saved vehicles instead of
    // placing the starting locomotive.
    Level::SetSavedOnce(1);
    // The checkpoint's poses, not the train's: a restored train always stands on a checkpoint.
    if (train && trainLastPos) {
        const Vector3 position = trainLastPos->Position();
        const Vector3 angles = trainLastPos->EulerAngles();
        Level::SetVehiclePos(train->train_id, position.x, position.y, position.z);
        Level::SetVehicleRot(train->train_id, angles.x, angles.y, angles.z);
    }
    // With no job taken, the wagon pose, job and station keys keep the values they already hold.
    if (current_job) {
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

// Drops the vehicles and job in memory and builds them again from the store, so whatever has not
// been saved, such as the current pose, is lost.
void MainGameplay::Resque2() {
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
            // Station objects are named "job" in lower case, so they land here: the component goes
            // and the object stays under its station.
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

    // The first argument keeps the XP already held in memory; the second switches to the exterior
    // camera once a wagon set is back.
    RestoreSavedVehicles(false, true);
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
