/*
 * Follows a job through its life: generated at a station, listed in the panel, taken, coupled,
 * timed, and finally finished or cancelled. TakeFirstJob brings a fixture to the point where a set
 * of wagons waits on the siding, and later tests go on from there with UpdateInterestPoints,
 * StartWatch, FinishJob or CancelJob. The main screen holds the current job, wagons, markers and
 * countdown, while Level holds what is stored, such as the station, passengers and ownership.
 * Objects are removed by the running scene, so tests step a frame before they check that a Ref has
 * gone false.
 */
#include "RecordingStore.h"
#include "SessionFlowFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "railway/DistanceBetweenCities.h"
#include "train/Vagon.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace rh::test {
namespace {

// The station's first job, made to carry `cargo` to `dest`.
Job& FirstJob(SessionFlowFixture& f, int station, int cargo, int dest) {
    Job& job = *f.stations[station]->train_jobs[0];
    // Rebuilds the job in place and hands its own reward back, so that cargo and destination are
    // what changes. The unload point comes from the same station as dest, which keeps the two in
    // agreement.
    job.CreateJob(cargo, dest, job.reward, f.stations[dest]->unload_point.Get());
    return job;
}

// The station is stored first because TakeJob picks the siding from the stored one.
// PointTrainStation fills in the distances of the jobs it lists, but the job is rebuilt after
// that, so its distance is written here by hand from the same table.
Job& TakeFirstJob(SessionFlowFixture& f, int station, int cargo, int dest) {
    Level::SetCurrentStationId(station);
    f.main->PointTrainStation(true, station);
    Job& job = FirstJob(f, station, cargo, dest);
    job.distance = float(DistanceBetweenCities::DistanceBetween(station, dest));
    f.main->TakeJob(&job);
    return job;
}

TEST(JobGeneration, EveryStationOffersEightJobsByTheRules) {
    // Several seeds, because one run may miss a rule by luck: four seeds with eight stations of
    // eight jobs check 256 jobs.
    for (std::uint32_t seed : {1u, 7u, 42u, 90210u}) {
        SessionFlowFixture f({}, seed);
        for (int id = 0; id < 8; ++id) {
            const TrainStation& station = *f.stations[id];
            ASSERT_EQ(station.train_jobs.size(), 8u);
            for (const Ref<Job>& job : station.train_jobs) {
                ASSERT_TRUE(job);
                SCOPED_TRACE(testing::Message() << "seed " << seed << " station " << id);
                EXPECT_NE(job->dest_station_id, id);
                EXPECT_GE(job->dest_station_id, 0);
                EXPECT_LT(job->dest_station_id, 8);
                // Both reward limits are included, so a job pays from 3500 up to 7499.
                EXPECT_GE(job->reward, 3500);
                EXPECT_LE(job->reward, 7499);
                EXPECT_GE(job->job_cargo, 0);
                EXPECT_LE(job->job_cargo, 13);
                // The cargo is drawn right after the destination and never repeats the previous draw.
                EXPECT_NE(job->job_cargo, job->dest_station_id);
                EXPECT_EQ(job->train_station.Get(), &station);
                EXPECT_EQ(job->destination_transform.Get(), f.stations[job->dest_station_id]->unload_point.Get());
                EXPECT_EQ(job->gameObject().Name(), "job");
                EXPECT_EQ(job->transform().Parent(), &station.transform());
            }
        }
    }
}

TEST(JobGeneration, UniqueRandomIntNeverRepeatsTheLastDraw) {
    SessionFlowFixture f;
    TrainStation& station = *f.stations[0];
    // Starts from the draw that job generation left behind, so that even the first number of the
    // loop is compared with its real predecessor.
    int previous = station.last_random;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive: the draws come from 0, 1 and 2, and after a 1 the next one
        // can be 0 or 2.
        const int drawn = station.UniqueRandomInt(0, 3);
        ASSERT_NE(drawn, previous);
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        previous = drawn;
    }
    // A range with nothing but the previous draw in it cannot give a new number; it must not hang.
    EXPECT_EQ(station.UniqueRandomInt(5, 6), 5);
    // By this call 5 is also the last draw, and with no other number to offer, the repeat is
    // accepted.
    EXPECT_EQ(station.UniqueRandomInt(5, 6), 5);
}

TEST(JobList, RowsShowTheStationsJobsWithTableDistances) {
    SessionFlowFixture f;
    // The job is changed before the station is opened, because the rows are filled in at that
    // moment.
    Job& job = FirstJob(f, 2, 9, 5);
    job.reward = 5000;
    f.main->PointTrainStation(true, 2);

    EXPECT_EQ(f.main->current_station_id, 2);
    const int expected_distance = DistanceBetweenCities::DistanceBetween(2, 5);
    // Opening the station also writes the table's distance into the job itself, where TakeJob
    // later finds it.
    EXPECT_EQ(job.distance, float(expected_distance));
    const UIJob& row = *f.main->ui_jobs[0];
    EXPECT_EQ(row.job.Get(), &job);
    EXPECT_EQ(row.job_cargo->text(), TrainStation::GetCargoName(9));
    EXPECT_EQ(row.dest_city->text(), MainGameplay::CityName(5));
    // Without a measured line the table's figure stands, read as metres.
    EXPECT_EQ(row.distance->text(), fmt::format("{:.1f} km", expected_distance / 1000.0));
    EXPECT_EQ(row.reward->text(), "5,000 $");
    EXPECT_NE(TrainStation::GetCargoName(3), TrainStation::GetCargoName(8));

    // Leaving the point only records the station.
    f.main->PointTrainStation(false, 4);
    EXPECT_EQ(f.main->current_station_id, 4);
    EXPECT_EQ(f.main->ui_jobs[0]->job.Get(), &job);
}

TEST(TakeJob, PutsTheSetOnTheSidingOfTheStoredStationWithItsLoadMarker) {
    SessionFlowFixture f;
    f.main->Panel_StationJobs->Show(false);
    Job& job = TakeFirstJob(f, 3, 9, 6);

    ASSERT_TRUE(f.main->spawned_wagons);
    EXPECT_EQ(f.main->current_job.Get(), &job);
    EXPECT_EQ(f.main->current_station_id, 3);
    EXPECT_EQ(f.main->spawned_wagons->Name(), "vagoane9");
    EXPECT_EQ(f.main->spawned_wagons->transform().Position(),
              f.main->spawnPoint_start_wagons[3]->transform().Position());
    ASSERT_TRUE(f.main->vagoane);
    // A wagon set uses ownership slot 16 plus its cargo, behind the locomotives: cargo 9 gives 25,
    // and further down cargo 4 gives 20 and cargo 10 gives 26.
    EXPECT_EQ(Level::GetOwnedVehicle(25), 1);
    EXPECT_EQ(f.main->cam_slider->numberOfSteps(), 4);
    ASSERT_TRUE(f.main->current_point_load);
    EXPECT_EQ(f.main->current_point_load->transform().Position(), f.main->spawned_wagons->transform().Position());
    EXPECT_FALSE(f.main->Panel_StationJobs->active);
    EXPECT_EQ(f.main->distance, double(job.distance));
}

TEST(TakeJob, AMissingWagonTemplateKeepsTheJobWithoutWagons) {
    SessionFlowFixture f;
    Job& job = FirstJob(f, 1, 13, 4);
    // Written straight into the field after a valid job has been built with 13. Stations draw
    // cargoes from 0 to 13, so 40 has no wagon template; the job must still be kept, with neither
    // wagons nor a load marker.
    job.job_cargo = 40;
    f.main->TakeJob(&job);
    EXPECT_EQ(f.main->current_job.Get(), &job);
    EXPECT_FALSE(f.main->spawned_wagons);
    EXPECT_FALSE(f.main->current_point_load);
}

TEST(Countdown, ShowsMinutesAndSecondsTurnsRedAtZeroAndEndsCyan) {
    SessionFlowFixture f;
    Label& label = *f.main->time_txt;
    const Color red(1.0f, 0.0f, 0.0f);
    const Color cyan(0.0f, 1.0f, 1.0f);

    // The sequence runs up to its first wait as soon as it starts, so the label can be read
    // without stepping a frame. 65 seconds are one minute and five, and 1830 are thirty minutes
    // and thirty.
    f.main->StartSequence(f.main->StartCountdown(65.0f));
    EXPECT_EQ(label.text(), "01:05");
    // Ends the running countdown first, otherwise two of them would write to the same label.
    f.main->StopAllSequences();
    f.main->StartSequence(f.main->StartCountdown(1830.0f));
    EXPECT_EQ(label.text(), "30:30");
    f.main->StopAllSequences();

    f.main->StartSequence(f.main->StartCountdown(2.0f));
    EXPECT_EQ(label.text(), "00:02");
    // Each tick takes one second of game time, and the 70 frames allowed leave a little slack. Red
    // belongs to the value 0; one tick later the value is -1, the colour is cyan again and the
    // text stays at 00:00.
    ASSERT_TRUE(f.scene.RunUntil([&] { return label.text() == "00:01"; }, 70));
    EXPECT_EQ(label.color, cyan);
    ASSERT_TRUE(f.scene.RunUntil([&] { return label.text() == "00:00"; }, 70));
    EXPECT_EQ(label.color, red);
    ASSERT_TRUE(f.scene.RunUntil([&] { return f.main->currCountdownValue < 0.0f; }, 70));
    EXPECT_EQ(label.color, cyan);
    EXPECT_EQ(label.text(), "00:00");
    EXPECT_EQ(f.main->currCountdownValue, -1.0f);
}

TEST(Countdown, StandsStillWhileTheGameIsFrozenAndStopsWithStopWatch) {
    SessionFlowFixture f;
    TakeFirstJob(f, 0, 2, 3);
    f.main->StartWatch();
    // The starting value is worked out from the job, so the test compares against it instead of a
    // fixed number.
    const float start = f.main->currCountdownValue;
    EXPECT_GT(start, 0.0f);
    Time::SetTimeScale(0.0f);
    f.scene.Step(180);
    EXPECT_EQ(f.main->currCountdownValue, start);
    Time::SetTimeScale(1.0f);
    // Long enough for one tick and too short for a second, hence exactly one less. The 130 frames
    // after StopWatch would hold two more ticks if the countdown were still running.
    f.scene.Step(65);
    EXPECT_EQ(f.main->currCountdownValue, start - 1.0f);
    f.main->StopWatch();
    f.scene.Step(130);
    EXPECT_EQ(f.main->currCountdownValue, start - 1.0f);
}

// A passenger set, cargo 9 here, needs its boarding done before it may go on to the unload marker.
// The halts depend on the cargo alone: they are active for passengers whether or not they have
// boarded, and stay off for freight.
struct CouplingCase {
    const char* name;
    int cargo;
    int haspassagers;
    bool expect_unload;
    bool expect_halts;
};

TEST(Coupling, MarkersMoveOnByCargoAndBoarding) {
    const CouplingCase cases[] = {
        {"freight", 3, 0, true, false},
        {"passengers not yet boarded", 9, 0, false, true},
        {"passengers aboard", 9, 1, true, true},
    };
    for (const CouplingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFlowFixture f;
        TakeFirstJob(f, 2, c.cargo, 5);
        Level::SetPassagers(c.haspassagers);
        f.main->UpdateInterestPoints();
        f.scene.Step(1);

        EXPECT_EQ(bool(f.main->current_point_unload), c.expect_unload);
        // One marker replaces the other, so exactly one of the two exists after coupling; while
        // passengers are still missing, the load marker stays.
        EXPECT_EQ(bool(f.main->current_point_load), !c.expect_unload);
        if (c.expect_unload) {
            EXPECT_EQ(f.main->current_point_unload->transform().Position(), f.stations[5]->unload_point->Position());
        } else {
            ASSERT_TRUE(f.main->current_passagers_point);
            EXPECT_EQ(f.main->current_passagers_point->transform().Position(),
                      f.stations[2]->passagers_point->Position());
        }
        // The load points are hidden in all three cases, even while the passengers are still
        // waiting to board.
        for (const Ref<GameObject>& point : f.main->loadJobPoints) {
            EXPECT_FALSE(point->activeSelf());
        }
        for (const Ref<GameObject>& halt : f.main->halta) {
            EXPECT_EQ(halt->activeSelf(), c.expect_halts);
        }
    }
}

TEST(Coupling, CouplingAgainLeavesOneUnloadMarker) {
    SessionFlowFixture f;
    TakeFirstJob(f, 2, 3, 5);
    f.main->UpdateInterestPoints();
    f.main->UpdateInterestPoints();
    f.scene.Step(1);
    // Counted by name among the root objects, because current_point_unload would show just the
    // latest marker and not one left behind by the first call.
    int markers = 0;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
        markers += root->Name() == SessionFlowFixture::kUnloadMarker ? 1 : 0;
    }
    EXPECT_EQ(markers, 1);
}

TEST(FinishJob, PaysRewardAndSignedXpAndFillsTheFinishPanel) {
    SessionFlowFixture f([] {
        Level::SetTotalXP(100);
        Level::SetTotalCoins(10);
        Level::SetJobDistance(321.0f);
    });
    Job& job = TakeFirstJob(f, 1, 2, 6);
    job.reward = 6000;
    job.distance = 18650.0f;
    f.main->time_per_job = 1000;
    // A negative value checks that XP can be lost: 100 becomes 60, and the panel shows the sign.
    // The coins go from 10 to 6010.
    f.main->xp_per_job = -40;
    f.main->StartWatch();
    f.main->Panel_Bottom->Show(false);

    f.main->FinishJob();

    EXPECT_EQ(Level::GetTotalXP(), 60);
    EXPECT_EQ(Level::GetTotalCoins(), 6010);
    EXPECT_EQ(Level::GetJobDistance(), 0.0f);
    // The figures count up from zero, while the panel holds the game still, and settle on the job's own.
    EXPECT_EQ(f.main->stats_coins->text(), "0");
    // Half a second turned into frames, which lands in the middle of the count; another second
    // then takes it safely past the end.
    f.scene.Step(static_cast<int>(0.5f / f.scene.FrameTime()));
    const int coins_midway = std::stoi(f.main->stats_coins->text());
    EXPECT_GT(coins_midway, 0);
    EXPECT_LT(coins_midway, 6000);
    f.scene.Step(static_cast<int>(1.0f / f.scene.FrameTime()));
    // 18650 metres read as 18.6 kilometres, and 1000 seconds as 16 minutes and 40 seconds.
    EXPECT_EQ(f.main->stats_distance->text(), "18.6");
    EXPECT_EQ(f.main->stats_time->text(), "16:40");
    EXPECT_EQ(f.main->stats_XP->text(), "-40");
    EXPECT_EQ(f.main->stats_coins->text(), "6000");
    EXPECT_EQ(f.main->stats_destination->text(), MainGameplay::CityName(6));
    EXPECT_EQ(f.main->stats_distance_units->text(), "KILOMETERS");
    EXPECT_FALSE(f.main->countdownRoutine);
    // Compares each panel with the one expected, so a second panel left open fails just as a
    // closed finish panel does.
    for (FlyPanel* panel : f.panels) {
        EXPECT_EQ(panel->active, panel == f.main->Panel_FinishJob.Get()) << panel->gameObject().Name();
    }
}

TEST(FinishJob, CloseRemovesTheDeliveredSetAndResetsTheDashboard) {
    SessionFlowFixture f;
    TakeFirstJob(f, 1, 4, 6);
    TrainController& train = *f.Train();
    // Couples the train by hand, which saves driving it to the siding.
    train.vagon = f.main->vagoane->vagoane[0];
    train.vagons_attached = true;
    f.main->UpdateInterestPoints();
    f.main->xp_per_job = 300;
    f.main->FinishJob();
    // Puts the buttons in the opposite state, so that closing the panel has something to reset.
    f.main->VideoRewardButton->SetActive(false);
    f.main->VideoRewardButtonDisabled->SetActive(true);
    // A copy of its own, so the check below sees that the object was destroyed, not merely that
    // the main screen let go of it.
    Ref<GameObject> wagons = f.main->spawned_wagons;

    f.main->CloseFinishJob();
    f.scene.Step(1);

    EXPECT_FALSE(wagons);
    EXPECT_FALSE(f.main->current_point_unload);
    EXPECT_FALSE(f.main->current_job);
    EXPECT_FALSE(train.vagons_attached);
    EXPECT_EQ(Level::GetOwnedVehicle(20), 0);
    EXPECT_EQ(f.main->xp_per_job, 0);
    EXPECT_TRUE(f.main->VideoRewardButton->activeSelf());
    EXPECT_FALSE(f.main->VideoRewardButtonDisabled->activeSelf());
    EXPECT_FALSE(f.main->Panel_FinishJob->active);
    EXPECT_TRUE(f.main->Panel_Bottom->active);
    // Coupling had hidden these, so closing the job has to bring them back for the next one.
    for (const Ref<GameObject>& point : f.main->loadJobPoints) {
        EXPECT_TRUE(point->activeSelf());
    }
}

TEST(CancelJob, RemovesSetAndMarkersInOneTransactionAndBringsTheLoadPointsBack) {
    SessionFlowFixture f;
    TakeFirstJob(f, 4, 10, 1);
    // Zero means that boarding has not happened, the state in which a passenger set keeps its load
    // marker and also has a boarding marker; both are looked for after the cancel.
    Level::SetPassagers(0);
    f.main->UpdateInterestPoints();
    f.main->StartWatch();
    for (const Ref<GameObject>& point : f.main->loadJobPoints) {
        point->GetComponent<Point>()->Hide();
    }
    Ref<GameObject> wagons = f.main->spawned_wagons;
    Ref<GameObject> load = f.main->current_point_load;
    Ref<GameObject> boarding = f.main->current_passagers_point;
    // Installed last, so that the writes of taking the job and coupling are left out and those of
    // CancelJob are judged.
    auto recording = std::make_unique<RecordingStore>();
    RecordingStore& store = *recording;
    Preferences::Use(std::move(recording));

    f.main->CancelJob();
    f.scene.Step(1);

    EXPECT_TRUE(store.AllInTransaction());
    EXPECT_EQ(Level::GetOwnedVehicle(26), 0);
    EXPECT_FALSE(wagons);
    EXPECT_FALSE(load);
    EXPECT_FALSE(boarding);
    EXPECT_FALSE(f.main->current_job);
    EXPECT_FALSE(f.main->vagoane);
    EXPECT_FALSE(f.main->countdownRoutine);
    // A point comes back in two steps: its object is active at once, while the part it hides
    // returns some frames later, within the 200 stepped below.
    const Point& point = *f.main->loadJobPoints[0]->GetComponent<Point>();
    EXPECT_TRUE(f.main->loadJobPoints[0]->activeSelf());
    EXPECT_FALSE(point.to_hide->activeSelf());
    f.scene.Step(200);
    EXPECT_TRUE(point.to_hide->activeSelf());
    // The same eight jobs stay on offer.
    EXPECT_EQ(f.stations[4]->train_jobs.size(), 8u);
    // Cancelling drops the main screen's hold on the job but does not destroy it, so the station
    // can offer it again.
    EXPECT_TRUE(f.stations[4]->train_jobs[0]);
}

TEST(TutorialArrow, PointsFromAboveTheLocomotiveAtTheWaitingWagonsUntilTheyCouple) {
    SessionFlowFixture f([] { Level::SetFirstTimeTutorial(0); });
    TrainController& train = *f.Train();
    // Placed before the job is taken so that the expected figures are plain: the arrow sits 3
    // above the locomotive, at (0, 3, 200).
    train.transform().SetPosition(Vector3(0.0f, 0.0f, 200.0f));
    TakeFirstJob(f, 2, 3, 5);
    f.scene.Step(1);

    ASSERT_TRUE(f.main->tutorialArrow);
    GameObject& arrow = *f.main->tutorialArrow;
    EXPECT_TRUE(arrow.activeSelf());
    EXPECT_EQ(arrow.transform().Parent(), &train.transform());
    EXPECT_NEAR(glm::length(arrow.transform().Position() - Vector3(0.0f, 3.0f, 200.0f)), 0.0f, 1e-3f);
    EXPECT_EQ(arrow.transform().LocalScale(), Vector3(20.0f));
    // The wagons stand at x 10, z 170: the arrow turns towards them and stays level.
    const Vector3 forward = arrow.transform().Forward();
    // From (0, 0, 200) to (10, 0, 170) is (10, 0, -30). The height is left out of the direction,
    // and a dot product of 1 between unit vectors means that they point the same way.
    const Vector3 to_wagons = glm::normalize(Vector3(10.0f, 0.0f, -30.0f));
    EXPECT_NEAR(glm::dot(forward, to_wagons), 1.0f, 1e-3f);
    EXPECT_TRUE(f.main->guideLineTutorial->activeSelf());

    // The flag alone counts as coupled here, and the next frame hides the arrow.
    train.vagons_attached = true;
    f.scene.Step(1);
    EXPECT_FALSE(arrow.activeSelf());
}

TEST(TrainStation, LiftsItsMinimapMarkerOutOfSightWhenItWakes) {
    TestScene scene;
    GameObject& marker = scene.Create("minimap_unload");
    marker.transform().SetPosition(Vector3(3.0f, 5.0f, 7.0f));
    {
        // Holds back waking until the end of the block. Otherwise the station would wake inside
        // AddComponent, before its marker is assigned, and would have nothing to lift.
        ActivationBatch batch;
        scene.Create("Station").AddComponent<TrainStation>().minimap_unload = &marker.transform();
    }
    // Only the height changes, from 5 to 1000; x and z stay, so the marker remains above the same
    // spot.
    EXPECT_EQ(marker.transform().Position(), Vector3(3.0f, 1000.0f, 7.0f));
}

} // namespace
} // namespace rh::test
