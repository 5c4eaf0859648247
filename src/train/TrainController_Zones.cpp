/*
 * Turns the tags of track-side trigger zones into actions on the train and its session. Entering a
 * zone runs a chain of tag checks: coupling, speed limits and wheel effects come first because
 * they work without a session, and the remaining zones need one. Many zones share the `doOnce`
 * latch: firing clears it, and leaving a zone listed in `kRearmingZones` sets it again. Zones that
 * open a page also set the time scale to 0, which freezes the game behind it.
 */
#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "railway/Station.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "train/AudioFadeOut.h"
#include "train/LastPosSpawnPoint.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"
#include "train/TrainController.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rh {

namespace {

// In miles per hour, compared with `speed`: a train entering a halt at 9.9 registers, one at 10
// passes through.
constexpr float kStationMaxSpeed = 10.0f;
// Set again whenever the bridge sound starts, because leaving the bridge fades that same source
// out.
constexpr float kBridgeVolume = 0.35f;
constexpr float kBridgeFadeSeconds = 1.5f;

// Maps a zone tag to the limit the session takes over, so a new limit needs only a new row and a
// matching array size.
struct SpeedLimitZone {
    std::string_view tag;
    int limit;
};

constexpr std::array<SpeedLimitZone, 4> kSpeedLimitZones = {{
    {"limit_30", 30},
    {"limit_60", 60},
    {"limit_80", 80},
    {"limit_100", 100},
}};

// Leaving one of these re-arms the latch, whether or not entering it fired.
constexpr std::array<std::string_view, 11> kRearmingZones = {
    "Choose_Way", "Choose_WayReverse", "Close_Left_Way",  "Close_Right_Way", "Active_Choose_Way", "TrainStationLoadJob",
    "Station",    "Only_Right_Way",    "SunetBifurcatie", "TrainAI",         "SunetPod",
};

} // namespace

// Each zone is handled by exactly one branch, chosen by exact tag comparison; an unknown tag falls
// through without effect. Latched branches clear `doOnce` only once they have acted, so a refused
// entry, such as one in the wrong direction, leaves the latch armed for the next zone.
void TrainController::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    const std::string& tag = zone.Tag();
    MainGameplay* session = main.Get();
    // Forward means exactly +1 while any negative value is reverse, so a direction of 0 would fire
    // neither kind of direction-bound zone.
    const bool forward = direction == 1.0f;
    const bool reverse = direction < 0.0f;

    if (tag == "Vagon_Attach") {
        if (vagons_attached) {
            return;
        }
        // The coupler zone sits two levels below the wagon.
        Transform* holder = zone.transform().Parent();
        Transform* wagon_object = holder != nullptr ? holder->Parent() : nullptr;
        Vagon* wagon = wagon_object != nullptr ? wagon_object->gameObject().GetComponent<Vagon>() : nullptr;
        if (wagon == nullptr) {
            Log::Warning("Vagon_Attach zone {} has no wagon two levels up", zone.Name());
            return;
        }
        // Stored before the calls below because AttachVagon couples whatever `vagon` refers to.
        vagon = wagon;
        if (session != nullptr) {
            session->UpdateInterestPoints();
        }
        AttachVagon();
        // Coupling re-arms the latch, so a zone right after it can fire even if the last latched
        // zone has not been left.
        doOnce = true;
        StopDead();
        if (session != nullptr) {
            session->ResetPower();
        }
        return;
    }

    const auto limit = std::find_if(kSpeedLimitZones.begin(), kSpeedLimitZones.end(),
                                    [&tag](const SpeedLimitZone& row) { return row.tag == tag; });
    // The limit stays in force until another limit zone replaces it, as leaving one has no effect:
    // after "limit_60" the session keeps 60 until, say, "limit_30" is entered.
    if (limit != kSpeedLimitZones.end()) {
        if (session != nullptr) {
            session->speedLimit = limit->limit;
        }
        return;
    }
    if (tag == "StartDustSmoke" || tag == "StopDustSmoke") {
        // The start and stop tags share a branch, so the comparison itself gives the new state:
        // true for the start tag, false for the stop tag.
        start_dust_smoke = tag == "StartDustSmoke";
        return;
    }
    if (tag == "StartSnowSmoke" || tag == "StopSnowSmoke") {
        start_snow_smoke = tag == "StartSnowSmoke";
        return;
    }

    // Every other zone acts on the session.
    if (session == nullptr) {
        Log::Warning("Zone {} entered by a locomotive without a session", tag);
        return;
    }

    if (tag == "Choose_Way" || tag == "Choose_WayReverse") {
        // Each tag demands its own direction. With direction -1, "Choose_Way" is refused and
        // "Choose_WayReverse" goes on, provided the latch is armed.
        if (!doOnce || !(tag == "Choose_Way" ? forward : reverse)) {
            return;
        }
        session->current_chooseway = zone.GetComponent<Path_choose>();
        if (tag == "Choose_Way") {
            session->ChoosePath(true);
        } else {
            session->ChooseReversePath(true);
        }
        doOnce = false;
    } else if (tag == "Close_Left_Way" || tag == "Close_Right_Way") {
        if (!doOnce || !forward) {
            return;
        }
        // Assigned before the session calls, which take no path argument, so this zone's path is
        // already current when they run.
        session->current_closeway = zone.GetComponent<Path_close>();
        if (tag == "Close_Left_Way") {
            session->CloseLeftSide();
        } else {
            session->CloseRightSide();
        }
        session->CloseChooseWay();
        doOnce = false;
    } else if (tag == "Active_Choose_Way") {
        if (!doOnce || !forward) {
            return;
        }
        session->current_closeway = zone.GetComponent<Path_close>();
        session->ActivateChooseWay();
        doOnce = false;
    } else if (tag == "Station") {
        // A halt needs no latch, so it registers even right after a junction zone.
        if (!session->current_job || speed >= kStationMaxSpeed) {
            return;
        }
        station = zone;
        current_train_station = zone.GetComponent<Station>();
        if (current_train_station) {
            // A final stop stores 0 and an intermediate halt stores 1.
            Level::SetPassagers(current_train_station->final_stop ? 0 : 1);
        } else {
            Log::Warning("Station zone {} has no Station", zone.Name());
        }
        entered_station_collider = true;
        StopDead();
        session->PlayRandomStationAudio();
    } else if (tag == "TrainStationLoadJob") {
        // A train that already has a job passes the load point without stopping.
        if (!doOnce || session->current_job) {
            return;
        }
        current_point = zone.GetComponent<Point>();
        // Returning here leaves the latch armed, since nothing has been opened yet.
        if (!current_point) {
            Log::Warning("TrainStationLoadJob zone {} has no Point", zone.Name());
            return;
        }
        current_point->Hide();
        if (current_point->train_station) {
            session->PointTrainStation(true, current_point->train_station->id);
        } else {
            Log::Warning("Point {} belongs to no station", zone.Name());
        }
        if (session->Panel_StationPoint) {
            session->Panel_StationPoint->Show(false);
        }
        // The game stands still while the station page is open, and the spent latch keeps this
        // zone from opening it again before a re-arming exit.
        Time::SetTimeScale(0.0f);
        doOnce = false;
        StopDead();
    } else if (tag == "LastPosSpawnPoint") {
        session->lastPosSpwan = zone.GetComponent<LastPosSpawnPoint>();
        // No latch is involved, so each checkpoint passed overwrites the restore positions and
        // station of the one before. A zone without the component clears the reference but keeps
        // the last copied values.
        if (const LastPosSpawnPoint* checkpoint = session->lastPosSpwan.Get()) {
            session->trainLastPos = checkpoint->TrainPos;
            session->vagonLastPos = checkpoint->VagonPos;
            session->current_station_id = checkpoint->current_station_id;
            Level::SetCurrentStationId(checkpoint->current_station_id);
            Level::SetJobDistance(static_cast<float>(session->distance));
        }
    } else if (tag == "TrainAI") {
        // An AI train that still exists blocks another spawn, and the latch stays armed in that
        // case.
        if (!doOnce || session->trainAI) {
            return;
        }
        session->trainAISpawnPoint = zone.GetComponent<TrainAISpawnPoint>();
        session->SpawnTrainAI();
        doOnce = false;
    } else if (tag == "Only_Right_Way") {
        if (!doOnce || !forward) {
            return;
        }
        session->current_chooseway = zone.GetComponent<Path_choose>();
        if (session->current_chooseway) {
            session->current_chooseway->RightWay();
        }
        doOnce = false;
    } else if (tag == "SunetBifurcatie") {
        if (!doOnce) {
            return;
        }
        if (session->sound_loop_intersection) {
            session->sound_loop_intersection->Play();
        }
        doOnce = false;
    } else if (tag == "SunetPod") {
        if (!doOnce) {
            return;
        }
        if (session->sound_loop_bridge) {
            session->sound_loop_bridge->volume = kBridgeVolume;
            session->sound_loop_bridge->Play();
        }
        doOnce = false;
    } else if (tag == "InteriorCamera" || tag == "InteriorCameraExit") {
        if (!session->main_camera) {
            return;
        }
        if (tag == "InteriorCamera") {
            session->main_camera->InteriorCamera();
        } else {
            session->main_camera->ExteriorCamera();
        }
    } else if (tag == "HornTutorial") {
        if (Level::GetFirstTimeTutorial() != 0 || doneHornTutorialOnce) {
            return;
        }
        FlyPanel* horn_panel = session->Panel_Tutorial_Horn.Get();
        // Without wagons the page is hidden and not marked as done, so a later pass with wagons
        // coupled can still show it.
        if (!vagons_attached) {
            if (horn_panel != nullptr) {
                horn_panel->Hide(true);
            }
            return;
        }
        if (horn_panel != nullptr) {
            horn_panel->Show(true);
        }
        Time::SetTimeScale(0.0f);
        doneHornTutorialOnce = true;
    }
}

// Only the listed zones matter on exit. Since they share one latch, leaving any of them re-arms
// it, even if the train is still inside another.
void TrainController::OnTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (std::find(kRearmingZones.begin(), kRearmingZones.end(), tag) == kRearmingZones.end()) {
        return;
    }
    if (tag == "SunetPod") {
        // An earlier fade is stopped first so that two of them never change the same source's
        // volume at once.
        if (sound_fade) {
            StopSequence(sound_fade);
            sound_fade = {};
        }
        MainGameplay* session = main.Get();
        if (session != nullptr && session->sound_loop_bridge) {
            sound_fade = StartSequence(AudioFadeOut::FadeOut(session->sound_loop_bridge, kBridgeFadeSeconds));
        }
    }
    doOnce = true;
}

} // namespace rh
