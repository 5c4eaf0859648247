#include "RailhaulProcess.h"
#include "app/CommandLine.h"
#include "app/autopilot/Autopilot.h"
#include "content/Scenes.h"
#include "content/rig/GameplayRig.h"
#include "content/world/WorldLoader.h"
#include "frontend/FlyPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/device/SystemInfo.h"
#include "platform/store/PreferencesStore.h"
#include "railway/CrossingCounters.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "store/Level.h"
#include "support/TempDir.h"
#include "support/TestScene.h"
#include "traffic/AI_Bike.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/TrafficCounts.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>

namespace rh {
namespace {

using test::RailhaulProcess;

// Counted in frames, at 60 frames to the second: a budget of 40 minutes is 40 * 3600 = 144000
// frames.
constexpr int kMinute = 60 * 60;

// A panel missing from the list was never visited, so it counts as 0.
int Visits(const AutopilotSummary& summary, std::string_view panel) {
    for (const auto& [name, count] : summary.panel_visits) {
        if (name == panel) {
            return count;
        }
    }
    return 0;
}

// The scene advances before the autopilot decides, so each decision and each check of `done` sees
// the finished frame. False means the frame budget ran out first.
bool Play(TestScene& scene, Autopilot& pilot, const std::function<bool()>& done, int max_frames) {
    for (int frame = 0; frame < max_frames; ++frame) {
        scene.Step(1);
        pilot.Step();
        if (done()) {
            return true;
        }
    }
    return false;
}

// The before and after figures must differ by exactly the sum over the finished jobs, so a payment
// that is lost, doubled or unreported shows up. With no jobs the totals must be unchanged.
void ExpectPaidAsReported(const AutopilotSummary& summary) {
    int coins = 0;
    int xp = 0;
    int distance = 0;
    for (const FinishedJob& job : summary.jobs) {
        coins += job.coins;
        xp += job.xp;
        distance += job.distance;
    }
    EXPECT_EQ(summary.total_distance_after, summary.total_distance_before + distance);
    EXPECT_EQ(summary.coins_after, summary.coins_before + coins);
    EXPECT_EQ(summary.xp_after, summary.xp_before + xp);
    EXPECT_EQ(summary.jobs_done_after, summary.jobs_done_before + static_cast<int>(summary.jobs.size()));
    // Each stall is its own non-fatal failure, so all of them are listed with time and phase.
    for (const Stall& stall : summary.stalls) {
        ADD_FAILURE() << "stalled at " << stall.at_s << " s while " << stall.phase << ": " << stall.detail;
    }
}

// `jobs` jobs are paid and the last one's finish panel is closed (the autopilot is on its way to a job point again),
// so a next autopilot starts on a clean dashboard.
bool Delivered(const Autopilot& pilot, int jobs) {
    return Level::GetJobsDone() == jobs && pilot.CurrentPhase() == Autopilot::Phase::ToJobPoint;
}

// The shortest hauls keep a real-world run short: a city or two along the ring.
void DeliverTheNearestFreightJob(TestScene& scene) {
    Autopilot freight({.job_city = {},
                       .cargo = AutopilotOptions::Cargo::Freight,
                       .pick = AutopilotOptions::Pick::Nearest,
                       .stall_seconds = 120.0f});
    ASSERT_TRUE(Play(
        scene, freight, [&freight] { return Delivered(freight, 1); }, 40 * kMinute))
        << Autopilot::PhaseName(freight.CurrentPhase()) << " / " << freight.Doing();
    ASSERT_EQ(freight.Summary().jobs.size(), 1u);
    EXPECT_LT(freight.Summary().jobs[0].cargo, 8);
    ExpectPaidAsReported(freight.Summary());
}

// The command line turns a mistyped scene away before the disk is touched, so its list must be the game's.
TEST(AutopilotGameplay, TheCommandLineKnowsEveryRegisteredScene) {
    TestScene scene(3);
    RegisterScenes();
    std::vector<std::string> accepted(SceneNames().begin(), SceneNames().end());
    std::vector<std::string> registered = SceneManager::RegisteredNames();
    std::sort(accepted.begin(), accepted.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(accepted, registered);
}

// The real world from a fresh store: the first run's pages, a freight job, then a passenger job with its
// boarding platform, a halt and the destination.
TEST(AutopilotGameplay, FreshGameFinishesAFreightAndAPassengerJob) {
    TestScene scene(21);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::IsRegistered("Gameplay")) << "RegisterScenes registers no \"Gameplay\"";
    Preferences::Use(MakeMemoryStore());
    SceneManager::LoadScene("Gameplay");
    CrossingCounters::Reset();

    ASSERT_NO_FATAL_FAILURE(DeliverTheNearestFreightJob(scene));
    // On the way the train went over a road: the crossing closed for it and opened behind it.
    EXPECT_GE(CrossingCounters::trains, 1);
    EXPECT_EQ(CrossingCounters::openings, CrossingCounters::closings);

    Autopilot passengers({.job_city = {},
                          .cargo = AutopilotOptions::Cargo::Passengers,
                          .pick = AutopilotOptions::Pick::Nearest,
                          .stall_seconds = 120.0f});
    ASSERT_TRUE(Play(
        scene, passengers, [&passengers] { return Delivered(passengers, 2); }, 60 * kMinute))
        << Autopilot::PhaseName(passengers.CurrentPhase()) << " / " << passengers.Doing();
    ASSERT_EQ(passengers.Summary().jobs.size(), 1u);
    EXPECT_GE(passengers.Summary().jobs[0].cargo, 8);
    EXPECT_GE(Visits(passengers.Summary(), "Panel_Left_Doors"), 3) << "platform, a halt and the destination";
    ExpectPaidAsReported(passengers.Summary());
    Preferences::Reset();
}

// The richest device range adds the far half of the map ("MapB", loaded while the session starts) and the bike and
// walker spawners, so the sanitizer build sees the whole game drive and deliver.
TEST(AutopilotGameplay, RichestDeviceRangeLoadsTheFarHalfAndDelivers) {
    TestScene scene(23);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Level::SetDeviceRange(3);
    SceneManager::LoadScene("Gameplay");

    ASSERT_NO_FATAL_FAILURE(DeliverTheNearestFreightJob(scene));
    EXPECT_NE(SceneManager::GetSceneByName("MapB"), nullptr);
    Preferences::Reset();
}

// At the richest device range the cars fill the streets around the camera while the autopilot plays: some come
// and go, none stands still with nothing holding it, and none drives into another or into a building.
TEST(AutopilotGameplay, CarsDriveTheCityStreetsWithoutGettingStuckOrRunningIntoAnything) {
    TestScene scene(25);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Level::SetDeviceRange(3);
    TrafficCounts::Reset();
    SceneManager::LoadScene("Gameplay");
    Autopilot pilot({.job_city = {},
                     .cargo = AutopilotOptions::Cargo::Freight,
                     .pick = AutopilotOptions::Pick::Nearest,
                     .stall_seconds = 120.0f});
    Play(
        scene, pilot, [] { return false; }, 3 * kMinute);
    const TrafficCounts& traffic = TrafficCounts::Current();
    EXPECT_GT(traffic.spawned.cars, 15);
    EXPECT_GT(traffic.removed.cars, 0);
    EXPECT_EQ(traffic.max_alive.cars, 15);
    EXPECT_EQ(traffic.stuck, 0);
    EXPECT_EQ(traffic.overlaps, 0);
    Preferences::Reset();
}

// At the richest device range the bikes join the city streets from the spawner's first passes around their focus
// and ride them, at most five at a time. The train starts out of town, so the focus moves to a city street.
TEST(AutopilotGameplay, BikesRideTheCityStreets) {
    TestScene scene(26);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Level::SetDeviceRange(3);
    TrafficCounts::Reset();
    SceneManager::LoadScene("Gameplay");
    scene.Step(1);
    const GameObject* spawner = GameObject::Find("AI_TrafficBike");
    ASSERT_NE(spawner, nullptr);
    AI_TrafficBikes* bikes = spawner->GetComponent<AI_TrafficBikes>();
    ASSERT_NE(bikes, nullptr);
    ASSERT_FALSE(bikes->waypoints.empty());
    ASSERT_TRUE(bikes->waypoints.front());
    GameObject& focus = GameObject::Create("street_focus");
    focus.transform().SetPosition(bikes->waypoints.front()->Position() + Vector3(0.0f, 10.0f, 0.0f));
    bikes->ChangeTarget(&focus.transform());
    std::vector<std::pair<Ref<AI_Bike>, Vector3>> seen;
    float farthest = 0.0f;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        scene.Step(1);
        ASSERT_LE(bikes->totalBikes, 5);
        for (AI_Bike* bike : bikes->LiveBikes()) {
            auto found =
                std::find_if(seen.begin(), seen.end(), [bike](const auto& entry) { return entry.first.Get() == bike; });
            if (found == seen.end()) {
                seen.emplace_back(bike, bike->transform().Position());
            } else {
                farthest = std::max(farthest, glm::length(bike->transform().Position() - found->second));
            }
        }
    }
    const TrafficCounts& traffic = TrafficCounts::Current();
    EXPECT_GT(traffic.spawned.bikes, 0);
    EXPECT_LE(traffic.max_alive.bikes, 5);
    EXPECT_GT(farthest, 30.0f);
    for (const AI_Bike* bike : bikes->LiveBikes()) {
        EXPECT_GT(bike->transform().Up().y, 0.9f) << "a bike fell over";
    }
    Preferences::Reset();
}

// A job saved with its wagons coupled comes back with the set standing behind the locomotive at the checkpoint.
// At the checkpoint on the steepest grade, uncoupled wagons would roll away downhill faster than a locomotive
// backs onto them; they stand braked where they were put, and the autopilot couples again.
TEST(AutopilotGameplay, WagonsRestoredOnTheSteepestCheckpointWaitThereToBeCoupled) {
    const std::shared_ptr<const WorldDescription> world = SharedWorld();
    ASSERT_NE(world, nullptr);
    const RailZone* steepest = nullptr;
    for (const RailZone& zone : world->rail.zones) {
        if (zone.component == ZoneComponent::LastPosSpawnPoint &&
            (steepest == nullptr || std::abs(zone.train_pos.position.y - zone.vagon_pos.position.y) >
                                        std::abs(steepest->train_pos.position.y - steepest->vagon_pos.position.y))) {
            steepest = &zone;
        }
    }
    ASSERT_NE(steepest, nullptr);
    ASSERT_GT(std::abs(steepest->train_pos.position.y - steepest->vagon_pos.position.y), 0.1f) << "no grade at all";

    TestScene scene(24);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Level::SetSavedOnce(1);
    Level::SetOwnedVehicle(0, 1);
    Level::SetOwnedVehicle(16, 1);
    Level::SetJobCargo(0);
    Level::SetJobDestCity((steepest->city_id + 2) % 8);
    Level::SetJobReward(5000);
    Level::SetJobDistance(2000.0f);
    Level::SetCurrentStationId(steepest->city_id);
    for (const auto& [id, pose] : {std::pair{0, steepest->train_pos}, std::pair{16, steepest->vagon_pos}}) {
        Level::SetVehiclePos(id, pose.position.x, pose.position.y, pose.position.z);
        Level::SetVehicleRot(id, 0.0f, pose.yaw_degrees, 0.0f);
    }
    SceneManager::LoadScene("Gameplay");
    scene.Step(2);
    const GameplayRig* rig = GameplayRigAccess::Find();
    ASSERT_NE(rig, nullptr);
    MainGameplay& main = *rig->main;
    ASSERT_TRUE(main.current_job) << "the saved job comes back";
    ASSERT_TRUE(main.vagoane && !main.vagoane->vagoane.empty() && main.vagoane->vagoane.front());
    const Ref<Vagon> first_wagon = main.vagoane->vagoane.front();
    const Vector3 placed = first_wagon->transform().Position();

    scene.Step(20 * 60);
    EXPECT_LT(glm::length(first_wagon->transform().Position() - placed), 0.5f) << "the standing set rolled away";
    Autopilot pilot;
    ASSERT_TRUE(Play(
        scene, pilot, [&main] { return main.train && main.train->vagons_attached; }, 5 * kMinute))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    EXPECT_TRUE(pilot.Summary().stalls.empty());
    Preferences::Reset();
}

template <typename T>
std::size_t Count() {
    std::size_t found = 0;
    for (Scene* loaded : SceneManager::LoadedScenes()) {
        for (GameObject* root : loaded->GetRootGameObjects()) {
            found += root->GetComponentsInChildren<T>(true).size();
        }
    }
    return found;
}

// A player's whole way through the real scenes: the boot hands over to the menu, a tap on start goes through the
// loading scene into a game, a job is delivered, the pause menu leads back to the menu and its start into a second
// game, with one session, one set of panels and one set of sounds each time.
TEST(AutopilotGameplay, FromTheBootThroughTheMenuIntoAGameAndBackAgain) {
    TestScene scene(25);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    DeviceFigures low_end;
    low_end.system_memory_mb = 1000; // device range 0: the near half of the map only
    SystemInfo::SetFigures(low_end);
    SceneManager::LoadScene("Intro");
    Autopilot pilot({.job_city = {},
                     .cargo = AutopilotOptions::Cargo::Freight,
                     .pick = AutopilotOptions::Pick::Nearest,
                     .stall_seconds = 120.0f,
                     .menu_trips = true});
    std::vector<std::string> scenes;
    const auto note_scene = [&scenes] {
        const Scene* active = SceneManager::GetActiveScene();
        if (active != nullptr && (scenes.empty() || scenes.back() != active->Name())) {
            scenes.push_back(active->Name());
        }
    };
    const auto in_game = [&] {
        note_scene();
        return pilot.Attached() && pilot.CurrentPhase() == Autopilot::Phase::ToJobPoint;
    };

    ASSERT_TRUE(Play(scene, pilot, in_game, 2 * kMinute)) << "never got into a game";
    const std::size_t panels = Count<FlyPanel>();
    const std::size_t sounds = Count<AudioSource>();
    EXPECT_EQ(Count<MainGameplay>(), 1u);
    ASSERT_TRUE(Play(
        scene, pilot,
        [&] {
            note_scene();
            return Level::GetJobsDone() == 1 && !pilot.Attached();
        },
        40 * kMinute))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    ASSERT_TRUE(Play(scene, pilot, in_game, 2 * kMinute)) << "never got into the second game";
    EXPECT_EQ(Count<MainGameplay>(), 1u);
    EXPECT_EQ(Count<FlyPanel>(), panels);
    EXPECT_EQ(Count<AudioSource>(), sounds);
    const std::vector<std::string> expected = {"Intro",        "MainMenu", "LoadGameplay", "Gameplay",
                                               "LoadGameplay", "MainMenu", "LoadGameplay", "Gameplay"};
    EXPECT_EQ(scenes, expected);
    EXPECT_EQ(pilot.Summary().jobs.size(), 1u);
    ExpectPaidAsReported(pilot.Summary());
    Preferences::Reset();
}

TEST(AutopilotBinary, SceneWithoutASessionIsAnError) {
    test::TempDir temp;
    RailhaulProcess game(temp, {"--headless", "--autopilot", "--scene", "Test", "--frames", "5000", "--data-dir",
                                (temp / "data").string()});
    ASSERT_TRUE(game.Started());
    // The process must end by itself with an error code, and the message has to name the scene so
    // the cause can be found.
    EXPECT_EQ(game.Wait(), 1);
    EXPECT_NE(game.Err().find("found no gameplay session in scene 'Test'"), std::string::npos) << game.Err();
}

// The binary plays on its own and its report agrees with the save it leaves.
TEST(AutopilotBinary, HeadlessRunReportsItsJobs) {
    test::TempDir temp;
    const std::filesystem::path report_file = temp / "r.json";
    RailhaulProcess game(temp, {"--headless", "--autopilot", "--frames", std::to_string(40 * kMinute), "--seed", "3",
                                "--data-dir", (temp / "data").string(), "--report", report_file.string()});
    ASSERT_TRUE(game.Started());
    const int exit_code = game.Wait();
    // Looked at before the exit code, so that a build without the scene skips the test and does
    // not fail it.
    if (game.Err().find("Unknown scene 'Gameplay'") != std::string::npos) {
        GTEST_SKIP() << "no Gameplay scene in this build";
    }
    ASSERT_EQ(exit_code, 0) << game.Err();
    const nlohmann::json report = nlohmann::json::parse(test::ReadBytes(report_file));
    const nlohmann::json& autopilot = report.at("autopilot");
    EXPECT_GE(autopilot.at("jobs").size(), 1u);
    EXPECT_EQ(autopilot.at("stalls").size(), 0u) << autopilot.at("stalls").dump();
    // The top-level totals and the autopilot's own closing figures sit in separate parts of the
    // report and must agree.
    EXPECT_EQ(report.at("coins"), autopilot.at("coins_after"));
    EXPECT_EQ(report.at("xp"), autopilot.at("xp_after"));
    EXPECT_EQ(report.at("jobs_done"), autopilot.at("jobs_done_after"));
    int coins = 0;
    for (const nlohmann::json& job : autopilot.at("jobs")) {
        coins += job.at("coins").get<int>();
    }
    EXPECT_EQ(autopilot.at("coins_after").get<int>(), autopilot.at("coins_before").get<int>() + coins);
}

} // namespace
} // namespace rh
