/*
 * Builds the station markers, the tutorial arrow and the guide line out of meshes, trigger
 * volumes, clips and walking people. RegisterMarkerTemplates ties each marker path to a builder
 * that creates a fresh object tree whenever it runs, while meshes, materials and clips are shared
 * between the copies. The two stop markers start from the same StopMarker base and then add a
 * Station and their own passengers. BuildGuideLine is called directly, because its shape depends
 * on the points passed in.
 */
#include "content/traffic/MarkerTemplates.h"

#include "content/traffic/Figure.h"
#include "content/traffic/PropMeshes.h"
#include "content/traffic/PropParts.h"
#include "content/traffic/StopPeople.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/anim/Animation.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "railway/Pasager.h"
#include "railway/Station.h"

#include <memory>
#include <string>

namespace rh {

using namespace prop_parts;

namespace {

using namespace stop_people;

constexpr Color kMarkerYellow{1.0f, 0.82f, 0.12f};
// Posts clear of a train on either side, the platform-side one just behind the platform's edge.
constexpr float kGateSpan = 4.8f;

// The empty path addresses the object that carries the Animation. With a rise of 0.8 over 3 s it
// climbs for 1.5 s and sinks for 1.5 s while making one full turn; 0 and 360 degrees are the same
// facing, so the loop has no visible seam.
std::shared_ptr<const AnimationClip> BobAndTurn(const std::string& name, float rise, float seconds) {
    auto clip = std::make_shared<AnimationClip>(name, WrapMode::Loop);
    clip->Position("", {{0.0f, {0, 0, 0}}, {seconds * 0.5f, {0, rise, 0}}, {seconds, {0, 0, 0}}},
                   Interpolation::Smooth);
    clip->EulerAngles("", {{0.0f, {0, 0, 0}}, {seconds, {0, 360, 0}}});
    return clip;
}

// The volume the locomotive stops in, and the gate over the track that shows where.
GameObject& StopMarker(const std::string& name, const Color& board) {
    GameObject& marker = GameObject::Create(name);
    marker.SetTag("Station");
    auto& volume = marker.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // With the centre set below at y = 2, this box spans -0.5 to 4.5 in height and 6 m either way
    // along the track.
    volume.size = kStopVolumeSize;
    // From a little below the marker (it may stand on the platform) to over the locomotive's roof.
    volume.center = Vector3(0.0f, kStopVolumeSize.y * 0.5f - 0.5f, 0.0f);
    // The gate stands at the +Z end of the volume, 6 m from the marker's origin.
    GameObject& sign = Mount(marker, "sign", Vector3(0.0f, 0.0f, kStopVolumeSize.z * 0.5f));
    // The board colour is baked into the mesh, and Use returns an existing mesh without calling
    // the builder. The marker's name in the key therefore keeps one stop's gate from appearing in
    // the other's colour.
    Drawn(sign, PropMeshes::Use("stop_gate_" + name, [board] { return PropMeshes::StopGate(kGateSpan, 6.5f, board); }),
          Color::White());
    GameObject& ring = Mount(marker, "ring", Vector3(kPlatformX - 1.0f, kPlatformHeight, 0.0f));
    Drawn(ring, PropMeshes::Use("marker_ring_platform", [] { return PropMeshes::GroundRing(2.0f, 0.3f, 24); }),
          kMarkerYellow, "Unlit/Color")
        .castShadows = false;
    return marker;
}

// Wraps round, so a short table repeats its looks; it must hold at least one walker, since a
// remainder by zero is undefined.
const WalkerFigure& Look(const TrafficTable& table, std::size_t i) {
    return table.walkers[i % table.walkers.size()];
}

GameObject& BuildPointLoad() {
    GameObject& marker = GameObject::Create("point_load");
    GameObject& arrow = Mount(marker, "arrow", Vector3(0.0f, 7.0f, 0.0f));
    Drawn(arrow, PropMeshes::Use("marker_down_arrow", &PropMeshes::DownArrow), Color::White(), "Unlit/Color")
        .castShadows = false;
    auto& spin = arrow.AddComponent<Animation>();
    // Made on the first build and shared by every later copy of the marker.
    static const auto clip = BobAndTurn("point_load_bob", 0.8f, 3.0f);
    spin.clip = clip;
    spin.AddClip(clip);
    GameObject& ring = Mount(marker, "ring", Vector3(0.0f));
    // This ring has its own mesh name because its radius and width differ from those of the
    // platform ring.
    Drawn(ring, PropMeshes::Use("marker_ring_load", [] { return PropMeshes::GroundRing(3.5f, 0.35f, 28); }),
          kMarkerYellow, "Unlit/Color")
        .castShadows = false;
    return marker;
}

GameObject& BuildPointUnload(const TrafficTable& table) {
    GameObject& marker = StopMarker("point_unload", Color(0.1f, 0.45f, 0.25f));
    auto& stop = marker.AddComponent<Station>();
    stop.final_stop = true;
    // They step off at the doors and walk off the far side of the platform.
    const float doors[] = {-3.5f, 0.5f, 4.0f};
    for (std::size_t i = 0; i < std::size(doors); ++i) {
        const float z = doors[i];
        // Each path drifts towards +Z as it leaves the train: the person at door 0.5 passes 1.1
        // and ends at 2.0. Looks start at the fourth table entry, where the boarding marker starts
        // at the first.
        GameObject& person = BuildPassenger(marker, "pasager_out" + std::to_string(i), Look(table, i + 3),
                                            {{kDoorX, kPlatformHeight, z},
                                             {(kDoorX + kAwayX) * 0.5f, kPlatformHeight, z + 0.6f},
                                             {kAwayX, kPlatformHeight, z + 1.5f}},
                                            false);
        // They are hidden until they get off, and the Station keeps the object itself here, not
        // the Pasager component as in the boarding list.
        person.SetActive(false);
        stop.pasageri_out.emplace_back(&person);
    }
    return marker;
}

GameObject& BuildPassagersPoint(const TrafficTable& table) {
    GameObject& marker = StopMarker("passagers_point", Color(0.12f, 0.3f, 0.6f));
    auto& stop = marker.AddComponent<Station>();
    stop.temporaryLoadPassagersStation = true;
    // Waiting in a loose line on the platform; each walks to the nearest door.
    const float places[] = {-4.5f, -1.8f, 0.8f, 3.6f};
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const float z = places[i];
        // Every second person stands 0.4 further along X, which breaks up the straight line. The
        // door position is 0.8 of the waiting one, so someone at -4.5 passes -4.05 and boards at
        // -3.6.
        const float wait_x = kPlatformX + 0.4f * static_cast<float>(i % 2);
        GameObject& person = BuildPassenger(marker, "pasager" + std::to_string(i), Look(table, i),
                                            {{wait_x, kPlatformHeight, z},
                                             {(wait_x + kDoorX) * 0.5f, kPlatformHeight, z * 0.9f},
                                             {kDoorX, kPlatformHeight, z * 0.8f}},
                                            true);
        stop.pasageri.emplace_back(person.GetComponent<Pasager>());
    }
    return marker;
}

GameObject& BuildTutorialArrow() {
    GameObject& root = GameObject::Create("tutorialArrow");
    // The session scales and turns the root; the arrow inside it bobs.
    GameObject& arrow = Mount(root, "arrow", Vector3(0.0f));
    Drawn(arrow, PropMeshes::Use("tutorial_arrow", &PropMeshes::TutorialArrow), Color::White(), "Unlit/Color")
        .castShadows = false;
    auto& bob = arrow.AddComponent<Animation>();
    static const auto clip = [] {
        auto made = std::make_shared<AnimationClip>("tutorial_arrow_bob", WrapMode::Loop);
        // Keys are in the root's local units, so at the session's scale of 20 the 0.03 rise
        // becomes 0.6 m and the 0.02 push forward 0.4 m.
        made->Position("", {{0.0f, {0, 0, 0}}, {0.5f, {0, 0.03f, 0.02f}}, {1.0f, {0, 0, 0}}}, Interpolation::Smooth);
        return made;
    }();
    bob.clip = clip;
    bob.AddClip(clip);
    return root;
}

} // namespace

// The table is captured by value because the builders run later, when the caller's table may be
// gone.
void RegisterMarkerTemplates(const TrafficTable& table) {
    Templates::Register(kPointLoadPath, []() -> GameObject& { return BuildPointLoad(); });
    Templates::Register(kPointUnloadPath, [table]() -> GameObject& { return BuildPointUnload(table); });
    Templates::Register(kPassagersPointPath, [table]() -> GameObject& { return BuildPassagersPoint(table); });
    Templates::Register(kTutorialArrowPath, []() -> GameObject& { return BuildTutorialArrow(); });
}

// The points are copied before being raised, so the caller's list keeps its ground heights.
GameObject& BuildGuideLine(const std::vector<Vector3>& points, Transform* parent) {
    GameObject& guide = GameObject::Create("guideLineTutorial", parent);
    auto& line = guide.AddComponent<LineRenderer>();
    // One material serves every guide line, so a colour change on it would show on all of them.
    static const std::shared_ptr<Material> dashes = [] {
        auto material = std::make_shared<Material>("guide_line", "Unlit/Transparent");
        material->main_texture = "dash";
        material->SetColor(Color(1.0f, 0.85f, 0.15f, 0.9f));
        return material;
    }();
    line.material = dashes;
    line.SetWidth(1.2f, 1.2f);
    // The points are already in world space; without this the parent's transform would shift them.
    line.use_world_space = true;
    std::vector<Vector3> raised = points;
    // Just above the ballast, so the sleepers do not cut through it.
    for (Vector3& p : raised) {
        p.y += 0.4f;
    }
    line.SetPositions(std::move(raised));
    // The line starts hidden, and whoever asked for it switches it on.
    guide.SetActive(false);
    return guide;
}

} // namespace rh
