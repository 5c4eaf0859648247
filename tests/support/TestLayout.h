#pragma once

#include "content/rig/GameplayRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/rail/TrackTypes.h"
#include "support/TestScene.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

class FlyPanel;
class InputController;
class MainGameplay;
class Path_choose;
class Path_close;
class RailWorld;
class Slider;
class TrackNetwork;
class TrainController;
class TrainStation;
class Transform;
class UIJob;

namespace test {

/// How the layout's session starts.
struct LayoutOptions {
    /// Stored "firsttime" before the session wakes: 1 skips the cinematic first run.
    int firsttime = 1;
    /// Stored "devicerange"; 0 keeps the second map scene and the extra spawners out.
    int devicerange = 0;
    /// Runs after the fresh in-memory store is installed and before the session wakes (saved games, coins...).
    std::function<void()> before_start = nullptr;
};

/// A junction as the layout built it: the switch, its two guide objects and the route setter that holds them.
struct LayoutJunction {
    TrackNodeId node = kNoTrackNode;
    GameObject* right_guide = nullptr;
    GameObject* left_guide = nullptr;
    /// The zone whose `Path_choose` holds the two guides ("Choose_Way", "Choose_WayReverse", "Only_Right_Way").
    GameObject* zone = nullptr;
    /// The branch ends beyond the switch, for checking which one a train took.
    TrackSegmentId left_segment = kNoTrackSegment;
    TrackSegmentId right_segment = kNoTrackSegment;
};

/// A compact gameplay scene built in code: a straight main line along +Z with eight city stations, each with its
/// checkpoint, job-load point, siding behind a reverse junction, passenger platform and unload point; the horn
/// check at station 0's platform and a halt after it; limit, sound, effect and cab-view zones; a junction area
/// past the last station; the dashboard, panels and on-screen controls; the main camera; the vehicle and marker
/// templates. The session controller wakes last, once everything is wired, as it would in a loaded scene.
///
///     TestScene scene;
///     TestLayout layout(scene);
///     layout.Main().train->...;         // the starting locomotive stands at z = kStartZ facing +Z
///     layout.Press("horn");             // the on-screen control with that flag
///     layout.Zone("Choose_Way");         // zones by tag, in the order along the line
///
/// Construction installs a fresh in-memory preferences store; the destructor resets it.
class TestLayout {
public:
    static constexpr int kStationCount = 8;
    static constexpr float kStationSpacing = 500.0f;
    static constexpr float kFirstStationZ = 500.0f;
    /// Where the starting locomotive stands.
    static constexpr float kStartZ = 100.0f;
    /// Along the line from each station's job-load point.
    static constexpr float kCheckpointOffset = -150.0f;
    static constexpr float kSidingSwitchOffset = -100.0f;
    static constexpr float kSidingReverseZoneOffset = -80.0f;
    static constexpr float kPlatformOffset = 80.0f;
    static constexpr float kUnloadOffset = 150.0f;
    /// The siding runs parallel to the main line at this x, behind its switch.
    static constexpr float kSidingX = 10.0f;
    /// The first wagon of a job stands this far behind the siding switch.
    static constexpr float kWagonSpawnOffset = -130.0f;
    /// The halt between stations 0 and 1, and the horn check beside station 0's platform.
    static constexpr float kHaltZ = kFirstStationZ + 280.0f;
    static constexpr float kStationCheckZ = kFirstStationZ + kPlatformOffset;
    /// The junction area past station 7.
    static constexpr float kJunctionZ = kFirstStationZ + 7 * kStationSpacing + 480.0f;
    static constexpr float kYardJunctionZ = kJunctionZ + 120.0f;
    static constexpr float kLineEndZ = kJunctionZ + 420.0f;

    static float StationZ(int id) { return kFirstStationZ + kStationSpacing * static_cast<float>(id); }

    explicit TestLayout(TestScene& scene, LayoutOptions options = {});
    ~TestLayout();
    TestLayout(const TestLayout&) = delete;
    TestLayout& operator=(const TestLayout&) = delete;

    TestScene& Scene() { return scene_; }
    MainGameplay& Main() const { return *main_; }
    /// The session's locomotive; null before it spawned or after it was destroyed.
    TrainController* Train() const;
    TrainStation& Station(int id) const { return *stations_[static_cast<std::size_t>(id)]; }

    /// A scene object of the layout by name (inactive ones too), or any active object of that name; null, and the
    /// test fails, when there is none.
    GameObject* Object(std::string_view name) const;
    /// The trigger zones with this tag in the order along the line, inactive ones included.
    std::vector<GameObject*> Zones(std::string_view tag) const;
    GameObject* Zone(std::string_view tag, std::size_t index = 0) const;

    /// The on-screen control whose dispatch flag is `flag` ("doors", "horn", "right_way", "take_job"...);
    /// the one on a shown panel first. Fails the test when there is none.
    InputController& Button(std::string_view flag) const;
    /// A tap: press and release at once.
    void Press(std::string_view flag);
    /// Holds a control down (true) or lets it go (false).
    void Hold(std::string_view flag, bool down);
    /// The take button of row `row` of the job list.
    InputController& JobButton(int row) const;
    /// A sliding panel by its session field name ("Panel_Choose").
    FlyPanel* Panel(std::string_view name) const;
    Slider& PowerSlider() const;
    /// Drags the power slider to `value` with a finger and lets go, as the player does (let go below 0.17 it
    /// snaps back to neutral).
    void SetPower(float value);
    /// Drags the power slider to `value` and keeps the finger on it: how the player brakes.
    void HoldPower(float value);
    /// Keeps a finger on the power slider and holds the train near `target_mph`, pulling below it and braking above
    /// it, until `arrived` holds or `max_frames` have run (false then). (With wagons coupled a slider at exactly 0.5
    /// keeps the last command.) Lets go of the slider at the end.
    bool DriveAt(float target_mph, const std::function<bool()>& arrived, int max_frames);

    RailWorld& Rails() const;
    TrackNetwork& Network() const;
    SwitchBranch SwitchState(TrackNodeId node) const;
    const std::vector<TrackSegmentId>& MainLine() const { return main_line_; }
    /// Each station's siding: its switch, guides and reverse zone.
    const LayoutJunction& Siding(int id) const { return sidings_[static_cast<std::size_t>(id)]; }
    /// The junction past station 7 where the player chooses ("Choose_Way").
    const LayoutJunction& MainJunction() const { return main_junction_; }
    /// The junction on its left branch, set without asking ("Close_Right_Way", "Only_Right_Way").
    const LayoutJunction& YardJunction() const { return yard_junction_; }

    /// Puts the session's locomotive (and whatever is coupled to it) on the track nearest to (0, 0, z) facing +Z,
    /// rolling at `speed` units per second (0: standing), without touching the zones in between. Runs two frames.
    void PlaceTrain(float z, float speed = 0.0f) { PlaceTrain(Vector3(0.0f, 0.0f, z), speed); }
    /// The same at the track nearest to `where` (a siding, a branch), also facing +Z.
    void PlaceTrain(const Vector3& where, float speed = 0.0f);
    /// The segment under the locomotive's origin.
    TrackSegmentId TrainSegment() const;

private:
    void InstallStore(const LayoutOptions& options);
    void BuildTrack();
    void BuildStations();
    void BuildLineZones();
    void BuildJunctions();
    void BuildSession();

    TestScene& scene_;
    MainGameplay* main_ = nullptr;
    std::array<TrainStation*, kStationCount> stations_{};
    std::vector<TrackSegmentId> main_line_;
    std::array<LayoutJunction, kStationCount> sidings_{};
    LayoutJunction main_junction_;
    LayoutJunction yard_junction_;
    std::vector<Ref<GameObject>> zones_;
    std::vector<Ref<GameObject>> named_;
    GameplayRig rig_;
};

/// Registers the vehicle, showroom and marker templates the layout's session instantiates. The layout calls it;
/// a test that builds its own small scene may call it too.
void RegisterLayoutTemplates();

/// Template paths of the markers the session instantiates.
inline constexpr const char* kPointLoadTemplate = "Markers/point_load";
inline constexpr const char* kPointUnloadTemplate = "Markers/point_unload";
inline constexpr const char* kPassagersPointTemplate = "Markers/passagers_point";
inline constexpr const char* kTutorialArrowTemplate = "Markers/tutorial_arrow";
inline constexpr const char* kSteamSmokeTemplate = "Effects/steam_smoke";

/// Wagons in the set of each cargo number; the passenger sets are cargo 8 to 13.
inline constexpr std::array<int, 14> kWagonsPerSet = {3, 3, 4, 4, 5, 5, 6, 8, 3, 3, 4, 4, 5, 8};
inline constexpr float kWagonSpacing = 15.0f;

} // namespace test
} // namespace rh
