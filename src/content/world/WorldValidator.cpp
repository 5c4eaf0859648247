/*
 * Measures a finished railway against limits for joins, geometry, clearance, trigger zones,
 * checkpoints, reachability and scale, and puts what breaks them into a WorldReport under short
 * check names such as "tangent" or "clearance". ValidateWorld runs the rail checks first, then the
 * road and tram checks, all into one report. ValidateRail turns joins and switches into a
 * TrackGraph that the station checks walk, while CheckClearance resamples the tracks into its own
 * TrackPoints grid. The rail checks only read the description and share nothing but the report, so
 * a finding in one does not stop the next.
 */
#include "content/world/WorldValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace rh {

namespace {

// Every tag the locomotive reacts to on the line, and the computer-driven train's end of run.
constexpr std::array<const char*, 24> kZoneTags = {"Choose_Way",
                                                   "Choose_WayReverse",
                                                   "Close_Left_Way",
                                                   "Close_Right_Way",
                                                   "Active_Choose_Way",
                                                   "limit_30",
                                                   "limit_60",
                                                   "limit_80",
                                                   "limit_100",
                                                   "Station",
                                                   "TrainStationLoadJob",
                                                   "LastPosSpawnPoint",
                                                   "StartDustSmoke",
                                                   "StopDustSmoke",
                                                   "StartSnowSmoke",
                                                   "StopSnowSmoke",
                                                   "TrainAI",
                                                   "Only_Right_Way",
                                                   "SunetBifurcatie",
                                                   "SunetPod",
                                                   "InteriorCamera",
                                                   "InteriorCameraExit",
                                                   "HornTutorial",
                                                   "DistroyTrainAI"};
// Zones that fire only while the locomotive's one latch is set, and "Station", whose exit sets it: a train inside
// one of them ignores the others, so they lie apart by more than a locomotive's length.
constexpr std::array<const char*, 12> kLatchedTags = {
    "Choose_Way", "Choose_WayReverse", "Close_Left_Way",  "Close_Right_Way", "Active_Choose_Way", "TrainStationLoadJob",
    "Station",    "Only_Right_Way",    "SunetBifurcatie", "TrainAI",         "SunetPod",          "Vagon_Attach"};
// Measured between the facing edges of two zones, not their centres: two zones 6 m deep need
// centres at least 36 m apart.
constexpr float kLatchedGap = 30.0f;
// A train moves almost a unit per physics step at top speed; a shallower zone could be stepped over.
constexpr float kMinZoneDepth = 4.0f;
// Half the width of a train body: nothing of another track may reach this close to a train.
constexpr float kTrainHalfWidth = 1.6f;
// Two tracks closer than this would let trains on them touch, except near the switch they share.
constexpr float kTrackSpacing = 4.0f;
// Radius around each switch trunk end and each join inside which the track spacing rule is waived,
// since branches start from one point and need room to diverge.
constexpr float kSwitchNeighbourhood = 120.0f;
// Rise over horizontal run: 0.02 allows 2 m of climb in 100 m.
constexpr float kMaxGradient = 0.02f;
constexpr float kMinMainRadius = 300.0f;
constexpr float kMinSidingRadius = 150.0f;
constexpr float kJoinGap = 0.05f;
constexpr float kJoinAngleCos = 0.99862953f; // 3 degrees
// Applies along the main line's chainage only; the way into a job point has its own limit,
// kCheckpointSearch.
constexpr float kMaxCheckpointGap = 2000.0f;
// City spacing is taken between the job points of neighbouring stations, along the main line and
// not as the crow flies.
constexpr float kMinCitySpacing = 3000.0f;
constexpr float kMaxCitySpacing = 6000.0f;
constexpr float kMinLineLength = 30000.0f;
constexpr float kMaxLineLength = 50000.0f;
// How far back along the track a job point's checkpoint is looked for.
constexpr float kCheckpointSearch = 3000.0f;

std::string Where(const Vector3& p) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// Compares text, not pointers, because std::string is matched against each literal.
bool IsLatched(const std::string& tag) {
    return std::find(kLatchedTags.begin(), kLatchedTags.end(), tag) != kLatchedTags.end();
}

/// Which track end a train leaving by an end runs into: joins carry one on, a switch's trunk leads to both
/// branches (whichever is set), a branch leads to the trunk.
class TrackGraph {
public:
    // Links are directed, so each connection is entered both ways. The two branches of a switch
    // are not linked to each other: a train coming off the left one can only go on to the trunk.
    explicit TrackGraph(const RailDescription& rail) {
        for (const RailJoin& join : rail.joins) {
            Link(join.a, join.b);
            Link(join.b, join.a);
        }
        for (const RailSwitch& sw : rail.switches) {
            Link(sw.trunk, sw.left);
            Link(sw.trunk, sw.right);
            Link(sw.left, sw.trunk);
            Link(sw.right, sw.trunk);
        }
    }
    // Takes the end a train leaves by and gives the ends it enters by. A buffer stop yields an
    // empty list, which the searches treat as a dead end. The reference stays good for the graph's
    // life, as links are added only in the constructor.
    const std::vector<RailEnd>& Next(RailEnd leaving) const {
        static const std::vector<RailEnd> none;
        const auto found = next_.find(Key(leaving));
        return found != next_.end() ? found->second : none;
    }

private:
    // Gives the two ends of a track neighbouring numbers: track 3 has 6 for its start and 7 for
    // its end.
    static long long Key(RailEnd end) { return end.track * 2LL + (end.at_end ? 1 : 0); }
    void Link(RailEnd from, RailEnd to) { next_[Key(from)].push_back(to); }
    std::unordered_map<long long, std::vector<RailEnd>> next_;
};

/// A point of a track end in the world, and the direction a train leaves the track by it.
Vector3 EndPoint(const RailDescription& rail, RailEnd end) {
    const RailTrack& track = rail.tracks[static_cast<std::size_t>(end.track)];
    return end.at_end ? track.points.back() : track.points.front();
}
// The stored start direction points into the track, so it is negated for a train leaving by the
// start. Like EndPoint, this indexes without a check; call ValidEnd first.
Vector3 Outward(const RailDescription& rail, RailEnd end) {
    const RailTrack& track = rail.tracks[static_cast<std::size_t>(end.track)];
    return end.at_end ? track.end_direction : -track.start_direction;
}

// The index is tested before it is used, and two points are required because a single point has no
// direction to compare.
bool ValidEnd(const RailDescription& rail, RailEnd end) {
    return end.track >= 0 && end.track < static_cast<int>(rail.tracks.size()) &&
           rail.tracks[static_cast<std::size_t>(end.track)].points.size() >= 2;
}

void CheckJoins(const RailDescription& rail, WorldReport& report) {
    // Both ends must be valid before EndPoint and Outward may index the tracks, hence the early
    // return.
    auto meet = [&](const std::string& what, RailEnd a, RailEnd b) {
        if (!ValidEnd(rail, a) || !ValidEnd(rail, b)) {
            report.Add("tangent", what + " joins a track that does not exist");
            return;
        }
        const float gap = glm::length(EndPoint(rail, a) - EndPoint(rail, b));
        // At a smooth joint the two outward directions are opposite, so their dot product is -1
        // and the negated value is 1. A kink of 5 degrees gives about 0.9962, which is below
        // kJoinAngleCos and is reported.
        const float straightness = -glm::dot(glm::normalize(Outward(rail, a)), glm::normalize(Outward(rail, b)));
        if (gap > kJoinGap || straightness < kJoinAngleCos) {
            // Rounding can push the value slightly past 1, where acos would return NaN, so it is
            // clamped for the message.
            report.Add("tangent", fmt::format("{}: {} and {} meet {:.3f} apart at {:.2f} degrees", what,
                                              rail.tracks[static_cast<std::size_t>(a.track)].name,
                                              rail.tracks[static_cast<std::size_t>(b.track)].name, gap,
                                              std::acos(std::clamp(straightness, -1.0f, 1.0f)) * Mathf::kRad2Deg));
        }
    };
    for (const RailJoin& join : rail.joins) {
        meet("a join", join.a, join.b);
    }
    // Each branch is measured against the trunk, which also keeps the branches within twice the
    // tolerance of each other.
    for (const RailSwitch& sw : rail.switches) {
        meet(sw.name, sw.trunk, sw.left);
        meet(sw.name, sw.trunk, sw.right);
    }
}

void CheckGeometry(const RailDescription& rail, WorldReport& report) {
    for (const RailTrack& track : rail.tracks) {
        const std::vector<Vector3>& p = track.points;
        float worst_grade = 0.0f;
        for (std::size_t i = 1; i < p.size(); ++i) {
            const float run = glm::length(Vector2(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z));
            // Points that coincide seen from above are skipped, as the division would otherwise
            // blow up.
            if (run > 1e-3f) {
                worst_grade = std::max(worst_grade, std::abs(p[i].y - p[i - 1].y) / run);
            }
        }
        // The small allowance keeps a track built exactly at the limit from failing through float
        // rounding.
        if (worst_grade > kMaxGradient + 1e-4f) {
            report.Add("gradient", fmt::format("{} climbs {:.2f} %", track.name, worst_grade * 100.0f));
        }
        // Every kind other than Siding is held to the wider main-line radius.
        const float min_radius = track.kind == RailTrackKind::Siding ? kMinSidingRadius : kMinMainRadius;
        float worst_radius = std::numeric_limits<float>::max();
        // Writing i + 1 < size instead of subtracting from the unsigned size keeps the loop from
        // running on an empty track.
        for (std::size_t i = 1; i + 1 < p.size(); ++i) {
            const Vector2 a(p[i - 1].x, p[i - 1].z);
            const Vector2 b(p[i].x, p[i].z);
            const Vector2 c(p[i + 1].x, p[i + 1].z);
            // Twice the area of the triangle through three neighbouring points, seen from above.
            // The circle through them has radius (product of the sides) / (2 * cross). For (0, 0),
            // (10, 0), (20, 1) cross is 10 and the sides are about 10, 10.05 and 20.02, giving a
            // radius near 101 m, too tight even for a siding.
            const float cross = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            // Points in a straight line have no finite radius. They leave worst_radius at its huge
            // start value, so a straight track passes.
            if (cross > 1e-6f) {
                worst_radius = std::min(worst_radius,
                                        glm::length(b - a) * glm::length(c - b) * glm::length(c - a) / (2.0f * cross));
            }
        }
        if (worst_radius < min_radius) {
            report.Add("radius", fmt::format("{} curves at a radius of {:.0f} m", track.name, worst_radius));
        }
        if (p.size() < 2) {
            report.Add("tangent", track.name + " has fewer than two points");
        }
        for (std::size_t i = 1; i < p.size(); ++i) {
            // The half metre is slack over the nominal spacing. One finding per track is enough,
            // so the loop stops at the first long gap.
            if (glm::length(p[i] - p[i - 1]) > kRailPointSpacing + 0.5f) {
                report.Add("spacing", fmt::format("{}: points {} and {} lie {:.1f} m apart", track.name, i - 1, i,
                                                  glm::length(p[i] - p[i - 1])));
                break;
            }
        }
    }
}

/// Points along every track about two metres apart, in a grid of square cells, for the clearance checks.
class TrackPoints {
public:
    static constexpr float kCell = 32.0f;
    struct Entry {
        Vector3 position;
        int track;
    };
    explicit TrackPoints(const RailDescription& rail) {
        for (std::size_t t = 0; t < rail.tracks.size(); ++t) {
            const std::vector<Vector3>& p = rail.tracks[t].points;
            for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                // A 5 m segment gets 3 pieces, with points at 0, 1.67 and 3.33 m. The minimum of
                // one keeps the start point even when two points coincide.
                const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(p[i + 1] - p[i]) / 2.0f)));
                for (int k = 0; k < pieces; ++k) {
                    const Vector3 q = p[i] + (p[i + 1] - p[i]) * (static_cast<float>(k) / static_cast<float>(pieces));
                    cells_[Key(q.x, q.z)].push_back({q, static_cast<int>(t)});
                }
            }
            // Each segment adds its start but not its end, so the track's last point has to be
            // added separately.
            if (!p.empty()) {
                cells_[Key(p.back().x, p.back().z)].push_back({p.back(), static_cast<int>(t)});
            }
        }
    }
    /// Calls `visit` for every point within `radius` (horizontally) of `centre`.
    template <typename Visit>
    void Near(const Vector3& centre, float radius, Visit&& visit) const {
        // Visits every cell touched by the square around the circle: with radius 4 at x = 30 that
        // is 26 to 34, so cells 0 and 1. The exact distance test below then drops the corners.
        const int x0 = Cell(centre.x - radius), x1 = Cell(centre.x + radius);
        const int z0 = Cell(centre.z - radius), z1 = Cell(centre.z + radius);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const auto found = cells_.find(Pack(x, z));
                if (found == cells_.end()) {
                    continue;
                }
                for (const Entry& entry : found->second) {
                    // Height is ignored here, so callers that care about bridges must compare y
                    // themselves.
                    const Vector2 d(entry.position.x - centre.x, entry.position.z - centre.z);
                    if (glm::dot(d, d) <= radius * radius) {
                        visit(entry);
                    }
                }
            }
        }
    }

private:
    // Rounds down rather than towards zero, so -1 falls in cell -1 and the cells either side of
    // the origin stay separate.
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    // The column fills the upper 32 bits and the row the lower. Making the row unsigned first
    // stops a negative one from spreading its sign bits over the column.
    static long long Pack(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
    static long long Key(float x, float z) { return Pack(Cell(x), Cell(z)); }
    std::unordered_map<long long, std::vector<Entry>> cells_;
};

/// Is `point` inside the box of `pose` and `size` (across, up, along), grown sideways by `margin`?
bool InBox(const RailPose& pose, const Vector3& size, const Vector3& point, float margin, float bottom_at_pose) {
    // Yaw 0 looks along +z with +x across, and yaw 90 looks along +x. Pitch plays no part, so the
    // box stays upright.
    const float yaw = pose.yaw_degrees / Mathf::kRad2Deg;
    const Vector3 along(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 across(along.z, 0.0f, -along.x);
    const Vector3 d = point - pose.position;
    const float y = d.y + bottom_at_pose;
    // The margin widens the box across only, not along. Vertically there is a fixed metre of slack
    // below and above, so a point slightly under the box's floor still counts.
    return std::abs(glm::dot(d, across)) <= size.x * 0.5f + margin && std::abs(glm::dot(d, along)) <= size.z * 0.5f &&
           y >= -1.0f && y <= size.y + 1.0f;
}

void CheckClearance(const RailDescription& rail, WorldReport& report) {
    const TrackPoints points(rail);
    // Zones must not reach a train on another track.
    for (const RailZone& zone : rail.zones) {
        // Half the diagonal of the footprint plus half a train, a circle that holds the widened
        // box whatever its yaw. A 6 by 8 m zone gives 5 + 1.6 = 6.6 m. InBox then decides exactly.
        const float reach = glm::length(Vector2(zone.size.x, zone.size.z)) * 0.5f + kTrainHalfWidth;
        bool hit = false;
        points.Near(zone.pose.position, reach, [&](const TrackPoints::Entry& entry) {
            // Testing hit first limits each zone to one finding, though many sample points may lie
            // inside it. The zone's own track is exempt, since it is meant to be crossed there.
            if (!hit && entry.track != zone.track &&
                InBox(zone.pose, zone.size, entry.position, kTrainHalfWidth, 0.0f)) {
                hit = true;
                report.Add("clearance",
                           fmt::format("zone {} reaches track {} at {}", zone.name,
                                       rail.tracks[static_cast<std::size_t>(entry.track)].name, Where(entry.position)));
            }
        });
    }
    // Platforms and buildings stand clear of every train.
    for (const RailStation& station : rail.stations) {
        struct Solid {
            const char* what;
            RailPose pose;
            Vector3 size;
            float bottom;
        };
        // The building is tested as a fixed 18 by 10 by 30 m box for every station, while the
        // platform uses its own size.
        const Solid solids[] = {
            {"platform", station.platform, station.platform_size, station.platform_size.y},
            {"building", station.building, Vector3(18.0f, 10.0f, 30.0f), 0.0f},
        };
        for (const Solid& solid : solids) {
            bool hit = false;
            const float reach = glm::length(Vector2(solid.size.x, solid.size.z)) * 0.5f + kTrainHalfWidth;
            // Unlike the zone test, no track is exempt: a platform must leave room for the trains
            // that stop at it too.
            points.Near(solid.pose.position, reach, [&](const TrackPoints::Entry& entry) {
                if (!hit && InBox(solid.pose, solid.size, entry.position, kTrainHalfWidth, 0.0f) &&
                    entry.position.y < solid.pose.position.y - solid.bottom + solid.size.y + 4.5f) {
                    hit = true;
                    report.Add("clearance",
                               fmt::format("the {} of {} stands in the way of track {} at {}", solid.what, station.name,
                                           rail.tracks[static_cast<std::size_t>(entry.track)].name,
                                           Where(entry.position)));
                }
            });
        }
    }
    // Tracks keep apart from each other except around the node where they meet.
    std::vector<Vector3> switch_points;
    // The trunk end stands for the whole switch, because CheckJoins holds both branches to within
    // a few centimetres of it. Invalid ends are passed over here and reported there.
    for (const RailSwitch& sw : rail.switches) {
        if (ValidEnd(rail, sw.trunk)) {
            switch_points.push_back(EndPoint(rail, sw.trunk));
        }
    }
    for (const RailJoin& join : rail.joins) {
        if (ValidEnd(rail, join.a)) {
            switch_points.push_back(EndPoint(rail, join.a));
        }
    }
    auto near_switch = [&](const Vector3& p) {
        return std::any_of(switch_points.begin(), switch_points.end(),
                           [&](const Vector3& s) { return glm::length(s - p) < kSwitchNeighbourhood; });
    };
    // Holds the smaller track index first, so tracks 2 and 5 make one pair whichever of them is
    // being walked, and each pair is reported once.
    std::set<std::pair<int, int>> reported;
    for (std::size_t t = 0; t < rail.tracks.size(); ++t) {
        for (const Vector3& p : rail.tracks[t].points) {
            if (near_switch(p)) {
                continue;
            }
            points.Near(p, kTrackSpacing, [&](const TrackPoints::Entry& entry) {
                const int self = static_cast<int>(t);
                const std::pair<int, int> pair{std::min(self, entry.track), std::max(self, entry.track)};
                // Tracks 5 m or more apart in height may cross, as on a bridge. Both points must
                // lie outside every switch's neighbourhood. The insert comes last so that a pair
                // is marked only when it really is a finding.
                if (entry.track != static_cast<int>(t) && std::abs(entry.position.y - p.y) < 5.0f &&
                    !near_switch(entry.position) && reported.insert(pair).second) {
                    report.Add("clearance",
                               fmt::format("tracks {} and {} run closer than {:.1f} m at {}", rail.tracks[t].name,
                                           rail.tracks[static_cast<std::size_t>(entry.track)].name, kTrackSpacing,
                                           Where(p)));
                }
            });
        }
    }
}

void CheckZones(const RailDescription& rail, WorldReport& report) {
    // Gathers the tags seen while walking the zones, for the completeness test after the loop.
    std::set<std::string> present;
    const int guides = static_cast<int>(rail.guides.size());
    // Used ahead of each lookup below: the || chain stops at the first bad index, before
    // rail.guides is read.
    auto valid_guide = [&](int g) { return g >= 0 && g < guides; };
    for (const RailZone& zone : rail.zones) {
        present.insert(zone.tag);
        if (zone.size.z < kMinZoneDepth) {
            report.Add("depth", fmt::format("zone {} is {:.1f} m deep along the track", zone.name, zone.size.z));
        }
        if (zone.track < 0 || zone.track >= static_cast<int>(rail.tracks.size())) {
            report.Add("payload", "zone " + zone.name + " lies on no track");
        }
        // None means the tag asks for no particular component, and such a zone passes with
        // whatever it carries.
        ZoneComponent wanted = ZoneComponent::None;
        if (zone.tag == "Choose_Way" || zone.tag == "Choose_WayReverse" || zone.tag == "Only_Right_Way") {
            wanted = ZoneComponent::PathChoose;
        } else if (zone.tag == "Close_Left_Way" || zone.tag == "Close_Right_Way" || zone.tag == "Active_Choose_Way") {
            wanted = ZoneComponent::PathClose;
        } else if (zone.tag == "TrainStationLoadJob") {
            wanted = ZoneComponent::Point;
        } else if (zone.tag == "LastPosSpawnPoint") {
            wanted = ZoneComponent::LastPosSpawnPoint;
        } else if (zone.tag == "TrainAI") {
            wanted = ZoneComponent::TrainAISpawnPoint;
        }
        if (wanted != ZoneComponent::None && zone.component != wanted) {
            report.Add("payload", "zone " + zone.name + " (" + zone.tag + ") lacks the component its tag needs");
        }
        // Goes by the component rather than the tag, so any zone that chooses or closes a way must
        // name a left and a right guide with the same switch_index.
        if ((zone.component == ZoneComponent::PathChoose || zone.component == ZoneComponent::PathClose) &&
            (!valid_guide(zone.right_guide) || !valid_guide(zone.left_guide) ||
             rail.guides[static_cast<std::size_t>(zone.right_guide)].switch_index !=
                 rail.guides[static_cast<std::size_t>(zone.left_guide)].switch_index)) {
            report.Add("payload", "zone " + zone.name + " does not hold the two guides of one switch");
        }
        if (zone.tag == "Active_Choose_Way" && zone.choose_zone < 0) {
            report.Add("payload", "zone " + zone.name + " has no choice zone to switch on");
        }
    }
    for (const char* tag : kZoneTags) {
        if (present.count(tag) == 0) {
            report.Add("tags", fmt::format("no zone is tagged \"{}\"", tag));
        }
    }
    // Latched zones, in order along each track (the main line by chainage, so its cuts do not matter).
    std::map<int, std::vector<const RailZone*>> by_track;
    // Zones with a chainage go under key -1 as one main line, even when it is cut into several
    // tracks. The others are grouped by track and compared by distance along it.
    for (const RailZone& zone : rail.zones) {
        if (IsLatched(zone.tag)) {
            by_track[zone.chainage >= 0.0f ? -1 : zone.track].push_back(&zone);
        }
    }
    for (auto& [track, zones] : by_track) {
        const bool main = track == -1;
        auto along = [main](const RailZone* z) { return main ? z->chainage : z->distance; };
        std::sort(zones.begin(), zones.end(),
                  [&](const RailZone* a, const RailZone* b) { return along(a) < along(b); });
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const RailZone* a = zones[i];
            // The main line is a ring, so the last zone's neighbour is the first one. Other tracks
            // are open and their last zone has none; a lone zone would only meet itself and is
            // skipped.
            const RailZone* b = zones[(i + 1) % zones.size()];
            if (a == b || (!main && i + 1 == zones.size())) {
                continue;
            }
            float gap = along(b) - along(a);
            // Only the step from the last zone back to the first is negative. On a 40000 m line,
            // zones at 39990 and 20 give -39970, then 30 m; with both 6 m deep the gap left is 24
            // m, which is reported.
            if (gap < 0.0f) {
                gap += rail.main_line_length;
            }
            gap -= (a->size.z + b->size.z) * 0.5f;
            if (gap < kLatchedGap) {
                report.Add("latched", fmt::format("latched zones {} and {} lie {:.1f} m apart", a->name, b->name, gap));
            }
        }
    }
}

/// The checkpoint a train last crossed before reaching `zone`, on every way it can have come by: none found
/// within the search distance is a fault, a way that starts at a buffer stop is no way in.
void CheckCheckpointBefore(const RailDescription& rail, const TrackGraph& graph, const RailZone& zone, int city,
                           WorldReport& report) {
    // One way back still to be followed: the track, the direction of the search on it, where it
    // starts and the distance covered on earlier tracks.
    struct Probe {
        int track;
        bool backwards; // moving towards the track's first point
        float from;     // distance along the track the probe starts at
        float searched;
    };
    std::vector<Probe> probes{{zone.track, true, zone.distance, 0.0f}};
    // Bounds the search at 200 probes, as switches can multiply the ways back.
    int steps = 0;
    while (!probes.empty() && steps++ < 200) {
        // Copied before the pop, since the pushes below may move the vector's storage.
        const Probe probe = probes.back();
        probes.pop_back();
        const RailZone* found = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const RailZone& other : rail.zones) {
            if (other.track != probe.track || other.tag != "LastPosSpawnPoint") {
                continue;
            }
            // Distance ahead in the probe's own direction. Checkpoints behind it, or exactly at
            // its start, give zero or less and are ignored; the smallest positive value is the one
            // crossed last.
            const float d = probe.backwards ? probe.from - other.distance : other.distance - probe.from;
            if (d > 0.0f && d < best) {
                best = d;
                found = &other;
            }
        }
        if (found != nullptr) {
            if (found->city_id != city) {
                report.Add("checkpoint", fmt::format("the last checkpoint before {} is {} of city {}, not {}",
                                                     zone.name, found->name, found->city_id, city));
            }
            // This way is settled by its nearest checkpoint, right city or wrong, so nothing
            // farther back is looked at.
            continue;
        }
        const RailTrack& track = rail.tracks[static_cast<std::size_t>(probe.track)];
        // Adds the rest of the track just searched. A zone at 400 m counts 400; a 1000 m track
        // behind it, entered at its end, brings the total to 1400, still under the limit.
        const float searched = probe.searched + (probe.backwards ? probe.from : track.length - probe.from);
        if (searched > kCheckpointSearch) {
            report.Add("checkpoint",
                       fmt::format("no checkpoint within {:.0f} m before {}", kCheckpointSearch, zone.name));
            continue;
        }
        // Moving backwards leaves by the track's start, hence the negation. A track entered at its
        // end is searched backwards from its full length, one entered at its start forwards from
        // 0. At a buffer stop there is no next end and the probe ends without a finding.
        for (const RailEnd& next : graph.Next({probe.track, !probe.backwards})) {
            const RailTrack& entered = rail.tracks[static_cast<std::size_t>(next.track)];
            probes.push_back({next.track, next.at_end, next.at_end ? entered.length : 0.0f, searched});
        }
    }
}

void CheckStations(const RailDescription& rail, const TrackGraph& graph, WorldReport& report) {
    for (const RailStation& station : rail.stations) {
        // Without a job point there is nothing to search back from, so the station is reported and
        // skipped.
        if (station.job_zone < 0 || station.job_zone >= static_cast<int>(rail.zones.size())) {
            report.Add("checkpoint", station.name + " has no job point");
            continue;
        }
        CheckCheckpointBefore(rail, graph, rail.zones[static_cast<std::size_t>(station.job_zone)], station.city_id,
                              report);
    }
    // Every city reaches every other one, driving forward (the way the main line runs).
    for (const RailStation& from : rail.stations) {
        if (from.job_zone < 0) {
            continue;
        }
        const RailZone& start = rail.zones[static_cast<std::size_t>(from.job_zone)];
        // A state is a track and the end it was entered by; the same track run the other way is a
        // separate state.
        std::set<std::pair<int, bool>> reached;
        std::vector<std::pair<int, bool>> open;
        // The start track is not marked as reached, so it counts only if the train comes round and
        // enters it again.
        for (const RailEnd& next : graph.Next({start.track, true})) {
            open.push_back({next.track, next.at_end});
        }
        while (!open.empty()) {
            const auto state = open.back();
            open.pop_back();
            // Dropping states already seen is what ends the walk on a ring.
            if (!reached.insert(state).second) {
                continue;
            }
            for (const RailEnd& next : graph.Next({state.first, !state.second})) {
                open.push_back({next.track, next.at_end});
            }
        }
        for (const RailStation& to : rail.stations) {
            if (&to == &from || to.job_zone < 0) {
                continue;
            }
            const RailZone& target = rail.zones[static_cast<std::size_t>(to.job_zone)];
            // A target farther along the start track needs no junction. One behind the start is
            // reached only by entering that track again at its first point, which the lookup below
            // tests with false.
            const bool same_track_ahead = target.track == start.track && target.distance > start.distance;
            if (!same_track_ahead && reached.count({target.track, false}) == 0) {
                report.Add("connected", fmt::format("no way by rail from {} to {}", from.name, to.name));
            }
        }
    }
}

void CheckScale(const RailDescription& rail, WorldReport& report) {
    if (rail.main_line_length < kMinLineLength || rail.main_line_length > kMaxLineLength) {
        report.Add("scale", fmt::format("the main line is {:.1f} km long", rail.main_line_length / 1000.0f));
    }
    for (std::size_t i = 0; i < rail.stations.size(); ++i) {
        const RailStation& a = rail.stations[i];
        // Neighbours are taken in list order, with the last station followed by the first, so the
        // list must run in chainage order. A station out of place gives a negative gap that wraps
        // to nearly the whole line and is reported.
        const RailStation& b = rail.stations[(i + 1) % rail.stations.size()];
        float gap = b.job_chainage - a.job_chainage;
        if (gap < 0.0f) {
            gap += rail.main_line_length;
        }
        if (gap < kMinCitySpacing || gap > kMaxCitySpacing) {
            report.Add("scale", fmt::format("{} and {} are {:.1f} km apart", a.name, b.name, gap / 1000.0f));
        }
    }
    std::vector<float> checkpoints;
    for (const RailZone& zone : rail.zones) {
        if (zone.tag == "LastPosSpawnPoint" && zone.chainage >= 0.0f) {
            checkpoints.push_back(zone.chainage);
        }
    }
    std::sort(checkpoints.begin(), checkpoints.end());
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        // After the last checkpoint the first one counts a full lap later: on a 40000 m line with
        // checkpoints at 500 and 39000, the closing gap is 40500 - 39000 = 1500 m.
        float gap = (i + 1 < checkpoints.size() ? checkpoints[i + 1] : checkpoints.front() + rail.main_line_length) -
                    checkpoints[i];
        if (gap > kMaxCheckpointGap) {
            report.Add("checkpoint",
                       fmt::format("{:.0f} m without a checkpoint after chainage {:.0f}", gap, checkpoints[i]));
        }
    }
}

} // namespace

// Matches the check name exactly, so callers must use the same short names the checks pass to Add.
int WorldReport::Count(const std::string& check) const {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [&](const WorldFinding& f) { return f.check == check; }));
}

void ValidateRail(const RailDescription& rail, WorldReport& report) {
    // With no track the remaining checks have nothing to measure, so this one finding stands for
    // them all.
    if (rail.tracks.empty()) {
        report.Add("connected", "the railway has no track");
        return;
    }
    const TrackGraph graph(rail);
    CheckJoins(rail, report);
    CheckGeometry(rail, report);
    CheckZones(rail, report);
    CheckClearance(rail, report);
    CheckStations(rail, graph, report);
    CheckScale(rail, report);
}

// The road and tram checks run even when the railway has findings, so one report covers the whole
// world.
WorldReport ValidateWorld(const WorldDescription& world) {
    WorldReport report;
    ValidateRail(world.rail, report);
    ValidateRoads(world, report);
    ValidateTram(world, report);
    return report;
}

} // namespace rh
