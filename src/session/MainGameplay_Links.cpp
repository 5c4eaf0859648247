/*
 * Turns calls from other parts of the game into changes of session state, and answers their
 * questions about it. The zone methods store the object that was reached before starting the
 * session routine, so that routine finds the reference already set. The queries return plain
 * values or borrowed pointers, with a neutral answer or null when the thing is absent.
 * CheckpointZone does the most: it moves the restart poses on and writes the progress to the
 * store.
 */
#include "cameras/CameraControl.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widget.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"
#include "train/DeviceRangeShaderSwitch.h"
#include "train/LastPosSpawnPoint.h"
#include "train/Point.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <string>

// What the session offers the parts below it: the locomotive's zones, the horn checks, the cameras, the cinematic
// shots, the minimap and the road traffic each see it through an interface of their own.

namespace rh {

// A missing slider reads as no power, so callers need no check of their own.
float MainGameplay::PowerSliderValue() const {
    return power_slider ? power_slider->value() : 0.0f;
}

bool MainGameplay::HornSounding() const {
    return sound_train_horn1 && sound_train_horn1->isPlaying();
}

// True from TakeJob until CancelJob clears the reference, which includes the time after FinishJob
// has paid and its panel is still open.
bool MainGameplay::JobUnderWay() const {
    return static_cast<bool>(current_job);
}

bool MainGameplay::TrainAIRunning() const {
    return static_cast<bool>(trainAI);
}

// Uses the first station in the list, whichever station is current. The result is null if the list
// or its first entry is empty, or if that station has no passenger point.
const Transform* MainGameplay::HornBonusPoint() const {
    if (train_stations.empty() || !train_stations.front()) {
        return nullptr;
    }
    return train_stations.front()->passagers_point.Get();
}

const DeviceRangeShaderSwitch* MainGameplay::ShaderSwitch() const {
    return gameObject().GetComponent<DeviceRangeShaderSwitch>();
}

AudioSource* MainGameplay::JunctionSound() const {
    return sound_loop_intersection.Get();
}

AudioSource* MainGameplay::BridgeSound() const {
    return sound_loop_bridge.Get();
}

// Adds to the running total for this job only; FinishJob moves it into the stored total. The sum
// is kept even when there is no label to show it.
void MainGameplay::AddJobXp(int xp) {
    xp_per_job = SaturatingAdd(xp_per_job, xp);
    if (xp_txt) {
        xp_txt->SetText(std::to_string(xp_per_job));
    }
}

void MainGameplay::SetSpeedLimit(int mph) {
    speedLimit = mph;
}

void MainGameplay::ChooseWayZone(Path_choose* junction, bool reverse) {
    current_chooseway = junction;
    if (reverse) {
        ChooseReversePath(true);
    } else {
        ChoosePath(true);
    }
}

// Either side ends with CloseChooseWay, after the side's own routine has run with the new
// reference in place.
void MainGameplay::CloseWayZone(Path_close* close, bool left) {
    current_closeway = close;
    if (left) {
        CloseLeftSide();
    } else {
        CloseRightSide();
    }
    CloseChooseWay();
}

void MainGameplay::ActiveChooseWayZone(Path_close* close) {
    current_closeway = close;
    ActivateChooseWay();
}

// Only remembers the junction; unlike ChooseWayZone it offers no choice of path.
void MainGameplay::OnlyRightWayZone(Path_choose* junction) {
    current_chooseway = junction;
}

// PointTrainStation also makes the point's station the current one. A point without a station
// leaves the job rows and the current station as they were, yet the panel still opens.
void MainGameplay::JobPointZone(Point& point) {
    if (point.train_station) {
        PointTrainStation(true, point.train_station->id);
    } else {
        Log::Warning("Point {} belongs to no station", point.gameObject().Name());
    }
    if (Panel_StationPoint) {
        Panel_StationPoint->Show(false);
    }
}

// Null clears the last checkpoint but keeps the restart poses and the stored progress from the one
// before.
void MainGameplay::CheckpointZone(LastPosSpawnPoint* checkpoint) {
    lastPosSpwan = checkpoint;
    if (checkpoint == nullptr) {
        return;
    }
    // A rescue that finds the train trapped beyond this checkpoint goes back to the one before it.
    if (trainLastPos && checkpoint->TrainPos != trainLastPos) {
        // This must run before the three assignments below, since it saves the old poses together
        // with the old station id. Passing A and then B keeps A here. Touching B again changes
        // nothing, because its TrainPos already equals trainLastPos; without that test B would
        // push A out.
        checkpoint_before_ = {trainLastPos, vagonLastPos, current_station_id};
    }
    trainLastPos = checkpoint->TrainPos;
    vagonLastPos = checkpoint->VagonPos;
    current_station_id = checkpoint->current_station_id;
    // The station and the distance left are stored together, and with a job under way its whole record with the
    // new checkpoint's poses, so a restart resumes from here.
    StoreTransaction transaction(Preferences::Current());
    Level::SetCurrentStationId(checkpoint->current_station_id);
    Level::SetJobDistance(static_cast<float>(distance));
    SaveJobRecord();
}

void MainGameplay::TrainAIZone(TrainAISpawnPoint* launch) {
    trainAISpawnPoint = launch;
    SpawnTrainAI();
}

void MainGameplay::InteriorCameraZone(bool inside) {
    if (!main_camera) {
        return;
    }
    if (inside) {
        main_camera->InteriorCamera();
    } else {
        main_camera->ExteriorCamera();
    }
}

void MainGameplay::HornTutorial(bool show) {
    FlyPanel* horn_panel = Panel_Tutorial_Horn.Get();
    if (horn_panel == nullptr) {
        return;
    }
    if (show) {
        horn_panel->Show(true);
    } else {
        horn_panel->Hide(true);
    }
}

void MainGameplay::StationStop() {
    if (cinematic_intro) {
        cinematic_intro->TrainStationCamera();
    }
}

// Records the moment along with the flag. DoorsClosed clears only the flag, so the time of the
// last opening remains.
void MainGameplay::DoorsOpened() {
    last_update_status = Time::time();
    doors_open = true;
}

// Saves the job again at coupling, so the stored record does not date only from TakeJob or the
// last checkpoint.
void MainGameplay::WagonSetCoupled() {
    SaveJobRecord();
}

void MainGameplay::ShowCouplingTutorial() {
    HideLoadTransition();
    HideOtherPanelsThan(Panel_Tutorial_2.Get());
}

void MainGameplay::RemoveUnloadPoint() {
    if (current_point_unload) {
        Destroy(current_point_unload.Get());
    }
}

const Transform* MainGameplay::LocomotivePose() const {
    return train ? &train->transform() : nullptr;
}

// No locomotive counts as not coupled, so false does not prove that a train exists.
bool MainGameplay::WagonsCoupled() const {
    return train && train->vagons_attached;
}

void MainGameplay::ShowHornUsed(bool shown) {
    if (horn_used) {
        horn_used->SetActive(shown);
    }
}

// This and the getters below lend the object without passing on ownership. Each can return null,
// so callers should test the result and ask again rather than keep it.
TrainController* MainGameplay::Train() const {
    return train.Get();
}

Path_choose* MainGameplay::ChooseWay() const {
    return current_chooseway.Get();
}

Vagoane* MainGameplay::WagonSet() const {
    return vagoane.Get();
}

CameraControl* MainGameplay::MainCamera() const {
    return main_camera.Get();
}

Widget* MainGameplay::BlackTransition() const {
    return black_transition.Get();
}

// Reads a different reference from LoadPoint: that one returns the marker TakeJob spawns at the
// wagons, while this one is held in current_point_load_job.
Transform* MainGameplay::LoadJobMarker() const {
    return current_point_load_job.Get();
}

GameObject* MainGameplay::LoadPoint() const {
    return current_point_load.Get();
}

// Set by UpdateInterestPoints for passenger wagons with nobody aboard, and emptied by CancelJob.
GameObject* MainGameplay::PassengerPoint() const {
    return current_passagers_point.Get();
}

GameObject* MainGameplay::UnloadPoint() const {
    return current_point_unload.Get();
}

void MainGameplay::HideLoadTransition() {
    if (load_transition) {
        load_transition->gameObject().SetActive(false);
    }
}

// None passes null, naming no panel to keep. There is no default branch, so a new IntroPanel value
// does nothing until it gets a case here.
void MainGameplay::ShowOnlyPanel(IntroPanel panel) {
    switch (panel) {
    case IntroPanel::None:
        HideOtherPanelsThan(nullptr);
        break;
    case IntroPanel::Tutorial0:
        HideOtherPanelsThan(Panel_Tutorial_0.Get());
        break;
    case IntroPanel::Tutorial1:
        HideOtherPanelsThan(Panel_Tutorial_1.Get());
        break;
    case IntroPanel::LeftDoors:
        HideOtherPanelsThan(Panel_Left_Doors.Get());
        break;
    }
}

void MainGameplay::DoorsClosed() {
    doors_open = false;
}

void MainGameplay::ShowHaltMessage(bool shown) {
    if (stopped_at_halta) {
        stopped_at_halta->SetActive(shown);
    }
}

} // namespace rh
