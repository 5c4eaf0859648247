/*
 * Builds the parts of the city that control traffic: signals, give-ways, zebra crossings,
 * barriers, railway crossings, lanes and marker volumes. Each builder walks one list of the
 * description, merges the fixed poles and signs into shared meshes, and makes objects for volumes,
 * lamps and moving parts, whose components it wires together by pointer. The finished objects are
 * recorded in `made`. That record is also an input: crossings pick their booms from the barriers
 * in it, so barriers are built first. Animation clips and some lookups find children by name, so
 * those names must agree between functions.
 */
#include "content/scene/CitySceneBuilder_Parts.h"
#include "content/scene/ContentLayers.h"
#include "content/traffic/WalkerTemplates.h"
#include "content/world/CityGenerator.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshLibrary.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Barrier.h"
#include "railway/CaleFerata.h"
#include "railway/CedeazaTrecerea.h"
#include "railway/CrossingVolume.h"
#include "railway/RedLightWatch.h"
#include "railway/Semafor.h"
#include "railway/SemaforPart.h"
#include "railway/TrackArea.h"
#include "railway/TrecerePietoni.h"
#include "traffic/CheckLane.h"
#include "traffic/Lane.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace rh::city_scene {

namespace {

using scene_mesh::BaseBox;
using scene_mesh::ChunkedMesh;
using scene_mesh::DirectionOf;

const Color kPoleGrey(0.3f, 0.32f, 0.34f);
// Both the pole and the lamps on it are measured from this height, so changing it moves them
// together.
constexpr float kSignalHeight = 4.6f;
// The zebra's pedestrian strolls, slower than the walkers on the sidewalks.
constexpr float kZebraWalkSpeed = 1.1f;
// Crossing indices wrap around this count: crossing 7 gets template 1.
constexpr int kWalkerTemplates = 6;

// A sound placed at `object`, heard from nearby. The clip is a placeholder that the mixer replaces with the
// synthesised sound of that name.
AudioSource& PlaceSound(GameObject& object, const char* clip_name, float seconds, bool loop, float max_distance) {
    auto& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip::Create(clip_name, seconds);
    source.loop = loop;
    source.spatial_blend = 1.0f;
    source.min_distance = 5.0f;
    // The caller decides how far the sound carries: 60 for a gate's motor, 120 for the bell, 250
    // for the crossing's train. Nothing here starts playback; the source is handed to the
    // component that owns the sound.
    source.max_distance = max_distance;
    return source;
}

// Gives null when `parent` has no child of that name, so the volumes must exist, under exactly
// these names, before this is called.
BoxCollider* VolumeCollider(Transform& parent, const char* name) {
    Transform* child = parent.Find(name);
    return child != nullptr ? child->gameObject().GetComponent<BoxCollider>() : nullptr;
}

// The meshes of the parts that switch or move; shared by every instance.
void RegisterMovingMeshes() {
    MeshLibrary& library = MeshLibrary::Get();
    library.AddMesh("city_lamp_red", BaseBox(Vector3(0.3f, 0.3f, 0.08f), Color(1.0f, 0.15f, 0.1f)));
    library.AddMesh("city_lamp_yellow", BaseBox(Vector3(0.3f, 0.3f, 0.08f), Color(1.0f, 0.8f, 0.1f)));
    library.AddMesh("city_lamp_green", BaseBox(Vector3(0.3f, 0.3f, 0.08f), Color(0.2f, 1.0f, 0.35f)));
    library.AddMesh("city_halo", BaseBox(Vector3(0.36f, 0.36f, 0.1f), Color(1.0f, 0.2f, 0.1f)));
    MeshData boom = BaseBox(Vector3(0.14f, 0.14f, 1.0f), Color(0.95f, 0.95f, 0.95f));
    // The box is centred along z, from -0.5 to 0.5. Shifted, it runs from 0 to 1, so it turns
    // about its end, and a z scale of 4 stretches it to 4 away from the pivot without moving the
    // pivot.
    for (Vector3& p : boom.positions) {
        p.z += 0.5f; // from the pivot outwards
    }
    library.AddMesh("city_boom", std::move(boom));
    MeshData leaf = BaseBox(Vector3(0.08f, 1.7f, 1.0f), Color(0.55f, 0.58f, 0.6f));
    // Unit length from the post outwards, as with the boom, so one mesh serves gates of any
    // length.
    for (Vector3& p : leaf.positions) {
        p.z += 0.5f;
    }
    library.AddMesh("city_gate", std::move(leaf));
    MeshData loco = BaseBox(Vector3(3.0f, 4.0f, 18.0f), Color(0.75f, 0.2f, 0.15f));
    loco.Append(BaseBox(Vector3(2.6f, 0.8f, 5.0f), Color(0.2f, 0.2f, 0.22f)), Vector3(0.0f, 4.0f, 4.0f));
    library.AddMesh("crossing_loco", std::move(loco));
    library.AddMesh("crossing_wagon", BaseBox(Vector3(3.0f, 3.6f, 16.0f), Color(0.3f, 0.4f, 0.55f)));
}

// Makes one Semafor per junction with its heads as children. The pole is merged into `street`, but
// each lamp is an object because it is switched on and off; the Semafor holds the heads and each
// head holds its own lamps by colour.
void BuildSignals(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                  ChunkedMesh& street, CitySceneObjects& made) {
    MeshData pole = scene_mesh::Pole(kSignalHeight, 0.16f, kPoleGrey);
    pole.Append(BaseBox(Vector3(0.5f, 1.2f, 0.35f), Color(0.12f, 0.12f, 0.12f)),
                Vector3(0.0f, kSignalHeight - 0.6f, 0.0f));
    for (std::size_t i = 0; i < cities.traffic_lights.size(); ++i) {
        const TrafficLight& light = cities.traffic_lights[i];
        GameObject& semafor = AddMarker(root, "Semafor_" + std::to_string(i), light.center);
        auto& lights = semafor.AddComponent<Semafor>();
        lights.greenTime = light.green_time;
        for (std::size_t h = 0; h < light.heads.size(); ++h) {
            const SignalHead& head = light.heads[h];
            street.Add(pole, head.pole, head.yaw_degrees);
            GameObject& part =
                AddVolume(semafor.transform(), "SemaforPart_" + std::to_string(h), head.volume, "semaforOff");
            auto& signal_head = part.AddComponent<SemaforPart>();
            part.AddComponent<RedLightWatch>();
            lights.semafoare.emplace_back(&signal_head);
            // The lamps sit 0.2 ahead of the pole's axis on the side the head faces, which is
            // beyond the housing's half depth of 0.175, so they are not buried in it.
            const Vector3 face = head.pole + DirectionOf(head.yaw_degrees) * 0.2f;
            const std::pair<const char*, float> lamps[] = {{"red", 0.3f}, {"yellow", 0.7f}, {"green", 1.1f}};
            for (const auto& [colour, drop] : lamps) {
                GameObject& lamp = AddMovingMesh(part.transform(), colour, std::string("city_lamp_") + colour,
                                                 materials.plain, ContentLayers::kStreetObjects);
                // Set in world terms, since the parent sits at the volume on the road and not at
                // the pole. Above the pole's foot this gives 4.15 for red, 3.75 for yellow and
                // 3.35 for green.
                lamp.transform().SetPosition(face + Vector3(0.0f, kSignalHeight - drop - 0.15f, 0.0f));
                lamp.transform().SetEulerAngles(Vector3(0.0f, head.yaw_degrees, 0.0f));
                // Red until the junction's lights take over.
                lamp.SetActive(std::string(colour) == "red");
                // Made a string so that == compares the text; on two character pointers it would
                // compare addresses.
                const std::string shade = colour;
                auto& head_lamps = shade == "red"      ? signal_head.reds
                                   : shade == "yellow" ? signal_head.yellows
                                                       : signal_head.greens;
                head_lamps.emplace_back(&lamp);
            }
        }
        made.traffic_lights.push_back(&semafor);
    }
}

void BuildGiveWays(Transform& root, const CityDescription& cities, ChunkedMesh& street, CitySceneObjects& made) {
    MeshData sign = scene_mesh::Pole(2.6f, 0.1f, kPoleGrey);
    // The white plate is smaller than the red one and set 0.03 further forward, so a red rim 0.125
    // wide shows at the sides and the two faces never coincide.
    sign.Append(BaseBox(Vector3(0.9f, 0.8f, 0.04f), Color(0.85f, 0.1f, 0.1f)), Vector3(0.0f, 2.3f, 0.03f));
    sign.Append(BaseBox(Vector3(0.65f, 0.58f, 0.04f), Color(0.97f, 0.97f, 0.97f)), Vector3(0.0f, 2.41f, 0.06f));
    for (std::size_t i = 0; i < cities.give_ways.size(); ++i) {
        const GiveWay& give_way = cities.give_ways[i];
        street.Add(sign, give_way.sign, give_way.sign_yaw_degrees);
        GameObject& junction = AddMarker(root, "CedeazaTrecerea_" + std::to_string(i), give_way.watched_area.center);
        // Only this volume's collider is handed to the component. The other two are told apart by
        // their tags, so those strings must not change on their own.
        GameObject& watched = AddVolume(junction.transform(), "control_trigger", give_way.watched_area, "Untagged");
        junction.AddComponent<CedeazaTrecerea>().control_trigger = watched.GetComponent<BoxCollider>();
        AddVolume(junction.transform(), "cedeaza_traffic", give_way.minor_volume, "cedeaza_traffic");
        AddVolume(junction.transform(), "control_cedeaza", give_way.control_volume, "control_cedeaza");
        made.give_ways.push_back(&junction);
    }
}

// The box reaching half a metre into the ground: the pedestrian's position is at its feet, on the ground the
// volume stands on, and must count as inside.
BoxVolume Grounded(BoxVolume box) {
    // The top stays where it was and only the bottom drops: a box from 0 to 2 becomes one from
    // -0.5 to 2. The argument is a copy, so the description is unchanged.
    box.center.y -= 0.25f;
    box.size.y += 0.5f;
    return box;
}

// The crossing's pedestrian: a walker figure pacing from one kerb to the other and back.
void AddZebraWalker(GameObject& zebra, const PedestrianCrossing& crossing, int index) {
    // The component and its four volumes are wired before the template is looked for, so a
    // crossing without a pedestrian still has them; its `human`, path and animator are then left
    // unset.
    auto& component = zebra.AddComponent<TrecerePietoni>();
    Transform& parts = zebra.transform();
    component.trigger_masini = VolumeCollider(parts, "trigger_masini");
    component.trigger_om = VolumeCollider(parts, "trigger_om");
    component.traffic_stop_0 = VolumeCollider(parts, "traffic_stop_0");
    component.traffic_stop_1 = VolumeCollider(parts, "traffic_stop_1");
    const std::string path = WalkerTemplatePath(index % kWalkerTemplates);
    if (!Templates::Exists(path)) {
        return;
    }
    const Vector3 across = crossing.walk_b - crossing.walk_a;
    // The angle is taken from +z towards +x, so a walk along +x turns the figure by 90 degrees.
    // Only x and z count, which keeps it upright when the kerbs differ in height.
    const Quaternion facing = glm::angleAxis(std::atan2(across.x, across.z), Vector3(0.0f, 1.0f, 0.0f));
    GameObject* walker = Templates::Instantiate(path, crossing.walk_a, facing, &zebra.transform());
    if (walker == nullptr) {
        return;
    }
    walker->SetName("human");
    auto& follower = walker->AddComponent<SplineFollower>();
    // Two points joined by a polyline make a straight walk, and the ping-pong mode brings the
    // figure back along it.
    follower.SetPoints({crossing.walk_a, crossing.walk_b});
    follower.shape = SplineShape::Polyline;
    follower.mode = FollowMode::PingPong;
    follower.speed = kZebraWalkSpeed;
    follower.follow_on_start = true;
    component.human = walker;
    component.path_script = &follower;
    // Both are taken from the walker's root object, so the template must carry its animator and
    // capsule there.
    component.anim = walker->GetComponent<Animator>();
    component.main_human_collider = walker->GetComponent<CapsuleCollider>();
}

void BuildZebras(Transform& root, const CityDescription& cities, ChunkedMesh& street, ChunkedMesh& markings,
                 CitySceneObjects& made) {
    MeshData sign = scene_mesh::Pole(2.6f, 0.1f, kPoleGrey);
    sign.Append(BaseBox(Vector3(0.7f, 0.7f, 0.04f), Color(0.15f, 0.35f, 0.8f)), Vector3(0.0f, 2.25f, 0.03f));
    const MeshData stripe = BaseBox(Vector3(0.5f, 0.02f, 1.0f), Color(0.95f, 0.95f, 0.92f));
    // Warns once for the whole city, by looking at the first template only; AddZebraWalker skips a
    // missing template without a message.
    if (!cities.pedestrian_crossings.empty() && !Templates::Exists(WalkerTemplatePath(0))) {
        Log::Warning("The zebra crossings have no pedestrians: no walker templates");
    }
    for (std::size_t i = 0; i < cities.pedestrian_crossings.size(); ++i) {
        const PedestrianCrossing& crossing = cities.pedestrian_crossings[i];
        const float yaw = crossing.area.yaw_degrees;
        const Vector3 along = DirectionOf(yaw);
        // The level direction at right angles to the road: for a road along +z it is +x.
        const Vector3 across(along.z, 0.0f, -along.x);
        // The area's centre lies at half its height, so half the height is taken off: a box 3 high
        // centred at 1.5 has its ground at 0.
        Vector3 ground = crossing.area.center;
        ground.y -= crossing.area.size.y * 0.5f;
        // Stripes along the road, a metre apart across it.
        const float width = crossing.area.size.x;
        // The margins keep the stripes inside the area: a width of 8 gives eight, centred from
        // -3.4 to 3.6, and as each is 0.5 wide they cover -3.65 to 3.85. The stripe mesh is 1 long
        // and is scaled to the area's depth.
        for (float t = -width * 0.5f + 0.6f; t < width * 0.5f - 0.3f; t += 1.0f) {
            markings.Add(stripe, ground + across * t + Vector3(0.0f, 0.07f, 0.0f), yaw,
                         Vector3(1.0f, 1.0f, crossing.area.size.z));
        }
        // The signs stand at the two ends of the walk, turned half a circle apart, so each
        // approach has one facing its own way.
        street.Add(sign, crossing.walk_a, yaw);
        street.Add(sign, crossing.walk_b, yaw + 180.0f);
        GameObject& zebra = AddMarker(root, "TrecerePietoni_" + std::to_string(i), crossing.area.center, yaw);
        AddVolume(zebra.transform(), "trigger_masini", Grounded(crossing.area), "Untagged");
        AddVolume(zebra.transform(), "trigger_om", Grounded(crossing.walker_volume), "Untagged");
        AddVolume(zebra.transform(), "traffic_stop_0", Grounded(crossing.stop0), "Untagged");
        AddVolume(zebra.transform(), "traffic_stop_1", Grounded(crossing.stop1), "Untagged");
        // These mark the ends of the walk as objects; the walker's path is set from the same
        // points in the description, not from these markers.
        AddMarker(zebra.transform(), "human_path_a", crossing.walk_a);
        AddMarker(zebra.transform(), "human_path_b", crossing.walk_b);
        // Has to follow the volumes, which it finds by name among the zebra's children.
        AddZebraWalker(zebra, crossing, static_cast<int>(i));
        made.pedestrian_crossings.push_back(&zebra);
    }
}

// A boom swings up about its pivot; a gate leaf slides back behind its post. The barrier's own component plays
// these by name.
constexpr float kBoomRaised = -82.0f;

// Both clips turn the child named "boom" between level and raised in 1.2 seconds. At -82 degrees a
// boom 4 long has its tip about 3.96 above the pivot. An angle works for any length, so unlike the
// gate's clips these take no argument.
std::vector<std::shared_ptr<const AnimationClip>> BoomClips() {
    auto open = std::make_shared<AnimationClip>("open fast");
    open->EulerAngles("boom", {{0.0f, {0, 0, 0}}, {1.2f, {kBoomRaised, 0, 0}}}, Interpolation::Smooth);
    auto close = std::make_shared<AnimationClip>("close fast");
    close->EulerAngles("boom", {{0.0f, {kBoomRaised, 0, 0}}, {1.2f, {0, 0, 0}}}, Interpolation::Smooth);
    return {open, close};
}

std::vector<std::shared_ptr<const AnimationClip>> GateClips(float length) {
    // Open is one full leaf length behind the post: a gate 6 long covers 0 to 6 when shut and -6
    // to 0 when open. The distance depends on the gate, so clips are made for each one.
    const Vector3 shut(0.0f), open(0.0f, 0.0f, -length);
    auto opening = std::make_shared<AnimationClip>("sliding_gate");
    opening->Position("gate", {{0.0f, shut}, {4.0f, open}}, Interpolation::Smooth);
    auto closing = std::make_shared<AnimationClip>("sliding_gate_close");
    closing->Position("gate", {{0.0f, open}, {4.0f, shut}}, Interpolation::Smooth);
    // Closing behind a trailer that has passed: the same run.
    auto behind = std::make_shared<AnimationClip>("closing");
    behind->Position("gate", {{0.0f, open}, {4.0f, shut}}, Interpolation::Smooth);
    return {opening, closing, behind};
}

void BuildBarriers(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                   ChunkedMesh& street, CitySceneObjects& made) {
    const MeshData post = BaseBox(Vector3(0.4f, 1.1f, 0.4f), Color(0.85f, 0.15f, 0.12f));
    for (std::size_t i = 0; i < cities.barriers.size(); ++i) {
        const RoadBarrier& barrier = cities.barriers[i];
        street.Add(post, barrier.position, barrier.yaw_degrees);
        GameObject& object = AddMarker(root, "Barrier_" + std::to_string(i), barrier.position, barrier.yaw_degrees);
        AddVolume(object.transform(), "barrier", barrier.volume, "barrier");
        // The child's name is the one the clips address. A boom clip would find nothing to move
        // under a child named "gate", and the other way round.
        GameObject& moving =
            AddMovingMesh(object.transform(), barrier.is_gate ? "gate" : "boom",
                          barrier.is_gate ? "city_gate" : "city_boom", materials.plain, ContentLayers::kStreetObjects);
        // A boom pivots 0.95 up its 1.1 high post, while a gate leaf stands at the barrier's own
        // level.
        moving.transform().SetLocalPosition(Vector3(0.0f, barrier.is_gate ? 0.0f : 0.95f, 0.0f));
        // Stretches the unit long mesh to the barrier's length, away from the pivot.
        moving.transform().SetLocalScale(Vector3(1.0f, 1.0f, barrier.length));
        // Sits on the barrier, not on the moving part, because the clips name the part as a child.
        // Automatic play is off so that the barrier stays in its starting pose until a clip is
        // asked for.
        auto& animation = object.AddComponent<Animation>();
        animation.play_automatically = false;
        auto& component = object.AddComponent<Barrier>();
        component.anim = &animation;
        component.is_gate = barrier.is_gate;
        // Only gates get a motor sound. A gate also keeps the zero position it was given, which is
        // the shut pose of its clips.
        if (barrier.is_gate) {
            // The gate's motor.
            component.sound = &PlaceSound(object, "engine_shunter", 4.0f, false, 60.0f);
            for (const auto& clip : GateClips(barrier.length)) {
                animation.AddClip(clip);
            }
        } else {
            for (const auto& clip : BoomClips()) {
                animation.AddClip(clip);
            }
            // Up until a train comes: the crossing starts open.
            moving.transform().SetLocalEulerAngles(Vector3(kBoomRaised, 0.0f, 0.0f));
        }
        // One entry per described barrier, in the same order, because crossings refer to barriers
        // by their index in this list.
        made.barriers.push_back(&object);
    }
}

void BuildScenicTrack(const LevelCrossing& crossing, ChunkedMesh& track, ChunkedMesh& rails) {
    // Ballast under sleepers, from the ground up to the rails' foot, and the two rails.
    const float bed_top = -0.15f, ground = -kRailTopAboveGround;
    const std::vector<Vector2> bed = {{-2.2f, ground}, {-1.5f, bed_top}, {1.5f, bed_top}, {2.2f, ground}};
    track.AddWorld(ProceduralMesh::Extrude(bed, crossing.scenic_track, Color::White(), 2.0f));
    // Each rail is 0.1 wide about its offset, which leaves 1.34 between their inner faces.
    for (float gauge : {-0.72f, 0.72f}) {
        const std::vector<Vector2> rail = {
            {gauge - 0.05f, bed_top}, {gauge - 0.05f, 0.0f}, {gauge + 0.05f, 0.0f}, {gauge + 0.05f, bed_top}};
        rails.AddWorld(ProceduralMesh::Extrude(rail, crossing.scenic_track, Color(0.55f, 0.55f, 0.6f)));
    }
}

// What every level crossing has: the stop volumes on the road approaches (before its first passage the crossing
// is open: they carry no traffic tag), its trigger volume, the warning lights on their posts, the bell, and its
// booms (built before, with the barriers).
CaleFerata& AddCrossingParts(GameObject& object, const Vector3& center, const BoxVolume& stop0, const BoxVolume& stop1,
                             const BoxVolume& trigger, std::initializer_list<Vector3> halos,
                             const std::vector<int>& barriers, const scene_mesh::Materials& materials,
                             ChunkedMesh& street, const CitySceneObjects& made) {
    MeshData warning = scene_mesh::Pole(3.6f, 0.14f, Color(0.9f, 0.9f, 0.9f));
    warning.Append(BaseBox(Vector3(1.3f, 0.22f, 0.05f), Color(0.9f, 0.15f, 0.12f)), Vector3(0.0f, 3.7f, 0.05f));
    auto& component = object.AddComponent<CaleFerata>();
    component.dont_cross0 = AddVolume(object.transform(), "dont_cross0", stop0, "Untagged").GetComponent<BoxCollider>();
    component.dont_cross1 = AddVolume(object.transform(), "dont_cross1", stop1, "Untagged").GetComponent<BoxCollider>();
    // The volume points back to the crossing it reports to. It leaves `starts_passage` alone,
    // unlike the two starting volumes of a level crossing.
    AddVolume(object.transform(), "trigger", trigger, "Untagged").AddComponent<CrossingVolume>().crossing = &component;
    // Where the road lies on the track: the road's width along the track, a train's width across it.
    const BoxVolume track_area{center + Vector3(0.0f, 2.5f, 0.0f), Vector3(4.0f, 6.0f, 10.0f),
                               object.transform().EulerAngles().y};
    // The box takes its yaw from `object`, so callers must have turned that along the track
    // already. Its centre is raised by 2.5 and it is 6 high, so it reaches from 0.5 below the
    // crossing's centre to 5.5 above.
    AddVolume(object.transform(), "track_area", track_area, "Untagged").AddComponent<TrackArea>();
    // Names the lamps and picks their field: the first goes to `halo_0` and any later one to
    // `halo_1`, so the list should hold two.
    int halo_index = 0;
    for (const Vector3& halo : halos) {
        // The described point is the lamp's; the post stands straight below it at the crossing
        // centre's height.
        Vector3 foot = halo;
        foot.y = center.y;
        // Level direction from the lamp to the crossing's centre. A lamp 5 away on the -x side
        // gives (1, 0, 0) and so a facing of 90 degrees. The lamp may not lie directly above the
        // centre, where there is no direction to normalise.
        const Vector3 towards_road = glm::normalize(Vector3(center.x - halo.x, 0.0f, center.z - halo.z));
        const float facing = std::atan2(towards_road.x, towards_road.z) * Mathf::kRad2Deg;
        street.Add(warning, foot, facing);
        GameObject& lamp = AddMovingMesh(object.transform(), "halo_" + std::to_string(halo_index), "city_halo",
                                         materials.plain, ContentLayers::kStreetObjects);
        lamp.transform().SetPosition(halo + towards_road * 0.12f);
        lamp.transform().SetEulerAngles(Vector3(0.0f, facing, 0.0f));
        // Dark at first, in keeping with the crossing starting open.
        lamp.SetActive(false);
        (halo_index++ == 0 ? component.halo_0 : component.halo_1) = &lamp;
    }
    component.bell = &PlaceSound(object, "crossing_bell", 2.0f, true, 120.0f);
    for (int index : barriers) {
        // An index that is negative or past the list is skipped, so the crossing simply has fewer
        // booms. The sign is tested before the cast, which would turn a negative index into a huge
        // one.
        if (index >= 0 && static_cast<std::size_t>(index) < made.barriers.size()) {
            component.booms.emplace_back(made.barriers[static_cast<std::size_t>(index)]->GetComponent<Barrier>());
        }
    }
    return component;
}

void BuildLevelCrossings(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                         ChunkedMesh& street, CitySceneObjects& made) {
    // Shared by all the level crossings and emitted once after the loop, so their tracks are
    // merged.
    ChunkedMesh track, rails;
    for (std::size_t i = 0; i < cities.level_crossings.size(); ++i) {
        const LevelCrossing& crossing = cities.level_crossings[i];
        BuildScenicTrack(crossing, track, rails);
        // The train's start and target must differ, as their difference gives the heading for the
        // crossing object, the target marker and the train alike.
        const Vector3 run = glm::normalize(crossing.train_target - crossing.train_start);
        const float run_yaw = std::atan2(run.x, run.z) * Mathf::kRad2Deg;
        GameObject& object = AddMarker(root, "CaleFerata_" + std::to_string(i), crossing.center, run_yaw);
        CaleFerata& component =
            AddCrossingParts(object, crossing.center, crossing.stop0, crossing.stop1, crossing.trigger,
                             {crossing.halo0, crossing.halo1}, crossing.barriers, materials, street, made);
        // Either volume can begin a passage: both point to the same crossing and have
        // `starts_passage` set, which is what sets them apart from the "trigger" volume.
        for (const auto& [name, box] : {std::pair{"start_passage", &crossing.start_volume},
                                        std::pair{"start_passage_station", &crossing.station_start_volume}}) {
            auto& starter = AddVolume(object.transform(), name, *box, "Untagged").AddComponent<CrossingVolume>();
            starter.crossing = &component;
            starter.starts_passage = true;
        }
        component.target_train_pos =
            &AddMarker(object.transform(), "target_train_pos", crossing.train_target, run_yaw).transform();
        // The crossing's own train waits at the start of its run.
        GameObject& train = GameObject::Create("train", &object.transform());
        train.SetTag("train");
        train.transform().SetPosition(crossing.train_start);
        train.transform().SetEulerAngles(Vector3(0.0f, run_yaw, 0.0f));
        auto& body = train.AddComponent<RigidBody>();
        // Kinematic and without gravity: the train is moved by code, and neither collisions nor
        // its weight shift it.
        body.isKinematic = true;
        body.useGravity = false;
        auto& hull = train.AddComponent<BoxCollider>();
        // One box for the whole train: 52 long about -16, it runs from 10 at the front, just ahead
        // of the loco's nose at 9, to -42 at the back.
        hull.size = Vector3(3.0f, 4.0f, 52.0f);
        hull.center = Vector3(0.0f, 2.0f, -16.0f);
        AddMovingMesh(train.transform(), "loco", "crossing_loco", materials.plain, 0);
        for (int w = 0; w < 2; ++w) {
            GameObject& wagon =
                AddMovingMesh(train.transform(), "wagon" + std::to_string(w), "crossing_wagon", materials.plain, 0);
            // The wagons trail behind the loco, centred at -17.5 and -34.5. Each is 16 long, so
            // there is a gap of 0.5 behind the loco and 1 between the wagons.
            wagon.transform().SetLocalPosition(Vector3(0.0f, 0.0f, -17.5f - 17.0f * static_cast<float>(w)));
        }
        component.train = &train;
        // The source is on the train itself, so the sound travels with it.
        component.train_sound = &PlaceSound(train, "rolling_loop", 4.0f, true, 250.0f);
        made.level_crossings.push_back(&object);
    }
    // The ballast needs its own textured material, while the rails use the plain one; hence two
    // meshes.
    auto sleepers = std::make_shared<Material>("ScenicBallast", "Mobile/Diffuse");
    sleepers->main_texture = "sleepers";
    track.Emit(root, "crossing_track", sleepers, ContentLayers::kTerrain, false);
    rails.Emit(root, "crossing_rails", materials.plain, ContentLayers::kTerrain, false);
}

// Roads over the line the rail vehicles run on: the crossing has no train of its own and watches the track.
void BuildLineCrossings(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                        ChunkedMesh& street, CitySceneObjects& made) {
    for (std::size_t i = 0; i < cities.line_crossings.size(); ++i) {
        const LineCrossing& crossing = cities.line_crossings[i];
        GameObject& object =
            AddMarker(root, "CaleFerata_line_" + std::to_string(i), crossing.center, crossing.track_yaw_degrees);
        // The watched stretch of track goes in as the trigger volume. The returned component needs
        // nothing more: its train, target and train sound stay unset.
        AddCrossingParts(object, crossing.center, crossing.stop0, crossing.stop1, crossing.watch,
                         {crossing.halo0, crossing.halo1}, crossing.barriers, materials, street, made);
        made.line_crossings.push_back(&object);
    }
}

void BuildLanesAndMarkers(Transform& root, const CityDescription& cities) {
    for (std::size_t i = 0; i < cities.lanes.size(); ++i) {
        GameObject& lane = AddVolume(root, "Lane_" + std::to_string(i), cities.lanes[i].volume, "Untagged");
        GameObject& check = AddVolume(lane.transform(), "CheckLane", cities.lanes[i].check_volume, "start_lane_check");
        // The check volume is a child object with its own tag, and its CheckLane points to the
        // Lane that this same statement adds to the outer volume.
        check.AddComponent<CheckLane>().lane = &lane.AddComponent<Lane>();
    }
    for (std::size_t i = 0; i < cities.markers.size(); ++i) {
        const MarkerVolume& marker = cities.markers[i];
        // The index runs through all markers whatever their tag, so two markers tagged "a" and "b"
        // are named "a_0" and "b_1".
        AddVolume(root, marker.tag + "_" + std::to_string(i), marker.volume, marker.tag);
    }
}

} // namespace

// The moving meshes are registered first, because the builders refer to them by name. Barriers
// must come before both kinds of crossing, which look up their booms in `made.barriers`; built
// later, the crossings would have none. The caller emits `street` and `markings` after this
// returns.
void BuildRoadControls(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                       ChunkedMesh& street, ChunkedMesh& markings, CitySceneObjects& made) {
    RegisterMovingMeshes();
    BuildSignals(root, cities, materials, street, made);
    BuildGiveWays(root, cities, street, made);
    BuildZebras(root, cities, street, markings, made);
    BuildBarriers(root, cities, materials, street, made);
    BuildLevelCrossings(root, cities, materials, street, made);
    BuildLineCrossings(root, cities, materials, street, made);
    BuildLanesAndMarkers(root, cities);
}

} // namespace rh::city_scene
