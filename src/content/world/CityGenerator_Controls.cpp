/*
 * Chooses a control for each junction from its arms and adds pedestrian crossings to city streets.
 * Junctions on the highway get lane checks and signal markers, some four-arm junctions get traffic
 * lights, and three-arm junctions get a give-way sign. An arm's direction points away from its
 * junction, so arriving traffic travels against it. The arms' approach and departure values index
 * the road nodes in the result, so the lanes must be built before this runs. The plan and arms are
 * only read; everything produced is appended to the result.
 */
#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace rh::city_gen {

namespace {

// Takes the middle of the box's base and lifts the centre by half the height: a box 3 high on
// ground at 10 is centred at 11.5. The size is given across, up and along the facing direction.
BoxVolume VolumeAt(const Vector3& ground, const Vector3& size, const Vector3& facing) {
    BoxVolume box;
    box.center = ground + Vector3(0.0f, size.y * 0.5f, 0.0f);
    box.size = size;
    box.yaw_degrees = YawOf(facing);
    return box;
}

const Vector3 kLaneBox(kLaneWidth, 3.0f, 4.0f);

float WidthOf(const StreetPlan& plan, const Arm& arm) {
    return plan.streets[static_cast<std::size_t>(arm.street)].width;
}

bool IsHighway(const StreetPlan& plan, const Arm& arm) {
    return plan.streets[static_cast<std::size_t>(arm.street)].highway;
}

// The volume on the lane arriving at a junction through `arm`, just before its stop line.
BoxVolume ApproachVolume(const Arm& arm, const CityDescription& out) {
    // The box is 4 long and centred 2 back from the stop node, so it covers the last 4 metres
    // before the node without reaching into the junction.
    const Vector3 stop = out.roads.nodes[static_cast<std::size_t>(arm.approach)].position;
    return VolumeAt(stop + arm.direction * 2.0f, kLaneBox, -arm.direction);
}

void AddTrafficLight(const StreetPlan& plan, const StreetPlan::Junction& junction, const std::vector<Arm>& arms,
                     CityDescription& out) {
    TrafficLight light;
    light.center = junction.center;
    for (const Arm& arm : arms) {
        SignalHead head;
        const Vector3 travel = -arm.direction;
        const Vector3 stop = out.roads.nodes[static_cast<std::size_t>(arm.approach)].position;
        // The pole stands to the right of arriving traffic, a quarter of the street width plus 2.4
        // from the approach node: 4.9 on a street 10 wide. The head then faces out along the arm,
        // towards the drivers it controls.
        head.pole = stop + RightOf(travel) * (WidthOf(plan, arm) * 0.25f + 2.4f);
        head.yaw_degrees = YawOf(arm.direction);
        head.volume = ApproachVolume(arm, out);
        light.heads.push_back(head);
    }
    out.traffic_lights.push_back(std::move(light));
}

void AddGiveWay(const StreetPlan& plan, const StreetPlan::Junction& junction, const std::vector<Arm>& arms,
                CityDescription& out) {
    // The stem of the T is the minor road: the arm without an opposite arm.
    const Arm* minor = nullptr;
    const Arm* through = nullptr;
    for (const Arm& arm : arms) {
        // With arms east, west and north, east and west give a dot product of -1 and oppose each
        // other, while north has no partner. The limit of -0.9 still accepts a through road that
        // bends by about 25 degrees. An arm compared with itself gives 1, so it needs no
        // exclusion.
        const bool opposed = std::any_of(arms.begin(), arms.end(), [&](const Arm& other) {
            return glm::dot(arm.direction, other.direction) < -0.9f;
        });
        if (!opposed) {
            minor = &arm;
        } else if (through == nullptr) {
            through = &arm;
        }
    }
    // Three arms without an opposite pair, or without a stem, get no sign.
    if (minor == nullptr || through == nullptr) {
        return;
    }
    GiveWay give_way;
    const Vector3 stop = out.roads.nodes[static_cast<std::size_t>(minor->approach)].position;
    give_way.sign = stop + RightOf(-minor->direction) * (WidthOf(plan, *minor) * 0.25f + 2.4f);
    give_way.sign_yaw_degrees = YawOf(minor->direction);
    give_way.minor_volume = ApproachVolume(*minor, out);
    const float width = WidthOf(plan, *through);
    // Lies 25 metres out on the first through arm found, across the full road width, and faces the
    // junction.
    give_way.control_volume =
        VolumeAt(junction.center + through->direction * 25.0f, Vector3(width, 3.0f, 6.0f), -through->direction);
    // Centred on the junction and 60 long, so it reaches 30 metres each way along the through
    // road, with 2 metres to spare on either side.
    give_way.watched_area = VolumeAt(junction.center, Vector3(width + 4.0f, 4.0f, 60.0f), through->direction);
    out.give_ways.push_back(give_way);
}

void AddPedestrianCrossing(const StreetPlan::Street& street, CityDescription& out) {
    // The halfway point lies on the street only because the caller passes straight, two-point
    // paths. The two ends must differ, or the direction below cannot be normalised.
    const Vector3 mid = (street.path.front() + street.path.back()) * 0.5f;
    const Vector3 along = glm::normalize(Flat(street.path.back() - street.path.front()));
    const Vector3 right = RightOf(along);
    const float lane = street.width * 0.25f;
    PedestrianCrossing crossing;
    crossing.area = VolumeAt(mid, Vector3(street.width, 3.0f, 4.0f), along);
    crossing.walker_volume = VolumeAt(mid, Vector3(street.width, 3.5f, 4.0f), along);
    // Each lane's stop volume reaches from the approach over that lane's half of the crossing: the pedestrian
    // walking there is inside it, and a car arriving on the lane meets it before the stripes.
    const Vector3 stop_box(kLaneWidth, 3.0f, 10.0f);
    // Centred 3 before the middle and 10 long, the box runs from 8 metres before the middle to 2
    // metres past it, which is the far edge of the 4 metre deep crossing. The other lane mirrors
    // this.
    crossing.stop0 = VolumeAt(mid - along * 3.0f + right * lane, stop_box, along);
    crossing.stop1 = VolumeAt(mid + along * 3.0f - right * lane, stop_box, -along);
    // The walk starts and ends 1.5 beyond the street's edges, so on a street 10 wide it spans 6.5
    // to each side of the middle.
    crossing.walk_a = mid - right * (street.width * 0.5f + 1.5f);
    crossing.walk_b = mid + right * (street.width * 0.5f + 1.5f);
    out.pedestrian_crossings.push_back(crossing);
}

// Where the highway meets a city: the incoming lane checks the junction lane is free, signals as it comes into
// town and drops the signal once through.
void AddHighwayMarkers(const StreetPlan& plan, const StreetPlan::Junction& junction, const std::vector<Arm>& arms,
                       CityDescription& out) {
    for (const Arm& arm : arms) {
        if (!IsHighway(plan, arm)) {
            continue;
        }
        const float width = WidthOf(plan, arm);
        LaneArea lane;
        lane.volume = VolumeAt(junction.center, Vector3(width, 3.0f, width), arm.direction);
        const Vector3 stop = out.roads.nodes[static_cast<std::size_t>(arm.approach)].position;
        // Distances are measured outwards from the stop node. An incoming car therefore passes the
        // signal marker at 55 first, then this check at 20, and only then reaches the junction.
        lane.check_volume = VolumeAt(stop + arm.direction * 20.0f, Vector3(kLaneWidth, 3.0f, 5.0f), -arm.direction);
        out.lanes.push_back(lane);
        out.markers.push_back({"traffic_blinkR", VolumeAt(stop + arm.direction * 55.0f, Vector3(kLaneWidth, 3.0f, 5.0f),
                                                          -arm.direction)});
        // Uses the departure node, so this marker lies on the lane leaving town and faces
        // outwards, unlike the two on the incoming lane.
        const Vector3 leave = out.roads.nodes[static_cast<std::size_t>(arm.departure)].position;
        out.markers.push_back({"traffic_blinkStop", VolumeAt(leave + arm.direction * 25.0f,
                                                             Vector3(kLaneWidth, 3.0f, 5.0f), arm.direction)});
        // Every other arm gets a check just beyond its departure node, since a car coming off the
        // highway may leave by any of them.
        for (const Arm& other : arms) {
            if (&other != &arm) {
                const Vector3 exit = out.roads.nodes[static_cast<std::size_t>(other.departure)].position;
                out.markers.push_back(
                    {"lane_check", VolumeAt(exit + other.direction * 3.0f, kLaneBox, other.direction)});
            }
        }
    }
}

} // namespace

// Expects arms[j] to belong to plan.junctions[j]. Turnarounds and junctions with fewer than three
// arms are left without a control.
void PlaceRoadControls(const StreetPlan& plan, const std::vector<std::vector<Arm>>& arms, CityDescription& out) {
    int four_way = 0;
    for (std::size_t j = 0; j < plan.junctions.size(); ++j) {
        const StreetPlan::Junction& junction = plan.junctions[j];
        const std::vector<Arm>& here = arms[j];
        if (junction.turnaround || here.size() < 3) {
            continue;
        }
        const bool highway = std::any_of(here.begin(), here.end(), [&](const Arm& a) { return IsHighway(plan, a); });
        // Tested before the arm count, so a junction on the highway never gets lights or a
        // give-way sign, nor does it advance the crossroads counter.
        if (highway) {
            AddHighwayMarkers(plan, junction, here, out);
        } else if (here.size() == 4) {
            // Every other crossroads has lights; the rest are plain crossroads.
            if (four_way++ % 2 == 0) {
                AddTrafficLight(plan, junction, here, out);
            }
        } else if (here.size() == 3) {
            AddGiveWay(plan, junction, here, out);
        }
    }
    // One zebra crossing in the middle of each city, on a street away from the lights.
    std::map<int, std::vector<std::size_t>> streets_of_city;
    for (std::size_t s = 0; s < plan.streets.size(); ++s) {
        const StreetPlan::Street& street = plan.streets[s];
        const int city = plan.junctions[static_cast<std::size_t>(street.from)].city;
        // Excludes the highway, slow streets, bent paths and streets whose first junction belongs
        // to no city. The map keeps cities in id order, so the output order is stable.
        if (!street.highway && !street.low_speed && street.path.size() == 2 && city >= 0) {
            streets_of_city[city].push_back(s);
        }
    }
    for (const auto& [city, streets] : streets_of_city) {
        // Picks by position in the city's list: 36 eligible streets give indexes 18 and 10. With a
        // single street the second index is 1, which the bounds check skips.
        for (std::size_t pick : {streets.size() / 2, streets.size() / 4 + 1}) {
            if (pick < streets.size()) {
                AddPedestrianCrossing(plan.streets[streets[pick]], out);
            }
        }
    }
}

} // namespace rh::city_gen
