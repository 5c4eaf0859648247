#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "traffic/RoadBox.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

class Camera;
class FlyPanel;
class InputController;
class MainGameplay;
class Slider;
class StationCheck;
class TrainStation;
class UIJob;
class Waypoint;

/// What a gameplay scene's world offers the session: everything that is placed along the line. The rig builds
/// the rest (camera, interface, panels and controls, sounds, pause menu, intro, minimap, services) around it.
struct GameplayWorld {
    /// City stations in city-id order (ids 0 to 7).
    std::vector<TrainStation*> stations;
    /// Where each city's wagon set is spawned, in city-id order.
    std::vector<GameObject*> wagon_spawns;
    /// The "TrainStationLoadJob" zones in city-id order.
    std::vector<GameObject*> load_job_points;
    /// The halts' `Station` zones (inactive until a passenger set couples).
    std::vector<GameObject*> halts;
    /// Every `StationCheck` of the line; the rig hands them the session.
    std::vector<StationCheck*> station_checks;
    Transform* spawnpoint_start = nullptr;
    Transform* spawn_garage = nullptr;
    /// The garage camera object (the rig adds its `Camera`) and lamp.
    GameObject* garage_cam = nullptr;
    GameObject* garage_light = nullptr;
    /// The cinematic intro's poses: around city 0's station, the last one behind the starting train.
    std::array<Transform*, 4> cinematic_poses{};
    /// Template paths of the markers the session instantiates.
    std::string point_load = "Markers/point_load";
    std::string point_unload = "Markers/point_unload";
    std::string passagers_point_obj = "Markers/passagers_point";
    std::string tutorial_arrow = "Markers/tutorial_arrow";
    /// The tutorial's guide line from the start towards city 0's job point (inactive; the session shows it).
    GameObject* guide_line_tutorial = nullptr;
    /// The object whose mesh colliders below it make the walkable surface of the minimap's route (track bed and
    /// roads); the rig gives it the `NavMeshSurface`. None: the map shows no route.
    GameObject* nav_surface = nullptr;
    /// The half-extent of the world in x and z, for the large map's camera.
    float world_half_extent = 5000.0f;
    /// Metres once round the main line; the stations' `line_position`s are along it.
    float line_length = 0.0f;
    /// The road nodes the car and the bike spawner may place vehicles at, in the order their passes visit them.
    std::vector<Waypoint*> car_spawns;
    std::vector<Waypoint*> bike_spawns;
    /// The buildings the cars must keep out of (for the run's traffic figures).
    std::vector<RoadBox> building_boxes;
};

/// What the rig built, for the code that drives the session from outside (the autopilot, tests).
struct GameplayRig {
    MainGameplay* main = nullptr;
    Slider* power_slider = nullptr;
    /// Every on-screen control, the power slider's first, then the buttons, then the job rows' take buttons.
    std::vector<InputController*> controls;
    std::vector<UIJob*> job_rows;
    std::vector<std::pair<std::string, FlyPanel*>> panels;
    /// Every object the rig made that code looks up by name (inactive ones too).
    std::vector<Ref<GameObject>> named;

    FlyPanel* Panel(std::string_view name) const;
    /// The on-screen control whose dispatch flag is `flag` ("doors", "horn", "right_way", "slider",
    /// "take_job"...): the one on a shown panel first, else the first there is; null when none has it.
    InputController* Control(std::string_view flag) const;
    /// The take button of job row `row`, or null.
    InputController* JobButton(int row) const;
    /// The object holding a panel's content (shown and hidden with the panel), or null.
    Transform* PanelContent(std::string_view name) const;
    GameObject* Object(std::string_view name) const;
};

/// Kept on the session's object ("MainGameplay") so that code outside the scene builders (key bindings, the
/// autopilot) reaches the controls the way a player does.
class GameplayRigAccess : public Component {
public:
    GameplayRig rig;

    /// The rig of the loaded gameplay scene, or null when none is loaded.
    static const GameplayRig* Find();
};

/// Builds the session around `world` in the current scene and wakes the session controller last, once
/// everything is wired, as in a loaded scene.
GameplayRig BuildGameplayRig(const GameplayWorld& world);

} // namespace rh
