#include "cameras/CameraControl.h"
#include "cameras/ViewBox.h"
#include "content/rig/GameplayRig.h"
#include "content/scene/ContentLayers.h"
#include "content/scene/GameplayScene.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/traffic/WalkerTemplates.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldLoader.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "frontend/RouteGuide.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplineFollower.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "railway/CaleFerata.h"
#include "railway/CrossingCounters.h"
#include "railway/Path_choose.h"
#include "railway/TrecerePietoni.h"
#include "services/AdService.h"
#include "services/AdVideoPanel.h"
#include "services/AnalyticsFile.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/ShowroomTrain.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "support/TempDir.h"
#include "support/TestScene.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Human.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/AI_TrafficHumans.h"
#include "traffic/Deer.h"
#include "traffic/Waypoint.h"
#include "train/LastPosSpawnPoint.h"
#include "train/TrainControlAnimated.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rh {
namespace {

constexpr int kSecond = 60;

/// Rides on the locomotive and notes every trigger volume it enters, by name.
class ZoneProbe : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().Name()); }
};

/// A fresh store (first run over, device range 0) and the game's templates, as the game has them when it
/// loads "Gameplay".
class GameplaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Use(MakeMemoryStore());
        Level::SetFirstTimeTutorial(1);
        Level::SetDeviceRange(0);
        ASSERT_TRUE(RegisterVehicleTemplates());
        RegisterTrafficTemplates();
        world_ = SharedWorld();
        ASSERT_NE(world_, nullptr);
    }
    void TearDown() override { Preferences::Reset(); }

    GameplayRig Build() {
        GameObject& anchor = scene_.Create("anchor");
        GameplayRig rig = BuildGameplayScene(*anchor.GetScene(), *world_);
        scene_.Step(kSecond);
        return rig;
    }

    /// Keeps a finger on the power slider at `power` until `arrived` holds; false when it never did.
    bool Drive(GameplayRig& rig, float power, const std::function<bool()>& arrived, int max_frames,
               const std::function<void()>& each_frame = nullptr) {
        rig.Control("slider")->OnPress(true);
        bool done = false;
        for (int frame = 0; frame < max_frames && !done; ++frame) {
            rig.power_slider->SetValue(power);
            scene_.Step(1);
            if (each_frame) {
                each_frame();
            }
            done = arrived();
        }
        rig.Control("slider")->OnPress(false);
        return done;
    }

    /// Puts the session's locomotive on the main line at `chainage`, facing the way the line runs, without
    /// sweeping it through the zones in between (its colliders are off over the jump).
    void PlaceTrain(GameplayRig& rig, float chainage) {
        const RailDescription& rail = world_->rail;
        const auto k = static_cast<std::size_t>(
            std::upper_bound(rail.main_line_chainage.begin(), rail.main_line_chainage.end(), chainage) -
            rail.main_line_chainage.begin() - 1);
        const RailTrack& track = rail.tracks[static_cast<std::size_t>(rail.main_line[k])];
        const auto point = static_cast<std::size_t>((chainage - rail.main_line_chainage[k]) / kRailPointSpacing);
        TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
        const auto nearest = network.Nearest(track.points[point], 2.0f);
        ASSERT_TRUE(nearest);
        auto* vehicle = rig.main->train->gameObject().GetComponent<RailVehicle>();
        std::vector<Collider*> switched_off;
        for (Collider* collider : vehicle->gameObject().GetComponentsInChildren<Collider>()) {
            if (collider->enabled()) {
                collider->SetEnabled(false);
                switched_off.push_back(collider);
            }
        }
        const Vector3 along = track.points[point + 1] - track.points[point];
        vehicle->PlaceOnTrack(nearest->location, glm::dot(network.PoseAt(nearest->location).tangent, along) > 0.0f);
        vehicle->SetSpeed(0.0f);
        scene_.Step(2);
        for (Collider* collider : switched_off) {
            collider->SetEnabled(true);
        }
    }

    /// The main line's chainage at the point of it nearest to `at`.
    float ChainageOf(const Vector3& at) const {
        const RailDescription& rail = world_->rail;
        float best = std::numeric_limits<float>::max();
        float chainage = 0.0f;
        for (std::size_t k = 0; k < rail.main_line.size(); ++k) {
            const std::vector<Vector3>& points = rail.tracks[static_cast<std::size_t>(rail.main_line[k])].points;
            const float from = rail.main_line_chainage[k];
            const float to = k + 1 < rail.main_line.size() ? rail.main_line_chainage[k + 1] : rail.main_line_length;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (glm::length(points[i] - at) < best) {
                    best = glm::length(points[i] - at);
                    chainage = from + (to - from) * static_cast<float>(i) / static_cast<float>(points.size() - 1);
                }
            }
        }
        return chainage;
    }

    /// How far the locomotive is from the nearest point of the track named `name`.
    float DistanceToTrack(GameplayRig& rig, const std::string& name) const {
        return DistanceToTrack(name, rig.main->train->transform().Position());
    }
    float DistanceToTrack(const std::string& name, const Vector3& at) const {
        float best = std::numeric_limits<float>::max();
        for (const RailTrack& track : world_->rail.tracks) {
            for (std::size_t i = 0; track.name == name && i + 1 < track.points.size(); ++i) {
                const Vector3 a = track.points[i];
                const Vector3 ab = track.points[i + 1] - a;
                const float f = std::clamp(glm::dot(at - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                best = std::min(best, glm::length(a + ab * f - at));
            }
        }
        return best;
    }

    /// Keeps a finger on the power slider, pulling while the train is slower than `target_mph()` and braking when
    /// faster, until `arrived` holds.
    bool DriveAt(GameplayRig& rig, const std::function<float()>& target_mph, const std::function<bool()>& arrived,
                 int max_frames) {
        rig.Control("slider")->OnPress(true);
        bool done = false;
        for (int frame = 0; frame < max_frames && !done; ++frame) {
            rig.power_slider->SetValue(rig.main->train->speed > target_mph() ? 0.0f : 0.6f);
            scene_.Step(1);
            done = arrived();
        }
        rig.Control("slider")->OnPress(false);
        return done;
    }

    void Press(GameplayRig& rig, const char* flag) {
        InputController* control = rig.Control(flag);
        ASSERT_NE(control, nullptr) << flag;
        control->OnPress(true);
        control->OnPress(false);
    }

    /// Drives to city 0's job point and takes a freight job to city 1's unload point; the wagons are placed.
    void TakeFreightJobToCityOne(GameplayRig& rig) {
        MainGameplay& main = *rig.main;
        TrainStation& destination = *main.train_stations[1];
        ASSERT_TRUE(Drive(
            rig, 0.6f, [&] { return main.Panel_StationPoint->active; }, 200 * kSecond));
        main.train_stations[0]->train_jobs[0]->CreateJob(2, 1, 5000, destination.unload_point.Get());
        Press(rig, "show_jobs");
        Press(rig, "take_job");
        ASSERT_TRUE(main.spawned_wagons);
    }

    /// A finger on the middle of a widget, as the player taps it; then a few frames.
    void TapOn(const GameObject& object) {
        const Widget* widget = object.GetComponent<Widget>();
        ASSERT_NE(widget, nullptr) << object.Name();
        ASSERT_TRUE(widget->IsShown()) << object.Name();
        // Laid out as the press will find the screen.
        scene_.engine().Service<UiSystem>().CollectDrawList();
        Input::Script().Tap(0, widget->ScreenRect().Center(), Time::frameCount() + 1);
        scene_.Step(3);
    }

    TestScene scene_;
    std::shared_ptr<const WorldDescription> world_;
};

TEST_F(GameplaySceneTest, LoadsHeadlessWithTheTrainAtTheStart) {
    RegisterGameplayScenes();
    ASSERT_TRUE(SceneManager::IsRegistered("MapB"));
    SceneManager::LoadScene("Gameplay");
    scene_.Step(kSecond);
    ASSERT_NE(SceneManager::GetSceneByName("Gameplay"), nullptr);
    for (int id = 0; id < 8; ++id) {
        GameObject* station = GameObject::Find("TrainStation" + std::to_string(id));
        ASSERT_NE(station, nullptr) << id;
        EXPECT_EQ(station->GetComponent<TrainStation>()->id, id);
    }
    GameObject* session = GameObject::Find("MainGameplay");
    ASSERT_NE(session, nullptr);
    const MainGameplay& main = *session->GetComponent<MainGameplay>();
    ASSERT_TRUE(main.train);
    const auto* vehicle = main.train->gameObject().GetComponent<RailVehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->IsOnTrack());
    EXPECT_LT(glm::length(main.train->transform().Position() - world_->rail.spawnpoint_start.position), 2.0f);
    // The driving controls are pressed with the mouse on a desktop: the cursor stays free and shown under them.
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    // The far scenery loads beside it, as the session does on stronger devices.
    SceneManager::LoadScene("MapB", LoadSceneMode::Additive);
    scene_.Step(1);
    ASSERT_NE(SceneManager::GetSceneByName("MapB"), nullptr);
    EXPECT_FALSE(SceneManager::GetSceneByName("MapB")->GetRootGameObjects().empty());
    // The minimap routes over the track beds.
    GameObject* surface = GameObject::Find("RailNavSurface");
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetComponent<NavMeshSurface>(), nullptr);
    EXPECT_NE(surface->GetComponent<NavMeshSurface>()->nav_mesh, nullptr);
    // The car and the bike spawner hold the road network's spawn nodes, in the world's order.
    const auto* cars = GameObject::Find("AI_Traffic")->GetComponent<AI_Traffic>();
    const auto* bikes = GameObject::Find("AI_TrafficBike")->GetComponent<AI_TrafficBikes>();
    const RoadNetwork& roads = world_->cities.roads;
    ASSERT_EQ(cars->waypoints.size(), roads.car_spawns.size());
    ASSERT_EQ(bikes->waypoints.size(), roads.bike_spawns.size());
    for (std::size_t i = 0; i < cars->waypoints.size(); ++i) {
        ASSERT_TRUE(cars->waypoints[i]) << i;
        EXPECT_LT(glm::length(cars->waypoints[i]->Position() -
                              roads.nodes[static_cast<std::size_t>(roads.car_spawns[i])].position),
                  1e-3f);
    }
    for (std::size_t i = 0; i < bikes->waypoints.size(); ++i) {
        ASSERT_TRUE(bikes->waypoints[i]) << i;
        EXPECT_FALSE(bikes->waypoints[i]->waypoints_next.empty());
    }
}

// The wheels of a road user find solid ground under every node of the road network and halfway to each successor
// (where roads cross terrain tiles' seams too): the road surface or the land, right under the lane's height.
TEST_F(GameplaySceneTest, EveryRoadNodeAndTheWayToItsSuccessorsStandsOnSolidGround) {
    Build();
    const RoadNetwork& roads = world_->cities.roads;
    const std::uint32_t ground = (1u << ContentLayers::kRoads) | (1u << ContentLayers::kTerrain);
    int probes = 0;
    auto expect_ground = [&](const Vector3& at, std::size_t node) {
        RaycastHit hit;
        ++probes;
        ASSERT_TRUE(Physics::Raycast(at + Vector3(0.0f, 3.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 6.0f, ground, &hit))
            << "nothing under node " << node << " near " << at.x << ", " << at.z;
        EXPECT_NEAR(hit.point.y, at.y, 0.5f) << "node " << node;
        EXPECT_FALSE(hit.collider->isTrigger);
    };
    for (std::size_t i = 0; i < roads.nodes.size(); ++i) {
        const RoadNode& node = roads.nodes[i];
        expect_ground(node.position, i);
        for (int next : node.next) {
            expect_ground((node.position + roads.nodes[static_cast<std::size_t>(next)].position) * 0.5f, i);
        }
    }
    EXPECT_GT(probes, 1000);
}

// From the start with the power full on, the locomotive runs through the line's zones in their order along the
// track, city 0's checkpoint and the station's limit among them, and stops dead at the job point on the station
// panel.
TEST_F(GameplaySceneTest, FullPowerFromTheStartReachesCityZerosJobPoint) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    ZoneProbe& probe = main.train->gameObject().AddComponent<ZoneProbe>();
    ASSERT_TRUE(Drive(
        rig, 1.0f, [&] { return main.Panel_StationPoint->active; }, 150 * kSecond));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(main.current_station_id, 0);
    ASSERT_TRUE(main.lastPosSpwan);
    EXPECT_EQ(main.lastPosSpwan->gameObject().Name(), "Checkpoint0");
    EXPECT_EQ(main.speedLimit, 30);

    const RailDescription& rail = world_->rail;
    const RailZone& job = rail.zones[static_cast<std::size_t>(rail.stations[0].job_zone)];
    const float start = ChainageOf(rail.spawnpoint_start.position);
    std::vector<const RailZone*> ahead;
    for (const RailZone& zone : rail.zones) {
        if (zone.active && zone.chainage > start && zone.chainage <= job.chainage) {
            ahead.push_back(&zone);
        }
    }
    std::sort(ahead.begin(), ahead.end(),
              [](const RailZone* a, const RailZone* b) { return a->chainage < b->chainage; });
    std::vector<std::string> expected;
    for (const RailZone* zone : ahead) {
        expected.push_back(zone->name);
    }
    std::vector<std::string> entered;
    for (const std::string& name : probe.entered) {
        if (std::any_of(rail.zones.begin(), rail.zones.end(), [&](const RailZone& z) { return z.name == name; })) {
            entered.push_back(name);
        }
    }
    EXPECT_EQ(entered, expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "Checkpoint0"), expected.end());
}

// A job's distance is the track the train drives: from the origin's job point on round the line to the
// destination's, in metres, and the row shows it in the chosen unit.
TEST_F(GameplaySceneTest, JobRowsShowTheTrackLengthToTheDestination) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    const RailDescription& rail = world_->rail;
    ASSERT_GT(main.line_length, 0.0f);
    for (int origin : {0, 5}) {
        main.PointTrainStation(true, origin);
        for (const Ref<UIJob>& row : main.ui_jobs) {
            const Job& job = *row->job;
            float ahead = rail.stations[static_cast<std::size_t>(job.dest_station_id)].job_chainage -
                          rail.stations[static_cast<std::size_t>(origin)].job_chainage;
            ahead += ahead < 0.0f ? rail.main_line_length : 0.0f;
            EXPECT_NEAR(job.distance, ahead, 1.0f) << origin << " to " << job.dest_station_id;
            EXPECT_EQ(row->distance->text(), fmt::format("{:.1f} km", ahead / 1000.0f));
        }
    }
}

// At a loop's split the game asks; the right way runs the train round the loop and back onto the main line.
TEST_F(GameplaySceneTest, ChoosingTheRightWayAtALoopRunsRoundItAndRejoins) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    const auto& loops = world_->rail.tracks;
    const auto loop =
        std::find_if(loops.begin(), loops.end(), [](const RailTrack& t) { return t.kind == RailTrackKind::Loop; });
    ASSERT_NE(loop, loops.end());
    const RailZone& choose = *std::find_if(world_->rail.zones.begin(), world_->rail.zones.end(),
                                           [&](const RailZone& z) { return z.name == loop->name + "_Choose_Way"; });
    PlaceTrain(rig, choose.chainage - 500.0f);
    ASSERT_TRUE(Drive(
        rig, 1.0f, [&] { return main.Panel_Choose->active; }, 120 * kSecond));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press(rig, "right_way");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    bool on_loop_far_from_main = false;
    const auto& last = loop->points.back();
    ASSERT_TRUE(Drive(
        rig, 1.0f,
        [&] {
            return glm::length(main.train->transform().Position() - last) > 300.0f && on_loop_far_from_main &&
                   DistanceToTrack(rig, loop->name) > 200.0f;
        },
        400 * kSecond,
        [&] {
            on_loop_far_from_main =
                on_loop_far_from_main ||
                (DistanceToTrack(rig, loop->name) < 1.0f &&
                 glm::length(main.train->transform().Position() - loop->points[loop->points.size() / 2]) < 20.0f);
        }));
    EXPECT_TRUE(on_loop_far_from_main);
}

// Before the quarry spur's switch the line sets it to the through line without asking: the train never enters
// the dead end.
TEST_F(GameplaySceneTest, TheForcedJunctionKeepsTrainsOffTheDeadEnd) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    const auto& tracks = world_->rail.tracks;
    const auto spur =
        std::find_if(tracks.begin(), tracks.end(), [](const RailTrack& t) { return t.kind == RailTrackKind::Branch; });
    ASSERT_NE(spur, tracks.end());
    const RailZone& only = *std::find_if(world_->rail.zones.begin(), world_->rail.zones.end(),
                                         [&](const RailZone& z) { return z.tag == "Only_Right_Way"; });
    // Someone left the switch set for the spur; the line's own zones must set it back.
    TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
    const auto on_spur = network.Nearest(spur->points[spur->points.size() / 2], 1.0f);
    ASSERT_TRUE(on_spur);
    const TrackNodeId spur_switch = network.Segment(on_spur->location.segment).Node(SegmentSide::Start);
    network.SetSwitch(spur_switch, SwitchBranch::Left);
    PlaceTrain(rig, only.chainage - 400.0f);
    float closest_to_spur_end = std::numeric_limits<float>::max();
    Drive(
        rig, 1.0f, [] { return false; }, 60 * kSecond,
        [&] {
            closest_to_spur_end =
                std::min(closest_to_spur_end, glm::length(main.train->transform().Position() - spur->points.back()));
        });
    EXPECT_EQ(network.SwitchState(spur_switch), SwitchBranch::Right);
    EXPECT_GT(closest_to_spur_end, 30.0f);
    EXPECT_GT(DistanceToTrack(rig, spur->name), 10.0f);
    EXPECT_FALSE(main.Panel_Choose->active);
}

// The player's train meets a road over the main line: the crossing closes as the train comes near (stop volumes
// tagged, booms lowered, bell and blinking lights) and opens behind it once the last wagon has gone by.
TEST_F(GameplaySceneTest, ThePlayersTrainClosesARoadCrossingOnItsLineAndItOpensBehind) {
    GameplayRig rig = Build();
    const RailDescription& rail = world_->rail;
    // A crossing on the main line with nothing ahead of it that stops the train or asks the player.
    const LineCrossing* chosen = nullptr;
    float at = 0.0f;
    for (const LineCrossing& crossing : world_->cities.line_crossings) {
        const float chainage = ChainageOf(crossing.center);
        const bool clear = std::none_of(rail.zones.begin(), rail.zones.end(), [&](const RailZone& zone) {
            return zone.component != ZoneComponent::None && zone.component != ZoneComponent::LastPosSpawnPoint &&
                   zone.chainage > chainage - 220.0f && zone.chainage < chainage + 220.0f;
        });
        Vector3 on_rails = crossing.center;
        on_rails.y = crossing.rail_top;
        const bool on_main_line = std::any_of(rail.main_line.begin(), rail.main_line.end(), [&](int track) {
            return DistanceToTrack(rail.tracks[static_cast<std::size_t>(track)].name, on_rails) < 1.0f;
        });
        if (clear && on_main_line && chainage > 500.0f) {
            chosen = &crossing;
            at = chainage;
            break;
        }
    }
    ASSERT_NE(chosen, nullptr) << "no road crosses the main line clear of stations and junctions";
    const std::size_t index = static_cast<std::size_t>(chosen - world_->cities.line_crossings.data());
    GameObject* object = GameObject::Find("CaleFerata_line_" + std::to_string(index));
    ASSERT_NE(object, nullptr);
    CaleFerata& crossing = *object->GetComponent<CaleFerata>();
    ASSERT_EQ(crossing.booms.size(), 2u);
    CrossingCounters::Reset();

    ASSERT_NO_FATAL_FAILURE(PlaceTrain(rig, at - 200.0f));
    scene_.Step(kSecond);
    EXPECT_TRUE(crossing.traffic_go);
    EXPECT_EQ(crossing.dont_cross0->gameObject().Tag(), "Untagged");

    const Transform& train = rig.main->train->transform();
    const auto distance = [&] { return glm::length(Vector3(train.Position() - chosen->center) * Vector3(1, 0, 1)); };
    bool closed_ahead = false, lit = false, closed_over = true;
    ASSERT_TRUE(DriveAt(
        rig, [] { return 25.0f; },
        [&] {
            if (!crossing.traffic_go && distance() > 60.0f && ChainageOf(train.Position()) < at) {
                closed_ahead = true;
            }
            lit = lit || crossing.halo_0->activeSelf();
            if (distance() < 5.0f) {
                closed_over = closed_over && !crossing.traffic_go &&
                              crossing.dont_cross0->gameObject().Tag() == "caleferata_stop" &&
                              crossing.dont_cross1->gameObject().Tag() == "caleferata_stop";
            }
            return ChainageOf(train.Position()) > at + 60.0f;
        },
        120 * kSecond));
    EXPECT_TRUE(closed_ahead) << "closed before the train was there";
    EXPECT_TRUE(closed_over) << "closed while the train was on the road";
    EXPECT_TRUE(lit);
    EXPECT_TRUE(crossing.bell->isPlaying());
    EXPECT_TRUE(crossing.booms[0]->anim->IsPlaying("close fast") || !crossing.booms[0]->anim->isPlaying());

    ASSERT_TRUE(DriveAt(
        rig, [] { return 25.0f; }, [&] { return crossing.traffic_go; }, 60 * kSecond));
    EXPECT_GT(ChainageOf(train.Position()), at + 100.0f) << "opened once the train had gone by";
    EXPECT_EQ(crossing.dont_cross0->gameObject().Tag(), "Untagged");
    EXPECT_EQ(crossing.dont_cross1->gameObject().Tag(), "Untagged");
    EXPECT_FALSE(crossing.bell->isPlaying());
    EXPECT_FALSE(crossing.halo_0->activeSelf());
    EXPECT_TRUE(crossing.booms[0]->anim->IsPlaying("open fast"));
    EXPECT_EQ(CrossingCounters::closings, 1);
    EXPECT_EQ(CrossingCounters::openings, 1);
    EXPECT_EQ(CrossingCounters::trains, 1);
}

// Every zebra crossing of the real world has its pedestrian walking over it: within a crossing's time each is seen
// on the crossing (its volume tagged), and a hit one falls and stays down.
TEST_F(GameplaySceneTest, EveryZebraHasItsPedestrianWalkingOverIt) {
    GameplayRig rig = Build();
    std::vector<TrecerePietoni*> zebras;
    for (std::size_t i = 0; i < world_->cities.pedestrian_crossings.size(); ++i) {
        GameObject* object = GameObject::Find("TrecerePietoni_" + std::to_string(i));
        ASSERT_NE(object, nullptr) << i;
        auto* zebra = object->GetComponent<TrecerePietoni>();
        ASSERT_NE(zebra, nullptr);
        ASSERT_TRUE(zebra->human && zebra->path_script && zebra->anim && zebra->main_human_collider) << i;
        EXPECT_TRUE(zebra->path_script->running());
        zebras.push_back(zebra);
    }
    ASSERT_FALSE(zebras.empty());
    // Seen on the crossing, and in each lane's stop volume in turn.
    std::vector<int> seen(zebras.size(), 0);
    for (int frame = 0; frame < 20 * kSecond; ++frame) {
        scene_.Step(1);
        for (std::size_t i = 0; i < zebras.size(); ++i) {
            const TrecerePietoni& zebra = *zebras[i];
            seen[i] |= zebra.trigger_om->gameObject().CompareTag("trecere_pietoni") ? 1 : 0;
            seen[i] |= zebra.traffic_stop_0->gameObject().CompareTag("traffic_stop_trecere") ? 2 : 0;
            seen[i] |= zebra.traffic_stop_1->gameObject().CompareTag("traffic_stop_trecere") ? 4 : 0;
        }
    }
    for (std::size_t i = 0; i < zebras.size(); ++i) {
        EXPECT_EQ(seen[i], 7) << "zebra " << i;
    }

    TrecerePietoni& hit = *zebras.front();
    const Vector3 where = hit.human->transform().Position();
    std::vector<RigidBody*> parts;
    for (RigidBody* body : hit.human->GetComponentsInChildren<RigidBody>()) {
        if (&body->gameObject() != hit.human.Get()) {
            parts.push_back(body);
        }
    }
    ASSERT_FALSE(parts.empty());
    const float head_height = parts.front()->transform().Position().y;
    hit.Hit();
    scene_.Step(3 * kSecond);
    EXPECT_FALSE(hit.path_script->running());
    EXPECT_LT(glm::length(hit.human->transform().Position() - where), 0.01f) << "stays where it was hit";
    EXPECT_FALSE(parts.front()->isKinematic);
    EXPECT_LT(parts.front()->transform().Position().y, head_height - 0.2f) << "the rag doll falls";
}

// On the real world's roads a car coming up to a zebra waits short of it while the zebra's pedestrian stands in
// the car's lane, and drives over once the pedestrian walks on.
TEST_F(GameplaySceneTest, ACarWaitsAtAZebraWhileItsPedestrianIsInTheCarsLane) {
    GameplayRig rig = Build();
    GameObject* object = GameObject::Find("TrecerePietoni_0");
    ASSERT_NE(object, nullptr);
    TrecerePietoni& zebra = *object->GetComponent<TrecerePietoni>();
    const Vector3 stop_at = zebra.traffic_stop_0->bounds().center;
    // A road node 25 to 60 along the road before the lane's stop volume.
    auto flat = [](const Vector3& v) { return Vector3(v.x, 0.0f, v.z); };
    Waypoint* start = nullptr;
    for (GameObject* root : GameObject::Find("anchor")->GetScene()->GetRootGameObjects()) {
        for (Waypoint* node : root->GetComponentsInChildren<Waypoint>()) {
            float along = 0.0f;
            const Waypoint* at = node;
            for (int step = 0; step < 10 && start == nullptr && at->First() != nullptr; ++step) {
                const Vector3 a = flat(at->Position()), b = flat(at->First()->Position());
                const Vector3 ab = b - a;
                const float f = std::clamp(glm::dot(flat(stop_at) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                if (glm::length(a + ab * f - flat(stop_at)) < 1.0f) {
                    const float to_stop = along + f * glm::length(ab);
                    if (to_stop > 25.0f && to_stop < 60.0f) {
                        start = node;
                    }
                    break;
                }
                along += glm::length(ab);
                at = at->First();
            }
        }
    }
    ASSERT_NE(start, nullptr) << "no road leads to zebra 0";
    // The pedestrian is held in the car's lane.
    ASSERT_TRUE(scene_.RunUntil([&] { return zebra.traffic_stop_0->gameObject().CompareTag("traffic_stop_trecere"); },
                                30 * kSecond));
    zebra.path_script->Pause();

    AI_Traffic& traffic = *GameObject::Find("AI_Traffic")->GetComponent<AI_Traffic>();
    traffic.Spawn(*start);
    AI_Car* car = nullptr;
    for (AI_Car* live : traffic.LiveCars()) {
        car = live->curr_waypoint.Get() == start ? live : car;
    }
    ASSERT_NE(car, nullptr);
    // Far from the camera: the car keeps the zebra as its focus so that it is not given back to the pool.
    car->player = &zebra.transform();
    auto ahead_of_car = [&] {
        return glm::dot(flat(stop_at - car->transform().Position()), car->transform().Forward());
    };
    scene_.Step(25 * kSecond);
    ASSERT_TRUE(car->go);
    EXPECT_LT(car->current_speed, 0.3f);
    EXPECT_EQ(car->trecere_pietoni.Get(), &zebra.traffic_stop_0->gameObject());
    EXPECT_GT(ahead_of_car(), 0.0f) << "the car drove into the pedestrian's lane";
    EXPECT_LT(ahead_of_car(), 12.0f) << "the car stopped far short of the zebra";

    zebra.path_script->Resume();
    EXPECT_TRUE(scene_.RunUntil([&] { return ahead_of_car() < -5.0f; }, 30 * kSecond)) << "the car never went on";
}

// Passing a launch zone puts a computer-driven train on its own parallel track, heading the way the line runs,
// with the track's end zone ahead of it.
TEST_F(GameplaySceneTest, ALaunchZonePutsAnAiTrainOnItsOwnTrack) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    const RailDescription& rail = world_->rail;
    const auto ai_track = std::find_if(rail.tracks.begin(), rail.tracks.end(),
                                       [](const RailTrack& t) { return t.kind == RailTrackKind::AiTrack; });
    ASSERT_NE(ai_track, rail.tracks.end());
    const auto zone_named = [&](const std::string& name) {
        return std::find_if(rail.zones.begin(), rail.zones.end(), [&](const RailZone& z) { return z.name == name; });
    };
    const auto launch = zone_named(ai_track->name + "_TrainAI");
    const auto end = zone_named(ai_track->name + "_DistroyTrainAI");
    ASSERT_NE(launch, rail.zones.end());
    ASSERT_NE(end, rail.zones.end());
    PlaceTrain(rig, launch->chainage - 150.0f);
    ASSERT_TRUE(Drive(
        rig, 0.5f, [&] { return bool(main.trainAI); }, 60 * kSecond));
    scene_.Step(2);
    auto* vehicle = main.trainAI->gameObject().GetComponent<RailVehicle>();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(vehicle->IsOnTrack());
    const TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
    const TrackPose pose = network.PoseAt(vehicle->Location());
    EXPECT_LT(DistanceToTrack(ai_track->name, pose.position), 0.5f);
    // The track runs towards its end zone; the train faces that way.
    const Vector3 to_end = end->pose.position - pose.position;
    EXPECT_GT(glm::dot(main.trainAI->transform().Forward(), pose.tangent), 0.95f);
    EXPECT_GT(glm::dot(to_end, pose.tangent), 1000.0f);
    EXPECT_GT(DistanceToTrack(rig, ai_track->name), 5.0f) << "the player's train stays on the main line";
}

// A freight job from city 0 to city 1 on the real line: take it at the job point, back off through the reverse
// junction onto the siding, where the locomotive's rear coupler meets the set; drive out and along the line
// through the tunnel and over the bridges, stop at city 1's unload point and get paid.
TEST_F(GameplaySceneTest, AFreightJobFromCityZeroIsPaidAtCityOne) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    TrainStation& destination = *main.train_stations[1];
    ASSERT_NO_FATAL_FAILURE(TakeFreightJobToCityOne(rig));
    scene_.Step(10 * kSecond);
    Press(rig, "dirchanger");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    Press(rig, "right_way");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.train->vagons_attached; }, 150 * kSecond));
    scene_.Step(2);
    EXPECT_GT(main.train->gameObject().GetComponent<RailVehicle>()->ConsistVehicles().size(), 2u);
    ASSERT_TRUE(main.current_point_unload);
    Press(rig, "dirchanger");
    ASSERT_GT(main.train->direction, 0.0f);
    const Vector3 unload = destination.unload_point->Position();
    const int coins_before = Level::GetTotalCoins();
    ASSERT_TRUE(DriveAt(
        rig, [&] { return glm::length(main.train->transform().Position() - unload) > 500.0f ? 60.0f : 7.0f; },
        [&] { return main.Panel_FinishJob->active; }, 600 * kSecond))
        << "stopped " << glm::length(main.train->transform().Position() - unload) << " m from the unload point";
    EXPECT_EQ(Level::GetTotalCoins(), coins_before + 5000);
    EXPECT_EQ(main.current_station_id, 1);
}

// The guidance a newcomer follows on the real line: the route runs to the wagons, the reversing question lights
// the branch that leads there, and once coupled the route runs on to the destination; the chase camera then
// stands clear of all eight wagons with the engine in view.
TEST_F(GameplaySceneTest, TheRouteGuideLeadsToTheWagonsThenTheDestinationAndTheCameraShowsTheTrain) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    RouteGuide* guide = main.minimap->gameObject().GetComponent<RouteGuide>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NO_FATAL_FAILURE(TakeFreightJobToCityOne(rig));
    scene_.Step(2 * kSecond);

    // Where the route ends: within the target's search reach of the target.
    const auto route_end = [&] {
        const TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
        const TrackPass& last = guide->Route().legs.back().passes.back();
        return network.Segment(last.segment).PositionAt(last.to);
    };
    ASSERT_NE(main.current_point_load.Get(), nullptr);
    EXPECT_EQ(guide->Target(), main.current_point_load.Get());
    ASSERT_FALSE(guide->Route().empty());
    EXPECT_LT(glm::length(route_end() - main.current_point_load->transform().Position()), RouteGuide::kTargetSearch);

    Press(rig, "dirchanger");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    scene_.Step(1);
    // The right way leads to the wagons on this line (the freight job test drives it so).
    ASSERT_NE(main.current_chooseway.Get(), nullptr);
    EXPECT_EQ(guide->LeftWayOnRoute(*main.current_chooseway), std::optional<bool>(false));
    const RouteGuide::Question& question = guide->questions[1];
    ASSERT_NE(question.right.Get(), nullptr);
    EXPECT_NE(question.right->color, question.left->color) << "the branch towards the wagons is lit";
    Press(rig, "right_way");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.train->vagons_attached; }, 150 * kSecond));
    scene_.Step(2 * kSecond);
    EXPECT_EQ(question.right->color, question.left->color) << "the hint goes with the question";

    ASSERT_NE(main.current_point_unload.Get(), nullptr);
    EXPECT_EQ(guide->Target(), main.current_point_unload.Get());
    ASSERT_FALSE(guide->Route().empty());
    EXPECT_LT(glm::length(route_end() - main.current_point_unload->transform().Position()), RouteGuide::kTargetSearch);
    EXPECT_GE(guide->RouteLength(),
              glm::length(main.current_point_unload->transform().Position() - main.train->transform().Position()));

    // The chase view after coupling: out of every vehicle of the consist, the engine on screen.
    Press(rig, "dirchanger");
    main.main_camera->ExteriorCamera();
    for (int second = 0; second < 6; ++second) {
        Drive(
            rig, 0.5f, [] { return false; }, kSecond);
        const Transform& eye = main.main_camera->transform();
        std::vector<ViewBox> boxes;
        for (const BoxCollider* body : main.train->gameObject().GetComponents<BoxCollider>()) {
            if (!body->isTrigger) {
                boxes.push_back(ViewBox::Of(*body));
            }
        }
        for (const Ref<Vagon>& wagon : main.vagoane->vagoane) {
            boxes.push_back(ViewBox::Of(*wagon->gameObject().GetComponent<BoxCollider>()));
        }
        ASSERT_GT(boxes.size(), 3u);
        // Outside every vehicle, and the engine's camera point seen past all of them.
        const Vector3 look = main.main_camera->m_targetCams->CameraLookAtPoint->Position();
        for (const ViewBox& box : boxes) {
            EXPECT_FALSE(box.Contains(eye.Position())) << "second " << second;
            EXPECT_TRUE(box.Contains(look) || !box.Entry(eye.Position(), look)) << "second " << second;
        }
        const Vector3 seen = glm::inverse(eye.Rotation()) * (main.train->transform().Position() - eye.Position());
        const float half_height =
            std::tan(main.main_camera->gameObject().GetComponent<Camera>()->fieldOfView * 0.5f * Mathf::kDeg2Rad);
        EXPECT_GT(seen.z, 0.0f);
        EXPECT_LT(std::abs(seen.y), seen.z * half_height + 2.0f) << "second " << second;
    }
}

// A passenger job from city 0 to city 1: the set couples in the siding, boards at the platform, stops at the
// halt on the way (its waiting people board too) and is paid at city 1.
TEST_F(GameplaySceneTest, APassengerJobStopsAtThePlatformTheHaltAndTheDestination) {
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    TrainStation& origin = *main.train_stations[0];
    TrainStation& destination = *main.train_stations[1];
    ASSERT_TRUE(Drive(
        rig, 0.6f, [&] { return main.Panel_StationPoint->active; }, 200 * kSecond));
    origin.train_jobs[0]->CreateJob(9, 1, 4200, destination.unload_point.Get());
    Press(rig, "show_jobs");
    Press(rig, "take_job");
    ASSERT_TRUE(main.vagoane);
    ASSERT_TRUE(main.vagoane->isPersonal);
    ASSERT_TRUE(scene_.RunUntil([&] { return main.cinematic_intro->status == 7; }, 8 * kSecond));
    Press(rig, "dirchanger");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    Press(rig, "right_way");
    ASSERT_TRUE(Drive(
        rig, 0.4f, [&] { return main.train->vagons_attached; }, 150 * kSecond));
    scene_.Step(2);
    ASSERT_TRUE(main.current_passagers_point);

    // Slower the nearer the next stop ahead, so the train arrives at a walking pace.
    std::vector<Vector3> stops{origin.passagers_point->Position(), destination.unload_point->Position()};
    for (const Ref<GameObject>& halt : main.halta) {
        stops.push_back(halt->transform().Position());
    }
    auto target = [&] {
        const Vector3 at = main.train->transform().Position();
        float mph = 60.0f;
        for (const Vector3& stop : stops) {
            if (glm::dot(stop - at, main.train->transform().Forward()) > 0.0f) {
                mph = std::min(mph, std::max(7.0f, glm::length(stop - at) / 10.0f));
            }
        }
        return mph;
    };
    Press(rig, "dirchanger");
    int stopped = 0;
    while (!main.Panel_FinishJob->active && stopped < 4) {
        ASSERT_TRUE(DriveAt(
            rig, target, [&] { return main.Panel_Left_Doors->active || main.Panel_FinishJob->active; }, 600 * kSecond));
        if (!main.Panel_Left_Doors->active) {
            break;
        }
        ++stopped;
        Press(rig, "doors");
        ASSERT_TRUE(scene_.RunUntil([&] { return !main.Panel_Left_Doors->active; }, 20 * kSecond));
        ASSERT_TRUE(scene_.RunUntil([&] { return main.cinematic_intro->status == 9; }, 20 * kSecond));
        scene_.Step(10 * kSecond);
    }
    ASSERT_TRUE(main.Panel_FinishJob->active);
    EXPECT_EQ(stopped, 3) << "platform, halt and destination";
    EXPECT_GE(main.xp_per_job, 500) << "the halt pays its bonus";
}

TEST_F(GameplaySceneTest, BuyingALocomotiveInTheGarageWritesAVehicleLineToTheAnalyticsFile) {
    test::TempDir dir;
    Analytics::Use(std::make_unique<AnalyticsFile>(dir / "analytics.jsonl"));
    Level::SetTotalCoins(10000000);
    Level::SetTotalXP(10000000);
    GameplayRig rig = Build();
    rig.main->Pause(true);
    Press(rig, "trains_garage");
    scene_.Step(2);
    Press(rig, "changetrain_next");
    scene_.Step(2);
    ASSERT_TRUE(rig.main->showroom_train);
    const int bought = rig.main->showroom_train->veh_id;
    Press(rig, "buy_train");
    EXPECT_EQ(Level::GetPurchasedVehicle(bought), 1);
    const std::string lines = test::ReadBytes(dir / "analytics.jsonl");
    const std::string line = R"("event":"vehicle","values":{"vehid":)" + std::to_string(bought) + R"(,"xppurchase":)" +
                             (bought > 10 ? "1" : "0") + "}}";
    EXPECT_NE(lines.find(line), std::string::npos) << lines;
    Analytics::Reset();
}

// The player pauses and taps the pause menu's free-coins button: the video covers the screen, and when its
// countdown ends the 100 coins are paid, the money label shows them and a message says so. A skipped video pays
// nothing, and a scene change during one pays nothing and takes the video with the scene.
TEST_F(GameplaySceneTest, ThePauseMenusCoinsVideoPaysOneHundredThroughTheScreen) {
    auto service = std::make_unique<LocalAdService>();
    LocalAdService& ads = *service;
    AdService::Use(std::move(service));
    GameplayRig rig = Build();
    MainGameplay& main = *rig.main;
    TapOn(rig.Control("pause_")->gameObject());
    scene_.Step(30);
    ASSERT_TRUE(main.Panel_Pause->active);
    GameObject* coins_button = GameObject::Find("Btn_PauseMenu");
    ASSERT_NE(coins_button, nullptr);
    ASSERT_TRUE(coins_button->GetComponent<InputController>()->buy_coins0);
    const int before = Level::GetTotalCoins();

    TapOn(*coins_button);
    ASSERT_EQ(ads.videos.size(), 1u);
    EXPECT_EQ(ads.videos[0].placement, "CoinsAds");
    ASSERT_NE(ads.ShowingVideo(), nullptr);
    scene_.Step(4 * kSecond);
    EXPECT_EQ(Level::GetTotalCoins(), before) << "paid before the video ended";
    scene_.Step(2 * kSecond);
    EXPECT_EQ(ads.ShowingVideo(), nullptr);
    EXPECT_EQ(Level::GetTotalCoins(), before + 100);
    EXPECT_EQ(main.total_coins->text(), std::to_string(before + 100));
    EXPECT_NE(rig.Object("popup_label")->GetComponent<Label>()->text().find("+100"), std::string::npos);
    EXPECT_TRUE(main.Panel_Pause->active) << "the pause menu is still there behind the video";

    TapOn(*coins_button);
    AdVideoPanel* video = ads.ShowingVideo();
    ASSERT_NE(video, nullptr);
    TapOn(video->skip->gameObject());
    scene_.Step(6 * kSecond);
    EXPECT_EQ(ads.ShowingVideo(), nullptr);
    EXPECT_EQ(Level::GetTotalCoins(), before + 100);

    TapOn(*coins_button);
    ASSERT_NE(ads.ShowingVideo(), nullptr);
    SceneManager::Register("Elsewhere", [](Scene&, const std::shared_ptr<const void>&) {});
    SceneManager::LoadScene("Elsewhere");
    scene_.Step(6 * kSecond);
    EXPECT_EQ(ads.videos.size(), 3u);
    EXPECT_EQ(Level::GetTotalCoins(), before + 100);
    EXPECT_EQ(GameObject::Find("AdVideo"), nullptr);
    AdService::Reset();
}

// On the top device range the session starts the walkers: within seconds of the train's coming into a city they
// stand on its sidewalk segments in the camera's band and walk them, feet on the kerb.
TEST_F(GameplaySceneTest, WalkersSpawnAndWalkTheSidewalksOnDeviceRangeThree) {
    Level::SetDeviceRange(3);
    GameplayRig rig = Build();
    GameObject* object = GameObject::Find("AI_TrafficHumans");
    ASSERT_NE(object, nullptr);
    AI_TrafficHumans& spawner = *object->GetComponent<AI_TrafficHumans>();
    EXPECT_EQ(spawner.waypoints.size(), world_->cities.sidewalks.size() * 2);
    EXPECT_EQ(spawner.maxHumans, 15);
    ASSERT_TRUE(spawner.player);
    // The line starts out in the country: the walkers come once the train stands in city 0's station.
    EXPECT_EQ(spawner.totalHumans, 0);
    GameObject* station = GameObject::Find("TrainStation0");
    ASSERT_NE(station, nullptr);
    PlaceTrain(rig, ChainageOf(station->transform().Position()));
    ASSERT_TRUE(scene_.RunUntil([&] { return spawner.totalHumans >= 5; }, 10 * kSecond)) << spawner.totalHumans;

    struct Seen {
        AI_Human* walker;
        Vector3 from;
    };
    std::vector<Seen> seen;
    for (AI_Human* walker : spawner.LiveHumans()) {
        seen.push_back({walker, walker->transform().Position()});
    }
    scene_.Step(2 * kSecond);
    const Vector3 camera = spawner.player->transform().Position();
    for (const Seen& s : seen) {
        const AI_Human& walker = *s.walker;
        ASSERT_TRUE(walker.go);
        const auto segment = std::find_if(world_->cities.sidewalks.begin(), world_->cities.sidewalks.end(),
                                          [&](const SidewalkSegment& side) {
                                              return side.a == walker.waypoints[0] && side.b == walker.waypoints[1];
                                          });
        ASSERT_NE(segment, world_->cities.sidewalks.end()) << "a walker off the world's sidewalks";
        const Vector3 p = walker.transform().Position();
        EXPECT_GT(glm::length(p - s.from), 2.0f) << "a walker stands still";
        EXPECT_NEAR(p.y, segment->a.y, 1e-3f);
        const Vector3 ab = segment->b - segment->a;
        const float f = std::clamp(glm::dot(p - segment->a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        EXPECT_LT(glm::length(segment->a + ab * f - p), 1.0f) << "a walker left its sidewalk";
        // Placed inside the removal distance; one may have walked a little past it before its next check.
        EXPECT_LT(glm::length(p - camera), walker.despawn_distance + 2.0f * kWalkerSpeed * 2.0f);
    }
    EXPECT_EQ(spawner.spawned, spawner.totalHumans + spawner.removed);
}

// A deer beside the main line breaks into its run when the player's train comes by, and ends in the trees.
TEST_F(GameplaySceneTest, ADeerBesideTheLineRunsWhenTheTrainComes) {
    GameplayRig rig = Build();
    GameObject* wildlife = GameObject::Find("Wildlife");
    ASSERT_NE(wildlife, nullptr);
    ASSERT_EQ(wildlife->transform().Children().size(), world_->scenery.deer.size());
    // The first deer whose run crosses the main line, where the train can be put down well before it.
    Deer* deer = nullptr;
    float crossing = 0.0f;
    for (Transform* spot : wildlife->transform().Children()) {
        Deer* candidate = spot->gameObject().GetComponentInChildren<Deer>();
        ASSERT_NE(candidate, nullptr);
        const Vector3 across = spot->Rotation() * Vector3(1.0f, 0.0f, 0.0f);
        const Vector3 at = spot->Position() + across * kDeerTrackOffset;
        const float chainage = ChainageOf(at);
        float off_main_line = std::numeric_limits<float>::max();
        for (int track : world_->rail.main_line) {
            off_main_line =
                std::min(off_main_line, DistanceToTrack(world_->rail.tracks[static_cast<std::size_t>(track)].name, at));
        }
        if (off_main_line < 1.5f && chainage > 300.0f && chainage < world_->rail.main_line_length - 300.0f) {
            deer = candidate;
            crossing = chainage;
            break;
        }
    }
    ASSERT_NE(deer, nullptr);
    const Vector3 grazing = deer->transform().Position();
    PlaceTrain(rig, crossing - 200.0f);
    EXPECT_FALSE(deer->path_follow->running());
    ASSERT_TRUE(Drive(
        rig, 1.0f, [&] { return deer->path_follow->running(); }, 60 * kSecond))
        << "the train never woke the deer";
    scene_.Step(10 * kSecond);
    EXPECT_NEAR(deer->path_follow->percent(), 1.0f, 1e-3f);
    EXPECT_GT(glm::length(deer->transform().Position() - grazing), 30.0f);
    // It runs over the ground, never under it nor up in the air.
    const Vector3 end = deer->transform().Position();
    EXPECT_NEAR(end.y, TerrainHeightAt(world_->scenery, end.x, end.z), 0.3f);
}

} // namespace
} // namespace rh
