/*
 * Checks the scenery generated around the 24 km arc railway: ground against track bed, tunnel
 * cover and river bed, tile seams, and what each stretch kind does to land and trees. Every test
 * reads the same const world, built on first use, so their order does not matter. Positions along
 * the line are indices into the main track's points, 10 m apart, and the stretches use the same
 * indices. Ground heights come from `TerrainHeightAt`, except for the last test's search for the
 * highest snow peak, which reads the tiles' height arrays.
 */
#include "content/world/CityTestRail.h"
#include "content/world/SceneryGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace rh {
namespace {

const WorldDescription& World() {
    return city_test::ArcWorld();
}

// The arc railway has one track, and its stretches refer to track 0, so `first_point` and
// `last_point` can index this vector directly.
const std::vector<Vector3>& MainLine() {
    return World().rail.tracks.front().points;
}

// The result is dereferenced without a check, so `kind` must occur in `ArcRail`. It has one
// tunnel, one bridge, one desert and one snow stretch; with several of a kind the first would be
// returned.
const RailStretch& StretchOf(RailStretchKind kind) {
    const auto& stretches = World().rail.stretches;
    return *std::find_if(stretches.begin(), stretches.end(), [&](const RailStretch& s) { return s.kind == kind; });
}

// The margin of 6 points is 60 m at each end, bounds included: the tunnel at 600 to 700 excludes
// points 594 to 706, the bridge at 1180 to 1210 excludes 1174 to 1216.
bool InLiftedStretch(int point) {
    for (const RailStretch& s : World().rail.stretches) {
        const bool lifted = s.kind == RailStretchKind::Tunnel || s.kind == RailStretchKind::Bridge;
        // The ground approaches tunnel mouths and bridge ends along a slope of its own.
        if (lifted && point >= s.first_point - 6 && point <= s.last_point + 6) {
            return true;
        }
    }
    return false;
}

TEST(SceneryGenerator, TheGroundMeetsTheTrackBedAcrossItsWidth) {
    int checked = 0;
    // Every seventh point is a sample each 70 m. The last point is left out because the direction
    // is taken towards point i + 1.
    for (int i = 0; i < static_cast<int>(MainLine().size()) - 1; i += 7) {
        if (InLiftedStretch(i)) {
            continue;
        }
        const Vector3 p = MainLine()[static_cast<std::size_t>(i)];
        const Vector3 along = glm::normalize(MainLine()[static_cast<std::size_t>(i) + 1] - p);
        // Level and at right angles to the track. It is not normalised, but the line climbs at
        // most 25 / 4000, so its length is practically 1 and the offsets are metres.
        const Vector3 across(along.z, 0.0f, -along.x);
        for (float offset : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) {
            const Vector3 q = p + across * offset;
            const float ground = TerrainHeightAt(World().scenery, q.x, q.z);
            // Under the ballast, never above it, and never a ditch either.
            EXPECT_LE(ground, p.y - kRailTopAboveGround + 0.05f) << "point " << i << " offset " << offset;
            EXPECT_GE(ground, p.y - kRailTopAboveGround - 0.6f) << "point " << i << " offset " << offset;
            ++checked;
        }
    }
    // Guards against a loop that skips nearly everything: 343 points less 22 in lifted stretches,
    // times 5 offsets, gives 1605 checks.
    EXPECT_GT(checked, 1000);
}

TEST(SceneryGenerator, MountainsCoverTheTunnelAndARiverRunsUnderTheBridge) {
    const RailStretch& tunnel = StretchOf(RailStretchKind::Tunnel);
    // Leaves out 100 m at each mouth and samples points 610 to 690, where the mountain must stand
    // more than 10 m above the rail.
    for (int i = tunnel.first_point + 10; i <= tunnel.last_point - 10; i += 5) {
        const Vector3 p = MainLine()[static_cast<std::size_t>(i)];
        EXPECT_GT(TerrainHeightAt(World().scenery, p.x, p.z), p.y + 10.0f) << "tunnel point " << i;
    }
    const RailStretch& bridge = StretchOf(RailStretchKind::Bridge);
    // Point 1195, where the rail is at about 43.8 m; with a clearance of 12 m the ground may reach
    // 31.8 m at most.
    const Vector3 middle = MainLine()[static_cast<std::size_t>((bridge.first_point + bridge.last_point) / 2)];
    EXPECT_LE(TerrainHeightAt(World().scenery, middle.x, middle.z), middle.y - bridge.clearance);
    ASSERT_EQ(World().scenery.rivers.size(), 1u);
    const River& river = World().scenery.rivers.front();
    // Compares horizontal distance only, since the river runs well below the rail. The path needs
    // a point within 20 m of the bridge's middle, so it must not be too sparse there.
    const auto nearest =
        std::min_element(river.path.begin(), river.path.end(), [&](const Vector3& a, const Vector3& b) {
            return std::hypot(a.x - middle.x, a.z - middle.z) < std::hypot(b.x - middle.x, b.z - middle.z);
        });
    EXPECT_LT(std::hypot(nearest->x - middle.x, nearest->z - middle.z), 20.0f);
    // The water shows above its bed and below the banks.
    EXPECT_GT(nearest->y, TerrainHeightAt(World().scenery, nearest->x, nearest->z));
    EXPECT_LT(nearest->y, middle.y - bridge.clearance);
}

// Neighbouring tiles of different detail agree all along their shared edge, so no crack shows between them.
TEST(SceneryGenerator, TilesOfDifferentDetailMeetWithoutCracks) {
    // Keyed by column and row, that is origin divided by size, rounded to absorb float error.
    // `origin.y` holds the world z. The keys line up only while the tiles share one size.
    std::map<std::pair<int, int>, const TerrainTile*> tiles;
    for (const TerrainTile& tile : World().scenery.terrain) {
        tiles[{static_cast<int>(std::lround(tile.origin.x / tile.size)),
               static_cast<int>(std::lround(tile.origin.y / tile.size))}] = &tile;
    }
    // A scene with a single tile forces the height to come from that tile; with the full terrain
    // the lookup itself would decide which side of the edge answers.
    auto height = [](const TerrainTile& tile, float x, float z) {
        SceneryDescription one;
        one.terrain.push_back(tile);
        return TerrainHeightAt(one, x, z);
    };
    int mixed = 0;
    for (const auto& [key, tile] : tiles) {
        const auto right = tiles.find({key.first + 1, key.second});
        if (right == tiles.end() || right->second->cells == tile->cells) {
            continue;
        }
        ++mixed;
        const float x = tile->origin.x + tile->size;
        for (float t = 0.0f; t <= tile->size; t += tile->size / 64.0f) {
            const float z = tile->origin.y + t;
            // Each side is read 1 mm inside its own tile, and the 2 cm tolerance covers the slope
            // across that gap.
            EXPECT_NEAR(height(*tile, x - 1e-3f, z), height(*right->second, x + 1e-3f, z), 0.02f)
                << "edge at x " << x << " z " << z;
        }
    }
    EXPECT_GT(mixed, 0);
}

TEST(SceneryGenerator, EachStretchKindShapesItsLandAndWhatGrowsThere) {
    auto kind_near = [](RailStretchKind kind) {
        const RailStretch& s = StretchOf(kind);
        const Vector3 p = MainLine()[static_cast<std::size_t>((s.first_point + s.last_point) / 2)];
        for (const TerrainTile& tile : World().scenery.terrain) {
            if (p.x >= tile.origin.x && p.x < tile.origin.x + tile.size && p.z >= tile.origin.y &&
                p.z < tile.origin.y + tile.size) {
                return tile.kind;
            }
        }
        // Reached when no tile holds the point. City is neither of the kinds expected below, so a
        // gap in the terrain fails the test.
        return SceneryKind::City;
    };
    EXPECT_EQ(kind_near(RailStretchKind::Desert), SceneryKind::Desert);
    EXPECT_EQ(kind_near(RailStretchKind::Snow), SceneryKind::Snow);
    // Trees are counted by the kind of the tile they stand on. The bounds are half open, so a tree
    // on a shared edge belongs to one tile, and a combination that never occurs reads as 0.
    std::map<SceneryKind, std::map<TreeKind, int>> grown;
    for (const Tree& tree : World().scenery.trees) {
        for (const TerrainTile& tile : World().scenery.terrain) {
            if (tree.position.x >= tile.origin.x && tree.position.x < tile.origin.x + tile.size &&
                tree.position.z >= tile.origin.y && tree.position.z < tile.origin.y + tile.size) {
                ++grown[tile.kind][tree.kind];
                break;
            }
        }
    }
    // Tiles at a stretch's end may hold a few of the neighbour's trees.
    auto& desert = grown[SceneryKind::Desert];
    // With 2 broadleaf trees or conifers on desert tiles, at least 9 cacti and shrubs are needed.
    EXPECT_GT(desert[TreeKind::Cactus] + desert[TreeKind::Shrub],
              4 * (desert[TreeKind::Broadleaf] + desert[TreeKind::Conifer]));
    EXPECT_GT(grown[SceneryKind::Snow][TreeKind::SnowConifer], 0);
    EXPECT_GT(grown[SceneryKind::Open][TreeKind::Broadleaf], 0);
    // The snow stretch lies among mountains.
    float highest = -1e9f;
    for (const TerrainTile& tile : World().scenery.terrain) {
        if (tile.kind == SceneryKind::Snow) {
            highest = std::max(highest, *std::max_element(tile.heights.begin(), tile.heights.end()));
        }
    }
    const RailStretch& snow = StretchOf(RailStretchKind::Snow);
    // The snow begins at point 2100, where the rail is at about 18.5 m, so some peak must pass
    // 58.5 m. Without any snow tile `highest` keeps its start value and the check fails.
    EXPECT_GT(highest, MainLine()[static_cast<std::size_t>(snow.first_point)].y + 40.0f);
}

} // namespace
} // namespace rh
