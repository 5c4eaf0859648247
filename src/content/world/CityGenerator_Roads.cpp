/*
 * Turns planned streets into a directed graph of lane nodes, linked by index, plus asphalt ribbons
 * along the same centrelines. BuildLanes first gives each street two opposite lanes and records
 * their end nodes as arms at both junctions. Only then does a second pass join the arms of each
 * junction through extra turn nodes, since a turn needs the lanes of the other streets to exist.
 * Nodes are appended and never moved, so the ids held in arms, groups and spawn lists stay valid.
 */
#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace rh::city_gen {

namespace {

constexpr float kStreetNodeSpacing = 20.0f;
constexpr float kHighwayNodeSpacing = 40.0f;
// Lanes end this far beyond the junction's edge: the stop line.
constexpr float kStopLineGap = 2.5f;

// Uses the direction between both neighbours at an inner point and the single adjoining segment at
// an end. Heights are kept. Neighbours must differ on the ground plane, or there is no direction
// to normalise.
std::vector<Vector3> OffsetRight(const std::vector<Vector3>& path, float offset) {
    std::vector<Vector3> shifted;
    shifted.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vector3 before = path[i > 0 ? i - 1 : i];
        const Vector3 after = path[i + 1 < path.size() ? i + 1 : i];
        const Vector3 tangent = glm::normalize(Flat(after - before));
        shifted.push_back(path[i] + RightOf(tangent) * offset);
    }
    return shifted;
}

/// The point `distance` metres along `path`.
Vector3 PointAlong(const std::vector<Vector3>& path, float distance) {
    // Uses up `distance` segment by segment. With two 10 m segments, 15 leaves 5 for the second
    // and gives its middle. Negative distances give the first point and overlong ones the last,
    // because the fraction is clamped.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float length = glm::length(path[i] - path[i - 1]);
        if (distance <= length || i + 1 == path.size()) {
            return path[i - 1] + (path[i] - path[i - 1]) * std::clamp(distance / std::max(length, 1e-4f), 0.0f, 1.0f);
        }
        distance -= length;
    }
    return path.front();
}

float PathLength(const std::vector<Vector3>& path) {
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += glm::length(path[i] - path[i - 1]);
    }
    return length;
}

/// `path` without its first `start` and last `end` metres.
std::vector<Vector3> Trim(const std::vector<Vector3>& path, float start, float end) {
    // Inner points survive only strictly between the two cuts. Points at 0, 3, 50 and 100 m
    // trimmed by 5 at both ends become 5, 50 and 95.
    const float length = PathLength(path);
    std::vector<Vector3> trimmed{PointAlong(path, start)};
    float walked = 0.0f;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        walked += glm::length(path[i] - path[i - 1]);
        if (walked > start && walked < length - end) {
            trimmed.push_back(path[i]);
        }
    }
    trimmed.push_back(PointAlong(path, length - end));
    return trimmed;
}

// A 10 m street stops its lanes 7.5 m from the junction's centre. At a turnaround they run to the
// very end of the street.
float TrimAt(const StreetPlan::Junction& junction, const StreetPlan::Street& street) {
    return junction.turnaround ? 0.0f : street.width * 0.5f + kStopLineGap;
}

struct LaneNodes {
    int first = -1;
    int last = -1;
};

// Builds one direction of a street. The return lane reverses the path first, so the same shift to
// the right puts it on the other half of the road. A quarter of the width is the middle of that
// half: 2.5 m on a 10 m street.
LaneNodes AddLane(const StreetPlan& plan, const StreetPlan::Street& street, bool forward, int street_index,
                  CityDescription& out) {
    std::vector<Vector3> path = street.path;
    const StreetPlan::Junction* start = &plan.junctions[street.from];
    const StreetPlan::Junction* end = &plan.junctions[street.to];
    if (!forward) {
        std::reverse(path.begin(), path.end());
        std::swap(start, end);
    }
    const std::vector<Vector3> lane = OffsetRight(path, street.width * 0.25f);
    // Measured on the shifted lane, whose length differs from the street's where it bends.
    const float begin_at = TrimAt(*start, street);
    const float end_at = PathLength(lane) - TrimAt(*end, street);
    const float spacing = street.highway ? kHighwayNodeSpacing : kStreetNodeSpacing;
    // Rounded up so the nodes are no further apart than the spacing: 85 m at 20 m needs 5 gaps,
    // hence 6 nodes 17 m apart. At least two nodes keep the first and last distinct.
    const int count = std::max(2, static_cast<int>(std::ceil((end_at - begin_at) / spacing)) + 1);

    RoadGroup group;
    group.name = (street.highway ? "highway" : "street") + std::to_string(street_index) + (forward ? "a" : "b");
    group.highway = street.highway;
    group.allow_trucks = street.highway;
    group.max_cars = street.highway ? 6 : 3;
    LaneNodes nodes;
    for (int n = 0; n < count; ++n) {
        const float at = begin_at + (end_at - begin_at) * static_cast<float>(n) / static_cast<float>(count - 1);
        RoadNode node;
        node.position = PointAlong(lane, at);
        // The first node gets exactly one of the three speed marks, and `highway` overrides
        // `low_speed`.
        if (n == 0) {
            node.highway_start = street.highway;
            node.low_speed_start = street.low_speed && !street.highway;
            node.normal_speed_start = !street.highway && !street.low_speed;
        }
        const int id = static_cast<int>(out.roads.nodes.size());
        if (n > 0) {
            out.roads.nodes[static_cast<std::size_t>(id - 1)].next.push_back(id);
        }
        // Spawns keep off both end nodes, which border the junctions. With six nodes, cars may
        // start at 1 to 4 and bikes, on streets only, at 1 and 3.
        if (n > 0 && n + 1 < count) {
            out.roads.car_spawns.push_back(id);
            if (!street.highway && n % 2 == 1) {
                out.roads.bike_spawns.push_back(id);
            }
        }
        out.roads.nodes.push_back(node);
        group.nodes.push_back(id);
    }
    nodes.first = group.nodes.front();
    nodes.last = group.nodes.back();
    out.roads.roads.push_back(std::move(group));
    return nodes;
}

// Adds one turn node for each permitted pair of arriving and leaving lanes, so a junction of four
// arms gets twelve.
void LinkJunction(const StreetPlan::Junction& junction, const std::vector<Arm>& arms, CityDescription& out) {
    for (const Arm& in : arms) {
        // Straight on first (the node's direction is its first successor), then the turns; no U-turns except where
        // the street ends.
        std::vector<const Arm*> outs;
        for (const Arm& leave : arms) {
            if (&leave != &in || arms.size() == 1) {
                outs.push_back(&leave);
            }
        }
        // Arm directions point away from the junction, so the way straight on has the lowest dot
        // product, near -1. The stable sort keeps equal turns in arm order and the output
        // repeatable.
        std::stable_sort(outs.begin(), outs.end(), [&](const Arm* a, const Arm* b) {
            return glm::dot(in.direction, a->direction) < glm::dot(in.direction, b->direction);
        });
        for (const Arm* leave : outs) {
            const Vector3 from = out.roads.nodes[static_cast<std::size_t>(in.approach)].position;
            const Vector3 to = out.roads.nodes[static_cast<std::size_t>(leave->departure)].position;
            RoadNode turn;
            if (leave == &in) {
                // The arm points back up the street, so subtracting it puts the turning point 4 m
                // beyond the street's end.
                turn.position = (from + to) * 0.5f - in.direction * 4.0f;
            } else {
                // These weights give the midpoint of a quadratic curve from lane to lane with the
                // junction's centre as its control point, which rounds the turn.
                turn.position = from * 0.25f + junction.center * 0.5f + to * 0.25f;
            }
            turn.position.y = (from.y + to.y) * 0.5f;
            turn.is_intersection = true;
            turn.next.push_back(leave->departure);
            const int id = static_cast<int>(out.roads.nodes.size());
            out.roads.nodes.push_back(turn);
            // Looked up by index again because the push above may have moved the nodes. Appending
            // in sorted order is what makes straight on the first successor.
            out.roads.nodes[static_cast<std::size_t>(in.approach)].next.push_back(id);
        }
    }
}

} // namespace

std::vector<std::vector<Arm>> BuildLanes(const StreetPlan& plan, CityDescription& out) {
    std::vector<std::vector<Arm>> arms(plan.junctions.size());
    for (std::size_t s = 0; s < plan.streets.size(); ++s) {
        const StreetPlan::Street& street = plan.streets[s];
        const int index = static_cast<int>(s);
        const LaneNodes ahead = AddLane(plan, street, true, index, out);
        const LaneNodes back = AddLane(plan, street, false, index, out);
        const std::size_t n = street.path.size();
        // At `from` the return lane arrives and the forward lane leaves; at `to` it is the other
        // way round. Both directions read a neighbouring point, so a path needs at least two.
        arms[static_cast<std::size_t>(street.from)].push_back(
            {index, glm::normalize(Flat(street.path[1] - street.path[0])), back.last, ahead.first});
        arms[static_cast<std::size_t>(street.to)].push_back(
            {index, glm::normalize(Flat(street.path[n - 2] - street.path[n - 1])), ahead.last, back.first});

        const StreetPlan::Junction& from = plan.junctions[street.from];
        const StreetPlan::Junction& to = plan.junctions[street.to];
        RoadRibbon ribbon;
        // The asphalt stops at half the street's width, 2.5 m nearer the centre than the lane's
        // end node.
        ribbon.path =
            Trim(street.path, from.turnaround ? 0.0f : street.width * 0.5f, to.turnaround ? 0.0f : street.width * 0.5f);
        ribbon.width = street.width;
        ribbon.highway = street.highway;
        out.ribbons.push_back(std::move(ribbon));
    }
    for (std::size_t j = 0; j < plan.junctions.size(); ++j) {
        const StreetPlan::Junction& junction = plan.junctions[j];
        if (arms[j].empty()) {
            continue;
        }
        LinkJunction(junction, arms[j], out);
        if (junction.turnaround) {
            continue;
        }
        // The junction's own square of asphalt, without markings.
        float width = 0.0f;
        // The widest arm sets the size, and the two-point path is as long as it is wide, so the
        // patch is square and aligned with the first arm.
        for (const Arm& arm : arms[j]) {
            width = std::max(width, plan.streets[static_cast<std::size_t>(arm.street)].width);
        }
        const Vector3 across = arms[j].front().direction * (width * 0.5f);
        out.ribbons.push_back({{junction.center - across, junction.center + across}, width, false, false});
    }
    return arms;
}

} // namespace rh::city_gen
