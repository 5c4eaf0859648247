/*
 * Turns a generated city or scenery description into plain text, one record per line, so that two
 * results can be compared by hash. Both functions work alike: a small writer appends to a local
 * string, a key opens the record, chained calls add the fields, and a newline closes it. Nothing
 * is sorted or looked up: records follow the order of the description's own lists. Reordering a
 * list, a field or a record type therefore changes the text, even when the world looks the same.
 */
#include "content/world/CityGenerator.h"
#include "content/world/SceneryGenerator.h"

#include <cstdio>
#include <string>

namespace rh {

namespace {

// Fixed formats only: the text is hashed, so it must not depend on locale or on the shortest-round-trip printer.
class Writer {
public:
    // Keeps a reference, not a copy, so the string must outlive the writer.
    explicit Writer(std::string& out) : out_(out) {}

    // Adds no space of its own, because each value brings its leading space. Keys that begin with
    // a space mark child records of the line above.
    Writer& Key(const char* key) {
        out_ += key;
        return *this;
    }
    // Three decimals hide smaller differences: 1.2341 and 1.2344 both give 1.234. Near zero,
    // -0.0003 gives 0.000, while -0.0007 still gives -0.001.
    Writer& F(float value) {
        char text[32];
        // Print -0.000 as 0.000 so a sign-of-zero difference cannot change the hash.
        const float rounded = (value > -0.0005f && value < 0.0005f) ? 0.0f : value;
        std::snprintf(text, sizeof text, " %.3f", static_cast<double>(rounded));
        out_ += text;
        return *this;
    }
    Writer& V(const Vector3& v) { return F(v.x).F(v.y).F(v.z); }
    Writer& V2(const Vector2& v) { return F(v.x).F(v.y); }
    Writer& C(const Color& c) { return F(c.r).F(c.g).F(c.b); }
    Writer& I(long long value) {
        out_ += ' ';
        out_ += std::to_string(value);
        return *this;
    }
    Writer& B(bool value) { return I(value ? 1 : 0); }
    // The quotes keep a name containing spaces together as one field.
    Writer& S(const std::string& text) {
        out_ += " \"";
        out_ += text;
        out_ += '"';
        return *this;
    }
    // Seven numbers: centre, size, then yaw.
    Writer& Box(const BoxVolume& box) { return V(box.center).V(box.size).F(box.yaw_degrees); }
    // The point count comes first, so fields after the path cannot be mistaken for points. The
    // points (1, 0, 2) and (3, 0, 4) give 2 1.000 0.000 2.000 3.000 0.000 4.000, and an empty path
    // gives just 0.
    Writer& Path(const std::vector<Vector3>& path) {
        I(static_cast<long long>(path.size()));
        for (const Vector3& p : path) {
            V(p);
        }
        return *this;
    }
    // Returns nothing, so a chain cannot continue past the end of its record.
    void End() { out_ += '\n'; }

private:
    std::string& out_;
};

} // namespace

std::string SerializeCities(const CityDescription& cities) {
    std::string text;
    Writer w(text);
    for (const City& c : cities.cities) {
        w.Key("city").I(c.id).S(c.name).V(c.origin).V(c.axis_x).V(c.axis_z).I(c.blocks_x).I(c.blocks_z);
        w.F(c.block_size).F(c.street_width).F(c.ground_height).S(c.style).End();
    }
    // Written even when there are no cities, so the text is never empty.
    w.Key("highway").I(cities.highway_from).I(cities.highway_to).End();
    for (const RoadNode& n : cities.roads.nodes) {
        w.Key("node").V(n.position).B(n.is_intersection).B(n.low_speed_start).B(n.normal_speed_start);
        // Nodes carry no number of their own; their place in the list shows only through the order
        // of these lines.
        w.B(n.highway_start).B(n.dead_end_by_intent).I(static_cast<long long>(n.next.size()));
        for (int next : n.next) {
            w.I(next);
        }
        w.End();
    }
    for (const RoadGroup& r : cities.roads.roads) {
        w.Key("road").S(r.name).B(r.closed).I(r.max_cars).B(r.highway).B(r.allow_trucks);
        w.I(static_cast<long long>(r.nodes.size()));
        for (int node : r.nodes) {
            w.I(node);
        }
        w.End();
    }
    // No count is needed, since the list is the last thing on its line. The key stays even when
    // the list is empty.
    w.Key("car_spawns");
    for (int node : cities.roads.car_spawns) {
        w.I(node);
    }
    w.End();
    w.Key("bike_spawns");
    for (int node : cities.roads.bike_spawns) {
        w.I(node);
    }
    w.End();
    for (const RoadRibbon& r : cities.ribbons) {
        w.Key("ribbon").F(r.width).B(r.highway).B(r.markings).Path(r.path).End();
    }
    for (const SidewalkSegment& s : cities.sidewalks) {
        w.Key("sidewalk").V(s.a).V(s.b).End();
    }
    for (const SidewalkStrip& s : cities.sidewalk_strips) {
        w.Key("strip").F(s.width).Path(s.path).End();
    }
    for (const Building& b : cities.buildings) {
        w.Key("building").V(b.position).V2(b.size).F(b.height).F(b.yaw_degrees).C(b.color);
        // Enums go out as their numeric values, so reordering the enumerators of the roof type
        // changes the text for unchanged buildings.
        w.I(static_cast<int>(b.roof)).I(b.city_id).B(b.extra).End();
    }
    for (const StreetLight& l : cities.street_lights) {
        w.Key("light").V(l.position).F(l.yaw_degrees).End();
    }
    for (const TrafficLight& t : cities.traffic_lights) {
        // The head count stands on the parent line, and the heads follow on lines of their own.
        w.Key("semafor").V(t.center).I(t.green_time).I(static_cast<long long>(t.heads.size())).End();
        for (const SignalHead& h : t.heads) {
            w.Key(" head").V(h.pole).F(h.yaw_degrees).Box(h.volume).End();
        }
    }
    for (const GiveWay& g : cities.give_ways) {
        w.Key("giveway").V(g.sign).F(g.sign_yaw_degrees).Box(g.watched_area).Box(g.minor_volume);
        w.Box(g.control_volume).End();
    }
    for (const PedestrianCrossing& p : cities.pedestrian_crossings) {
        w.Key("zebra").Box(p.area).Box(p.walker_volume).Box(p.stop0).Box(p.stop1).V(p.walk_a).V(p.walk_b).End();
    }
    for (const RoadBarrier& b : cities.barriers) {
        w.Key("barrier").V(b.position).F(b.yaw_degrees).B(b.is_gate).F(b.length).Box(b.volume).End();
    }
    for (const LevelCrossing& l : cities.level_crossings) {
        w.Key("crossing").B(l.simple).V(l.center).Box(l.stop0).Box(l.stop1).Box(l.trigger).Box(l.start_volume);
        w.Box(l.station_start_volume);
        // The barrier count is needed here because the scenic track follows the barrier numbers on
        // the same line.
        w.V(l.train_start).V(l.train_target).V(l.halo0).V(l.halo1).I(static_cast<long long>(l.barriers.size()));
        for (int b : l.barriers) {
            w.I(b);
        }
        w.Path(l.scenic_track).End();
    }
    for (const LineCrossing& l : cities.line_crossings) {
        w.Key("line_crossing").V(l.center).F(l.rail_top).F(l.track_yaw_degrees).Box(l.stop0).Box(l.stop1).Box(l.watch);
        w.V(l.halo0).V(l.halo1).I(static_cast<long long>(l.barriers.size()));
        for (int b : l.barriers) {
            w.I(b);
        }
        w.End();
    }
    for (const LaneArea& l : cities.lanes) {
        w.Key("lane").Box(l.volume).Box(l.check_volume).End();
    }
    for (const MarkerVolume& m : cities.markers) {
        w.Key("marker").S(m.tag).Box(m.volume).End();
    }
    // The signal's centre is not written. AddTramLine derives it from the same block centre as the
    // ground box, so moving the block still shows through that box.
    for (const TramLine& t : cities.tram_lines) {
        w.Key("tram").I(t.city_id).Path(t.waypoints).Box(t.ground).I(t.signal.green_time).End();
        for (const TramLine::Stop& stop : t.stops) {
            w.Key(" tram_stop").Box(stop.volume).Box(stop.platform).End();
        }
        for (const SignalHead& h : t.signal.heads) {
            w.Key(" tram_head").V(h.pole).F(h.yaw_degrees).Box(h.volume).End();
        }
    }
    return text;
}

// Follows the same rules as SerializeCities, but an empty description gives an empty string
// because no record here is unconditional.
std::string SerializeScenery(const SceneryDescription& scenery) {
    std::string text;
    Writer w(text);
    for (const TerrainTile& t : scenery.terrain) {
        w.Key("tile").V2(t.origin).F(t.size).I(t.cells).I(static_cast<int>(t.kind));
        // Heights close the record without a count, in stored order, so swapping two unequal
        // samples shows once they differ at three decimals.
        for (float h : t.heights) {
            w.F(h);
        }
        w.End();
    }
    for (const Tree& t : scenery.trees) {
        w.Key("tree").V(t.position).F(t.scale).F(t.yaw_degrees).I(static_cast<int>(t.kind)).B(t.extra).End();
    }
    for (const Prop& p : scenery.props) {
        w.Key("prop").V(p.position).F(p.yaw_degrees).F(p.scale).I(static_cast<int>(p.kind)).B(p.extra).End();
    }
    for (const DeerSpot& d : scenery.deer) {
        w.Key("deer").V(d.position).F(d.yaw_degrees).End();
    }
    for (const River& r : scenery.rivers) {
        w.Key("river").F(r.width).Path(r.path).End();
    }
    return text;
}

} // namespace rh
