/*
 * Finds room for each city beside its station and fills it with streets, blocks, outlying houses
 * and street lights. Every city is a rectangle in its own u, v coordinates, with u along the track
 * and v leading away from it. Candidate positions are tested against the cities already placed and
 * against the tracks, and the first free one is taken. Streets go into the shared plan, whose
 * junction indexes are returned as one grid per city, while the rest goes straight into the
 * result. One random generator per city runs through its blocks and then its outskirts, so the
 * order of draws shapes the layout.
 */
#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>

namespace rh::city_gen {

namespace {

// The station, its platforms and its siding lie within this distance of the station track; the grid starts
// beyond it.
constexpr float kFirstOffset = 45.0f;
// Distances from the station to the near edge of the grid. They must stay in rising order, because
// the search takes the first one that fits.
constexpr float kOffsets[] = {kFirstOffset, 60.0f, 80.0f, 100.0f, 130.0f, 170.0f, 220.0f, 280.0f, 350.0f};
// Free space between the grid's edge and any track centreline.
constexpr float kTrackMargin = kTrackClearanceHalfWidth + 8.0f;
// A ring of low houses beyond the grid (the far scenery's extra buildings).
constexpr float kOutskirtsDepth = 40.0f;

// Local coordinates of one city: u runs along ax and v along az from a corner of the grid. The
// axes must be perpendicular unit vectors on the ground for u and v to be true distances.
struct Frame {
    Vector3 origin{0.0f};
    Vector3 ax{1, 0, 0};
    Vector3 az{0, 0, 1};
    // The height replaces the origin's instead of being added to it, so the result does not depend
    // on origin.y.
    Vector3 At(float u, float v, float height) const {
        Vector3 p = origin + ax * u + az * v;
        p.y = height;
        return p;
    }
};

// True unless some axis shows a gap wider than the margin. With a margin of 80, projections ending
// at 100 and starting at 170 still count as overlapping, as 180 is not below 170.
bool Overlaps(const Frame& a, const Vector2& extent_a, const City& b, float margin) {
    // Separating-axis test of two rectangles on the ground.
    const Vector3 corners_b[4] = {b.origin, b.origin + b.axis_x * b.Extent().x,
                                  b.origin + b.axis_x * b.Extent().x + b.axis_z * b.Extent().y,
                                  b.origin + b.axis_z * b.Extent().y};
    const Vector3 corners_a[4] = {a.origin, a.origin + a.ax * extent_a.x,
                                  a.origin + a.ax * extent_a.x + a.az * extent_a.y, a.origin + a.az * extent_a.y};
    // Opposite edges of a rectangle are parallel, so two axes from each rectangle cover all edge
    // directions.
    const Vector3 axes[4] = {a.ax, a.az, b.axis_x, b.axis_z};
    for (const Vector3& axis : axes) {
        float low_a = 1e30f, high_a = -1e30f, low_b = 1e30f, high_b = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float pa = glm::dot(Flat(corners_a[i]), axis);
            const float pb = glm::dot(Flat(corners_b[i]), axis);
            low_a = std::min(low_a, pa);
            high_a = std::max(high_a, pa);
            low_b = std::min(low_b, pb);
            high_b = std::max(high_b, pb);
        }
        if (high_a + margin < low_b || high_b + margin < low_a) {
            return false;
        }
    }
    return true;
}

bool TrackInside(const TrackIndex& index, const Frame& frame, const Vector2& extent) {
    // Sample the rectangle (grown by the margin) on a 20 m lattice: the index answers "nearest track point".
    const float step = 20.0f;
    for (float u = -kTrackMargin; u <= extent.x + kTrackMargin; u += step) {
        for (float v = -kTrackMargin; v <= extent.y + kTrackMargin; v += step) {
            // In a 20 metre lattice the point furthest from all samples is about 14.1 away, at the
            // middle of a square. The limit of 15 therefore catches a track passing between
            // samples. Raising the step alone keeps this ratio, but a smaller factor would open
            // gaps.
            if (index.Distance(frame.At(u, v, 0.0f), step) < step * 0.75f) {
                return true;
            }
        }
    }
    return false;
}

// Adds one block's sidewalk, walking segments and buildings. The generator is shared with the
// city's later blocks and its outskirts, so one more or one fewer draw here changes everything
// drawn after it.
void AddBlock(const City& city, const Frame& frame, const CityData::Style& style, int i, int j, LayoutRandom& random,
              CityDescription& out) {
    const float pitch = city.block_size + city.street_width;
    // A street comes before each block, so block i starts one street width after i pitches. With
    // blocks of 60 and streets of 10 the pitch is 70, and block 1 covers 80 to 140.
    const float u0 = static_cast<float>(i) * pitch + city.street_width;
    const float v0 = static_cast<float>(j) * pitch + city.street_width;
    const float size = city.block_size;
    const float g = city.ground_height;

    // The sidewalk ring along the block's edge.
    const float in = kSidewalkWidth * 0.5f;
    // The strip is described by its middle line, half a sidewalk width in from the block's edge.
    // The first corner is repeated below to close the ring.
    const Vector3 ring[4] = {frame.At(u0 + in, v0 + in, g), frame.At(u0 + size - in, v0 + in, g),
                             frame.At(u0 + size - in, v0 + size - in, g), frame.At(u0 + in, v0 + size - in, g)};
    out.sidewalk_strips.push_back({{ring[0], ring[1], ring[2], ring[3], ring[0]}, kSidewalkWidth});
    // The walkers' segments are its four sides, sharing corners: on the slab's top, a little in from its middle,
    // between the street lights near the kerb and the trees on the house side.
    const float walk = kWalkwayInset;
    const float top = g + kSidewalkKerbHeight;
    const Vector3 walkway[4] = {frame.At(u0 + walk, v0 + walk, top), frame.At(u0 + size - walk, v0 + walk, top),
                                frame.At(u0 + size - walk, v0 + size - walk, top),
                                frame.At(u0 + walk, v0 + size - walk, top)};
    // The modulo joins the fourth corner back to the first.
    for (int side = 0; side < 4; ++side) {
        out.sidewalks.push_back({walkway[side], walkway[(side + 1) % 4]});
    }

    // Lots: 2 × 2 or 3 × 3 per block; downtown grows towards the centre of the grid.
    const float setback = kSidewalkWidth + 1.0f;
    const float inner = size - 2.0f * setback;
    // Three lots a side are used only when each is at least 44 / 3, or about 14.7 metres, wide.
    const int lots = inner >= 44.0f ? 3 : 2;
    const float lot = inner / static_cast<float>(lots);
    const Vector2 centre(static_cast<float>(city.blocks_x) * 0.5f, static_cast<float>(city.blocks_z) * 0.5f);
    // Runs from near 1 at the middle of the grid down towards 0 at its corners. In a 4 by 4 city,
    // block (1, 1) is 0.71 from the centre out of 2.83 and gets 0.75, while corner block (0, 0)
    // gets 0.25.
    const float centrality =
        1.0f -
        std::min(1.0f, glm::length(Vector2(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f) - centre) /
                           glm::length(centre));
    for (int a = 0; a < lots; ++a) {
        for (int b = 0; b < lots; ++b) {
            if (lots == 3 && a == 1 && b == 1) {
                continue; // the courtyard
            }
            Building building;
            // A building takes at most 92 % of its lot and is shifted by at most 4 %. Half of 92
            // plus 4 is 50, so it just stays inside the lot and cannot overlap its neighbour.
            // Raise either range only by lowering the other.
            building.size = Vector2(lot * random.Range(0.72f, 0.92f), lot * random.Range(0.72f, 0.92f));
            const float cu = u0 + setback + (static_cast<float>(a) + 0.5f) * lot + random.Range(-0.04f, 0.04f) * lot;
            const float cv = v0 + setback + (static_cast<float>(b) + 0.5f) * lot + random.Range(-0.04f, 0.04f) * lot;
            building.position = frame.At(cu, cv, g);
            // The power favours low buildings, and the second factor halves the rise at the edge
            // of town. A draw of 0.5 gives 0.33, times 0.875 at centrality 0.75 is 0.29, so a
            // style from 6 to 30 high yields about 12.9.
            const float rise = std::pow(random.Next01(), 1.6f) * (0.5f + 0.5f * centrality);
            building.height = style.min_height + (style.max_height - style.min_height) * rise;
            building.yaw_degrees = YawOf(frame.ax);
            // Each building its own shade of the style's colour, so no two neighbours look cast from one mould.
            const Color base = style.palette[random.NextBits() % style.palette.size()];
            const float shade = random.Range(0.88f, 1.08f);
            // Green gets a small factor of its own, which shifts the hue a little as well as the
            // brightness. Each channel is capped at 1 because the shade can exceed it.
            building.color =
                Color(std::min(1.0f, base.r * shade), std::min(1.0f, base.g * shade * random.Range(0.97f, 1.03f)),
                      std::min(1.0f, base.b * shade));
            building.roof = style.roof;
            // Low buildings lose the stepped roof: with a minimum height of 6, anything below 9.6
            // becomes flat.
            if (style.roof == RoofKind::Stepped && building.height < style.min_height * 1.6f) {
                building.roof = RoofKind::Flat;
            }
            building.city_id = city.id;
            out.buildings.push_back(building);
        }
    }
}

void AddOutskirts(const City& city, const Frame& frame, LayoutRandom& random, CityDescription& out) {
    // Houses along the three edges away from the track (v = 0 faces it).
    const Vector2 extent = city.Extent();
    const float spacing = 22.0f;
    auto house = [&](float u, float v) {
        Building building;
        building.size = Vector2(random.Range(8.0f, 13.0f), random.Range(8.0f, 12.0f));
        building.height = random.Range(4.5f, 8.0f);
        building.position = frame.At(u, v, city.ground_height);
        // Half the houses are turned by a quarter, so the rows look less regular.
        building.yaw_degrees = YawOf(frame.ax) + (random.Next01() < 0.5f ? 0.0f : 90.0f);
        const Color tones[] = {{0.93f, 0.88f, 0.76f}, {0.8f, 0.84f, 0.88f}, {0.88f, 0.74f, 0.64f}, {0.9f, 0.9f, 0.86f}};
        building.color = tones[random.NextBits() % 4];
        building.roof = RoofKind::Gabled;
        building.city_id = city.id;
        // Marks the house for the later road check, which may remove it. Houses are therefore
        // placed here without regard to roads leading out of town.
        building.extra = true;
        out.buildings.push_back(building);
    };
    // Two rows stand 20 metres outside the grid's sides. They start at v = 22, which leaves the
    // side facing the track free.
    for (float v = spacing; v < extent.y + kOutskirtsDepth; v += spacing) {
        house(-kOutskirtsDepth * 0.5f, v);
        house(extent.x + kOutskirtsDepth * 0.5f, v);
    }
    // The back row starts at u = -20 + 22 = 2 and sits 20 metres beyond the far edge.
    for (float u = -kOutskirtsDepth * 0.5f + spacing; u < extent.x + kOutskirtsDepth * 0.5f; u += spacing) {
        house(u, extent.y + kOutskirtsDepth * 0.5f);
    }
}

void AddStreetLights(const City& city, const Frame& frame, CityDescription& out) {
    const float pitch = city.block_size + city.street_width;
    // Measured from the street's middle line: half the street, then about a third of the way
    // across the sidewalk, which keeps the pole off the road and near the kerb.
    const float half = city.street_width * 0.5f + kSidewalkWidth * 0.35f;
    for (int j = 0; j <= city.blocks_z; ++j) {
        const float v = static_cast<float>(j) * pitch + city.street_width * 0.5f;
        for (int i = 0; i < city.blocks_x; ++i) {
            const float u = static_cast<float>(i) * pitch + city.street_width + city.block_size * 0.5f;
            // Lights change sides from one stretch of street to the next and from one street to
            // its neighbour. The yaw uses the opposite sign, so each light faces back over the
            // road.
            const float side = (i + j) % 2 == 0 ? 1.0f : -1.0f;
            out.street_lights.push_back({frame.At(u, v + side * half, city.ground_height), YawOf(frame.az * -side)});
        }
    }
    // The same for the streets running away from the track, at the middle of each block, with the
    // sides swapped for equal i + j.
    for (int i = 0; i <= city.blocks_x; ++i) {
        const float u = static_cast<float>(i) * pitch + city.street_width * 0.5f;
        for (int j = 0; j < city.blocks_z; ++j) {
            const float v = static_cast<float>(j) * pitch + city.street_width + city.block_size * 0.5f;
            const float side = (i + j) % 2 == 0 ? -1.0f : 1.0f;
            out.street_lights.push_back({frame.At(u + side * half, v, city.ground_height), YawOf(frame.ax * -side)});
        }
    }
}

// Adds one more junction than blocks in each direction: a 4 by 4 city gets 25 junctions and 40
// streets. The returned grid holds indexes into the shared plan, not positions, so the plan's
// junctions must not be reordered afterwards.
CityGrid AddStreets(const City& city, const Frame& frame, StreetPlan& plan) {
    const float pitch = city.block_size + city.street_width;
    CityGrid grid;
    grid.junctions.assign(static_cast<std::size_t>(city.blocks_x + 1), std::vector<int>(city.blocks_z + 1, -1));
    for (int i = 0; i <= city.blocks_x; ++i) {
        for (int j = 0; j <= city.blocks_z; ++j) {
            const float u = static_cast<float>(i) * pitch + city.street_width * 0.5f;
            const float v = static_cast<float>(j) * pitch + city.street_width * 0.5f;
            // Taken before the push, so the size is the index the new junction is about to get.
            // Earlier cities' junctions come first in the same list.
            grid.junctions[i][j] = static_cast<int>(plan.junctions.size());
            plan.junctions.push_back({frame.At(u, v, city.ground_height), city.id, false});
        }
    }
    auto street = [&](int a, int b, bool low_speed) {
        StreetPlan::Street s;
        s.from = a;
        s.to = b;
        // Copies the junction centres, so all junctions must exist before the first street is
        // made.
        s.path = {plan.junctions[a].center, plan.junctions[b].center};
        s.width = city.street_width;
        s.low_speed = low_speed;
        plan.streets.push_back(s);
    };
    for (int j = 0; j <= city.blocks_z; ++j) {
        for (int i = 0; i < city.blocks_x; ++i) {
            // The street along the station is a slow one: people and taxis about.
            street(grid.junctions[i][j], grid.junctions[i + 1][j], j == 0);
        }
    }
    for (int i = 0; i <= city.blocks_x; ++i) {
        for (int j = 0; j < city.blocks_z; ++j) {
            street(grid.junctions[i][j], grid.junctions[i][j + 1], false);
        }
    }
    return grid;
}

} // namespace

// Cities are placed one at a time, and each must avoid those before it. A city without a station,
// a known style or a free spot is skipped, and its grid stays empty.
std::vector<CityGrid> PlaceCities(const TrackFootprint& track, const TrackIndex& index, const CityData& data,
                                  CityDescription& out, StreetPlan& plan) {
    std::vector<CityData::CityEntry> entries = data.cities;
    // Placement depends on the order, so sorting by id makes the result independent of the order
    // in the data.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // One slot per entry, but filled by city id further down, so the ids must run from 0 to one
    // less than the number of entries.
    std::vector<CityGrid> grids(entries.size());
    for (const CityData::CityEntry& entry : entries) {
        const auto station = std::find_if(track.stations.begin(), track.stations.end(),
                                          [&](const TrackFootprint::Station& s) { return s.city_id == entry.id; });
        const CityData::Style* style = data.FindStyle(entry.style);
        if (station == track.stations.end() || style == nullptr) {
            continue;
        }
        City city;
        city.id = entry.id;
        city.name = entry.name;
        city.blocks_x = entry.blocks_x;
        city.blocks_z = entry.blocks_z;
        city.block_size = entry.block_size;
        city.street_width = data.street_width;
        city.style = entry.style;
        // The station's height is the rail top, so a station at 10 puts the city's ground at 9.1.
        city.ground_height = station->position.y - kRailTopAboveGround;
        const Vector3 forward = glm::normalize(Flat(station->forward));
        const Vector2 extent = city.Extent();
        Frame frame;
        bool placed = false;
        for (float offset : kOffsets) {
            const float preferred = station->preferred_side < 0 ? -1.0f : 1.0f;
            // Both sides are tried before the next offset, so a near spot on the other side wins
            // over a farther one on the preferred side. That makes up to 18 candidates.
            for (float side : {preferred, -preferred}) {
                frame.ax = forward;
                frame.az = RightOf(forward) * side;
                // The origin is a corner of the grid: half the city's length back along the track,
                // which centres the city on its station, then out by the offset. Because az
                // carries the side, v grows away from the track on either side.
                frame.origin = Flat(station->position) - forward * (extent.x * 0.5f) + frame.az * offset;
                // The margin is twice the outskirts' depth, which leaves room for both cities'
                // rings of houses between the two grids.
                const bool clear_of_cities = std::none_of(out.cities.begin(), out.cities.end(), [&](const City& other) {
                    return Overlaps(frame, extent, other, kOutskirtsDepth * 2.0f);
                });
                if (clear_of_cities && !TrackInside(index, frame, extent)) {
                    placed = true;
                    break;
                }
            }
            if (placed) {
                break;
            }
        }
        if (!placed) {
            continue; // the validator reports a city without streets
        }
        city.origin = frame.origin;
        // The frame's origin was flattened for the search, so the ground height has to be put back
        // for users of the stored city.
        city.origin.y = city.ground_height;
        city.axis_x = frame.ax;
        city.axis_z = frame.az;
        // Stored before the next entry is handled, since the overlap test looks only at the cities
        // in this list.
        out.cities.push_back(city);

        // Each city has its own seed, so a change in the draws of one leaves the others' buildings
        // alone. Seed 1 and id 2 give 131 + 15838 = 15969.
        LayoutRandom random(data.seed * 131u + static_cast<std::uint64_t>(city.id) * 7919u);
        grids[static_cast<std::size_t>(city.id)] = AddStreets(city, frame, plan);
        for (int i = 0; i < city.blocks_x; ++i) {
            for (int j = 0; j < city.blocks_z; ++j) {
                AddBlock(city, frame, *style, i, j, random, out);
            }
        }
        // Follows the blocks because it goes on drawing from the same generator; swapping the two
        // would change both.
        AddOutskirts(city, frame, random, out);
        AddStreetLights(city, frame, out);
    }
    return grids;
}

} // namespace rh::city_gen
