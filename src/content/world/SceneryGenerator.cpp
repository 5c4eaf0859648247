/*
 * Turns the track footprint, the cities and the tuning data into one scenery description: terrain,
 * rivers, trees, props and deer. GenerateScenery builds a GroundModel first, and the placing steps
 * ask it for heights, land kinds and clearances, so it must exist before them. Trees, rocks, hay
 * and farms are placed tile by tile from random streams seeded by the data's seed and the tile's
 * origin, while street trees share one stream and deer use none. TerrainHeightAt works afterwards
 * from the finished tiles alone.
 */
#include "content/world/SceneryGenerator.h"

#include "content/world/SceneryGenerator_Parts.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace scenery_gen {

namespace {

// The grid offers one candidate per 11 m cell (121 square metres), so growth tops out near 83
// trees per hectare whatever density the data asks for.
constexpr float kTreeSpacing = 11.0f;
constexpr float kPropSpacing = 24.0f;
constexpr float kHectare = 10000.0f;

// City ground yields 0, which makes GrowTile reject each candidate there; town trees come from
// PlantStreetTrees instead.
float TreesPerHectare(SceneryKind kind, const CityData& data) {
    switch (kind) {
    case SceneryKind::Open:
        return data.trees_open;
    case SceneryKind::Desert:
        return data.trees_desert;
    case SceneryKind::Snow:
        return data.trees_snow;
    case SceneryKind::Mountain:
        return data.trees_mountain;
    case SceneryKind::City:
        break;
    }
    return 0.0f;
}

// Splits one random number by land, so the same pick gives different plants: 0.7 is a shrub in the
// desert, but a conifer on a mountain and on open land.
TreeKind TreeKindFor(SceneryKind kind, float pick) {
    switch (kind) {
    case SceneryKind::Desert:
        return pick < 0.55f ? TreeKind::Cactus : TreeKind::Shrub;
    case SceneryKind::Snow:
        return TreeKind::SnowConifer;
    case SceneryKind::Mountain:
        return pick < 0.8f ? TreeKind::Conifer : TreeKind::Broadleaf;
    case SceneryKind::Open:
    case SceneryKind::City:
        break;
    }
    return pick < 0.6f ? TreeKind::Broadleaf : TreeKind::Conifer;
}

// Room for a crown or a rock: off the track clearance, the roads, the rivers, the cities with their outskirts
// and the railway's own places.
bool RoomAt(const GroundModel& ground, const Vector3& p, float radius) {
    // The object's own radius is added to each margin, so the room is measured from its rim. A
    // tree of scale 1 asks with radius 3.5 and so needs 10.5 m to a road and 6.5 m to a river.
    const float track_room = kTrackClearanceHalfWidth + radius + 4.0f;
    const float road_room = 7.0f + radius;
    return ground.TrackDistance(p, track_room) >= track_room && ground.RoadDistance(p, road_room) >= road_room &&
           ground.RiverDistance(p, radius + 3.0f) >= radius + 3.0f && !ground.InsideCity(p, 46.0f) &&
           !ground.InKeptPlace(p);
}

// Walks a grid of cells, jitters one candidate inside each and keeps it if its roll beats the
// local density and the place has room. Props follow on a coarser grid from the same random
// stream, so a change in the number of tree draws also moves the rocks and haystacks.
void GrowTile(const GroundModel& ground, const TerrainTile& tile, const CityData& data, SceneryDescription& out) {
    // The tile's grid indices go into the seed, so a tile's growth doesn't depend on the order of
    // tiles or on what grew in the others. The origin is a 2D point: its y is the world's z.
    const auto tx = static_cast<std::int64_t>(std::lround(tile.origin.x / kTileSize));
    const auto tz = static_cast<std::int64_t>(std::lround(tile.origin.y / kTileSize));
    city_gen::LayoutRandom random(static_cast<std::uint64_t>(data.seed) ^ (static_cast<std::uint64_t>(tx * 73856093) ^
                                                                           static_cast<std::uint64_t>(tz * 19349663)));
    const int per_side = static_cast<int>(kTileSize / kTreeSpacing);
    const float cell_area = kTreeSpacing * kTreeSpacing;
    for (int i = 0; i < per_side; ++i) {
        for (int j = 0; j < per_side; ++j) {
            // All the draws for a cell happen before the first test that can skip it. A rejected
            // cell thus uses up as much of the stream as a planted one, and moving a road or track
            // leaves the candidates elsewhere in the tile where they were.
            const float x = tile.origin.x + (static_cast<float>(i) + random.Next01()) * kTreeSpacing;
            const float z = tile.origin.y + (static_cast<float>(j) + random.Next01()) * kTreeSpacing;
            const float pick = random.Next01();
            const float roll = random.Next01();
            const float scale = random.Range(0.8f, 1.4f);
            const float yaw = random.Range(0.0f, 360.0f);
            // An early way out with 50 m to spare, taken only when both track and road are far;
            // the test against kGrowthReach itself follows below.
            if (ground.FarTrackDistance(x, z) > kGrowthReach + 50.0f &&
                ground.FarRoadDistance(x, z) > kGrowthReach + 50.0f) {
                continue;
            }
            const SceneryKind kind = ground.KindAt(x, z);
            const float base = TreesPerHectare(kind, data) * cell_area / kHectare;
            // The far scenery thickens each kind of land in proportion: a desert stays sparse.
            const float thickening = data.trees_open > 0.0f ? TreesPerHectare(kind, data) / data.trees_open : 0.0f;
            // One roll decides both sets. With 40 trees per hectare on open land, 10 in the desert
            // and 20 extra, the desert gets 5 extra: base is 0.121 and extra 0.0605. A roll of 0.1
            // gives a base tree, 0.15 an extra one and 0.2 nothing.
            const float extra = data.extra_trees * thickening * cell_area / kHectare;
            if (roll >= base + extra) {
                continue;
            }
            const Vector3 p(x, 0.0f, z);
            const float track = ground.TrackDistance(p, kGrowthReach);
            // Being near either the track or a road is enough for a tree; the props below need the
            // track.
            if ((track > kGrowthReach && ground.RoadDistance(p, kGrowthReach) > kGrowthReach) ||
                !RoomAt(ground, p, 3.5f * scale)) {
                continue;
            }
            Tree tree;
            // Sunk a little, so that the foot of the trunk doesn't hang in the air on a slope.
            tree.position = Vector3(x, ground.Height(x, z) - 0.3f, z);
            tree.scale = scale;
            tree.yaw_degrees = yaw;
            tree.kind = TreeKindFor(kind, pick);
            // Even a base tree counts as extra beyond kNearGrowth from the track, which includes
            // those that grow only because a road is near.
            tree.extra = roll >= base || track > kNearGrowth;
            out.trees.push_back(tree);
        }
    }
    const int props_per_side = static_cast<int>(kTileSize / kPropSpacing);
    for (int i = 0; i < props_per_side; ++i) {
        for (int j = 0; j < props_per_side; ++j) {
            const float x = tile.origin.x + (static_cast<float>(i) + random.Next01()) * kPropSpacing;
            const float z = tile.origin.y + (static_cast<float>(j) + random.Next01()) * kPropSpacing;
            const float roll = random.Next01();
            const float scale = random.Range(0.7f, 1.6f);
            const float yaw = random.Range(0.0f, 360.0f);
            if (ground.FarTrackDistance(x, z) > kGrowthReach + 50.0f) {
                continue;
            }
            const SceneryKind kind = ground.KindAt(x, z);
            const bool rocky =
                kind == SceneryKind::Desert || kind == SceneryKind::Snow || kind == SceneryKind::Mountain;
            // A density per hectare turned into a chance per 24 m cell: 1.5 on rocky land gives
            // 0.0864, 0.4 on open land about 0.023, and city ground gets none.
            const float chance =
                (rocky ? 1.5f : (kind == SceneryKind::Open ? 0.4f : 0.0f)) * kPropSpacing * kPropSpacing / kHectare;
            if (roll >= chance) {
                continue;
            }
            const Vector3 p(x, 0.0f, z);
            if (ground.TrackDistance(p, kGrowthReach) > kGrowthReach || !RoomAt(ground, p, 2.5f * scale)) {
                continue;
            }
            Prop prop;
            prop.position = Vector3(x, ground.Height(x, z) - 0.2f, z);
            prop.yaw_degrees = yaw;
            prop.scale = scale;
            prop.kind = rocky ? PropKind::Rock : PropKind::Haystack;
            // The lower half of the accepted rolls are base props, the upper half extra: on rocky
            // land the split is at 0.0432.
            prop.extra = roll >= chance * 0.5f;
            out.props.push_back(prop);
        }
    }
}

// Trees along the cities' sidewalks, between the kerb and the houses, clear of the street lights.
void PlantStreetTrees(const GroundModel& ground, const CityDescription& cities, const CityData& data,
                      SceneryDescription& out) {
    // A single stream serves all the strips, so a change to one strip's length shifts the size and
    // turn of the trees planted after it.
    city_gen::LayoutRandom random(static_cast<std::uint64_t>(data.seed) * 977u + 5u);
    constexpr float kSpacing = 18.0f, kCornerGap = 7.0f, kInset = 1.0f;
    for (const SidewalkStrip& strip : cities.sidewalk_strips) {
        for (std::size_t i = 1; i < strip.path.size(); ++i) {
            const Vector3 a = strip.path[i - 1], b = strip.path[i];
            const float length = glm::length(b - a);
            // Both corners keep their gap, so a side under 14 m has no place for a tree. A 60 m
            // side gets three, at 7, 25 and 43 m.
            if (length < 2.0f * kCornerGap) {
                continue;
            }
            const Vector3 along = (b - a) / length;
            // The ring runs round its block; its inside is to the right or the left depending on the grid's hand,
            // so step towards the ring's own middle.
            Vector3 middle(0.0f);
            // The path's last point repeats its first, so it is left out of the mean; counting it
            // would pull the middle towards that corner. The divisor can't be zero, as this loop
            // runs only for paths of two points or more.
            for (std::size_t k = 0; k + 1 < strip.path.size(); ++k) {
                middle += strip.path[k];
            }
            middle /= static_cast<float>(strip.path.size() - 1);
            Vector3 inward = city_gen::RightOf(along);
            if (glm::dot(inward, middle - a) < 0.0f) {
                inward = -inward;
            }
            for (float t = kCornerGap; t <= length - kCornerGap; t += kSpacing) {
                const Vector3 p = a + along * t + inward * kInset;
                const bool by_a_lamp = std::any_of(
                    cities.street_lights.begin(), cities.street_lights.end(), [&](const StreetLight& light) {
                        return std::hypot(light.position.x - p.x, light.position.z - p.z) < 5.0f;
                    });
                // Drawn before the lamp test, so a tree dropped beside a lamp doesn't change the
                // ones after it.
                const float scale = random.Range(0.55f, 0.75f);
                const float yaw = random.Range(0.0f, 360.0f);
                if (by_a_lamp) {
                    continue;
                }
                Tree tree;
                tree.position = p + Vector3(0.0f, 0.12f, 0.0f);
                tree.scale = scale;
                tree.yaw_degrees = yaw;
                // The land's own kind under the city: shrubs in a desert town, firs in the snow.
                const SceneryKind land = ground.LandKindAt(p.x, p.z);
                tree.kind = land == SceneryKind::Desert
                                ? TreeKind::Shrub
                                : (land == SceneryKind::Snow ? TreeKind::SnowConifer : TreeKind::Broadleaf);
                out.trees.push_back(tree);
            }
        }
    }
}

// Now and then a farm on level open land off the line: a house, a barn across the yard and hay.
void AddFarm(const GroundModel& ground, const TerrainTile& tile, city_gen::LayoutRandom& random,
             SceneryDescription& out) {
    // Tries one spot per tile, kept a fifth of the tile away from its edges. About three tiles in
    // ten pass the roll; land kind, distance to the track, room and slope then thin them out
    // further.
    const float x = tile.origin.x + random.Range(0.2f, 0.8f) * tile.size;
    const float z = tile.origin.y + random.Range(0.2f, 0.8f) * tile.size;
    const float yaw = random.Range(0.0f, 360.0f);
    const float roll = random.Next01();
    if (roll > 0.3f || ground.KindAt(x, z) != SceneryKind::Open) {
        return;
    }
    const Vector3 centre(x, 0.0f, z);
    const float track = ground.TrackDistance(centre, kGrowthReach);
    if (track < 60.0f || track > kGrowthReach || !RoomAt(ground, centre, 18.0f)) {
        return;
    }
    const float yaw_rad = yaw * Mathf::kDeg2Rad;
    // The yard's own axes: at yaw 0 `across` is +X and `along` is +Z. The house and the barn stand
    // 18 m apart, and all five spots lie within the 18 m radius checked above.
    const Vector3 across(std::cos(yaw_rad), 0.0f, -std::sin(yaw_rad));
    const Vector3 along(std::sin(yaw_rad), 0.0f, std::cos(yaw_rad));
    const Vector3 spots[] = {centre - across * 9.0f, centre + across * 9.0f, centre + along * 10.0f,
                             centre + along * 13.0f + across * 3.0f, centre + along * 11.0f - across * 4.0f};
    float low = 1e30f, high = -1e30f;
    for (const Vector3& spot : spots) {
        const float h = ground.Height(spot.x, spot.z);
        low = std::min(low, h);
        high = std::max(high, h);
    }
    if (high - low > 1.5f) {
        return; // too steep for a yard
    }
    const PropKind kinds[] = {PropKind::Farmhouse, PropKind::Barn, PropKind::Haystack, PropKind::Haystack,
                              PropKind::Haystack};
    for (int i = 0; i < 5; ++i) {
        Prop prop;
        // Everything stands on the lowest of the five heights, so nothing floats. The slope limit
        // means a foot is at most 1.7 m under the ground at its spot.
        prop.position = Vector3(spots[i].x, low - 0.2f, spots[i].z);
        prop.yaw_degrees = yaw;
        prop.kind = kinds[i];
        prop.extra = true;
        out.props.push_back(prop);
    }
}

// A few deer beside the long open stretches of the line, far from towns and roads, on land level with the track
// bed across their whole run, one side then the other, so that the driver meets one now and then.
void PlaceDeer(const GroundModel& ground, const TrackFootprint& track, SceneryDescription& out) {
    constexpr float kApart = 2500.0f;
    constexpr std::size_t kMost = 8;
    // The run across, in the spot's frame (x across the line): as the animal's path goes.
    constexpr float kRunAcross[] = {0.0f, 6.0f, 12.0f, 20.0f, 32.0f, 45.0f};
    // Starts half full, so the first deer can come after 1250 m. The sum carries over from one
    // track to the next.
    float since = kApart * 0.5f;
    float side = 1.0f;
    for (const TrackFootprint::Track& t : track.tracks) {
        for (std::size_t i = 1; i + 1 < t.points.size() && out.deer.size() < kMost; ++i) {
            since += glm::length(t.points[i] - t.points[i - 1]);
            if (since < kApart) {
                continue;
            }
            const Vector3 c = t.points[i];
            const Vector3 along = city_gen::Flat(t.points[i + 1] - t.points[i - 1]);
            if (glm::dot(along, along) < 1e-6f) {
                continue;
            }
            const Vector3 across = city_gen::RightOf(glm::normalize(along)) * side;
            // The animal starts on the side away from `across` and runs along it, meeting the
            // centreline after kDeerTrackOffset metres.
            const Vector3 spot = c - across * kDeerTrackOffset;
            const float bed = c.y - kRailTopAboveGround - 0.25f;
            const bool open_land = ground.KindAt(spot.x, spot.z) == SceneryKind::Open &&
                                   !ground.InsideCity(spot, 300.0f) && ground.RoadDistance(spot, 80.0f) >= 80.0f &&
                                   ground.RiverDistance(spot, 60.0f) >= 60.0f && !ground.InKeptPlace(spot);
            bool level = open_land;
            for (float x : kRunAcross) {
                const Vector3 p = spot + across * x;
                // At 20 m from this centreline the nearest track must be at least 19.5 m away;
                // anything closer is another track, such as a siding. Within 1 m of the centreline
                // the test says nothing and is left out.
                const float off_track = std::abs(x - kDeerTrackOffset);
                // Only this track is crossed, and the ground stays within a step of the bed.
                level = level && std::abs(ground.Height(p.x, p.z) - bed) < 1.0f &&
                        (off_track < 1.0f || ground.TrackDistance(p, off_track - 0.5f) >= off_track - 0.5f);
            }
            if (!level) {
                continue;
            }
            since = 0.0f;
            side = -side;
            DeerSpot deer;
            deer.position = Vector3(spot.x, ground.Height(spot.x, spot.z), spot.z);
            // Picks the heading that has `across` on the same hand as RightOf gives, so the spot's
            // x axis points over the rails: along the line for one side, against it for the other.
            deer.yaw_degrees = city_gen::YawOf(-city_gen::RightOf(across));
            out.deer.push_back(deer);
        }
    }
}

} // namespace

} // namespace scenery_gen

SceneryDescription GenerateScenery(const TrackFootprint& track, const CityDescription& cities, const CityData& data) {
    using namespace scenery_gen;
    const GroundModel ground(track, cities, data);
    SceneryDescription out;
    out.terrain = BuildTerrain(ground);
    out.rivers = ground.rivers();
    for (const TerrainTile& tile : out.terrain) {
        GrowTile(ground, tile, data, out);
        // Farms have a stream of their own, so changes to the draws in GrowTile don't move them.
        // Negative origins wrap round as unsigned numbers, which is well defined.
        city_gen::LayoutRandom farm_random(static_cast<std::uint64_t>(data.seed) * 31u +
                                           static_cast<std::uint64_t>(std::lround(tile.origin.x)) * 7919u +
                                           static_cast<std::uint64_t>(std::lround(tile.origin.y)) * 104729u);
        AddFarm(ground, tile, farm_random, out);
    }
    PlantStreetTrees(ground, cities, data, out);
    PlaceDeer(ground, track, out);
    return out;
}

SceneryDescription GenerateScenery(const RailDescription& rail, const CityDescription& cities, const CityData& data) {
    return GenerateScenery(FootprintOf(rail), cities, data);
}

// Finds the first tile that covers the point and blends the four heights around it. Outside all
// tiles the answer is 0, which can't be told from ground at height 0.
float TerrainHeightAt(const SceneryDescription& scenery, float x, float z) {
    for (const TerrainTile& tile : scenery.terrain) {
        const float u = (x - tile.origin.x) / tile.size * static_cast<float>(tile.cells);
        const float v = (z - tile.origin.y) / tile.size * static_cast<float>(tile.cells);
        if (u < 0.0f || v < 0.0f || u > static_cast<float>(tile.cells) || v > static_cast<float>(tile.cells)) {
            continue;
        }
        // On the far edge u equals the cell count; the clamp keeps the last cell with a fraction
        // of 1, so the reads stay inside the (cells + 1) by (cells + 1) heights. In a 100 m tile
        // of 10 cells, 37 m in gives column 3 and fraction 0.7.
        const int c = std::min(static_cast<int>(u), tile.cells - 1);
        const int r = std::min(static_cast<int>(v), tile.cells - 1);
        const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
        const auto at = [&](int column, int row) {
            return tile.heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(tile.cells + 1) +
                                static_cast<std::size_t>(column)];
        };
        const float low = at(c, r) + (at(c + 1, r) - at(c, r)) * fu;
        const float high = at(c, r + 1) + (at(c + 1, r + 1) - at(c, r + 1)) * fu;
        return low + (high - low) * fv;
    }
    return 0.0f;
}

} // namespace rh
