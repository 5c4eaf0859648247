#include "content/data/EmbeddedData.h"
#include "content/world/RailGenerator.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldLoader.h"
#include "content/world/WorldValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace rh {
namespace {

// The railway of the game's own data, generated once for the tests that only read it.
const RailDescription& GameRail() {
    // Built on the first call and const afterwards; a test that wants to change the railway has to
    // copy it. EXPECT stands here because a fatal ASSERT returns without a value, which a lambda
    // returning a railway does not allow.
    static const RailDescription rail = [] {
        const NetworkDataResult network = LoadNetworkData();
        EXPECT_TRUE(network.ok()) << network.error;
        return GenerateRail(network.data);
    }();
    return rail;
}

// One "check: message" line per finding, in the report's order; a report without findings gives an
// empty text.
std::string Findings(const WorldReport& report) {
    std::string text;
    for (const WorldFinding& finding : report.findings) {
        text += finding.check + ": " + finding.message + "\n";
    }
    return text;
}

// Returns a reference into `rail.zones`, so writing through it changes the railway passed in. It
// is valid only until that vector grows or loses elements. If two zones share a name, the first is
// taken.
RailZone& ZoneNamed(RailDescription& rail, const std::string& name) {
    const auto found =
        std::find_if(rail.zones.begin(), rail.zones.end(), [&](const RailZone& zone) { return zone.name == name; });
    EXPECT_NE(found, rail.zones.end()) << "no zone " << name;
    return *found;
}

TEST(RailGenerator, SameDataGivesTheSameBytesAndThePinnedHash) {
    const NetworkDataResult network = LoadNetworkData();
    ASSERT_TRUE(network.ok()) << network.error;
    // Both runs start from the same loaded data, so a difference between the texts can come only
    // from the generator or the serializer.
    const std::string first = SerializeRail(GenerateRail(network.data));
    const std::string second = SerializeRail(GenerateRail(network.data));
    EXPECT_EQ(first, second);
    // Changes with the network data or the generator on purpose; anything else moving it is a fault.
    EXPECT_EQ(Fnv1a64(first), 0x5c41449852c20200ull) << std::hex << Fnv1a64(first);
}

TEST(RailGenerator, TheGameDataPassesEveryRailCheck) {
    WorldReport report;
    ValidateRail(GameRail(), report);
    EXPECT_TRUE(report.ok()) << Findings(report);
}

TEST(RailGenerator, StationsHaveTheirPointsWhereTheSessionExpectsThem) {
    const RailDescription& rail = GameRail();
    ASSERT_EQ(rail.stations.size(), 8u);
    // Stations are stored in city order: the index in the vector and `city_id` have to agree.
    for (std::size_t i = 0; i < rail.stations.size(); ++i) {
        const RailStation& station = rail.stations[i];
        EXPECT_EQ(station.city_id, static_cast<int>(i));
        // `job_zone` and `siding_track` are indices into the railway's own vectors, so reordering
        // zones or tracks means renumbering them.
        const RailZone& job = rail.zones[static_cast<std::size_t>(station.job_zone)];
        EXPECT_EQ(job.tag, "TrainStationLoadJob");
        EXPECT_EQ(job.city_id, station.city_id);
        // The platform lies ahead of the job point, the unload point on the platform's stretch of track.
        const float ahead = station.platform_chainage - job.chainage;
        // A plain difference without wrapping: the platform needs the larger chainage, so no
        // station may have the chainage origin between its job point and its platform.
        EXPECT_GT(ahead, 0.0f);
        EXPECT_LT(glm::length(station.unload_point.position - job.pose.position), 400.0f);
        // The wagons stand on the siding with the whole longest set (8 wagons of up to 20 m) before its buffer stop.
        const RailTrack& siding = rail.tracks[static_cast<std::size_t>(station.siding_track)];
        EXPECT_EQ(siding.kind, RailTrackKind::Siding);
        // 8 * 20 = 160 m, measured in a straight line. The way along the track is at least as
        // long, so a curved siding passes only with room to spare.
        EXPECT_GT(glm::length(siding.points.back() - station.wagon_spawn.position), 8 * 20.0f);
        EXPECT_GT(glm::length(siding.points.front() - station.wagon_spawn.position), 100.0f);
    }
}

// Each fixture breaks the game's railway in one way; the validator must name that check.
TEST(WorldValidator, CatchesEachKindOfBrokenRailway) {
    // `check` has to equal the name under which the validator files the finding; `what` only
    // labels a failure.
    struct Case {
        const char* what;
        const char* check;
        std::function<void(RailDescription&)> breakIt;
    };
    const Case cases[] = {
        {"a job point whose checkpoint lies after it", "checkpoint",
         [](RailDescription& rail) {
             RailZone& checkpoint = ZoneNamed(rail, "Checkpoint3");
             const RailZone& job = rail.zones[static_cast<std::size_t>(rail.stations[3].job_zone)];
             // The checkpoint moves to the job's own track, 50 m further along than the job. Only
             // `track` and `distance` change; its `chainage` and `pose` keep their old values.
             checkpoint.track = job.track;
             checkpoint.distance = job.distance + 50.0f;
         }},
        {"a job point whose last checkpoint is another city's", "checkpoint",
         [](RailDescription& rail) { ZoneNamed(rail, "Checkpoint5").city_id = 4; }},
        {"a missing tag", "tags",
         [](RailDescription& rail) {
             // Erasing moves later zones down, so stored indices such as `job_zone` may then refer
             // to other zones. Further findings from that do no harm, as the loop below asks only
             // for the named check.
             std::erase_if(rail.zones, [](const RailZone& zone) { return zone.tag == "HornTutorial"; });
         }},
        {"the ring cut open, so the last city cannot reach the first", "connected",
         [](RailDescription& rail) { rail.joins.clear(); }},
        {"a zone a train could step over", "depth",
         [](RailDescription& rail) { ZoneNamed(rail, "LoadJobPoint2").size.z = 2.0f; }},
        {"two latched zones on top of each other", "latched",
         [](RailDescription& rail) {
             RailZone& clatter = ZoneNamed(rail, "HillLoop_SunetBifurcatie");
             const RailZone& choose = ZoneNamed(rail, "HillLoop_Choose_Way");
             clatter.chainage = choose.chainage + 3.0f;
         }},
        {"a zone reaching the next track", "clearance",
         [](RailDescription& rail) {
             RailZone& launch = ZoneNamed(rail, "FreightTrack_TrainAI");
             launch.pose = launch.train_pos;
         }},
        {"a kinked switch", "tangent",
         [](RailDescription& rail) {
             RailTrack& siding = rail.tracks[static_cast<std::size_t>(rail.stations[1].siding_track)];
             // Ten degrees off the main line's direction at the switch.
             const Vector3 d = siding.start_direction;
             // 0.1745 rad is ten degrees. The turn is about the vertical axis: a direction of (0,
             // 0, 1) becomes about (-0.174, 0, 0.985), with length and slope unchanged, so only
             // the heading is wrong.
             const float c = std::cos(0.1745f);
             const float s = std::sin(0.1745f);
             siding.start_direction = Vector3(d.x * c - d.z * s, d.y, d.x * s + d.z * c);
         }},
        {"a climb steeper than 2 %", "gradient",
         [](RailDescription& rail) { rail.tracks[static_cast<std::size_t>(rail.main_line[3])].points[20].y += 5.0f; }},
        {"a choice zone without its guides", "payload",
         [](RailDescription& rail) { ZoneNamed(rail, "LakeLoop_Choose_Way").left_guide = -1; }},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        RailDescription rail = GameRail();
        c.breakIt(rail);
        WorldReport report;
        ValidateRail(rail, report);
        // More than zero rather than exactly one, because a single break can produce several
        // findings, under this check or others.
        EXPECT_GT(report.Count(c.check), 0) << c.what << "\n" << Findings(report);
    }
}

TEST(WorldLoader, AFaultyNetworkFileNamesTheFileAndTheFault) {
    const std::string valid(EmbeddedData("world/network.json").value_or(""));
    struct Case {
        std::string text;
        const char* expected;
    };
    // The texts fail at successively later points: syntax, a missing key, a wrong type, impossible
    // geometry. In the last one the right-angled corner at the origin would need 5000 * tan(45°) =
    // 5000 m of each adjoining side, and those sides are 1000 m long.
    const Case cases[] = {
        {"{ \"corners\": [", "not valid JSON"},
        {"{}", "missing \"corners\""},
        {R"({"corners": [{"x": 0, "z": 0, "radius": 100}, {"x": 10, "z": 0, "radius": 100},
                         {"x": 0, "z": "far", "radius": 100}]})",
         "\"corners[2].z\" is not a number"},
        {R"({"corners": [{"x": 0, "z": 0, "radius": 5000}, {"x": 1000, "z": 0, "radius": 5000},
                         {"x": 0, "z": 1000, "radius": 5000}], "profile": [], "cities": [], "station": {},
             "loops": [], "branches": [], "ai_tracks": [], "stretches": [], "halts": [], "horn_tutorial": 0,
             "start": 0, "garage": {"x": 0, "z": 0}})",
         "overlap"},
    };
    for (const Case& c : cases) {
        const NetworkDataResult result = ParseNetworkData(c.text, "world/network.json");
        EXPECT_FALSE(result.ok()) << c.text;
        // Both parts are searched for as substrings, so the wording around the file name and the
        // fault may change freely.
        EXPECT_NE(result.error.find("world/network.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
    EXPECT_TRUE(ParseNetworkData(valid, "world/network.json").ok());
}

// The whole world: the railway with the cities and the scenery around it.
TEST(GameWorld, GeneratesTheSameBytesTwiceAndPassesTheValidator) {
    const auto shared = SharedWorld();
    ASSERT_NE(shared, nullptr);
    const WorldResult again = GenerateWorld();
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(WorldHash(*shared), WorldHash(again.world));
    // Pinned too, so that a build that computes the world differently (another optimisation level, a threaded
    // pass in another order) is caught; a deliberate change of the data or the generators updates it.
    EXPECT_EQ(WorldHash(*shared), 0x1e39b96f56ce47b9ull) << std::hex << WorldHash(*shared);
    const WorldReport report = ValidateWorld(*shared);
    EXPECT_TRUE(report.ok()) << Findings(report);
}

// The deer graze where the player drives by: a track lies just ahead of each across its run, the land is level
// with the bed, and no town is near.
TEST(GameWorld, DeerGrazeBesideTheLineOnLevelOpenLand) {
    const auto world = SharedWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_GE(world->scenery.deer.size(), 3u);
    // Horizontal distance to the nearest track, and the rail top there.
    const auto nearest_track = [&world](const Vector3& p, float* rail_top) {
        float best = 1e9f;
        for (const RailTrack& track : world->rail.tracks) {
            for (std::size_t i = 1; i < track.points.size(); ++i) {
                const Vector3 a = track.points[i - 1], b = track.points[i];
                const Vector2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
                const float t = std::clamp(glm::dot(ap, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
                const float d = glm::length(ap - ab * t);
                if (d < best) {
                    best = d;
                    *rail_top = a.y + (b.y - a.y) * t;
                }
            }
        }
        return best;
    };
    for (const DeerSpot& deer : world->scenery.deer) {
        const float yaw = deer.yaw_degrees * Mathf::kDeg2Rad;
        const Vector3 across(std::cos(yaw), 0.0f, -std::sin(yaw));
        float rail_top = 0.0f;
        const Vector3 crossing = deer.position + across * kDeerTrackOffset;
        float ignored = 0.0f;
        EXPECT_GT(nearest_track(deer.position, &ignored), kDeerTrackOffset - 1.0f);
        EXPECT_LT(nearest_track(crossing, &rail_top), 1.0f) << deer.position.x << " " << deer.position.z;
        EXPECT_NEAR(TerrainHeightAt(world->scenery, deer.position.x, deer.position.z), deer.position.y, 0.3f);
        EXPECT_NEAR(deer.position.y, rail_top - kRailTopAboveGround, 1.5f);
        for (const City& city : world->cities.cities) {
            const Vector3 apart = deer.position - city.origin;
            EXPECT_GT(std::hypot(apart.x, apart.z), 300.0f) << city.name;
        }
    }
}

} // namespace
} // namespace rh
