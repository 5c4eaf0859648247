/*
 * Turns the locomotive's trigger contacts into actions. OnTriggerEnter looks the volume's tag up
 * in kRules, checks the rule's session, latch and direction demands, and calls its action, which
 * works on the train, the session or both. The latched rules share one flag, doOnce: an action
 * that fires clears it, and further latched zones are then ignored until the train leaves a zone
 * listed in kRearmingZones or couples a wagon. Leaving the "SunetPod" zone also fades the bridge
 * sound out.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "railway/Station.h"
#include "store/Level.h"
#include "train/AudioFadeOut.h"
#include "train/LastPosSpawnPoint.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainController.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rh {

namespace {

// A halt registers only below this speed: 9.9 stops the train, 10.0 lets it pass.
constexpr float kStationMaxSpeed = 10.0f;
constexpr float kBridgeVolume = 0.35f;
constexpr float kBridgeFadeSeconds = 1.5f;

struct SpeedLimitZone {
    std::string_view tag;
    int limit;
};

// Each tag here also needs its own row in kRules. A limit added only here is never looked up, and
// one added only there sets no speed.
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

/// The locomotive's action for each zone tag. A latched zone fires only while the latch (`doOnce`) is set and takes
/// it when its action reports that it fired; leaving a re-arming zone sets it again.
struct TrainZoneActions {
    // Yes means the zone is ignored while doOnce is clear, and clears it on firing.
    enum class Latch { No, Yes };
    // Forward asks for a direction of exactly 1, Reverse for any value below 0. A direction of 0
    // therefore passes only Any.
    enum class Way { Any, Forward, Reverse };
    // Session makes Enter turn the zone away when there is no session, so such an action may use
    // the pointer unchecked. With Nothing the action has to test it itself.
    enum class Needs { Nothing, Session };

    // Built for a single call: it holds references and a view of the tag, so an action must not
    // keep it.
    struct Zone {
        TrainController& train;
        TrainSession* session;
        GameObject& object;
        std::string_view tag;
    };
    using Action = bool (*)(const Zone& zone);

    struct Rule {
        std::string_view tag;
        Latch latch;
        Way way;
        Needs needs;
        // Returns whether the zone fired. For a latched rule, false leaves the latch set, so the
        // next latched zone can still act.
        Action enter;
    };

    static bool Coupler(const Zone& zone) {
        TrainController& train = zone.train;
        if (train.vagons_attached) {
            return false;
        }
        // The coupler zone sits two levels below the wagon.
        Transform* holder = zone.object.transform().Parent();
        Transform* wagon_object = holder != nullptr ? holder->Parent() : nullptr;
        Vagon* wagon = wagon_object != nullptr ? wagon_object->gameObject().GetComponent<Vagon>() : nullptr;
        if (wagon == nullptr) {
            Log::Warning("Vagon_Attach zone {} has no wagon two levels up", zone.object.Name());
            return false;
        }
        // AttachVagon couples whatever this refers to, so it has to be set first.
        train.vagon = wagon;
        if (zone.session != nullptr) {
            zone.session->UpdateInterestPoints();
        }
        train.AttachVagon();
        // Coupling re-arms the latch as well, so a junction or job zone that follows can fire even
        // if no re-arming zone was left in between.
        train.doOnce = true;
        train.StopDead();
        if (zone.session != nullptr) {
            zone.session->ResetPower();
            zone.session->WagonSetCoupled();
        }
        return true;
    }

    static bool SpeedLimit(const Zone& zone) {
        // For "limit_60" this finds the row with 60 and passes that number to the session. Without
        // a session the zone has no effect.
        const auto limit = std::find_if(kSpeedLimitZones.begin(), kSpeedLimitZones.end(),
                                        [&zone](const SpeedLimitZone& row) { return row.tag == zone.tag; });
        if (zone.session != nullptr && limit != kSpeedLimitZones.end()) {
            zone.session->SetSpeedLimit(limit->limit);
        }
        return true;
    }

    static bool DustSmoke(const Zone& zone) {
        // One action serves both tags: the start tag switches the smoke on, the stop tag switches
        // it off.
        zone.train.start_dust_smoke = zone.tag == "StartDustSmoke";
        return true;
    }

    static bool SnowSmoke(const Zone& zone) {
        zone.train.start_snow_smoke = zone.tag == "StartSnowSmoke";
        return true;
    }

    static bool ChooseWay(const Zone& zone) {
        zone.session->ChooseWayZone(zone.object.GetComponent<Path_choose>(), zone.tag == "Choose_WayReverse");
        return true;
    }

    static bool CloseWay(const Zone& zone) {
        zone.session->CloseWayZone(zone.object.GetComponent<Path_close>(), zone.tag == "Close_Left_Way");
        return true;
    }

    static bool ActiveChooseWay(const Zone& zone) {
        zone.session->ActiveChooseWayZone(zone.object.GetComponent<Path_close>());
        return true;
    }

    // A halt needs no latch, so it registers even right after a junction zone.
    static bool Halt(const Zone& zone) {
        TrainController& train = zone.train;
        // Tested on entry only: a train that comes in at 12 and slows down inside gets no halt
        // from that entry.
        if (!zone.session->JobUnderWay() || train.speed >= kStationMaxSpeed) {
            return false;
        }
        train.station = &zone.object;
        train.current_train_station = zone.object.GetComponent<Station>();
        if (train.current_train_station) {
            // Stores 0 at a final stop and 1 at any other. A zone without a Station leaves the
            // stored value alone but still stops the train.
            Level::SetPassagers(train.current_train_station->final_stop ? 0 : 1);
        } else {
            Log::Warning("Station zone {} has no Station", zone.object.Name());
        }
        train.entered_station_collider = true;
        train.StopDead();
        zone.session->PlayRandomStationAudio();
        return true;
    }

    static bool JobPoint(const Zone& zone) {
        TrainController& train = zone.train;
        // Job points count only between jobs. Returning false here keeps the latch for the zones
        // the train needs on its haul.
        if (zone.session->JobUnderWay()) {
            return false;
        }
        train.current_point = zone.object.GetComponent<Point>();
        if (!train.current_point) {
            Log::Warning("TrainStationLoadJob zone {} has no Point", zone.object.Name());
            return false;
        }
        train.current_point->Hide();
        zone.session->JobPointZone(*train.current_point);
        // Game time stands still from here on, and nothing in this action starts it again.
        Time::SetTimeScale(0.0f);
        train.StopDead();
        return true;
    }

    static bool Checkpoint(const Zone& zone) {
        zone.session->CheckpointZone(zone.object.GetComponent<LastPosSpawnPoint>());
        return true;
    }

    static bool TrainAI(const Zone& zone) {
        // One AI train at a time. A zone met while one is running does not use up the latch.
        if (zone.session->TrainAIRunning()) {
            return false;
        }
        zone.session->TrainAIZone(zone.object.GetComponent<TrainAISpawnPoint>());
        return true;
    }

    static bool OnlyRightWay(const Zone& zone) {
        Path_choose* junction = zone.object.GetComponent<Path_choose>();
        zone.session->OnlyRightWayZone(junction);
        // A zone without a Path_choose still reaches the session and takes the latch; only the
        // RightWay call is left out.
        if (junction != nullptr) {
            junction->RightWay();
        }
        return true;
    }

    static bool JunctionSound(const Zone& zone) {
        // A missing sound source still counts as fired, so the latch is taken either way.
        if (AudioSource* clatter = zone.session->JunctionSound()) {
            clatter->Play();
        }
        return true;
    }

    static bool BridgeSound(const Zone& zone) {
        if (AudioSource* bridge = zone.session->BridgeSound()) {
            bridge->volume = kBridgeVolume;
            bridge->Play();
        }
        return true;
    }

    static bool InteriorCamera(const Zone& zone) {
        zone.session->InteriorCameraZone(zone.tag == "InteriorCamera");
        return true;
    }

    static bool HornTutorial(const Zone& zone) {
        TrainController& train = zone.train;
        // A nonzero stored value means the first run is over, so the horn tutorial is shown only
        // during it, and once per controller.
        if (Level::GetFirstTimeTutorial() != 0 || train.doneHornTutorialOnce) {
            return false;
        }
        // Without wagons the tutorial is passed as not shown and doneHornTutorialOnce stays false,
        // so a later pass with wagons coupled can still bring it up.
        if (!train.vagons_attached) {
            zone.session->HornTutorial(false);
            return false;
        }
        zone.session->HornTutorial(true);
        Time::SetTimeScale(0.0f);
        train.doneHornTutorialOnce = true;
        return true;
    }

    // The tags are unique, so row order does not matter. A latched tag must also stand in
    // kRearmingZones, or leaving its zone would not set doOnce again. An action that uses the
    // session unchecked must be marked Needs::Session. Keep the array size equal to the number of
    // rows, since spare entries would hold a null action.
    static constexpr std::array<Rule, 24> kRules = {{
        {"Vagon_Attach", Latch::No, Way::Any, Needs::Nothing, &Coupler},
        {"limit_30", Latch::No, Way::Any, Needs::Nothing, &SpeedLimit},
        {"limit_60", Latch::No, Way::Any, Needs::Nothing, &SpeedLimit},
        {"limit_80", Latch::No, Way::Any, Needs::Nothing, &SpeedLimit},
        {"limit_100", Latch::No, Way::Any, Needs::Nothing, &SpeedLimit},
        {"StartDustSmoke", Latch::No, Way::Any, Needs::Nothing, &DustSmoke},
        {"StopDustSmoke", Latch::No, Way::Any, Needs::Nothing, &DustSmoke},
        {"StartSnowSmoke", Latch::No, Way::Any, Needs::Nothing, &SnowSmoke},
        {"StopSnowSmoke", Latch::No, Way::Any, Needs::Nothing, &SnowSmoke},
        {"Choose_Way", Latch::Yes, Way::Forward, Needs::Session, &ChooseWay},
        {"Choose_WayReverse", Latch::Yes, Way::Reverse, Needs::Session, &ChooseWay},
        {"Close_Left_Way", Latch::Yes, Way::Forward, Needs::Session, &CloseWay},
        {"Close_Right_Way", Latch::Yes, Way::Forward, Needs::Session, &CloseWay},
        {"Active_Choose_Way", Latch::Yes, Way::Forward, Needs::Session, &ActiveChooseWay},
        {"Station", Latch::No, Way::Any, Needs::Session, &Halt},
        {"TrainStationLoadJob", Latch::Yes, Way::Any, Needs::Session, &JobPoint},
        {"LastPosSpawnPoint", Latch::No, Way::Any, Needs::Session, &Checkpoint},
        {"TrainAI", Latch::Yes, Way::Any, Needs::Session, &TrainAI},
        {"Only_Right_Way", Latch::Yes, Way::Forward, Needs::Session, &OnlyRightWay},
        {"SunetBifurcatie", Latch::Yes, Way::Any, Needs::Session, &JunctionSound},
        {"SunetPod", Latch::Yes, Way::Any, Needs::Session, &BridgeSound},
        {"InteriorCamera", Latch::No, Way::Any, Needs::Session, &InteriorCamera},
        {"InteriorCameraExit", Latch::No, Way::Any, Needs::Session, &InteriorCamera},
        {"HornTutorial", Latch::No, Way::Any, Needs::Session, &HornTutorial},
    }};

    static void Enter(TrainController& train, GameObject& object) {
        const std::string_view tag = object.Tag();
        const auto rule =
            std::find_if(kRules.begin(), kRules.end(), [tag](const Rule& candidate) { return candidate.tag == tag; });
        // Volumes with other tags are ordinary here, so they are passed over without a warning.
        if (rule == kRules.end()) {
            return;
        }
        TrainSession* session = train.main.Get();
        // Comes before the latch and direction tests, so the warning appears even when those would
        // have turned the zone away.
        if (rule->needs == Needs::Session && session == nullptr) {
            Log::Warning("Zone {} entered by a locomotive without a session", tag);
            return;
        }
        const bool way_ok = rule->way == Way::Any || (rule->way == Way::Forward && train.direction == 1.0f) ||
                            (rule->way == Way::Reverse && train.direction < 0.0f);
        if ((rule->latch == Latch::Yes && !train.doOnce) || !way_ok) {
            return;
        }
        // The latch is taken only after the action has answered. Entering "Choose_Way" forwards
        // with doOnce set fires and clears it; a "Close_Left_Way" entered before any re-arming
        // exit is then ignored.
        const bool fired = rule->enter(Zone{train, session, object, tag});
        if (rule->latch == Latch::Yes && fired) {
            train.doOnce = false;
        }
    }
};

void TrainController::OnTriggerEnter(Collider& other) {
    TrainZoneActions::Enter(*this, other.gameObject());
}

void TrainController::OnTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (std::find(kRearmingZones.begin(), kRearmingZones.end(), tag) == kRearmingZones.end()) {
        return;
    }
    if (tag == "SunetPod") {
        // A fade left over from an earlier exit is stopped first, so two never work on the same
        // source.
        if (sound_fade) {
            StopSequence(sound_fade);
            sound_fade = {};
        }
        TrainSession* session = main.Get();
        // With no session or no bridge sound there is nothing to fade, but the latch below is
        // still set.
        if (AudioSource* bridge = session != nullptr ? session->BridgeSound() : nullptr) {
            sound_fade = StartSequence(AudioFadeOut::FadeOut(bridge, kBridgeFadeSeconds));
        }
    }
    // The flag does not record which zone cleared it: leaving a "Station" re-arms it after a
    // junction zone took it.
    doOnce = true;
}

} // namespace rh
