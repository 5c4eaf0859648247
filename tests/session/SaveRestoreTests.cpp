/*
 * Tests how a session is written to the preferences and rebuilt from them, together with the train
 * replacements that build on this: the rescue, the garage swap and the spawning of the AI train.
 * SavingSession records the writes of SaveGame, while RestoreSession fills the store before the
 * session wakes and then looks at what came back. Locomotives and wagon sets share one id range,
 * and a set's id is its cargo number plus 16, which ties a saved job to its wagons. Replaced
 * objects go away only once a frame has been stepped, so several tests step the scene before
 * checking them.
 */
#include "RecordingStore.h"
#include "SessionCoreFixture.h"
#include "platform/core/Log.h"
#include "session/Job.h"
#include "session/TrainStation.h"
#include "train/LastPosSpawnPoint.h"
#include "train/TrainAISpawnPoint.h"
#include "train/TrainControlAnimated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace rh {
namespace {

using test::RecordingStore;
using test::SessionCoreFixture;

// A session whose store records every write, with checkpoint poses to save.
struct SavingSession {
    // Must stay declared above the fixture: the fixture's start callback assigns it, and members
    // are initialised in declaration order, so placed below it would be reset to null afterwards.
    RecordingStore* store = nullptr;
    // The callback replaces the plain memory store that the fixture has just installed. The
    // tutorial flag is set again because the fixture's own value went into the replaced store.
    SessionCoreFixture f{[this] {
        auto recording = std::make_unique<RecordingStore>();
        store = recording.get();
        Preferences::Use(std::move(recording));
        Level::SetFirstTimeTutorial(1);
    }};
    Transform* train_pose = nullptr;
    Transform* wagon_pose = nullptr;

    SavingSession() {
        train_pose = &f.scene.Create("TrainPos").transform();
        train_pose->SetPosition(Vector3(1.0f, 2.0f, 380.0f));
        train_pose->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
        wagon_pose = &f.scene.Create("VagonPos").transform();
        wagon_pose->SetPosition(Vector3(1.0f, 2.0f, 360.0f));
        f.main->trainLastPos = train_pose;
        f.main->vagonLastPos = wagon_pose;
        // Forgets the writes made while the session started, so that the tests see those of the
        // save alone.
        store->writes.clear();
    }

    // Gives the distinct keys; a key written twice counts once.
    std::set<std::string> WrittenKeys() const {
        std::set<std::string> keys;
        for (const RecordingStore::Write& write : store->writes) {
            keys.insert(write.key);
        }
        return keys;
    }

    // Puts a job straight into the session's fields without taking it at a station. The id fixes
    // the cargo: set 19 gives cargo 3. The job's own distance of 900 differs from the session's
    // running distance, so a test can tell which of them was saved.
    Job& GiveJob(int vagon_id) {
        GameObject& wagons = f.scene.Create("wagons");
        Vagoane& set = wagons.AddComponent<Vagoane>();
        set.vagon_id = vagon_id;
        f.main->vagoane = &set;
        Job& job = f.scene.Create("job").AddComponent<Job>();
        job.job_cargo = vagon_id - 16;
        job.dest_station_id = 5;
        job.reward = 4200;
        job.distance = 900.0f;
        f.main->current_job = &job;
        f.main->current_station_id = 2;
        return job;
    }
};

// The trailing 0 in the pose keys is the id of the fixture's locomotive. The key set is compared
// as a whole, so a save that wrote job keys without a job would fail here too.
TEST(SaveGame, WithoutAJobWritesTheFlagTheCheckpointPoseAndXp) {
    SavingSession s;
    s.f.main->xp_per_job = 35;
    // The train itself stands elsewhere: the checkpoint's pose is what is saved.
    s.f.Train()->transform().SetPosition(Vector3(50.0f, 0.0f, 700.0f));
    s.f.main->SaveGame();

    const std::set<std::string> expected = {"savedonce",      "vehicle_pos_x0", "vehicle_pos_y0", "vehicle_pos_z0",
                                            "vehicle_rot_x0", "vehicle_rot_y0", "vehicle_rot_z0", "currentXp"};
    EXPECT_EQ(s.WrittenKeys(), expected);
    // The save goes out as one transaction; writes made outside it could leave half a save behind.
    EXPECT_TRUE(s.store->AllInTransaction());
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_EQ(Level::GetCurrentXp(), 35);
    const Vector3 position = Level::GetVehiclePos(0);
    EXPECT_FLOAT_EQ(position.z, 380.0f);
    EXPECT_NEAR(Level::GetVehicleRot(0).y, 90.0f, 1e-3f);
}

TEST(SaveGame, DuringAJobWritesTheJobAndTheWagonPose) {
    SavingSession s;
    s.GiveJob(19);
    s.f.main->distance = 640.0;
    s.f.main->SaveGame();

    EXPECT_TRUE(s.store->AllInTransaction());
    EXPECT_EQ(Level::GetJobCargo(), 3);
    EXPECT_EQ(Level::GetJobDestCity(), 5);
    EXPECT_EQ(Level::GetJobReward(), 4200);
    // The 640 still to go in the session is stored, not the 900 of the job.
    EXPECT_FLOAT_EQ(Level::GetJobDistance(), 640.0f);
    EXPECT_EQ(Level::GetCurrentStationId(), 2);
    // The wagon pose is filed under the set's id, 19, in the same table as the locomotive's.
    EXPECT_FLOAT_EQ(Level::GetVehiclePos(19).z, 360.0f);
}

// The counterpart of the previous test: there no distance was stored and 640 was written, here the
// 321 already present wins over 640.
TEST(SaveGame, KeepsAJobDistanceAlreadyStored) {
    SavingSession s;
    s.GiveJob(19);
    Level::SetJobDistance(321.0f);
    s.f.main->distance = 640.0;
    s.f.main->SaveGame();
    EXPECT_FLOAT_EQ(Level::GetJobDistance(), 321.0f);
}

// Saved vehicles come back at their saved poses, the job with them, the wagons uncoupled.
class RestoreSession : public ::testing::Test {
protected:
    // Writes a save whose parts agree: locomotive 3 is owned instead of 0, and wagon set 17 goes
    // with cargo 1, since 17 - 16 = 1. The tests for damaged saves start from this and break one
    // part at a time.
    static void SaveAJob() {
        Level::SetSavedOnce(1);
        Level::SetOwnedVehicle(0, 0);
        Level::SetOwnedVehicle(3, 1);
        Level::SetVehiclePos(3, 0.0f, 0.0f, 380.0f);
        Level::SetVehicleRot(3, 0.0f, 180.0f, 0.0f);
        Level::SetOwnedVehicle(17, 1);
        Level::SetVehiclePos(17, 0.0f, 0.0f, 360.0f);
        Level::SetVehicleRot(17, 0.0f, 180.0f, 0.0f);
        Level::SetJobCargo(1);
        Level::SetJobDestCity(4);
        Level::SetJobReward(5100);
        Level::SetJobDistance(777.0f);
        Level::SetCurrentStationId(2);
        // Negative, to show that the sign survives the way through the store.
        Level::SetCurrentXp(-20);
    }

    // Supplies the prefabs that the restore asks for by name. The wagon template is named after
    // the cargo, 1, while the set it builds carries the id 17.
    static void RegisterVehicles() {
        Templates::Register("Vehicles/Locomotiva3",
                            []() -> GameObject& { return SessionCoreFixture::MakeLocomotive(3); });
        Templates::Register("Vehicles/vagoane1", []() -> GameObject& {
            GameObject& root = GameObject::Create("vagoane1");
            Vagoane& set = root.AddComponent<Vagoane>();
            set.vagon_id = 17;
            for (int i = 0; i < 3; ++i) {
                GameObject& wagon = GameObject::Create("wagon" + std::to_string(i), &root.transform());
                // Kinematic bodies stay where they are placed, so the restored poses can be
                // compared exactly.
                wagon.AddComponent<RigidBody>().isKinematic = true;
                set.vagoane.push_back(&wagon.AddComponent<Vagon>());
            }
            return root;
        });
    }
};

// Both callbacks have to run before the session wakes, because the restore happens during its
// start.
TEST_F(RestoreSession, SavedVehiclesAndJobComeBack) {
    LogCapture log;
    SessionCoreFixture f([] {
        SaveAJob();
        RegisterVehicles();
    });
    EXPECT_TRUE(log.Contains("Saved Items"));
    TrainController* train = f.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->train_id, 3);
    EXPECT_FLOAT_EQ(train->transform().Position().z, 380.0f);
    EXPECT_NEAR(train->transform().EulerAngles().y, 180.0f, 1e-3f);
    RigidBody* body = train->gameObject().GetComponent<RigidBody>();
    // The body can still move along the ground and turn about the vertical axis, but cannot rise,
    // sink, tip or roll.
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                                     RigidbodyConstraints::FreezeRotationZ);

    ASSERT_TRUE(f.main->vagoane);
    EXPECT_FLOAT_EQ(f.main->vagoane->transform().Position().z, 360.0f);
    EXPECT_EQ(f.main->wagons.size(), 3u);
    EXPECT_FALSE(train->vagons_attached);
    EXPECT_EQ(f.main->cam_slider->numberOfSteps(), 5);

    ASSERT_TRUE(f.main->current_job);
    EXPECT_EQ(f.main->current_job->gameObject().Name(), "Job");
    EXPECT_EQ(f.main->current_job->job_cargo, 1);
    EXPECT_EQ(f.main->current_job->dest_station_id, 4);
    EXPECT_EQ(f.main->current_job->reward, 5100);
    EXPECT_FLOAT_EQ(f.main->current_job->distance, 777.0f);
    // The remaining distance comes back in two places, the job and the session's own counter.
    EXPECT_DOUBLE_EQ(f.main->distance, 777.0);
    EXPECT_EQ(f.main->current_station_id, 2);
    EXPECT_EQ(f.main->xp_per_job, -20);
    EXPECT_EQ(f.main->destination_txt->text(), MainGameplay::CityName(4));
}

// Older saves could hold a wagon set of a job already paid (the job keys of another) or several sets, or no
// locomotive: the save is made consistent before anything is restored, so no old job is ever paid again.
TEST_F(RestoreSession, InconsistentSavesAreTidiedBeforeTheVehiclesComeBack) {
    struct Row {
        const char* name;
        // A plain function pointer, so the rows use lambdas without captures; it changes the good
        // save just before the session reads it.
        void (*damage)();
        bool job_restored;
        int train_id;
    };
    // In the first row cargo 5 would need set 21, but 17 is owned, so the job is dropped. A
    // surplus set or locomotive costs the player nothing: the matching set and locomotive 3 stay.
    // Without a locomotive, number 0 is handed out.
    const Row rows[] = {
        {"the set belongs to another job", [] { Level::SetJobCargo(5); }, false, 3},
        {"a second set", [] { Level::SetOwnedVehicle(20, 1); }, true, 3},
        {"no locomotive", [] { Level::SetOwnedVehicle(3, 0); }, true, 0},
        {"two locomotives", [] { Level::SetOwnedVehicle(5, 1); }, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        const Row* current = &row;
        SessionCoreFixture f([current] {
            SaveAJob();
            Level::SetVehicle(3);
            current->damage();
            RegisterVehicles();
        });
        EXPECT_EQ(static_cast<bool>(f.main->current_job), row.job_restored);
        ASSERT_NE(f.Train(), nullptr);
        EXPECT_EQ(f.Train()->train_id, row.train_id);
        int owned_sets = 0;
        int owned_locomotives = 0;
        // Ids 0 to 15 are counted as locomotives and 16 to 29 as wagon sets. The conditional picks
        // the counter that the owned flag is added to.
        for (int id = 0; id <= 29; ++id) {
            (id < 16 ? owned_locomotives : owned_sets) += Level::GetOwnedVehicle(id);
        }
        EXPECT_EQ(owned_locomotives, 1);
        // When the job is dropped its wagons go with it, so no set is left without a job.
        EXPECT_EQ(owned_sets, row.job_restored ? 1 : 0);
        if (!row.job_restored) {
            EXPECT_EQ(Level::GetJobReward(), 0) << "the stale job keys are cleared";
        }
        EXPECT_TRUE(log.Contains("removed from the save") || log.Contains("given back"));
    }
}

TEST_F(RestoreSession, RescueRebuildsAtTheSavedPosesKeepingXp) {
    SessionCoreFixture f([] {
        SaveAJob();
        RegisterVehicles();
    });
    Ref<TrainController> old_train = f.main->train;
    Ref<Vagoane> old_set = f.main->vagoane;
    // Far from the saved 380, so a rescue that copied the old train's position instead of the
    // saved one would be caught.
    old_train->transform().SetPosition(Vector3(0.0f, 0.0f, 1500.0f));
    // Differs from the -20 in the save: the rescue takes the poses from the store but keeps the XP
    // of the running session.
    f.main->xp_per_job = 45;

    f.main->Resque2();
    TrainController* train = f.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_NE(train, old_train.Get());
    EXPECT_FLOAT_EQ(train->transform().Position().z, 380.0f);
    EXPECT_EQ(f.main->xp_per_job, 45);
    ASSERT_TRUE(f.main->vagoane);
    EXPECT_NE(f.main->vagoane.Get(), old_set.Get());

    // The old objects are gone only after this frame; until then they exist beside the rebuilt
    // ones, which is why the checks above compare pointers instead.
    f.scene.Step(1);
    EXPECT_FALSE(old_train);
    EXPECT_FALSE(old_set);
    // The rescued job's object went with the old train; only the rebuilt one is left.
    const std::vector<GameObject*> objects = GameObject::FindGameObjectsWithTag("Untagged");
    // Counts by object name, so it depends on restored jobs being called "Job".
    const auto jobs = std::count_if(objects.begin(), objects.end(), [](GameObject* o) { return o->Name() == "Job"; });
    EXPECT_EQ(jobs, 1);
}

// A rescue that finds the train where the previous one put it, or stuck again where an earlier one found it, goes
// back to the checkpoint before the last one, and from there gives the job up: a save can never trap the train at
// one checkpoint. Between rescues the train either stays put or drives off to the same spot and sticks there.
TEST_F(RestoreSession, RescuesWithoutProgressFallBackToTheCheckpointBeforeThenGiveTheJobUp) {
    struct Case {
        const char* name;
        std::optional<float> sticks_at; // where the train ends before each rescue; none: where it was put
    };
    for (const Case& c : {Case{"no way made", std::nullopt}, Case{"stuck on the same spot", 600.0f}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SessionCoreFixture f([] {
            SaveAJob();
            RegisterVehicles();
        });
        // Builds a checkpoint with the wagons 20 units behind the train, so z = 100 puts them at
        // 80 and z = 380 at 360.
        const auto checkpoint = [&f](const std::string& name, float z) {
            LastPosSpawnPoint& point = f.scene.Create(name).AddComponent<LastPosSpawnPoint>();
            point.TrainPos = &f.scene.Create(name + "_train").transform();
            point.TrainPos->SetPosition(Vector3(0.0f, 0.0f, z));
            point.VagonPos = &f.scene.Create(name + "_wagons").transform();
            point.VagonPos->SetPosition(Vector3(0.0f, 0.0f, z - 20.0f));
            point.current_station_id = 2;
            return &point;
        };
        // The order matters: passing the second zone makes the first one the checkpoint before,
        // which the second rescue falls back to.
        f.main->CheckpointZone(checkpoint("before", 100.0f));
        f.main->CheckpointZone(checkpoint("last", 380.0f));
        const auto rescue = [&] {
            // Repeated before each rescue, because the one before has moved the train back to a
            // checkpoint.
            if (c.sticks_at) {
                f.Train()->transform().SetPosition(Vector3(0.0f, 0.0f, *c.sticks_at));
            }
            f.main->Resque2();
            f.scene.Step(1);
        };

        rescue();
        EXPECT_FLOAT_EQ(f.Train()->transform().Position().z, 380.0f) << "the first rescue goes to the checkpoint";
        EXPECT_FALSE(log.Contains("stuck beyond its checkpoint"));

        // Now the train is either still at 380, where the first rescue put it, or at 600 again,
        // where that rescue found it. Both count as no progress, so it returns to 100 and keeps
        // its job.
        rescue();
        EXPECT_TRUE(log.Contains("stuck beyond its checkpoint"));
        EXPECT_FLOAT_EQ(f.Train()->transform().Position().z, 100.0f) << "back to the checkpoint before";
        ASSERT_TRUE(f.main->current_job);
        EXPECT_FLOAT_EQ(f.main->vagoane->transform().Position().z, 80.0f);

        // Nothing has improved at the earlier checkpoint either, so the job ends: its set 17 is
        // taken out of the save, while the locomotive stays in play at 100.
        rescue();
        EXPECT_TRUE(log.Contains("the job is cancelled"));
        EXPECT_FALSE(f.main->current_job);
        EXPECT_EQ(Level::GetOwnedVehicle(17), 0);
        EXPECT_FLOAT_EQ(f.Train()->transform().Position().z, 100.0f);
    }
}

TEST(GarageSwap, NewLocomotiveTakesTheOldOnesPlaceAndTheSessionIsSaved) {
    SessionCoreFixture f([] {
        Level::SetVehicle(4);
        // The swap looks its template up with a small first letter, unlike the restore, which uses
        // "Vehicles/Locomotiva3"; both spellings are needed.
        Templates::Register("Vehicles/locomotiva4",
                            []() -> GameObject& { return SessionCoreFixture::MakeLocomotive(4); });
    });
    Ref<TrainController> old_train = f.main->train;
    old_train->transform().SetPosition(Vector3(0.0f, 0.0f, 640.0f));
    old_train->transform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    // The new locomotive takes over position and heading but not the driving state: it must start
    // forward, at 1, with no power.
    old_train->direction = -1.0f;
    f.main->trainLastPos = &f.scene.Create("checkpoint").transform();

    f.main->ChangeTrain();
    TrainController* train = f.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->train_id, 4);
    EXPECT_EQ(f.main->tempTrain.Get(), &train->gameObject());
    EXPECT_FLOAT_EQ(train->transform().Position().z, 640.0f);
    EXPECT_NEAR(train->transform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(train->direction, 1.0f);
    EXPECT_EQ(train->power, 0.0f);
    EXPECT_EQ(train->main.Get(), f.main);
    // The camera has to follow the new locomotive's cameras, since the old ones disappear with
    // their train.
    EXPECT_EQ(f.camera_control->m_targetCams.Get(), train->gameObject().GetComponent<CarCameras>());
    // The pause and resume around the swap saved the session and left the game running.
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_FALSE(MainGameplay::paused);
    f.scene.Step(1);
    EXPECT_FALSE(old_train);
}

// The choice among the three is random, so all of them are registered and the checks cover only
// what they have in common.
TEST(TrainAI, SpawnsOneOfThreeTrainsAtTheZonesPoint) {
    SessionCoreFixture f([] {
        for (int k = 0; k < 3; ++k) {
            Templates::Register("Vehicles/TrainAI" + std::to_string(k), [k]() -> GameObject& {
                GameObject& root = GameObject::Create("TrainAI" + std::to_string(k));
                GameObject::Create("engine", &root.transform()).AddComponent<TrainControlAnimated>();
                return root;
            });
        }
    });
    GameObject& zone = f.scene.Create("zone");
    TrainAISpawnPoint& spawn = zone.AddComponent<TrainAISpawnPoint>();
    spawn.trainAiSpawnPoint = &f.scene.Create("spawn").transform();
    spawn.trainAiSpawnPoint->SetPosition(Vector3(0.0f, 0.0f, 2500.0f));
    f.main->trainAISpawnPoint = &spawn;

    f.main->SpawnTrainAI();
    ASSERT_TRUE(f.main->trainAI);
    EXPECT_EQ(f.main->trainAI->main.Get(), f.main);
    EXPECT_FLOAT_EQ(f.main->trainAI->maxSpeed, 15.0f);
    // The controller sits on a child object, so the spawn position is read from the root.
    EXPECT_FLOAT_EQ(f.main->trainAI->transform().Root().Position().z, 2500.0f);
}

} // namespace
} // namespace rh
