/*
 * Checks how the locomotive reacts to the trigger volumes along the track, told apart by their
 * tags. Most tests build a fresh rig, make a tagged zone, call the train's enter and exit handlers
 * directly and then read what changed in the train, the session, the level store or the time
 * scale. The train's doOnce flag is the latch shared by the latched zones: true means armed, a
 * zone that fires clears it, and leaving a latched zone sets it again. The last test drives the
 * train through real zones instead, so that the physics steps deliver the entries and exits.
 */
#include "TrainTestKit.h"
#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "railway/Station.h"
#include "session/Job.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "train/LastPosSpawnPoint.h"
#include "train/Point.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"

#include <gtest/gtest.h>

#include <functional>

namespace rh {
namespace {

using test::kStep;

/// The locomotive on its line, with zones it is told it entered or left (they lie far off the track, so only the
/// test moves the train into them) and the session parts the zones touch.
struct ZoneRig : test::TrainRig {
    ZoneRig() {
        // Jobs and computer trains are hung on this inactive object because the tests only need
        // something non-null for the session to point at, not a running component.
        GameObject& parked = scene.Create("parked");
        parked.SetActive(false);
        job_object = &parked;
        // The loop runs over the addresses of the two session fields, so the assignment at its end
        // fills the session itself. Looping keeps a started sound playing however long a test runs
        // on, and play_on_awake is off so that a playing sound points to a zone having started it.
        for (auto* sound : {&session->sound_loop_intersection, &session->sound_loop_bridge}) {
            AudioSource& source = scene.Create("sound").AddComponent<AudioSource>();
            source.play_on_awake = false;
            source.loop = true;
            source.clip = AudioClip::Create("loop", 5.0f);
            *sound = &source;
        }
        // One frame passes before the test body, so the first update is over before a test writes
        // the fields it wants to check.
        scene.Step();
    }

    // MakeZone places the volume across the track at z 0, and it is moved away before any further
    // step runs. Zones of one test share the same far place, which is harmless because they are
    // entered by call and not by contact.
    GameObject& Zone(const std::string& tag) {
        GameObject& zone = test::MakeZone(scene, tag, 0.0f);
        zone.transform().SetPosition({5000.0f, 0.0f, 5000.0f});
        return zone;
    }
    // The handler runs inside this call, so its effects can be checked at once without stepping
    // the scene.
    void Enter(GameObject& zone) { train->OnTriggerEnter(*zone.GetComponent<Collider>()); }
    void Exit(GameObject& zone) { train->OnTriggerExit(*zone.GetComponent<Collider>()); }
    void TakeJob() { session->current_job = &job_object->AddComponent<Job>(); }
    bool IntersectionPlays() const { return session->sound_loop_intersection->isPlaying(); }

    GameObject* job_object = nullptr;
};

TEST(TrainZones, SpeedLimitsAndEffectZonesSetTheirValues) {
    struct Case {
        const char* tag;
        std::function<bool(const ZoneRig&)> holds;
    };
    const Case cases[] = {
        {"limit_30", [](const ZoneRig& r) { return r.session->speedLimit == 30; }},
        {"limit_60", [](const ZoneRig& r) { return r.session->speedLimit == 60; }},
        {"limit_80", [](const ZoneRig& r) { return r.session->speedLimit == 80; }},
        {"limit_100", [](const ZoneRig& r) { return r.session->speedLimit == 100; }},
        {"StartDustSmoke", [](const ZoneRig& r) { return r.train->start_dust_smoke; }},
        {"StopDustSmoke", [](const ZoneRig& r) { return !r.train->start_dust_smoke; }},
        {"StartSnowSmoke", [](const ZoneRig& r) { return r.train->start_snow_smoke; }},
        {"StopSnowSmoke", [](const ZoneRig& r) { return !r.train->start_snow_smoke; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ZoneRig rig;
        // Each start value differs from the expected one, so a zone that did nothing would fail.
        // 45 is none of the four limits, and a smoke flag starts true just for the tag that has to
        // turn it off.
        rig.session->speedLimit = 45;
        rig.train->start_dust_smoke = std::string(c.tag) == "StopDustSmoke";
        rig.train->start_snow_smoke = std::string(c.tag) == "StopSnowSmoke";
        rig.train->doOnce = false; // these zones are not latched
        rig.Enter(rig.Zone(c.tag));
        EXPECT_TRUE(c.holds(rig));
        EXPECT_FALSE(rig.train->doOnce) << "an unlatched zone leaves the latch alone";
    }
}

// Junction zones fire once per latch and only in their direction of travel.
TEST(TrainZones, JunctionZonesFireInTheirDirectionAndClearTheLatch) {
    struct Case {
        const char* tag;
        float direction;
        // False where the train runs against the zone's direction; the entry must then leave both
        // the session and the latch untouched.
        bool fires;
        bool sets_choose_way; // else the close way
    };
    const Case cases[] = {
        {"Choose_Way", 1.0f, true, true},         {"Choose_Way", -1.0f, false, true},
        {"Choose_WayReverse", -1.0f, true, true}, {"Choose_WayReverse", 1.0f, false, true},
        {"Only_Right_Way", 1.0f, true, true},     {"Only_Right_Way", -1.0f, false, true},
        {"Close_Left_Way", 1.0f, true, false},    {"Close_Left_Way", -1.0f, false, false},
        {"Close_Right_Way", 1.0f, true, false},   {"Close_Right_Way", -1.0f, false, false},
        {"Active_Choose_Way", 1.0f, true, false}, {"Active_Choose_Way", -1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " direction " << c.direction);
        ZoneRig rig;
        GameObject& zone = rig.Zone(c.tag);
        // The zone carries both components, so the test also shows which of the two the tag makes
        // the train hand to the session.
        Path_choose& choose = zone.AddComponent<Path_choose>();
        Path_close& close = zone.AddComponent<Path_close>();
        rig.train->direction = c.direction;
        rig.Enter(zone);
        // A zone that opens a choice may freeze time, and the scale is static state outside the
        // rig, so it is put back before going on.
        Time::SetTimeScale(1.0f);
        EXPECT_EQ(rig.train->doOnce, !c.fires);
        // Both sides are booleans, so this also checks that nothing was set when it should not be.
        // Close_Left_Way at direction 1 expects false here and true on the next line; at direction
        // -1 both are false.
        EXPECT_EQ(rig.session->current_chooseway.Get() == &choose, c.fires && c.sets_choose_way);
        EXPECT_EQ(rig.session->current_closeway.Get() == &close, c.fires && !c.sets_choose_way);

        // Latched: a second entry before leaving does nothing; leaving re-arms.
        rig.session->current_chooseway.Reset();
        rig.session->current_closeway.Reset();
        // In the cases that did not fire the latch is still armed, so there it is the direction
        // alone that must keep this second entry without effect.
        rig.Enter(zone);
        EXPECT_FALSE(rig.session->current_chooseway || rig.session->current_closeway);
        rig.Exit(zone);
        EXPECT_TRUE(rig.train->doOnce);
    }
}

// The right collider starts inactive and the left one active, so both expectations need a real
// change. The time scale staying at 1 shows that the game was not paused for a choice. The
// direction is left at the rig's default, which has to be one this zone fires in.
TEST(TrainZones, OnlyRightWaySetsTheRightBranchWithoutAPanel) {
    ZoneRig rig;
    GameObject& zone = rig.Zone("Only_Right_Way");
    Path_choose& choose = zone.AddComponent<Path_choose>();
    GameObject& right = rig.scene.Create("Collider_RightWay");
    GameObject& left = rig.scene.Create("Collider_LeftWay");
    right.SetActive(false);
    choose.Collider_RightWay = &right;
    choose.Collider_LeftWay = &left;
    rig.Enter(zone);
    EXPECT_TRUE(right.activeSelf());
    EXPECT_FALSE(left.activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A halt registers only when entered slowly with a job; it neither needs nor clears the latch.
TEST(TrainZones, StationRegistersBelowTenMphWithAJob) {
    struct Case {
        const char* name;
        bool job;
        float speed;
        bool final_stop;
        bool registers;
    };
    // The speeds 9.9 and 10 pin the limit as strictly below ten: 10 itself no longer registers.
    // The case without a job is slow enough, so only the missing job can be what refuses it.
    const Case cases[] = {
        {"halt at 9.9", true, 9.9f, false, true},
        {"final stop at 9.9", true, 9.9f, true, true},
        {"at 10", true, 10.0f, false, false},
        {"without a job", false, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneRig rig;
        if (c.job) {
            rig.TakeJob();
        }
        // The opposite of what a registering stop writes, so the write shows.
        const int before = c.final_stop ? 1 : 0;
        Level::SetPassagers(before);
        rig.train->doOnce = false;
        GameObject& zone = rig.Zone("Station");
        Station& stop = zone.AddComponent<Station>();
        stop.final_stop = c.final_stop;
        // The speed is written straight into the field with no step before the entry, so the
        // simulation cannot overwrite it.
        rig.train->speed = c.speed;
        rig.Enter(zone);
        EXPECT_EQ(rig.train->entered_station_collider, c.registers);
        EXPECT_EQ(rig.train->station.Get() == &zone, c.registers);
        EXPECT_EQ(rig.train->current_train_station.Get() == &stop, c.registers);
        // A halt starts from 0 and must store 1, a final stop starts from 1 and must store 0, and
        // an entry that does not register must keep the 0 it started with.
        EXPECT_EQ(Level::GetPassagers(), c.registers ? (c.final_stop ? 0 : 1) : before);
        EXPECT_FALSE(rig.train->doOnce);
        rig.Exit(zone);
        EXPECT_TRUE(rig.train->doOnce) << "leaving a halt re-arms the latch";
    }
}

TEST(TrainZones, StationEntryStopsTheTrainDeadAgainInTheLateStep) {
    ZoneRig rig;
    rig.TakeJob();
    rig.Throttle(1.0f);
    // The train has to be really rolling first; otherwise the zero speed at the end could just
    // mean that it never moved.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.train->speed > 5.0f; }, 30.0f));
    rig.Throttle(0.0f);
    // Puts the speed back under the ten limit, with a job taken, so that the entry counts as a
    // stop. The single step that follows must then both use up the entered flag and bring the
    // speed to zero.
    rig.train->speed = 5.0f;
    rig.Enter(rig.Zone("Station"));
    rig.scene.Step();
    EXPECT_FALSE(rig.train->entered_station_collider);
    EXPECT_EQ(rig.train->speed, 0.0f);
}

TEST(TrainZones, JobPointOffersTheStationsJobsOnlyWithoutAJob) {
    for (const bool job_taken : {false, true}) {
        SCOPED_TRACE(job_taken ? "job taken" : "no job");
        ZoneRig rig;
        if (job_taken) {
            rig.TakeJob();
        }
        // The station's object is inactive for the same reason as the rig's session: it is only
        // referred to.
        GameObject& station_object = rig.scene.Create("TrainStation3");
        station_object.SetActive(false);
        TrainStation& station = station_object.AddComponent<TrainStation>();
        station.id = 3;
        GameObject& panel_object = rig.scene.Create("Panel_StationPoint");
        FlyPanel& panel = panel_object.AddComponent<FlyPanel>();
        rig.session->Panel_StationPoint = &panel;
        GameObject& zone = rig.Zone("TrainStationLoadJob");
        GameObject& marker = rig.scene.Create("marker");
        Point& point = zone.AddComponent<Point>();
        point.to_hide = &marker;
        point.train_station = &station;

        rig.Enter(zone);
        // Without a job the entry does everything at once: it records the point, hides the marker,
        // freezes time, opens the panel and clears the latch. With a job none of this may happen,
        // and the latch stays armed for the next zone.
        EXPECT_EQ(rig.train->current_point.Get() == &point, !job_taken);
        EXPECT_EQ(marker.activeSelf(), job_taken);
        EXPECT_EQ(Time::timeScale(), job_taken ? 1.0f : 0.0f);
        EXPECT_EQ(panel.active, !job_taken);
        EXPECT_EQ(rig.train->doOnce, job_taken);
        // The pass without a job comes first and leaves time frozen at 0, while the second pass
        // expects 1, so the scale must be restored in between.
        Time::SetTimeScale(1.0f);
    }
}

TEST(TrainZones, CheckpointBecomesTheSavePlaceAndStoresTheStation) {
    ZoneRig rig;
    rig.session->distance = 1234.5;
    GameObject& zone = rig.Zone("LastPosSpawnPoint");
    LastPosSpawnPoint& checkpoint = zone.AddComponent<LastPosSpawnPoint>();
    // The two places are separate objects, so swapping the train's and the wagons' positions would
    // show.
    checkpoint.TrainPos = rig.scene.Create("TrainPos").transform();
    checkpoint.VagonPos = rig.scene.Create("VagonPos").transform();
    checkpoint.current_station_id = 5;
    rig.Enter(zone);
    EXPECT_EQ(rig.session->lastPosSpwan.Get(), &checkpoint);
    EXPECT_EQ(rig.session->trainLastPos, checkpoint.TrainPos);
    EXPECT_EQ(rig.session->vagonLastPos, checkpoint.VagonPos);
    EXPECT_EQ(rig.session->current_station_id, 5);
    EXPECT_EQ(Level::GetCurrentStationId(), 5);
    EXPECT_FLOAT_EQ(Level::GetJobDistance(), 1234.5f);
}

TEST(TrainZones, ComputerTrainLaunchesOnlyWhenNoneRuns) {
    for (const bool one_runs : {false, true}) {
        SCOPED_TRACE(one_runs ? "one runs" : "none runs");
        ZoneRig rig;
        if (one_runs) {
            // Any computer train already known to the session blocks the launch, and a blocked
            // entry must not use up the latch.
            rig.session->trainAI = &rig.job_object->AddComponent<TrainControlAnimated>();
        }
        GameObject& zone = rig.Zone("TrainAI");
        TrainAISpawnPoint& spawn = zone.AddComponent<TrainAISpawnPoint>();
        rig.Enter(zone);
        EXPECT_EQ(rig.session->trainAISpawnPoint.Get() == &spawn, !one_runs);
        EXPECT_EQ(rig.train->doOnce, one_runs);
    }
}

TEST(TrainZones, BridgeSoundPlaysInsideAndFadesOutAfterLeaving) {
    ZoneRig rig;
    GameObject& bridge = rig.Zone("SunetPod");
    AudioSource& sound = *rig.session->sound_loop_bridge;
    // Starts away from 0.35 so that the volume set on entry shows.
    sound.volume = 1.0f;
    rig.Enter(bridge);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_FLOAT_EQ(sound.volume, 0.35f);
    rig.Exit(bridge);
    EXPECT_TRUE(rig.train->doOnce);
    // 0.75 s at 0.02 s a step is cut to 37 steps, or 0.74 s. Half of 0.35 is 0.175, which fits an
    // even fade over 1.5 s; the tolerance of 0.01 covers about two steps of it.
    rig.scene.Step(static_cast<int>(0.75f / kStep));
    EXPECT_NEAR(sound.volume, 0.175f, 0.01f);
    // Back onto a bridge mid-fade and off again: the old fade stops, the new one starts from where it stood.
    rig.Enter(bridge);
    rig.Exit(bridge);
    // 1.6 s outlasts the whole fade. The sound must then be stopped with its volume back at 0.35
    // rather than left at zero.
    rig.scene.Step(static_cast<int>(1.6f / kStep));
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_FLOAT_EQ(sound.volume, 0.35f);
}

TEST(TrainZones, HornTutorialOnlyDuringTheFirstRunAndWithWagons) {
    struct Case {
        const char* name;
        // 0 during the first run, 1 once the tutorial is over.
        int firsttime;
        bool wagons;
        bool shown;
        bool freezes;
    };
    const Case cases[] = {
        {"tutorial over", 1, true, true, false},
        {"first run without wagons hides it", 0, false, false, false},
        {"first run with wagons", 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneRig rig;
        Level::SetFirstTimeTutorial(c.firsttime);
        FlyPanel& panel = rig.scene.Create("Panel_Tutorial_Horn").AddComponent<FlyPanel>();
        panel.active = c.firsttime == 1; // left alone once the tutorial is over
        rig.session->Panel_Tutorial_Horn = &panel;
        rig.train->vagons_attached = c.wagons;
        rig.Enter(rig.Zone("HornTutorial"));
        EXPECT_EQ(panel.active, c.shown);
        EXPECT_EQ(Time::timeScale(), c.freezes ? 0.0f : 1.0f);
        EXPECT_EQ(rig.train->doneHornTutorialOnce, c.freezes);
        // The case that shows the panel leaves time frozen, which would otherwise carry over into
        // whatever runs next.
        Time::SetTimeScale(1.0f);
    }
}

TEST(TrainZones, CabZonesSwitchBetweenCabAndExteriorCamera) {
    ZoneRig rig;
    CameraControl& cameras = rig.scene.Create("Main").AddComponent<CameraControl>();
    rig.session->main_camera = &cameras;
    rig.Enter(rig.Zone("InteriorCamera"));
    EXPECT_EQ(cameras.GetCurrentCam(), 1);
    // No exit is called in between, so entering the cab zone must not leave anything behind that
    // blocks this one.
    rig.Enter(rig.Zone("InteriorCameraExit"));
    EXPECT_EQ(cameras.GetCurrentCam(), 0);
}

TEST(TrainLatch, OneLatchForAllZonesUntilALatchedZoneIsLeft) {
    ZoneRig rig;
    GameObject& junction_sound = rig.Zone("SunetBifurcatie");
    GameObject& bridge = rig.Zone("SunetPod");
    GameObject& limit = rig.Zone("limit_60");
    rig.Enter(junction_sound);
    EXPECT_TRUE(rig.IntersectionPlays());
    rig.Enter(bridge);
    EXPECT_FALSE(rig.session->sound_loop_bridge->isPlaying()) << "ignored while inside another latched zone";
    rig.Enter(limit);
    rig.Exit(limit);
    EXPECT_FALSE(rig.train->doOnce) << "leaving an unlatched zone re-arms nothing";
    // The latch does not remember which zone cleared it, so leaving the bridge arms it although
    // the train has not left the junction zone.
    rig.Exit(bridge);
    EXPECT_TRUE(rig.train->doOnce) << "leaving any latched zone re-arms, even one that did not fire";
    // The loop would still be playing from the first entry, so it is stopped to make the last
    // check prove a new start.
    rig.session->sound_loop_intersection->Stop();
    rig.Enter(junction_sound);
    EXPECT_TRUE(rig.IntersectionPlays());
}

// Driven through for real: two overlapping latched zones, only the first entered fires; a later one fires again.
TEST(TrainLatch, OverlappingLatchedZonesFireOnlyTheFirstOneEntered) {
    ZoneRig rig;
    // The volumes span z 130 to 150, 140 to 160 and 258 to 262. The 14 long body is still inside
    // the first when it reaches the second, so the bridge entry finds the latch cleared. Both are
    // left well before the third, which must find it armed again.
    test::MakeZone(rig.scene, "SunetBifurcatie", 140.0f, 20.0f);
    test::MakeZone(rig.scene, "SunetPod", 150.0f, 20.0f);
    test::MakeZone(rig.scene, "TrainAI", 260.0f, 4.0f).AddComponent<TrainAISpawnPoint>();
    rig.Throttle(1.0f);
    bool bridge_played = false;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            // Sampled on each frame, since a bridge sound that played and faded out on the way
            // would be missed by one look at the end.
            bridge_played = bridge_played || rig.session->sound_loop_bridge->isPlaying();
            return rig.session->trainAISpawnPoint;
        },
        120.0f));
    EXPECT_TRUE(rig.IntersectionPlays());
    EXPECT_FALSE(bridge_played);
}

} // namespace
} // namespace rh
