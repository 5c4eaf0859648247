/*
 * Turns a rail description into the railway's visible objects, hung under one parent.
 * BuildRailVisuals drives it: track pieces and sleepers make their own objects, buffer stops,
 * bridges and tunnels are gathered into one structures mesh, and stations and halts get meshes of
 * their own. Parts made of boxes are modelled in a local frame, which AppendPlaced then turns and
 * moves onto the line. Emit files a finished mesh in the library and creates the object that draws
 * it. Heights in the track, bridge and tunnel profiles count from the rail top, which is y 0 of
 * the track's points.
 */
#include "content/scene/RailSceneMeshes.h"

#include "content/scene/ContentLayers.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace rh::rail_mesh {

namespace {

// Points of a track per visible piece: about 240 m, so the renderer's chunks cull the line bit by bit.
constexpr std::size_t kPiecePoints = 24;
constexpr float kGauge = 1.435f;
// The ballast's feet, the bridge deck, the tunnel floor and the halts' slabs derive their heights
// from this, so a change moves them together.
constexpr float kGroundBelowRail = 0.9f;
constexpr float kPi = 3.14159265f;

const Color kSteel(0.46f, 0.45f, 0.47f);
const Color kConcrete(0.74f, 0.72f, 0.68f);
const Color kDarkConcrete(0.52f, 0.5f, 0.48f);
const Color kRock(0.45f, 0.42f, 0.4f);
const Color kRoofTile(0.62f, 0.26f, 0.2f);
const Color kCanopy(0.28f, 0.42f, 0.5f);
const Color kTimber(0.46f, 0.33f, 0.22f);
const Color kWindow(0.25f, 0.35f, 0.45f);
const Color kBufferRed(0.75f, 0.15f, 0.12f);
const Color kSleeper(0.42f, 0.33f, 0.25f);
// Each city's station gets its own wall colour.
const Color kStationWalls[] = {Color(0.93f, 0.86f, 0.7f), Color(0.8f, 0.52f, 0.4f), Color(0.86f, 0.88f, 0.9f),
                               Color(0.74f, 0.62f, 0.5f), Color(0.95f, 0.8f, 0.6f), Color(0.7f, 0.74f, 0.8f),
                               Color(0.9f, 0.72f, 0.55f), Color(0.82f, 0.84f, 0.7f)};

/// `piece` turned by `yaw_degrees` about +Y and moved to `position`, appended to `into`.
void AppendPlaced(MeshData& into, const MeshData& piece, const Vector3& position, float yaw_degrees) {
    const float yaw = yaw_degrees / Mathf::kRad2Deg;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Yaw +90 turns +Z into +X.
    auto turn = [&](const Vector3& v) { return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c); };
    // Taken before the vertices go in: the piece's indices count from 0, so with 24 vertices
    // already in `into` its index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    for (std::size_t i = 0; i < piece.positions.size(); ++i) {
        into.positions.push_back(turn(piece.positions[i]) + position);
        // Normals are directions, so they are turned like the positions but not moved.
        into.normals.push_back(turn(piece.normals[i]));
        into.colors.push_back(piece.colors[i]);
        into.uvs.push_back(piece.uvs[i]);
    }
    for (std::uint32_t index : piece.indices) {
        into.indices.push_back(base + index);
    }
}

// The box is a mesh of its own, so more boxes can be appended in the same local frame before
// AppendPlaced sets the whole part down.
MeshData BoxAt(const Vector3& size, const Vector3& centre, const Color& color) {
    MeshData box;
    box.Append(ProceduralMesh::Box(size, color), centre);
    return box;
}

// Made on the first call and shared from then on, so a change to it shows on the bed of every
// track piece.
std::shared_ptr<Material> BallastMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Material>("TrackBed", "Mobile/Diffuse");
        m->main_texture = "sleepers";
        return m;
    }();
    return material;
}

// `name` is both the library key and what the renderer looks the mesh up by, so two meshes must
// not be given the same one. An empty mesh leaves neither a library entry nor an object, which
// lets callers pass on whatever they gathered, for example when a line has no bridges, tunnels or
// free ends.
void Emit(Transform& parent, const std::string& name, MeshData mesh, const std::shared_ptr<Material>& material,
          int layer, bool shadows) {
    if (mesh.positions.empty()) {
        return;
    }
    MeshLibrary::Get().AddMesh(name, std::move(mesh));
    GameObject& object = GameObject::Create(name, &parent);
    object.SetLayer(layer);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = name;
    renderer.isStatic = true;
    renderer.castShadows = shadows;
    renderer.SetSharedMaterial(material);
}

// Both ends are included, so neighbouring slices can share a point. The caller must keep `first`
// <= `last` < `points.size()`.
std::vector<Vector3> Slice(const std::vector<Vector3>& points, std::size_t first, std::size_t last) {
    return std::vector<Vector3>(points.begin() + static_cast<std::ptrdiff_t>(first),
                                points.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// Ballast with sleepers on top (the texture) and the two rails, one piece of track at a time.
void BuildTrackPieces(Transform& parent, const RailDescription& rail) {
    // The cross-section runs left to right, which makes the faces look up. Its crown lies 0.32 m
    // below the rail top and its feet at -1.0, 0.1 m under the ground, so no gap shows along the
    // edge.
    const std::vector<Vector2> bed = {
        {-2.7f, -kGroundBelowRail - 0.1f}, {-1.6f, -0.32f}, {1.6f, -0.32f}, {2.7f, -kGroundBelowRail - 0.1f}};
    for (std::size_t t = 0; t < rail.tracks.size(); ++t) {
        const std::vector<Vector3>& points = rail.tracks[t].points;
        // A piece ends on the point where the next one starts, so there is no gap between them.
        // With 50 points the pieces are 0-24, 24-48 and 48-49; with 49 the loop stops after the
        // second, and a track of fewer than two points gets none.
        for (std::size_t first = 0, piece = 0; first + 1 < points.size(); first += kPiecePoints, ++piece) {
            const std::size_t last = std::min(first + kPiecePoints, points.size() - 1);
            const std::vector<Vector3> path = Slice(points, first, last);
            const std::string name = "track_" + std::to_string(t) + "_" + std::to_string(piece);
            Emit(parent, name + "_bed", ProceduralMesh::Extrude(bed, path, Color::White(), 2.4f), BallastMaterial(),
                 ContentLayers::kTerrain, false);
            MeshData rails;
            for (float side : {-0.5f, 0.5f}) {
                // The rail head is 0.07 m wide and centred on x, so adding 0.07 makes the gauge
                // hold between the inner faces: x is 0.7525, the inner face 0.7175, and twice that
                // is 1.435.
                const float x = side * (kGauge + 0.07f);
                rails.Append(ProceduralMesh::Extrude(
                    {{x - 0.04f, -0.16f}, {x - 0.035f, 0.0f}, {x + 0.035f, 0.0f}, {x + 0.04f, -0.16f}}, path, kSteel));
            }
            Emit(parent, name + "_rails", std::move(rails), PlainMaterial(), ContentLayers::kTerrain, false);
        }
    }
}

// Sleepers as solid blocks near the camera, one shared 10 m strip instanced along every track; further away the
// bed's texture stands in for them (the strip's layer is culled early).
void BuildSleepers(Transform& parent, const RailDescription& rail) {
    constexpr float kStrip = 10.0f;
    constexpr int kPerStrip = 16;
    // The strip is filed in the library on the first call only; later calls reuse its name.
    static const std::string mesh = [] {
        MeshData strip;
        for (int i = 0; i < kPerStrip; ++i) {
            // The half step centres the sleepers within the strip: they run from -4.6875 to 4.6875
            // at 0.625 m apart. Two strips end to end keep that same spacing across their seam.
            const float z = -kStrip * 0.5f + kStrip * (static_cast<float>(i) + 0.5f) / kPerStrip;
            strip.Append(BoxAt({2.6f, 0.16f, 0.26f}, {0.0f, -0.25f, z}, kSleeper));
        }
        MeshLibrary::Get().AddMesh("rail_sleeper_strip", std::move(strip));
        return std::string("rail_sleeper_strip");
    }();
    // One object holds every strip of the world: the renderer batches them by square.
    GameObject& group = GameObject::Create("Sleepers", &parent);
    group.SetLayer(ContentLayers::kStreetObjects);
    auto& strips = group.AddComponent<MeshInstances>();
    strips.mesh = mesh;
    strips.castShadows = false;
    strips.material = PlainMaterial();
    for (const RailTrack& track : rail.tracks) {
        const std::vector<Vector3>& p = track.points;
        // Walks the points by distance, one strip per 10 m.
        std::size_t i = 0;
        float into = 0.0f; // metres past point i
        // The position `along` metres past point `from`, measured over the points' straight
        // segments. Running past the end gives the last point.
        auto point_at = [&](std::size_t from, float along) {
            std::size_t k = from;
            while (k + 1 < p.size() && along > glm::length(p[k + 1] - p[k])) {
                along -= glm::length(p[k + 1] - p[k]);
                ++k;
            }
            if (k + 1 >= p.size()) {
                return p.back();
            }
            return p[k] + (p[k + 1] - p[k]) * (along / glm::length(p[k + 1] - p[k]));
        };
        // Only whole strips are laid: a track of 47 m gets four, and its last 7 m show just the
        // bed's texture.
        for (float done = 0.0f; done + kStrip <= track.length; done += kStrip) {
            const Vector3 a = point_at(i, into);
            const Vector3 b = point_at(i, into + kStrip);
            const Vector3 d = b - a;
            const float run = glm::length(Vector2(d.x, d.z));
            // The strip lies on the chord between its two ends, placed at the middle because its
            // mesh is centred on 0. A climb needs a negative pitch: 1 m up over a run of 10 m
            // gives about -5.7 degrees.
            strips.Add((a + b) * 0.5f,
                       Vector3(-std::atan2(d.y, run) * Mathf::kRad2Deg, std::atan2(d.x, d.z) * Mathf::kRad2Deg, 0.0f),
                       1.0f);
            // Carries the remainder into the next segment, so the walk goes on from point i
            // instead of starting over. With segments of 8 m and 10 m, the first step leaves i at
            // 1 and `into` at 2.
            into += kStrip;
            while (i + 1 < p.size() && into > glm::length(p[i + 1] - p[i])) {
                into -= glm::length(p[i + 1] - p[i]);
                ++i;
            }
        }
    }
}

// An end is free when no join and no switch names it, with both the track index and the end
// matching. BuildBufferStops relies on this to keep its blocks off tracks that run on.
bool EndIsFree(const RailDescription& rail, int track, bool at_end) {
    auto same = [&](const RailEnd& e) { return e.track == track && e.at_end == at_end; };
    for (const RailJoin& join : rail.joins) {
        if (same(join.a) || same(join.b)) {
            return false;
        }
    }
    for (const RailSwitch& sw : rail.switches) {
        if (same(sw.trunk) || same(sw.left) || same(sw.right)) {
            return false;
        }
    }
    return true;
}

void BuildBufferStops(MeshData& into, const RailDescription& rail) {
    for (std::size_t t = 0; t < rail.tracks.size(); ++t) {
        const RailTrack& track = rail.tracks[t];
        for (bool at_end : {false, true}) {
            // The second point is needed too, since the direction out of the track comes from the
            // last segment.
            if (!EndIsFree(rail, static_cast<int>(t), at_end) || track.points.size() < 2) {
                continue;
            }
            const Vector3 end = at_end ? track.points.back() : track.points.front();
            const Vector3 inner = at_end ? track.points[track.points.size() - 2] : track.points[1];
            const Vector3 out = end - inner;
            // The stop's +Z points away from the track, at either end of it.
            const float yaw = std::atan2(out.x, out.z) * Mathf::kRad2Deg;
            MeshData stop = BoxAt({3.0f, 1.2f, 1.0f}, {0.0f, 0.2f, 0.0f}, kBufferRed);
            // The struts reach back over the track from z 0.2 to -2.0, and down to -0.9, the
            // ground level.
            stop.Append(BoxAt({0.4f, 1.0f, 2.2f}, {-0.8f, -0.4f, -0.9f}, kDarkConcrete));
            stop.Append(BoxAt({0.4f, 1.0f, 2.2f}, {0.8f, -0.4f, -0.9f}, kDarkConcrete));
            AppendPlaced(into, stop, end, yaw);
        }
    }
}

// The unit direction of a heading on the ground: yaw 0 gives +Z and yaw 90 gives +X, matching
// AppendPlaced.
Vector3 AlongOf(float yaw_degrees) {
    const float yaw = yaw_degrees / Mathf::kRad2Deg;
    return Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
}

// A deck with parapets along the bridge and a pier down to the river bed every 30 m.
void BuildBridge(MeshData& into, const RailTrack& track, const RailStretch& stretch) {
    const std::vector<Vector3> path = Slice(track.points, static_cast<std::size_t>(stretch.first_point),
                                            static_cast<std::size_t>(stretch.last_point));
    if (path.size() < 2) {
        return;
    }
    // The deck is a trough: its floor at `top` + 0.2 is -0.82, above the ballast's feet at -1.0
    // and below its crown at -0.32, so the bed seems to rest in it.
    const float top = -kGroundBelowRail - 0.12f;
    into.Append(ProceduralMesh::Extrude({{-3.4f, top - 1.4f},
                                         {-3.4f, top + 1.3f},
                                         {-3.1f, top + 1.3f},
                                         {-3.1f, top + 0.2f},
                                         {3.1f, top + 0.2f},
                                         {3.1f, top + 1.3f},
                                         {3.4f, top + 1.3f},
                                         {3.4f, top - 1.4f}},
                                        path, kConcrete));
    // The underside is listed right to left, the reverse of the deck's outline, so its face looks
    // down.
    into.Append(ProceduralMesh::Extrude({{3.4f, top - 1.4f}, {-3.4f, top - 1.4f}}, path, kDarkConcrete));
    // The piers of one stretch share one height, and it is at least 2 m even where the clearance
    // is smaller.
    const float height = std::max(stretch.clearance, 2.0f);
    for (std::size_t i = 0; i < path.size(); i += 3) {
        // The last point has no next one and takes the direction of the segment before it; the
        // check for two points above makes that segment exist.
        const Vector3 along = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
        const float yaw = std::atan2(along.x, along.z) * Mathf::kRad2Deg;
        AppendPlaced(into, BoxAt({5.0f, height, 2.2f}, {0.0f, top - 1.4f - height * 0.5f, 0.0f}, kDarkConcrete),
                     path[i], yaw);
    }
}

// A tube through the mountain and a stone portal at each mouth.
void BuildTunnel(MeshData& into, const RailTrack& track, const RailStretch& stretch) {
    const std::vector<Vector3> path = Slice(track.points, static_cast<std::size_t>(stretch.first_point),
                                            static_cast<std::size_t>(stretch.last_point));
    if (path.size() < 2) {
        return;
    }
    // Listed right to left over the top, so the faces look inwards at the train.
    std::vector<Vector2> arch;
    // The walls rise from -1.0 to 3.8, where a half circle of radius 3.6 takes over: k = 0 gives
    // (3.6, 3.8), k = 4 the crown at (0, 7.4) and k = 8 gives (-3.6, 3.8).
    const float floor = -kGroundBelowRail - 0.1f;
    arch.emplace_back(3.6f, floor);
    for (int k = 0; k <= 8; ++k) {
        const float a = kPi * static_cast<float>(k) / 8.0f;
        arch.emplace_back(3.6f * std::cos(a), 3.8f + 3.6f * std::sin(a));
    }
    arch.emplace_back(-3.6f, floor);
    into.Append(ProceduralMesh::Extrude(arch, path, Color(0.32f, 0.3f, 0.3f)));
    for (const bool far_end : {false, true}) {
        const Vector3 mouth = far_end ? path.back() : path.front();
        const Vector3 along = far_end ? path.back() - path[path.size() - 2] : path[1] - path.front();
        const float yaw = std::atan2(along.x, along.z) * Mathf::kRad2Deg;
        // The pillars span 3.6 to 6.6 on either side, so their inner faces are flush with the
        // tube's walls. The lintel's underside at 7.5 just clears the crown at 7.4. Changing the
        // arch means changing these numbers too.
        MeshData portal = BoxAt({3.0f, 11.0f, 2.0f}, {-5.1f, 4.6f, 0.0f}, kRock);
        portal.Append(BoxAt({3.0f, 11.0f, 2.0f}, {5.1f, 4.6f, 0.0f}, kRock));
        portal.Append(BoxAt({13.2f, 2.6f, 2.0f}, {0.0f, 8.8f, 0.0f}, kRock));
        portal.Append(BoxAt({14.0f, 0.6f, 2.4f}, {0.0f, 10.3f, 0.0f}, kDarkConcrete));
        AppendPlaced(into, portal, mouth, yaw);
    }
}

// Platform slab, canopy on posts, and the station hall behind it: walls, a tiled gabled roof, windows, a clock
// tower and the doors facing the platform.
void BuildStation(MeshData& into, MeshData& canopies, const RailStation& station) {
    // The platform's pose is the middle of the slab's top surface, so the slab hangs below it and
    // the canopy stands on it at y 0.
    const RailPose& slab = station.platform;
    const Vector3 size = station.platform_size;
    AppendPlaced(into, BoxAt(size, {0.0f, -size.y * 0.5f, 0.0f}, kConcrete), slab.position, slab.yaw_degrees);
    // The yellow line lies near the edge opposite the sign of `platform_side`: with side 1 and a
    // slab 6 m wide its middle is at x -2.7.
    AppendPlaced(into,
                 BoxAt({0.3f, 0.02f, size.z},
                       {-static_cast<float>(station.platform_side) * (size.x * 0.5f - 0.3f), 0.01f, 0.0f},
                       Color(0.95f, 0.85f, 0.2f)),
                 slab.position, slab.yaw_degrees);
    MeshData canopy;
    const float canopy_length = size.z * 0.6f;
    // Posts stand every 12 m from one end of the canopy: a slab of 100 m has a canopy length of 60
    // and posts at -30, -18, -6, 6, 18 and 30.
    for (float z = -canopy_length * 0.5f; z <= canopy_length * 0.5f; z += 12.0f) {
        canopy.Append(BoxAt({0.25f, 3.6f, 0.25f}, {0.0f, 1.8f, z}, kTimber));
    }
    canopy.Append(BoxAt({size.x + 0.6f, 0.25f, canopy_length + 2.0f}, {0.0f, 3.7f, 0.0f}, kCanopy));
    AppendPlaced(canopies, canopy, slab.position, slab.yaw_degrees);

    // The colours repeat after eight cities, so ids 0 and 8 look alike.
    const Color walls = kStationWalls[static_cast<std::size_t>(station.city_id) % std::size(kStationWalls)];
    // The hall's own frame: +Z towards the track, +X along it.
    MeshData hall = BoxAt({30.0f, 8.0f, 14.0f}, {0.0f, 4.0f, 0.0f}, walls);
    // Seven windows, set at 7.05 so they stand proud of the wall at 7.0 and don't flicker against
    // it. The middle one starts at 3.8, above the door's top at 3.4.
    for (float x = -12.0f; x <= 12.0f; x += 4.0f) {
        hall.Append(BoxAt({2.0f, 2.4f, 0.2f}, {x, 5.0f, 7.05f}, kWindow));
    }
    hall.Append(BoxAt({4.0f, 3.4f, 0.2f}, {0.0f, 1.7f, 7.05f}, kTimber));
    // The gabled roof as two slopes meeting over the hall's middle.
    for (const float side : {-1.0f, 1.0f}) {
        MeshData slope = ProceduralMesh::Box({31.0f, 0.35f, 8.6f}, kRoofTile);
        // The sign makes each slope fall away from the middle. Tilted by 0.52 and moved into
        // place, a slope's inner edge lies near z 0 at about 12.3 and its outer edge at about 8.0,
        // the top of the walls, reaching some 0.4 m beyond them.
        const float tilt = -side * 0.52f;
        for (Vector3& p : slope.positions) {
            const Vector3 q = p;
            p = Vector3(q.x, q.y * std::cos(tilt) + q.z * std::sin(tilt), -q.y * std::sin(tilt) + q.z * std::cos(tilt));
        }
        // The normals need the same tilt, or the slopes would be lit as if they lay flat.
        for (Vector3& n : slope.normals) {
            const Vector3 q = n;
            n = Vector3(q.x, q.y * std::cos(tilt) + q.z * std::sin(tilt), -q.y * std::sin(tilt) + q.z * std::cos(tilt));
        }
        hall.Append(slope, {0.0f, 10.15f, side * 3.7f});
    }
    // The tower spans x -20 to -15, so it adjoins the hall's end wall at -15.
    hall.Append(BoxAt({5.0f, 16.0f, 5.0f}, {-17.5f, 8.0f, 0.0f}, walls));
    hall.Append(BoxAt({5.6f, 1.0f, 5.6f}, {-17.5f, 16.5f, 0.0f}, kRoofTile));
    hall.Append(BoxAt({2.2f, 2.2f, 0.2f}, {-17.5f, 13.0f, 2.6f}, Color(0.96f, 0.96f, 0.92f)));
    // The hall's front faces the track: its local +Z along the building's facing, +X along the line.
    AppendPlaced(into, hall, station.building.position, station.building.yaw_degrees);
}

// A platform as wide as the stations' right of the track, with a shelter at its back.
void BuildHalt(MeshData& into, MeshData& canopies, const RailZone& zone) {
    constexpr float kEdge = 1.75f;
    constexpr float kWidth = 4.5f;
    constexpr float kLength = 60.0f;
    const Vector3 along = AlongOf(zone.pose.yaw_degrees);
    // At yaw 0 this is +X. The platform always goes to this side of the zone, its near edge
    // `kEdge` from the pose and its middle 4 m out.
    const Vector3 right(along.z, 0.0f, -along.x);
    const Vector3 centre = zone.pose.position + right * (kEdge + kWidth * 0.5f);
    // Unlike a station's slab, a halt is placed from a pose at rail-top level: the slab is 1.25 m
    // high and spans -0.9 to 0.35.
    const float height = kPlatformAboveRail + kGroundBelowRail;
    AppendPlaced(into, BoxAt({kWidth, height, kLength}, {0.0f, kPlatformAboveRail - height * 0.5f, 0.0f}, kConcrete),
                 centre, zone.pose.yaw_degrees);
    AppendPlaced(into,
                 BoxAt({0.3f, 0.02f, kLength}, {-kWidth * 0.5f + 0.3f, kPlatformAboveRail + 0.01f, 0.0f},
                       Color(0.95f, 0.85f, 0.2f)),
                 centre, zone.pose.yaw_degrees);
    const float top = kPlatformAboveRail;
    // The back wall stands at x 2.0, just inside the slab's far edge at 2.25, and the roof rests
    // on its top, reaching towards the track.
    MeshData shelter = BoxAt({0.2f, 2.6f, 6.0f}, {2.0f, top + 1.3f, 0.0f}, kTimber);
    shelter.Append(BoxAt({1.8f, 0.2f, 6.6f}, {1.3f, top + 2.7f, 0.0f}, kCanopy));
    AppendPlaced(canopies, shelter, centre, zone.pose.yaw_degrees);
}

} // namespace

// One material for all callers, made on first use; a change to it shows on every part that uses
// it.
std::shared_ptr<Material> PlainMaterial() {
    static const auto material = std::make_shared<Material>("RailPlain", "Mobile/VertexLit");
    return material;
}

// The mesh is built and filed on the first call; later calls only return the name, so markers
// share one mesh.
std::string JobMarkerMesh() {
    static const std::string name = [] {
        MeshData marker = ProceduralMesh::Sphere(1.5f, 2, 4, Color(1.0f, 0.78f, 0.1f));
        // Stretches the coarse sphere from 1.5 to 2.4 above its middle. The ring is appended
        // afterwards so that it keeps its own height.
        for (Vector3& p : marker.positions) {
            p.y *= 1.6f;
        }
        // A halo ring around the diamond's waist, so it reads from afar.
        MeshData ring = ProceduralMesh::Cylinder(2.5f, 0.15f, 12, Color(1.0f, 0.92f, 0.5f));
        marker.Append(ring);
        MeshLibrary::Get().AddMesh("rail_job_marker", std::move(marker));
        return std::string("rail_job_marker");
    }();
    return name;
}

void BuildRailVisuals(Transform& parent, const RailDescription& rail) {
    BuildTrackPieces(parent, rail);
    BuildSleepers(parent, rail);
    MeshData structures;
    MeshData canopies;
    BuildBufferStops(structures, rail);
    for (const RailStretch& stretch : rail.stretches) {
        // The stretch's track index and its first and last points are used as they come, so the
        // description must keep them within range.
        const RailTrack& track = rail.tracks[static_cast<std::size_t>(stretch.track)];
        if (stretch.kind == RailStretchKind::Bridge) {
            BuildBridge(structures, track, stretch);
        } else if (stretch.kind == RailStretchKind::Tunnel) {
            BuildTunnel(structures, track, stretch);
        }
    }
    Emit(parent, "rail_structures", std::move(structures), PlainMaterial(), ContentLayers::kTerrain, true);
    // Stations and halts, one mesh each so they cull on their own.
    for (const RailStation& station : rail.stations) {
        // The city id goes into the mesh names, so stations need different ids.
        MeshData solid;
        MeshData roof;
        BuildStation(solid, roof, station);
        Emit(parent, "station_" + std::to_string(station.city_id), std::move(solid), PlainMaterial(),
             ContentLayers::kStationBuildings, true);
        Emit(parent, "station_canopy_" + std::to_string(station.city_id), std::move(roof), PlainMaterial(),
             ContentLayers::kStationBuildings, true);
    }
    int halt = 0;
    // Halts are the zones with the Station component; they are numbered in zone order, counting
    // only themselves.
    for (const RailZone& zone : rail.zones) {
        if (zone.component == ZoneComponent::Station) {
            MeshData solid;
            MeshData roof;
            BuildHalt(solid, roof, zone);
            // A halt's shelter joins its slab in one mesh, whereas a station's canopy stays a
            // separate object.
            solid.Append(roof);
            Emit(parent, "halt_" + std::to_string(halt++), std::move(solid), PlainMaterial(),
                 ContentLayers::kStationBuildings, true);
        }
    }
}

} // namespace rh::rail_mesh
