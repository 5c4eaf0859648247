#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>

namespace rh::city_gen {

namespace {

// The tram's city and block: the middle block on the station street of the first city, in sight of the line.
constexpr int kTramCity = 0;
constexpr float kPi = 3.14159265358979f;
// The loop keeps this far inside the block's edge, clear of the sidewalk ring and of walkers at the corners,
// where the tram's ends swing out.
constexpr float kLoopInset = 7.0f;
constexpr float kCornerRadius = 13.0f;
constexpr float kWaypointSpacing = 6.0f;
// Signal poles and platforms stand inside the loop, this far from its line.
constexpr float kBesideLoop = 2.8f;

/// A point of the loop in the block's own (u, v) plane, and the direction of travel there.
struct LoopPoint {
    Vector2 at{0.0f};
    Vector2 along{1.0f, 0.0f};
};

/// The rounded square of half side `h` about `centre`, from the middle of its low-v side, `s` metres along it.
LoopPoint OnLoop(const Vector2& centre, float h, float r, float s) {
    const float straight = h - r;
    const float arc = r * kPi * 0.5f;
    const float pieces[] = {straight, arc, 2.0f * straight, arc, 2.0f * straight, arc, 2.0f * straight, arc, straight};
    Vector2 p = centre + Vector2(0.0f, -h);
    Vector2 dir(1.0f, 0.0f);
    for (int i = 0; i < 9; ++i) {
        const float length = pieces[i];
        const float t = std::min(s, length);
        const Vector2 left(-dir.y, dir.x);
        if (i % 2 == 0) {
            p += dir * t;
        } else {
            const float a = t / r;
            const Vector2 c = p + left * r;
            p = c - left * (r * std::cos(a)) + dir * (r * std::sin(a));
            if (s <= length) {
                return {p, dir * std::cos(a) + left * std::sin(a)};
            }
            dir = left;
        }
        if (s <= length) {
            return {p, dir};
        }
        s -= length;
    }
    return {p, dir};
}

float LoopLength(float h, float r) {
    return 8.0f * (h - r) + 2.0f * kPi * r;
}

} // namespace

void AddTramLine(CityDescription& out) {
    const auto city =
        std::find_if(out.cities.begin(), out.cities.end(), [](const City& c) { return c.id == kTramCity; });
    if (city == out.cities.end() || city->blocks_x < 1 || city->blocks_z < 1) {
        return; // the validator reports the missing line
    }
    const float pitch = city->block_size + city->street_width;
    const int block_i = city->blocks_x / 2;
    const float u0 = static_cast<float>(block_i) * pitch + city->street_width;
    const float v0 = city->street_width;
    const float size = city->block_size;
    const Vector2 centre(u0 + size * 0.5f, v0 + size * 0.5f);
    const float h = size * 0.5f - kLoopInset;
    const float r = std::min(kCornerRadius, h);
    const float g = city->ground_height;
    const auto world = [&](const Vector2& p) {
        Vector3 at = city->origin + city->axis_x * p.x + city->axis_z * p.y;
        at.y = g;
        return at;
    };
    const auto heading = [&](const Vector2& d) { return YawOf(city->axis_x * d.x + city->axis_z * d.y); };

    // The block is the tram's: its lots stay empty.
    std::erase_if(out.buildings, [&](const Building& b) {
        if (b.city_id != city->id) {
            return false;
        }
        const Vector3 local = b.position - city->origin;
        const float u = glm::dot(local, city->axis_x);
        const float v = glm::dot(local, city->axis_z);
        return u > u0 && u < u0 + size && v > v0 && v < v0 + size;
    });

    TramLine line;
    line.city_id = city->id;
    const float length = LoopLength(h, r);
    const int count = std::max(8, static_cast<int>(std::round(length / kWaypointSpacing)));
    for (int i = 0; i <= count; ++i) {
        line.waypoints.push_back(
            world(OnLoop(centre, h, r, length * static_cast<float>(i) / static_cast<float>(count)).at));
    }
    // Stops in the middle of two opposite sides (one where the tram starts), the lights' heads in the middle of the
    // other two.
    const float side = 2.0f * (h - r) + r * kPi * 0.5f;
    for (float at : {side * 2.0f, 0.0f}) {
        const float s = at > 0.0f ? at : length;
        const LoopPoint front = OnLoop(centre, h, r, s);
        const LoopPoint body = OnLoop(centre, h, r, s - 11.0f);
        const Vector2 inside(-body.along.y, body.along.x);
        TramLine::Stop stop;
        stop.volume = {world(front.at) + Vector3(0.0f, 1.5f, 0.0f), Vector3(4.0f, 3.0f, 3.0f), heading(front.along)};
        stop.platform = {world(body.at + inside * (kBesideLoop + 0.4f)) + Vector3(0.0f, 0.15f, 0.0f),
                         Vector3(2.4f, 0.3f, 16.0f), heading(body.along)};
        line.stops.push_back(stop);
    }
    line.signal.green_time = 11;
    for (float at : {side, side * 3.0f}) {
        const LoopPoint pole = OnLoop(centre, h, r, at);
        const LoopPoint stop_line = OnLoop(centre, h, r, at - 6.0f);
        const Vector2 inside(-pole.along.y, pole.along.x);
        SignalHead head;
        head.pole = world(pole.at + inside * kBesideLoop);
        head.yaw_degrees = heading(-pole.along);
        head.volume = {world(stop_line.at) + Vector3(0.0f, 1.5f, 0.0f), Vector3(5.0f, 3.0f, 3.0f),
                       heading(stop_line.along)};
        line.signal.heads.push_back(head);
    }
    line.signal.center = world(centre);
    line.ground = {world(centre) - Vector3(0.0f, 0.5f, 0.0f), Vector3(2.0f * h + 8.0f, 1.0f, 2.0f * h + 8.0f),
                   heading(Vector2(0.0f, 1.0f))};
    out.tram_lines.push_back(std::move(line));
}

} // namespace rh::city_gen
