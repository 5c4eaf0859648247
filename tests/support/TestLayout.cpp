/*
 * Builds a railway scene in code for the tests and gives them lookups into it. The build steps
 * depend on each other: the track step creates segments and switches, the station and junction
 * steps tie zones and guide objects to those switches, and the session step gathers the results.
 * On the way the steps record objects in two lists, one for trigger zones and one for other named
 * objects, and lookups by tag or name read these lists, so they find inactive objects too.
 * Positions are world coordinates on a line that runs along +Z at x = 0. Moving the train keeps it
 * from triggering the zones it jumps over.
 */
#include "support/TestLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/store/PreferencesStore.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "railway/Station.h"
#include "railway/StationCheck.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "support/TestLayoutBuild.h"
#include "train/LastPosSpawnPoint.h"
#include "train/Point.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rh::test {

namespace layout {

std::vector<Vector3> StraightRun(float x, float z0, float z1, float step) {
    // Rounding up keeps the spacing at or below `step` while the last point still lands on `z1`: 0
    // to 400 gives 16 pieces of 25, and 3900 to 4480 gives 24 pieces of about 24.2. Two equal ends
    // still give one piece, so the run has at least two points. The absolute value allows a run
    // towards -Z.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(z1 - z0) / step)));
    std::vector<Vector3> points;
    for (int i = 0; i <= pieces; ++i) {
        points.emplace_back(x, 0.0f, z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(pieces));
    }
    return points;
}

std::vector<Vector3> ShiftRun(float x0, float x1, float z0, float z1, float z_end) {
    std::vector<Vector3> points;
    constexpr int kPieces = 16;
    for (int i = 0; i <= kPieces; ++i) {
        const float t = static_cast<float>(i) / kPieces;
        // The cubic has zero slope at t = 0 and t = 1, which keeps the sideways motion flat at
        // both ends. At a quarter of the way the track has moved about 16% of the shift, at half
        // way exactly half.
        const float eased = t * t * (3.0f - 2.0f * t);
        points.emplace_back(x0 + (x1 - x0) * eased, 0.0f, z0 + (z1 - z0) * t);
    }
    const std::vector<Vector3> straight = StraightRun(x1, z1, z_end);
    // The straight part begins on the point where the shift ended, so its first point is skipped
    // to avoid a doubled point in the run.
    points.insert(points.end(), straight.begin() + 1, straight.end());
    return points;
}

GameObject& Place(std::string name, const Vector3& position, Transform* parent, bool facing_back) {
    GameObject& object = GameObject::Create(std::move(name), parent);
    // The position is set after the parent is attached and is a world position, so callers pass
    // full line coordinates for children as well, not offsets from the parent.
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles({0.0f, facing_back ? 180.0f : 0.0f, 0.0f});
    return object;
}

GameObject& Zone(std::string name, std::string tag, const Vector3& position, float length) {
    GameObject& zone = Place(std::move(name), position);
    zone.SetTag(std::move(tag));
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // The box reaches 3 units to each side of the track and from the ground up to y = 4, with
    // `length` centred on the position: a zone of length 10 at z = 350 covers 345 to 355. The
    // sidings run at x = 10, well outside this width.
    box.size = Vector3(6.0f, 4.0f, length);
    box.center = Vector3(0.0f, 2.0f, 0.0f);
    return zone;
}

} // namespace layout

namespace {

using layout::Place;
using layout::StraightRun;

constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kBackward{0.0f, 0.0f, -1.0f};

// The speed-limit sign after each station's unload point cycles through these.
constexpr const char* kLimitsAfterStation[] = {"limit_60", "limit_80", "limit_100"};

} // namespace

TestLayout::TestLayout(TestScene& scene, LayoutOptions options) : scene_(scene) {
    // The store has to be in place before the session wakes and reads its saved values, and this
    // step also runs the caller's hook, ahead of any scene object.
    InstallStore(options);
    RegisterLayoutTemplates();
    // Every component wakes once the whole scene is wired, the session controller last, as in a loaded scene.
    ActivationBatch batch;
    // The order matters. Stations and junctions copy switch ids that the track step fills in, and
    // the session step looks up wagon spawns, load points, the halt and the station check by name
    // or tag, so it has to come last.
    BuildTrack();
    BuildStations();
    BuildLineZones();
    BuildJunctions();
    BuildSession();
}

TestLayout::~TestLayout() {
    // The store is reached through static calls and would otherwise outlive this layout and carry
    // one test's values into the next.
    Preferences::Reset();
}

void TestLayout::InstallStore(const LayoutOptions& options) {
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(options.firsttime);
    Level::SetDeviceRange(options.devicerange);
    // The hook runs after the two level settings are written, so it can override them as well as
    // add saved data. An empty function is skipped.
    if (options.before_start) {
        options.before_start();
    }
}

RailWorld& TestLayout::Rails() const {
    return Engine::Current().Service<RailWorld>();
}

TrackNetwork& TestLayout::Network() const {
    return Rails().Network();
}

SwitchBranch TestLayout::SwitchState(TrackNodeId node) const {
    return Network().SwitchState(node);
}

// The main line is cut at every switch: each station's siding switch and the two junctions past station 7.
void TestLayout::BuildTrack() {
    TrackNetwork& network = Network();
    // The directions fix the tangent at both ends of a segment, so neighbouring pieces meet
    // without a kink. Sidings are laid from their switch towards lower z and therefore use the
    // backward pair.
    const TrackSegment::EndDirections along{.start = kForward, .end = kForward};
    const TrackSegment::EndDirections back{.start = kBackward, .end = kBackward};

    // With eight stations the cuts are 0, 400, 900 and so on to 3900, then 4480: ten cuts and nine
    // segments. A switch can only join segment ends, so the line must be cut at each one.
    std::vector<float> cuts{0.0f};
    for (int id = 0; id < kStationCount; ++id) {
        cuts.push_back(StationZ(id) + kSidingSwitchOffset);
    }
    cuts.push_back(kJunctionZ);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        main_line_.push_back(network.AddSegment(StraightRun(0.0f, cuts[i], cuts[i + 1]), along));
    }

    for (int id = 0; id < kStationCount; ++id) {
        const float switch_z = StationZ(id) + kSidingSwitchOffset;
        // Segment `id` ends at this station's switch and segment `id + 1` starts there, because
        // the cut list holds one leading entry before the first switch. Changing the cuts breaks
        // this index rule.
        const TrackSegmentId before = main_line_[static_cast<std::size_t>(id)];
        const TrackSegmentId after = main_line_[static_cast<std::size_t>(id) + 1];
        const TrackSegmentId siding =
            network.AddSegment(layout::ShiftRun(0.0f, kSidingX, switch_z, switch_z - 80.0f, switch_z - 330.0f), back);
        LayoutJunction& junction = sidings_[static_cast<std::size_t>(id)];
        // A train backing off the station runs from the trunk into the siding (right) or on along the main line.
        junction.node =
            network.AddSwitch({after, SegmentSide::Start}, {before, SegmentSide::End}, {siding, SegmentSide::Start});
        junction.left_segment = before;
        junction.right_segment = siding;
    }

    // Past station 7 the line splits: the left branch runs straight on to the yard junction, the right one shifts
    // aside; the yard junction splits the left branch again.
    const TrackSegmentId last = main_line_.back();
    // The branches past the junction are not added to `main_line_`, whose last segment ends at z =
    // 4480. Tests reach them through the segment ids kept in the two junction records.
    const TrackSegmentId main_left = network.AddSegment(StraightRun(0.0f, kJunctionZ, kYardJunctionZ), along);
    const TrackSegmentId main_right =
        network.AddSegment(layout::ShiftRun(0.0f, 15.0f, kJunctionZ, kJunctionZ + 100.0f, kLineEndZ), along);
    main_junction_.node =
        network.AddSwitch({last, SegmentSide::End}, {main_left, SegmentSide::Start}, {main_right, SegmentSide::Start});
    main_junction_.left_segment = main_left;
    main_junction_.right_segment = main_right;

    const TrackSegmentId yard_left = network.AddSegment(StraightRun(0.0f, kYardJunctionZ, kLineEndZ), along);
    // The yard branch shifts to negative x, away from the main right branch at x = 15, so the
    // three tracks lie apart at -8, 0 and 15 up to the line end.
    const TrackSegmentId yard_right =
        network.AddSegment(layout::ShiftRun(0.0f, -8.0f, kYardJunctionZ, kYardJunctionZ + 80.0f, kLineEndZ), along);
    yard_junction_.node = network.AddSwitch({main_left, SegmentSide::End}, {yard_left, SegmentSide::Start},
                                            {yard_right, SegmentSide::Start});
    yard_junction_.left_segment = yard_left;
    yard_junction_.right_segment = yard_right;
}

void TestLayout::BuildStations() {
    for (int id = 0; id < kStationCount; ++id) {
        // A train running towards +Z meets the parts of station 0 in this order: speed limit at
        // 320, checkpoint at 350, siding switch at 400, reverse zone at 420, load point at 500,
        // platform at 580, unload point at 650 and the next limit at 700.
        const float z = StationZ(id);
        const std::string n = std::to_string(id);

        GameObject& building = Place("TrainStation" + n, {-20.0f, 0.0f, z});
        named_.emplace_back(building);
        TrainStation& station = building.AddComponent<TrainStation>();
        station.id = id;
        station.unload_point =
            &Place("unload_point", {0.0f, 0.0f, z + kUnloadOffset}, &building.transform()).transform();
        station.passagers_point =
            &Place("passagers_point", {0.0f, 0.0f, z + kPlatformOffset}, &building.transform()).transform();
        station.train_last_pos = &Place("train_last_pos", {0.0f, 0.0f, z - 25.0f}, &building.transform()).transform();
        station.vagon_last_pos = &Place("vagon_last_pos", {0.0f, 0.0f, z - 45.0f}, &building.transform()).transform();
        station.minimap_unload =
            &Place("minimap_unload", {0.0f, 50.0f, z + kUnloadOffset}, &building.transform()).transform();
        stations_[static_cast<std::size_t>(id)] = &station;

        GameObject& limit = layout::Zone("limit_30_" + n, "limit_30", {0.0f, 0.0f, z + kCheckpointOffset - 30.0f});
        zones_.emplace_back(limit);

        GameObject& checkpoint =
            layout::Zone("Checkpoint" + n, "LastPosSpawnPoint", {0.0f, 0.0f, z + kCheckpointOffset});
        auto& last_pos = checkpoint.AddComponent<LastPosSpawnPoint>();
        last_pos.TrainPos =
            &Place("TrainPos", {0.0f, 0.0f, z + kCheckpointOffset}, &checkpoint.transform()).transform();
        // The wagon position lies 20 units behind the train position, towards -Z, since trains are
        // placed facing +Z.
        last_pos.VagonPos =
            &Place("VagonPos", {0.0f, 0.0f, z + kCheckpointOffset - 20.0f}, &checkpoint.transform()).transform();
        last_pos.current_station_id = id;
        zones_.emplace_back(checkpoint);

        // The zone sits 20 units on the station side of the switch, so a train backing towards -Z
        // reaches it before it reaches the points.
        GameObject& reverse =
            layout::Zone("SidingReverse" + n, "Choose_WayReverse", {0.0f, 0.0f, z + kSidingReverseZoneOffset});
        zones_.emplace_back(reverse);
        LayoutJunction& siding = sidings_[static_cast<std::size_t>(id)];
        siding.zone = &reverse;
        siding.right_guide =
            &Place("Siding" + n + "_Collider_RightWay", {kSidingX, 0.0f, z + kSidingSwitchOffset - 40.0f});
        siding.left_guide = &Place("Siding" + n + "_Collider_LeftWay", {0.0f, 0.0f, z + kSidingSwitchOffset - 40.0f});
        // Guides start switched off. Recording them in `named_` keeps them reachable through
        // `Object`, whose fallback search covers active objects only.
        for (GameObject* guide : {siding.right_guide, siding.left_guide}) {
            guide->SetActive(false);
            named_.emplace_back(guide);
        }
        // Both guides carry the same switch id and differ only in the branch. The id was filled in
        // by the track step; before that it is `kNoTrackNode`.
        siding.right_guide->AddComponent<RailGuide>(siding.node, SwitchBranch::Right);
        siding.left_guide->AddComponent<RailGuide>(siding.node, SwitchBranch::Left);
        auto& choose = reverse.AddComponent<Path_choose>();
        choose.Collider_RightWay = siding.right_guide;
        choose.Collider_LeftWay = siding.left_guide;

        GameObject& load_point = layout::Zone("LoadJobPoint" + n, "TrainStationLoadJob", {0.0f, 0.0f, z});
        auto& point = load_point.AddComponent<Point>();
        point.to_hide = &Place("marker", {0.0f, 3.0f, z}, &load_point.transform());
        point.train_station = &station;
        zones_.emplace_back(load_point);

        // The platform edge beside the track where a passenger job boards.
        GameObject& platform = Place("Platform" + n, {4.5f, 0.0f, z + kPlatformOffset});
        auto& slab = platform.AddComponent<BoxCollider>();
        // The slab is a solid collider, not a trigger. It spans x = 3 to 6, so it begins where the
        // trigger zones on the line end, and reaches 30 units either way along the track.
        slab.size = Vector3(3.0f, 1.0f, 60.0f);
        slab.center = Vector3(0.0f, 0.5f, 0.0f);
        named_.emplace_back(platform);

        // The spawn lies 230 units before the station's load point, 50 past the end of the
        // sideways shift, so it is on the straight part of the siding with 200 units of track left
        // behind it.
        GameObject& wagons = Place("WagonSpawn" + n, {kSidingX, 0.0f, z + kSidingSwitchOffset + kWagonSpawnOffset});
        named_.emplace_back(wagons);

        // The index wraps, so stations 0, 3 and 6 get the first sign, 1, 4 and 7 the second, 2 and
        // 5 the third. The station number makes the name unique while the tag stays shared.
        GameObject& limit_after = layout::Zone(std::string(kLimitsAfterStation[id % 3]) + "_" + n,
                                               kLimitsAfterStation[id % 3], {0.0f, 0.0f, z + 200.0f});
        zones_.emplace_back(limit_after);
    }
}

// Sound, effect, tutorial and cab-view zones, the halt and the horn check, between the stations.
void TestLayout::BuildLineZones() {
    struct LineZone {
        const char* tag;
        int after_station;
        float offset;
        float length;
    };
    // Each offset counts from the load point of the given station. They stay between that
    // station's last limit zone at +200 and the next station's first one at +320, so the zones do
    // not overlap those.
    const LineZone line_zones[] = {
        {"HornTutorial", 0, 230.0f, 10.0f},       {"SunetPod", 1, 260.0f, 40.0f},
        {"StartDustSmoke", 2, 240.0f, 10.0f},     {"StopDustSmoke", 2, 300.0f, 10.0f},
        {"SunetBifurcatie", 3, 260.0f, 10.0f},    {"StartSnowSmoke", 5, 240.0f, 10.0f},
        {"StopSnowSmoke", 5, 300.0f, 10.0f},      {"InteriorCamera", 6, 240.0f, 10.0f},
        {"InteriorCameraExit", 6, 300.0f, 10.0f},
    };
    for (const LineZone& entry : line_zones) {
        zones_.emplace_back(layout::Zone(entry.tag, entry.tag,
                                         {0.0f, 0.0f, StationZ(entry.after_station) + entry.offset}, entry.length));
    }

    // The halt serves passenger jobs only: the session switches it on when a passenger set couples.
    GameObject& halt = layout::Zone("Halta", "Station", {0.0f, 0.0f, kHaltZ});
    // The qualified name is needed because inside this class plain `Station` means the member
    // function.
    auto& stop = halt.AddComponent<rh::Station>();
    stop.isHalta = true;
    stop.temporaryLoadPassagersStation = true;
    halt.SetActive(false);
    zones_.emplace_back(halt);

    GameObject& check = Place("StationCheck", {5.0f, 0.0f, kStationCheckZ});
    check.AddComponent<StationCheck>();
    named_.emplace_back(check);
}

void TestLayout::BuildJunctions() {
    // Creates a guide that is inactive from the start and records it by name. Callers keep the
    // returned pointer, while `named_` holds only a reference for lookups.
    auto guide = [this](const std::string& name, TrackNodeId node, SwitchBranch branch, float x, float z) {
        GameObject& object = Place(name, {x, 0.0f, z});
        object.SetActive(false);
        object.AddComponent<RailGuide>(node, branch);
        named_.emplace_back(object);
        return &object;
    };

    // The choice: forward into "Choose_Way" the game asks; the close zones before it set the junction and switch
    // the choice zone off, and "Active_Choose_Way" switches it on again.
    GameObject& choose_zone = layout::Zone("Choose_Way", "Choose_Way", {0.0f, 0.0f, kJunctionZ - 70.0f});
    main_junction_.zone = &choose_zone;
    main_junction_.right_guide =
        guide("Collider_RightWay", main_junction_.node, SwitchBranch::Right, 15.0f, kJunctionZ + 120.0f);
    main_junction_.left_guide =
        guide("Collider_LeftWay", main_junction_.node, SwitchBranch::Left, 0.0f, kJunctionZ + 60.0f);
    auto& choose = choose_zone.AddComponent<Path_choose>();
    choose.Collider_RightWay = main_junction_.right_guide;
    choose.Collider_LeftWay = main_junction_.left_guide;

    // The close zones get their own pair of guides, 10 units beyond the pair used for the choice
    // but bound to the same switch and branches. The two pairs can thus be switched independently.
    GameObject* close_right =
        guide("Close_collider_RightWay", main_junction_.node, SwitchBranch::Right, 15.0f, kJunctionZ + 130.0f);
    GameObject* close_left =
        guide("Close_collider_LeftWay", main_junction_.node, SwitchBranch::Left, 0.0f, kJunctionZ + 70.0f);
    struct CloseZone {
        const char* tag;
        float offset;
    };
    // The zones lie at z = 4300 and 4350, ahead of the choice zone at 4410 and the switch at 4480.
    // Both get identical wiring and differ only in tag and place.
    for (const CloseZone& entry : {CloseZone{"Close_Left_Way", -180.0f}, CloseZone{"Active_Choose_Way", -130.0f}}) {
        GameObject& zone = layout::Zone(entry.tag, entry.tag, {0.0f, 0.0f, kJunctionZ + entry.offset});
        auto& close = zone.AddComponent<Path_close>();
        close.Close_collider_RightWay = close_right;
        close.Close_collider_LeftWay = close_left;
        close.Close_Chooseway = &choose_zone;
        zones_.emplace_back(zone);
    }
    zones_.emplace_back(choose_zone);

    // The yard junction on the left branch is set to the right without asking; its close zone has no choice zone.
    GameObject& yard_close = layout::Zone("Close_Right_Way", "Close_Right_Way", {0.0f, 0.0f, kYardJunctionZ - 80.0f});
    GameObject& only_right = layout::Zone("Only_Right_Way", "Only_Right_Way", {0.0f, 0.0f, kYardJunctionZ - 40.0f});
    yard_junction_.zone = &only_right;
    yard_junction_.right_guide =
        guide("Yard_Collider_RightWay", yard_junction_.node, SwitchBranch::Right, -8.0f, kYardJunctionZ + 100.0f);
    yard_junction_.left_guide =
        guide("Yard_Collider_LeftWay", yard_junction_.node, SwitchBranch::Left, 0.0f, kYardJunctionZ + 60.0f);
    auto& yard = yard_close.AddComponent<Path_close>();
    // Unlike at the main junction, the close zone and the route setter share one pair of guides
    // here.
    yard.Close_collider_RightWay = yard_junction_.right_guide;
    yard.Close_collider_LeftWay = yard_junction_.left_guide;
    auto& only = only_right.AddComponent<Path_choose>();
    only.Collider_RightWay = yard_junction_.right_guide;
    only.Collider_LeftWay = yard_junction_.left_guide;
    zones_.emplace_back(yard_close);
    zones_.emplace_back(only_right);
}

TrainController* TestLayout::Train() const {
    // `main_` stays null until the session step has finished, so this is null during the earlier
    // build steps too.
    return main_ != nullptr ? main_->train.Get() : nullptr;
}

GameObject* TestLayout::Object(std::string_view name) const {
    // The first match wins, in list order, and references to destroyed objects are skipped. Child
    // objects such as "unload_point" or "TrainPos" are not recorded and exist once per station, so
    // reach them through their station or zone instead of by name.
    for (const auto* list : {&named_, &zones_, &rig_.named}) {
        for (const Ref<GameObject>& object : *list) {
            if (object && object->Name() == name) {
                return object;
            }
        }
    }
    if (GameObject* found = GameObject::Find(name)) {
        return found;
    }
    ADD_FAILURE() << "the layout has no object named " << name;
    return nullptr;
}

std::vector<GameObject*> TestLayout::Zones(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const Ref<GameObject>& zone : zones_) {
        if (zone && zone->CompareTag(tag)) {
            found.push_back(zone);
        }
    }
    // Sorting by current position makes the index follow the line whatever order the zones were
    // built in. The session step relies on this to match load points with station numbers.
    std::sort(found.begin(), found.end(), [](const GameObject* a, const GameObject* b) {
        return a->transform().Position().z < b->transform().Position().z;
    });
    return found;
}

GameObject* TestLayout::Zone(std::string_view tag, std::size_t index) const {
    const std::vector<GameObject*> found = Zones(tag);
    // An index past the end gives null without failing the test, unlike `Object`. For example,
    // "limit_60" with index 1 is the sign after station 3, at z = 2200.
    return index < found.size() ? found[index] : nullptr;
}

void TestLayout::PlaceTrain(const Vector3& where, float speed) {
    TrainController* train = Train();
    auto* vehicle = train != nullptr ? train->gameObject().GetComponent<RailVehicle>() : nullptr;
    const auto nearest = Network().Nearest(where, 5.0f);
    // This check comes before anything is changed, so a failed placement leaves the train and its
    // colliders as they were.
    if (vehicle == nullptr || !nearest) {
        ADD_FAILURE() << "the locomotive cannot stand at (" << where.x << ", " << where.y << ", " << where.z << ")";
        return;
    }
    // The physics world sweeps a body that jumped against the trigger zones it passed; switching the train's
    // colliders off over the jump keeps it from "entering" every zone between the old and the new place.
    std::vector<Collider*> switched_off;
    for (RailVehicle* member : vehicle->ConsistVehicles()) {
        for (Collider* collider : member->gameObject().GetComponentsInChildren<Collider>()) {
            // Only colliders that were on are remembered, so one that was already off is not
            // switched on at the end.
            if (collider->enabled()) {
                collider->SetEnabled(false);
                switched_off.push_back(collider);
            }
        }
    }
    const TrackPose pose = Network().PoseAt(nearest->location);
    // The flag turns the train to +Z whatever way the segment was laid: true on the main line,
    // false on a siding, whose tangent points to -Z.
    vehicle->PlaceOnTrack(nearest->location, pose.tangent.z > 0.0f);
    vehicle->SetSpeed(speed);
    // Two frames hold at least one physics step.
    scene_.Step(2);
    // The colliders return only after the physics has seen the new position. With a speed given,
    // the train has already rolled for two frames by then and stands a little past the requested
    // place.
    for (Collider* collider : switched_off) {
        collider->SetEnabled(true);
    }
}

TrackSegmentId TestLayout::TrainSegment() const {
    TrainController* train = Train();
    auto* vehicle = train != nullptr ? train->gameObject().GetComponent<RailVehicle>() : nullptr;
    // Gives `kNoTrackSegment` when there is no train, no vehicle component or no track under it.
    // Compare the result with a junction's `left_segment` and `right_segment` to see which way the
    // train went.
    return vehicle != nullptr && vehicle->IsOnTrack() ? vehicle->Location().segment : kNoTrackSegment;
}

} // namespace rh::test
