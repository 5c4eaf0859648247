/*
 * Builds the main camera with its view modes, and the whole on-screen interface from the tables.
 * The interface grows from the outside in: the UI root, the panels with their contents, then the
 * labels, indicators, sliders and buttons that hang in those contents, then the job rows and the
 * full-screen covers. Later steps find their parent by panel name through the rig, so the panel
 * loop has to come first. Each control made on the way is also appended to `rig.controls`, whose
 * order callers rely on.
 */
#include "cameras/CamTouchExt.h"
#include "cameras/CamTouchInt.h"
#include "cameras/CameraControl.h"
#include "cameras/FrontCamera.h"
#include "cameras/ViewObstacles.h"
#include "content/rig/GameplayRigBuild.h"
#include "content/rig/GameplayRigTables.h"
#include "content/rig/HudLayout.h"
#include "content/rig/HudTexts.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"

namespace rh::rig {

void BuildCamera(GameplayRig& rig, const GameplayWorld& world) {
    // Without a start point the camera is placed relative to the world's origin, at (0, 8, -20).
    Vector3 start = world.spawnpoint_start != nullptr ? world.spawnpoint_start->Position() : Vector3();
    GameObject& camera_object = Place(rig, "Main", start + Vector3(0.0f, 8.0f, -20.0f));
    camera_object.SetTag("MainCamera");
    auto& camera = camera_object.AddComponent<Camera>();
    // The minimap's lines and route float over the world on their own layer, for the map cameras only.
    camera.cullingMask &= ~(1u << Minimap::kMapLayer);
    camera_object.AddComponent<AudioListener>();
    auto& control = camera_object.AddComponent<CameraControl>();
    // The exterior orbit and the cab view are found on the camera object; the others are scene references. The
    // orbit starts far enough out to show the longest locomotive whole.
    camera_object.AddComponent<CamTouchExt>().distance = 20.0f;
    camera_object.AddComponent<CamTouchInt>();
    control.cam_front = &camera_object.AddComponent<FrontCamera>();
    // This and the top view are further `CamTouchExt` components on the same object, so
    // `CameraControl` gets them by pointer; their type alone would not tell them from the orbit.
    control.cam_crossout = &camera_object.AddComponent<CamTouchExt>();
    control.cam_top = &camera_object.AddComponent<CamTouchExt>();
    control.DefaultCamera = 0;
    control.KeepTrainInSight();
    std::vector<ViewBox> buildings;
    buildings.reserve(world.building_boxes.size());
    // Each building is turned into an upright box that keeps its centre, half size and yaw in
    // degrees. A world without buildings gives an empty list.
    for (const RoadBox& building : world.building_boxes) {
        buildings.push_back(ViewBox::Upright(building.center, building.half, building.yaw_degrees));
    }
    camera_object.AddComponent<ViewObstacles>().SetBoxes(std::move(buildings));
}

void BuildInterface(GameplayRig& rig) {
    // Labels read their texts when they get their keys, so the tables and the player's language come first.
    hud::LoadEmbeddedLanguages();
    // A stored language that the tables do not know is skipped, which leaves the current language
    // in place.
    if (const std::string language = Level::GetLang(); LocalizationState::IsLanguage(language)) {
        Localization::SetLanguage(language);
    }
    GameObject& ui = Place(rig, "UI", {});
    ui.AddComponent<UiRoot>();
    ui.AddComponent<hud::HudScaler>();

    for (const PanelEntry& entry : kPanels) {
        GameObject& panel_object = Place(rig, entry.name, {}, &ui.transform());
        AddWidget(panel_object, 400.0f, 200.0f);
        auto& panel = panel_object.AddComponent<FlyPanel>();
        // Showing and hiding acts on this child. The panel's own object, which carries the
        // `FlyPanel`, is not switched off here.
        GameObject& content = GameObject::Create("Content", &panel_object.transform());
        AddWidget(content, 400.0f, 200.0f);
        panel.main_obj = &content;
        panel.active = entry.shown;
        content.SetActive(entry.shown);
        rig.panels.emplace_back(entry.name, &panel);
    }
    hud::DecoratePanels(rig);
    for (const LabelEntry& entry : kLabels) {
        GameObject& object = Place(rig, entry.name, {}, rig.PanelContent(entry.panel));
        auto& label = object.AddComponent<Label>();
        label.width = 120.0f;
        label.height = 30.0f;
    }
    for (const IndicatorEntry& entry : kIndicators) {
        // Only the first character is tested: a terminator there means an empty name, and the
        // object goes directly under "UI".
        Transform* parent = entry.panel[0] != '\0' ? rig.PanelContent(entry.panel) : &ui.transform();
        GameObject& object = Place(rig, entry.name, {}, parent);
        AddWidget(object, 60.0f, 60.0f);
        object.SetActive(entry.active);
    }

    GameObject& slider_object = Place(rig, "power_slider", {}, rig.PanelContent("Panel_Right"));
    rig.power_slider = &slider_object.AddComponent<Slider>();
    rig.power_slider->width = 60.0f;
    rig.power_slider->height = 300.0f;
    rig.power_slider->fill_direction = FillDirection::BottomToTop;
    rig.power_slider->SetValue(0.15f);
    auto& slider_control = slider_object.AddComponent<InputController>();
    slider_control.slider = true;
    // Added before the button loop, because the power slider's control has to be the first in
    // `rig.controls`.
    rig.controls.push_back(&slider_control);

    Place(rig, "cam_slider", {}, rig.PanelContent("Panel_Right")).AddComponent<Slider>();
    Place(rig, "volume_slider", {}, rig.PanelContent("Panel_RadioStation")).AddComponent<Slider>().SetValue(0.5f);
    Place(rig, "rpm_img", {}, rig.PanelContent("Panel_Bottom")).AddComponent<Sprite>();
    // Made before the buttons, since the button controls and the take buttons all keep a pointer
    // to this one object.
    GameObject& icon = Place(rig, "icon_plane", {}, rig.PanelContent("Panel_Bottom"));
    AddWidget(icon, 60.0f, 60.0f);

    for (const Control& entry : kControls) {
        GameObject& object = Place(rig, std::string("btn_") + entry.flag, {}, rig.PanelContent(entry.panel));
        auto& button = object.AddComponent<rh::Button>();
        button.width = 80.0f;
        button.height = 80.0f;
        auto& control = object.AddComponent<InputController>();
        // Sets the single flag that the row names, which is what makes this otherwise uniform
        // button a horn, a brake or a pause button.
        control.*entry.member = true;
        control.icon_plane = &icon;
        rig.controls.push_back(&control);
    }

    // The job list: eight rows, each with its take button.
    for (int row = 0; row < TrainStation::kJobsPerStation; ++row) {
        GameObject& row_object = Place(rig, "UIJob" + std::to_string(row), {}, rig.PanelContent("Panel_StationJobs"));
        AddWidget(row_object, 380.0f, 24.0f);
        auto& ui_job = row_object.AddComponent<UIJob>();
        // The pairs must all have the same type for this list to compile, so a further column has
        // to be a `Label` reference of `UIJob` too.
        for (auto [name, field] : {std::pair{"job_cargo", &UIJob::job_cargo}, std::pair{"dest_city", &UIJob::dest_city},
                                   std::pair{"distance", &UIJob::distance}, std::pair{"reward", &UIJob::reward}}) {
            GameObject& label = GameObject::Create(name, &row_object.transform());
            ui_job.*field = &label.AddComponent<Label>();
        }
        // Created directly and not through `Place`, as are the row's labels: the same names recur
        // in every row, so they would be ambiguous in the rig's list of named objects.
        GameObject& take = GameObject::Create("btn_take_job", &row_object.transform());
        auto& take_button = take.AddComponent<rh::Button>();
        take_button.width = 80.0f;
        take_button.height = 24.0f;
        auto& control = take.AddComponent<InputController>();
        control.take_job = true;
        // Ties the button to its own row, since `take_job` is the same flag on all of them.
        control.ui_job = &ui_job;
        control.icon_plane = &icon;
        rig.controls.push_back(&control);
        // Rows are appended in counting order, so index 3 of `rig.job_rows` is the object
        // "UIJob3".
        rig.job_rows.push_back(&ui_job);
    }

    // The covers hang under "UI" itself, so they do not depend on a panel being shown, and they
    // start inactive so as not to hide the screen.
    for (const char* cover : {"load_transition", "black_transition"}) {
        GameObject& object = Place(rig, cover, {}, &ui.transform());
        AddWidget(object, 1280.0f, 720.0f);
        object.SetActive(false);
    }
}

} // namespace rh::rig
