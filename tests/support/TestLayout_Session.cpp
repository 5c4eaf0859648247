/*
 * Connects the built scene to the game's own session rig and lets tests work its controls. The
 * session step collects stations, spawns, zones and camera poses into one world description,
 * builds the rig from it and keeps the result, which the control methods then read. Presses, holds
 * and slider moves go through the same input controllers the player uses, and driving repeats them
 * frame by frame.
 */
#include "platform/core/SceneManager.h"
#include "platform/ui/Slider.h"
#include "railway/StationCheck.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "support/TestLayout.h"
#include "support/TestLayoutBuild.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

namespace rh::test {

using layout::Place;

// The session, its camera and interface come from the game's own rig; the layout supplies the world around it.
void TestLayout::BuildSession() {
    GameObject& garage_spawn = Place("SpawnGarage", {-300.0f, 0.0f, 0.0f});
    GameObject& garage_cam = Place("GarageCam", {-300.0f, 3.0f, -12.0f});
    GameObject& garage_light = Place("GarageLight", {-300.0f, 10.0f, 0.0f});
    GameObject& start = Place("spawnpoint_start", {0.0f, 0.0f, kStartZ});
    GameObject& guide_line = Place("guideLineTutorial", {0.0f, 0.0f, kStartZ});
    GameObject& poses = Place("CinematicPoses", {0.0f, 0.0f, 0.0f});
    // `Object` finds these by name even when inactive, which the guide line is from the next step
    // on.
    for (GameObject* object : {&garage_spawn, &garage_cam, &garage_light, &start, &guide_line}) {
        named_.emplace_back(object);
    }
    guide_line.SetActive(false);

    GameplayWorld world;
    for (TrainStation* station : stations_) {
        world.stations.push_back(station);
    }
    // Spawns are added by station number, so index i in this list and in `stations` means the same
    // station.
    for (int id = 0; id < kStationCount; ++id) {
        world.wagon_spawns.push_back(Object("WagonSpawn" + std::to_string(id)));
    }
    // `Zones` sorts along the line, which puts the load points in station order as well. It also
    // returns the halt, although that is still inactive.
    world.load_job_points = Zones("TrainStationLoadJob");
    world.halts = Zones("Station");
    if (auto* check = Object("StationCheck")->GetComponent<StationCheck>()) {
        world.station_checks.push_back(check);
    }
    world.spawnpoint_start = &start.transform();
    world.spawn_garage = &garage_spawn.transform();
    world.garage_cam = &garage_cam;
    world.garage_light = &garage_light;
    const Vector3 station0{0.0f, 0.0f, StationZ(0)};
    const Vector3 pose_positions[] = {station0 + Vector3(30.0f, 20.0f, -60.0f),
                                      station0 + Vector3(-30.0f, 15.0f, -40.0f),
                                      station0 + Vector3(20.0f, 10.0f, 20.0f), Vector3(0.0f, 8.0f, kStartZ - 20.0f)};
    // The loop follows the size of the rig's pose array, so `pose_positions` must hold at least
    // that many entries.
    for (std::size_t i = 0; i < world.cinematic_poses.size(); ++i) {
        world.cinematic_poses[i] =
            &Place("cam_pos_" + std::to_string(i), pose_positions[i], &poses.transform()).transform();
    }
    world.point_load = kPointLoadTemplate;
    world.point_unload = kPointUnloadTemplate;
    world.passagers_point_obj = kPassagersPointTemplate;
    world.tutorial_arrow = kTutorialArrowTemplate;
    world.guide_line_tutorial = &guide_line;

    // The rig has to be stored before any control, panel or train lookup, since they all read it
    // or `main_`.
    rig_ = BuildGameplayRig(world);
    main_ = rig_.main;
}

FlyPanel* TestLayout::Panel(std::string_view panel) const {
    FlyPanel* found = rig_.Panel(panel);
    if (found == nullptr) {
        ADD_FAILURE() << "the layout has no panel " << panel;
    }
    return found;
}

InputController& TestLayout::Button(std::string_view flag) const {
    InputController* control = rig_.Control(flag);
    if (control == nullptr) {
        ADD_FAILURE() << "the layout has no control " << flag;
        // A reference cannot be null, so after recording the failure the first control stands in
        // and the test runs on. Later failures may only follow from this one.
        return *rig_.controls.front();
    }
    return *control;
}

void TestLayout::Press(std::string_view flag) {
    // The control is looked up once, so the release reaches the same one even if the press changes
    // which panel is shown.
    InputController& control = Button(flag);
    control.OnPress(true);
    control.OnPress(false);
}

void TestLayout::Hold(std::string_view flag, bool down) {
    Button(flag).OnPress(down);
}

InputController& TestLayout::JobButton(int row) const {
    InputController* control = rig_.JobButton(row);
    if (control == nullptr) {
        ADD_FAILURE() << "job row " << row << " has no take button";
        return *rig_.controls.front();
    }
    return *control;
}

Slider& TestLayout::PowerSlider() const {
    return *rig_.power_slider;
}

void TestLayout::SetPower(float value) {
    // No frame runs between setting the value and letting go.
    HoldPower(value);
    Hold("slider", false);
}

void TestLayout::HoldPower(float value) {
    // The finger goes down before the value changes and stays down until `Hold` is called with
    // false.
    Hold("slider", true);
    rig_.power_slider->SetValue(value);
}

bool TestLayout::DriveAt(float target_mph, const std::function<bool()>& arrived, int max_frames) {
    Hold("slider", true);
    bool done = false;
    for (int frame = 0; frame < max_frames && !done; ++frame) {
        const TrainController* train = Train();
        // Full braking or a fixed pull, chosen anew each frame: with a target of 30, speed 31
        // gives 0.0 and speed 30 gives 0.6. Neither value is the 0.5 that would keep the last
        // command. The train is fetched again each frame because it may be gone.
        rig_.power_slider->SetValue(train != nullptr && train->speed > target_mph ? 0.0f : 0.6f);
        scene_.Step(1);
        // Checked after each step, so arriving on the last allowed frame still counts. With
        // `max_frames` at 0 it is not called and the result is false.
        done = arrived();
    }
    Hold("slider", false);
    return done;
}

} // namespace rh::test
