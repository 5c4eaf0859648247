/*
 * Writes a world description as plain text in a fixed order and hashes that text, so two worlds
 * can be compared by one number. Each record goes through a small writer that puts single spaces
 * between values and ends lines; the rail text is then joined with the city and scenery text, and
 * the hash runs over the result. Field order, record tags and number format all feed the hash, so
 * changing any of them changes it for unchanged worlds.
 */
#include "content/world/WorldDescription.h"

#include "content/world/CityGenerator.h"
#include "content/world/SceneryGenerator.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace rh {

namespace {

// Every number is written with three decimals, so the text (and its hash) is the same on every machine that
// computes the same floats.
class TextWriter {
public:
    TextWriter& Word(std::string_view word) {
        Separate();
        text_ += word;
        return *this;
    }
    // Differences lost in the rounding never reach the hash: 1.2341 and 1.2344 both write "1.234".
    TextWriter& Number(float value) {
        char buffer[32];
        // Rounded first, so a value a hair below zero writes "0.000" and not "-0.000".
        double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
        // -0.0004 rounds to negative zero, which equals 0.0 yet prints with a minus sign.
        // Assigning 0.0 drops the sign, so this is not a no-op.
        if (rounded == 0.0) {
            rounded = 0.0;
        }
        std::snprintf(buffer, sizeof buffer, "%.3f", rounded);
        return Word(buffer);
    }
    TextWriter& Int(long long value) { return Word(std::to_string(value)); }
    TextWriter& Flag(bool value) { return Word(value ? "1" : "0"); }
    TextWriter& Point(const Vector3& p) { return Number(p.x).Number(p.y).Number(p.z); }
    TextWriter& Pose(const RailPose& pose) { return Point(pose.position).Number(pose.yaw_degrees); }
    TextWriter& End(const RailEnd& end) { return Int(end.track).Flag(end.at_end); }
    void Line() {
        text_ += '\n';
        fresh_ = true;
    }
    // Moves the text out, so call it last; the writer is not meant to be used afterwards.
    std::string Take() { return std::move(text_); }

private:
    // The space goes before a value, not after it, so lines carry no trailing blank: "main", 3 and
    // 1.5 give "main 3 1.500".
    void Separate() {
        if (!fresh_) {
            text_ += ' ';
        }
        fresh_ = false;
    }
    std::string text_;
    bool fresh_ = true;
};

} // namespace

// Vectors are written in their stored order, so the same items in another order give another text.
// Enums go out as integers, so renumbering one changes the output as well.
std::string SerializeRail(const RailDescription& rail) {
    TextWriter w;
    w.Word("rail").Number(rail.main_line_length).Number(rail.world_half_extent).Line();
    for (const RailTrack& track : rail.tracks) {
        w.Word("track").Word(track.name).Int(static_cast<int>(track.kind)).Point(track.start_direction);
        // The point count closes the track line because the point lines that follow carry no tag
        // of their own.
        w.Point(track.end_direction).Number(track.length).Int(static_cast<long long>(track.points.size())).Line();
        for (const Vector3& p : track.points) {
            w.Point(p).Line();
        }
    }
    for (std::size_t i = 0; i < rail.main_line.size(); ++i) {
        // The chainage is read with the main line's index, so that vector must be at least as
        // long.
        w.Word("main").Int(rail.main_line[i]).Number(rail.main_line_chainage[i]).Line();
    }
    for (const RailJoin& join : rail.joins) {
        w.Word("join").End(join.a).End(join.b).Line();
    }
    for (const RailSwitch& sw : rail.switches) {
        w.Word("switch").Word(sw.name).End(sw.trunk).End(sw.left).End(sw.right).Flag(sw.initial_right).Line();
    }
    for (const RailGuideObject& guide : rail.guides) {
        w.Word("guide").Word(guide.name).Int(guide.switch_index).Flag(guide.right).Pose(guide.pose);
        w.Flag(guide.active).Line();
    }
    for (const RailZone& zone : rail.zones) {
        w.Word("zone").Word(zone.name).Word(zone.tag).Pose(zone.pose).Point(zone.size).Flag(zone.active);
        w.Int(zone.track).Number(zone.distance).Number(zone.chainage).Int(static_cast<int>(zone.component));
        w.Int(zone.right_guide).Int(zone.left_guide).Int(zone.choose_zone).Int(zone.city_id);
        w.Pose(zone.train_pos).Pose(zone.vagon_pos).Point(zone.marker).Flag(zone.is_halta);
        w.Flag(zone.temporary_load_passagers).Line();
    }
    for (const RailStation& s : rail.stations) {
        w.Word("station").Int(s.city_id).Word(s.name).Number(s.job_chainage).Number(s.platform_chainage);
        w.Point(s.forward).Int(s.platform_side).Pose(s.building).Pose(s.platform).Point(s.platform_size);
        w.Pose(s.unload_point).Pose(s.passagers_point).Pose(s.train_last_pos).Pose(s.vagon_last_pos);
        w.Pose(s.minimap_unload).Pose(s.wagon_spawn).Int(s.siding_track).Int(s.siding_switch).Int(s.job_zone);
        w.Line();
    }
    for (const RailStationCheck& check : rail.station_checks) {
        w.Word("check").Word(check.name).Pose(check.pose).Int(check.city_id).Line();
    }
    for (const RailStretch& stretch : rail.stretches) {
        w.Word("stretch").Int(static_cast<int>(stretch.kind)).Int(stretch.track).Int(stretch.first_point);
        w.Int(stretch.last_point).Number(stretch.from_chainage).Number(stretch.to_chainage);
        w.Number(stretch.clearance).Line();
    }
    w.Word("start").Pose(rail.spawnpoint_start).Line();
    w.Word("garage").Pose(rail.spawn_garage).Pose(rail.garage_cam).Pose(rail.garage_light).Line();
    for (const RailPose& pose : rail.cinematic_poses) {
        w.Word("cinematic").Pose(pose).Line();
    }
    // Here the points stay on the same line after their count; an empty guide line still writes
    // "guide_line 0".
    w.Word("guide_line").Int(static_cast<long long>(rail.guide_line.size()));
    for (const Vector3& p : rail.guide_line) {
        w.Point(p);
    }
    w.Line();
    return w.Take();
}

// The parts are joined without a separator; the rail text already ends in a newline.
std::string SerializeWorld(const WorldDescription& world) {
    return SerializeRail(world.rail) + SerializeCities(world.cities) + SerializeScenery(world.scenery);
}

// 64-bit FNV-1a: XOR the byte in, then multiply, with overflow wrapping modulo 2^64. Empty input
// returns the starting value.
std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would sign-extend and flip the upper 56 bits
        // as well; the cast keeps the hash equal across platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Builds the full text on every call, so keep the result if it is needed repeatedly. Equal texts
// give equal hashes, but different texts can in principle collide.
std::uint64_t WorldHash(const WorldDescription& world) {
    return Fnv1a64(SerializeWorld(world));
}

} // namespace rh
