/*
 * Arranges the driving HUD: the speed cluster, drive buttons and power slider, the top panels, and
 * the messages and covers that lie over them. Much of it exists in the rig beforehand; the layout
 * functions find those objects by name, move and restyle them, and add boxes, captions and key
 * hints round them. An object they look up and do not find is passed over. The speed cluster and
 * the drive buttons share one HudToggles component, which collects the widgets that show changing
 * state. Positions are centres within the parent, with y growing upwards.
 */
#include "content/rig/GameplayRigBuild.h"
#include "content/rig/HudPanels.h"
#include "content/rig/HudToggles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "session/MainGameplay.h"

namespace rh::hud {

namespace {

const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kLimitRed{0.80f, 0.10f, 0.10f, 1.0f};

// The one component that shows the dashboard's states, on the bottom panel's content.
HudToggles& TogglesOf(GameObject& content, const GameplayRig& rig) {
    // Created on the first call and found again on later ones, so the speed cluster and the drive
    // buttons fill fields of the same object whichever of them runs first.
    HudToggles* toggles = content.GetComponent<HudToggles>();
    if (toggles == nullptr) {
        toggles = &content.AddComponent<HudToggles>();
        // Taken once, when the component is created, so rig.main has to be set before the
        // dashboard is laid out.
        toggles->main = rig.main;
    }
    return *toggles;
}

// Fills the left half of the bottom panel: the dial at x = -330, the speed at -190 and the limit
// sign at -62. It returns at once when the panel has no content, because the new boxes need it as
// their parent. The rev figure and gauge are handed to HudToggles on the way.
void LayoutSpeedCluster(GameplayRig& rig) {
    const char* panel = "Panel_Bottom";
    GameObject* content = rig.PanelContent(panel) != nullptr ? &rig.PanelContent(panel)->gameObject() : nullptr;
    if (content == nullptr) {
        return;
    }
    // The rev gauge: a ring that fills clockwise from the top round a round dial with quarter marks, and the
    // figure in its middle.
    Sprite& dial = AddBox(*content, "hud_rpm_dial", {-330.0f, 5.0f}, {126.0f, 126.0f}, kPanelStrong);
    dial.round = true;
    // The faint full circle has the gauge's own diameter, 116, so the part of the ring not yet
    // filled can still be seen.
    Sprite& track =
        AddBox(dial.gameObject(), "hud_rpm_track", Vector2(0.0f), {116.0f, 116.0f}, Color(1.0f, 1.0f, 1.0f, 0.12f));
    track.round = true;
    // Stays null when the panel has no rpm_img and is stored that way below; the percentage figure
    // is built either way.
    Sprite* gauge_sprite = nullptr;
    if (GameObject* rpm = In(rig, panel, "rpm_img")) {
        // The existing sprite becomes a child of the dial, so zero is the dial's centre and the
        // gauge follows if the dial is moved.
        Adopt(&dial.gameObject(), rpm, Vector2(0.0f));
        Arrange(*rpm, Vector2(0.0f), {116.0f, 116.0f});
        auto* gauge = rpm->GetComponent<Sprite>();
        gauge->fill_method = SpriteFillMethod::Radial360;
        gauge->round = true;
        gauge->color = kButtonAccent;
        // Starts empty, to agree with the "0%" the figure starts with.
        gauge->SetFillAmount(0.0f);
        gauge_sprite = gauge;
    }
    // Covers the middle of the gauge's disc and so turns it into a ring. With diameters of 116 and
    // 88 the visible band runs from radius 44 to radius 58.
    Sprite& hub =
        AddBox(dial.gameObject(), "hud_rpm_hub", Vector2(0.0f), {88.0f, 88.0f}, Color(0.05f, 0.06f, 0.09f, 1.0f));
    hub.round = true;
    // 51 is the middle of that band, (44 + 58) / 2. A mark is 14 long, so it spans the ring
    // exactly; changing the track or hub size means working these out again.
    const Vector2 marks[] = {{0.0f, 51.0f}, {51.0f, 0.0f}, {0.0f, -51.0f}, {-51.0f, 0.0f}};
    for (const Vector2& mark : marks) {
        // The top and bottom marks have x = 0 and stand tall, 4 by 14, while the side ones lie
        // flat, 14 by 4. The zeros are literals from the table, so comparing floats exactly is
        // sound here.
        const bool upright = mark.x == 0.0f;
        AddBox(dial.gameObject(), "hud_rpm_mark", mark, upright ? Vector2(4.0f, 14.0f) : Vector2(14.0f, 4.0f),
               kTextColour);
    }
    Label& figure =
        AddText(hub.gameObject(), "hud_rpm_value", {}, {0.0f, 8.0f}, {84.0f, 36.0f}, kTextLarge, TextAlignment::Center);
    figure.SetText("0%");
    HudToggles& toggles = TogglesOf(*content, rig);
    toggles.rpm_value = &figure;
    toggles.rpm_gauge = gauge_sprite;
    AddText(hub.gameObject(), "hud_rpm_caption", "hud_rpm", {0.0f, -22.0f}, {80.0f, 20.0f}, 15.0f,
            TextAlignment::Center, kTextDim);

    PlaceLabel(rig, panel, "val_speed", {-190.0f, 16.0f}, {150.0f, 66.0f}, kTextHuge);
    PlaceLabel(rig, panel, "unit_txt", {-190.0f, -40.0f}, {150.0f, 26.0f}, kTextSmall);

    // The limit as a round road sign: red rim, white face, black figure.
    Sprite& rim = AddBox(*content, "hud_limit_sign", {-62.0f, 10.0f}, {86.0f, 86.0f}, kLimitRed);
    rim.round = true;
    // A face of 70 inside a rim of 86 leaves a red border 8 wide.
    Sprite& face = AddBox(rim.gameObject(), "hud_limit_face", Vector2(0.0f), {70.0f, 70.0f}, kWhite);
    face.round = true;
    if (GameObject* limit = In(rig, panel, "val_limit")) {
        Adopt(&face.gameObject(), limit, Vector2(0.0f));
        Arrange(*limit, Vector2(0.0f), {68.0f, 60.0f});
        auto* label = limit->GetComponent<Label>();
        label->font_size = kTextLarge;
        // Black, because the face beneath this figure is white.
        label->color = kBlack;
    }
    AddText(*content, "hud_limit_caption", "hud_limit", {-62.0f, -55.0f}, {110.0f, 22.0f}, 14.0f, TextAlignment::Center,
            kTextDim);

    // Over the limit: a yellow banner with a black frame and words, besides the speed turning red.
    if (GameObject* warning = In(rig, panel, "speed_warning")) {
        Arrange(*warning, {-190.0f, 104.0f}, {330.0f, 46.0f});
        // Frame, banner and words hang under speed_warning, so switching that one object shows or
        // hides them together. The frame reaches 5 past the banner on each side: 330 by 46 against
        // 320 by 36.
        AddBox(*warning, "hud_warning_frame", Vector2(0.0f), {330.0f, 46.0f}, kBlack);
        Sprite& banner = AddBox(*warning, "hud_warning_banner", Vector2(0.0f), {320.0f, 36.0f}, kWarning);
        AddText(banner.gameObject(), "hud_warning_text", "hud_over_limit", Vector2(0.0f), {310.0f, 34.0f}, kText,
                TextAlignment::Center, kBlack);
    }
}

// Sets four buttons of 88 at steps of 100, from x = 60 to x = 360, which leaves gaps of 12. They
// are placed first and then looked up again by name for the key hints and for HudToggles, so the
// names have to match in all three places.
void LayoutDriveButtons(GameplayRig& rig) {
    const char* panel = "Panel_Bottom";
    const Vector2 size(88.0f, 88.0f);
    PlaceButton(rig, panel, "btn_dirchanger", {60.0f, -12.0f}, size, kButton, "hud_direction", kTextSmall);
    PlaceButton(rig, panel, "btn_lights", {160.0f, -12.0f}, size, kButton, "hud_lights", kTextSmall);
    PlaceButton(rig, panel, "btn_horn", {260.0f, -12.0f}, size, kButtonAccent, "hud_horn", kTextSmall);
    PlaceButton(rig, panel, "btn_bell", {360.0f, -12.0f}, size, kButtonAccent, "hud_bell", kTextSmall);
    AddKeyHint(ButtonIn(rig, panel, "btn_dirchanger"), "R");
    AddKeyHint(ButtonIn(rig, panel, "btn_lights"), "L");
    AddKeyHint(ButtonIn(rig, panel, "btn_horn"), "H");
    AddKeyHint(ButtonIn(rig, panel, "btn_bell"), "B");

    // Each switch shows its state: lamps on the lights, horn and bell, the way the cab faces on the direction.
    if (GameObject* content = rig.PanelContent(panel) != nullptr ? &rig.PanelContent(panel)->gameObject() : nullptr) {
        // When called from LayoutDashboard this is normally the component the speed cluster has
        // made; the rev fields set there are left alone.
        HudToggles& toggles = TogglesOf(*content, rig);
        toggles.lights = ButtonIn(rig, panel, "btn_lights");
        toggles.horn = ButtonIn(rig, panel, "btn_horn");
        toggles.bell = ButtonIn(rig, panel, "btn_bell");
        toggles.direction = ButtonIn(rig, panel, "btn_dirchanger");
        // The field is empty when the panel lacks the button, so lamps are made just for buttons
        // that were found.
        if (Button* lights = toggles.lights.Get()) {
            toggles.lights_lamp = HudToggles::AddLamp(*lights);
            // Unlike the horn and the bell, the lights also get their state in words, starting at
            // off. At y = -28 the text lies in the lower part of the button, whose edge is at -44.
            toggles.lights_state = &AddText(lights->gameObject(), "hud_lights_state", "hud_off", {0.0f, -28.0f},
                                            {80.0f, 20.0f}, 15.0f, TextAlignment::Center, kTextDim);
        }
        if (Button* horn = toggles.horn.Get()) {
            toggles.horn_lamp = HudToggles::AddLamp(*horn);
        }
        if (Button* bell = toggles.bell.Get()) {
            toggles.bell_lamp = HudToggles::AddLamp(*bell);
        }
    }

    // Which way the cab faces, above the switch; the session shows one of the two.
    const std::pair<const char*, const char*> directions[] = {{"dir_forward", "hud_forward"},
                                                              {"dir_back", "hud_reverse"}};
    for (const auto& [name, key] : directions) {
        if (GameObject* indicator = In(rig, panel, name)) {
            // Both indicators take the same spot, 64 above the centre of the direction button,
            // which works because one is shown at a time.
            Arrange(*indicator, {60.0f, 52.0f}, {96.0f, 26.0f});
            // The string_view makes this compare characters; two plain const char* would compare
            // addresses.
            AddBox(*indicator, "hud_direction_box", Vector2(0.0f), {96.0f, 26.0f},
                   name == std::string_view("dir_forward") ? kButtonGood : kButtonAccent);
            AddText(*indicator, "hud_direction_text", key, Vector2(0.0f), {94.0f, 24.0f}, 15.0f);
        }
    }
    if (GameObject* icon = In(rig, panel, "icon_plane")) {
        // Shrunk to a single unit at the centre of the direction box, so the object stays in place
        // but takes up next to no room.
        Arrange(*icon, {60.0f, 52.0f}, {1.0f, 1.0f});
    }
}

// Puts the power slider at x = 30 and the slider for the wagon view to its left at x = -58. The
// slider's top edge is at -8 + 100 = 92, which is why the key line and the caption start above
// that.
void LayoutPowerPanel(GameplayRig& rig) {
    const char* panel = "Panel_Right";
    GameObject* content = rig.PanelContent(panel) != nullptr ? &rig.PanelContent(panel)->gameObject() : nullptr;
    if (content == nullptr) {
        return;
    }
    constexpr float kHeight = 200.0f;
    constexpr float kWidth = 50.0f;
    AddText(*content, "hud_power_caption", "hud_power", {30.0f, 124.0f}, {130.0f, 26.0f}, kTextSmall);
    AddText(*content, "hud_power_keys", {}, {30.0f, 104.0f}, {130.0f, 18.0f}, 14.0f, TextAlignment::Center, kTextDim)
        .SetText("W / S");
    // Comes from a field of the rig, not from a lookup by name. Without it the captions above
    // remain, but the brake zone and the notch are left out.
    if (Slider* power = rig.power_slider) {
        Arrange(power->gameObject(), {30.0f, -8.0f}, {kWidth, kHeight});
        power->color = kPowerFill;
        // The brake and idle region below the neutral notch, and the notch itself.
        const float notch = -kHeight * 0.5f + kHeight * 0.15f;
        // The slider runs from -100 to 100. The notch is at -100 + 30 = -70, and the zone, 30 high
        // and centred at (-100 - 70) / 2 = -85, fills the stretch from -100 to -70. The share of
        // 0.15 is used for both, so change it in both.
        AddBox(power->gameObject(), "hud_brake_zone", {0.0f, (-kHeight * 0.5f + notch) * 0.5f},
               {kWidth, kHeight * 0.15f}, kBrakeZone);
        // 30 wider than the slider, so the line sticks out 15 on each side.
        AddBox(power->gameObject(), "hud_notch", {0.0f, notch}, {kWidth + 30.0f, 4.0f}, Color::White());
        AddText(power->gameObject(), "hud_notch_caption", "hud_neutral", {kWidth * 0.5f + 24.0f, notch}, {44.0f, 22.0f},
                14.0f);
        AddText(power->gameObject(), "hud_brake_caption", "hud_brake", {0.0f, -kHeight * 0.5f - 24.0f}, {130.0f, 22.0f},
                kTextSmall, TextAlignment::Center, Color(1.0f, 0.55f, 0.5f, 1.0f));
    }
    if (GameObject* wagons = In(rig, panel, "cam_slider")) {
        Arrange(*wagons, {-58.0f, -14.0f}, {34.0f, 190.0f});
        auto* slider = wagons->GetComponent<Slider>();
        slider->fill_direction = FillDirection::BottomToTop;
        slider->color = Color(0.45f, 0.7f, 0.95f, 0.9f);
        AddText(*wagons, "hud_wagon_caption", "hud_wagon_view", {0.0f, 114.0f}, {80.0f, 36.0f}, 13.0f);
        if (rig.main != nullptr) {
            // The handler is named by a string, so renaming it on the main component means
            // changing it here too. Without a main the slider is laid out but gets no handler
            // here.
            slider->on_change.Bind(*rig.main, "UpdateCameraSlider");
        }
    }
    // Flags the dispatch never acts on; the slider does their work.
    for (const char* unused : {"btn_acceleration", "btn_brake", "btn_drive", "btn_rear"}) {
        Retire(rig, panel, unused);
    }
}

} // namespace

// Lays out the panels used while driving. The three helpers deal with the bottom and right panels;
// uncoupling and the doors have panels of their own on the left and are simple enough to place
// here.
void LayoutDashboard(GameplayRig& rig) {
    LayoutSpeedCluster(rig);
    LayoutDriveButtons(rig);
    LayoutPowerPanel(rig);
    PlaceButton(rig, "Panel_Left", "btn_detach", Vector2(0.0f), {116.0f, 126.0f}, kButtonDanger, "hud_uncouple",
                kTextSmall);
    AddKeyHint(ButtonIn(rig, "Panel_Left", "btn_detach"), "U");
    PlaceButton(rig, "Panel_Left_Doors", "btn_doors", {0.0f, -22.0f}, {260.0f, 110.0f}, kButtonGood, "hud_doors",
                kTextLarge);
    AddKeyHint(ButtonIn(rig, "Panel_Left_Doors", "btn_doors"), "D");
    if (Transform* doors = rig.PanelContent("Panel_Left_Doors")) {
        AddText(doors->gameObject(), "hud_doors_hint", "hud_doors_hint", {0.0f, 66.0f}, {280.0f, 40.0f}, kTextSmall);
    }
}

// Lays out the map with its four job figures on the left, and pause, camera, balance and camera
// pad on the right. The two sides are independent, so one still gets its layout when the other
// panel is absent.
void LayoutTopPanels(GameplayRig& rig) {
    const char* left = "Panel_Top_Left";
    if (Transform* content = rig.PanelContent(left)) {
        Sprite& frame = AddBox(content->gameObject(), "hud_map_frame", {-60.0f, 88.0f}, {188.0f, 188.0f}, kPanelStrong);
        // The map moves into the frame, and 180 inside 188 leaves a border of 4.
        if (GameObject* map = In(rig, left, "minimap_picture")) {
            Adopt(&frame.gameObject(), map, Vector2(0.0f));
            Arrange(*map, Vector2(0.0f), {180.0f, 180.0f});
        }
        PlaceButton(rig, left, "btn_minimap_zoom", {112.0f, 136.0f}, {84.0f, 84.0f}, kButton, "hud_zoom", kTextSmall);
        PlaceButton(rig, left, "btn_radio_panel", {112.0f, 42.0f}, {84.0f, 84.0f}, kButton, "hud_radio", kTextSmall);
        AddKeyHint(ButtonIn(rig, left, "btn_minimap_zoom"), "M");
        // `value` names the label the session fills and is also built into the names of the cell's
        // box and caption, which keeps those distinct. `at` is the centre of the cell.
        struct Cell {
            const char* value;
            const char* caption;
            Vector2 at;
        };
        // Cells are 152 by 82. Columns at -80 and 80 leave a gap of 8, and rows 88 apart leave a
        // gap of 6.
        const Cell cells[] = {{"destination_txt", "hud_destination", {-80.0f, -46.0f}},
                              {"destinationDistance_txt", "hud_remaining", {80.0f, -46.0f}},
                              {"time_txt", "hud_countdown", {-80.0f, -134.0f}},
                              {"xp_txt", "hud_job_xp", {80.0f, -134.0f}}};
        for (const Cell& cell : cells) {
            AddBox(content->gameObject(), std::string("hud_cell_") + cell.value, cell.at, {152.0f, 82.0f},
                   Color(1.0f, 1.0f, 1.0f, 0.06f));
            AddText(content->gameObject(), std::string("hud_caption_") + cell.value, cell.caption,
                    cell.at + Vector2(0.0f, 24.0f), {148.0f, 24.0f}, 15.0f, TextAlignment::Center, kTextDim);
            PlaceLabel(rig, left, cell.value, cell.at + Vector2(0.0f, -11.0f), {148.0f, 42.0f}, kTextLarge);
        }
    }

    // Top right, from the corner inwards: pause, camera, the balance, and the camera pad.
    const char* right = "Panel_Top_Right";
    if (Transform* content = rig.PanelContent(right)) {
        PlaceSymbolButton(rig, right, "btn_pause_", {252.0f, 0.0f}, {84.0f, 84.0f}, kButton, "II", 34.0f);
        PlaceButton(rig, right, "btn_Camera_", {158.0f, 0.0f}, {84.0f, 84.0f}, kButton, "hud_camera", kTextSmall);
        AddKeyHint(ButtonIn(rig, right, "btn_pause_"), "Esc");
        AddKeyHint(ButtonIn(rig, right, "btn_Camera_"), "C");
        const std::pair<const char*, const char*> totals[] = {{"total_coins", "hud_coins"}, {"total_xp", "hud_xp"}};
        // The two rows land at 22 and -22, evenly about the middle of the panel.
        float y = 22.0f;
        for (const auto& [value, caption] : totals) {
            AddText(content->gameObject(), std::string("hud_caption_") + value, caption, {-40.0f, y}, {76.0f, 36.0f},
                    kTextSmall, TextAlignment::Left, kTextDim);
            PlaceLabel(rig, right, value, {44.0f, y}, {110.0f, 36.0f}, kTextLarge, TextAlignment::Right);
            y -= 44.0f;
        }
        PlaceButton(rig, right, "btn_restrict_cam", {-186.0f, 0.0f}, {216.0f, 94.0f}, Color(1.0f, 1.0f, 1.0f, 0.14f),
                    "hud_camera_pad", 16.0f);
    }
}

// Prepares what lies over the panels: two messages, two full-screen covers, the focus veil and the
// popup line. These are looked up in the rig as a whole, not inside a panel.
void LayoutMessages(GameplayRig& rig) {
    struct Message {
        const char* name;
        const char* key;
        float y;
        Color colour;
    };
    const Message messages[] = {{"stopped_at_halta", "hud_halt_message", -150.0f, kPanelStrong},
                                {"horn_used", "hud_horn_bonus", -222.0f, kButtonGood}};
    for (const Message& message : messages) {
        if (GameObject* object = rig.Object(message.name)) {
            Widget& widget = Arrange(*object, Vector2(0.0f), {560.0f, 60.0f});
            // The position is zero because the anchor does the placing: offsets of -150 and -222
            // hang the messages below the top edge. They are 72 apart and 60 high, so both can
            // show at once with 12 between them.
            widget.anchor = UiAnchor::Top;
            widget.anchor_offset = Vector2(0.0f, message.y);
            AddBox(*object, "hud_message_box", Vector2(0.0f), {560.0f, 60.0f}, message.colour);
            AddText(*object, "hud_message_text", message.key, Vector2(0.0f), {550.0f, 56.0f}, kText);
            // Runs after the box and the text are added, since it reaches just the widgets that
            // exist by then.
            for (Widget* part : object->GetComponentsInChildren<Widget>(true)) {
                part->depth = kMessageDepth;
            }
        }
    }
    // The covers reach past every screen edge, whatever the shape of the screen.
    for (const char* cover : {"load_transition", "black_transition"}) {
        if (GameObject* object = rig.Object(cover)) {
            Arrange(*object, Vector2(0.0f), {6000.0f, 6000.0f});
            AddBox(*object, "hud_cover", Vector2(0.0f), {6000.0f, 6000.0f}, Color(0.0f, 0.0f, 0.0f, 1.0f));
            // The black cover stays plain; words go on the loading one. The text has to be added
            // before the depth loop below, or it would miss the cover's depth.
            if (cover == std::string_view("load_transition")) {
                AddText(*object, "hud_loading", "hud_loading", Vector2(0.0f), {600.0f, 60.0f}, kTextLarge);
            }
            for (Widget* part : object->GetComponentsInChildren<Widget>(true)) {
                part->depth = kCoverDepth;
            }
        }
    }
    // The gamepad's and the arrow keys' focus in a panel: a bright veil over the chosen button.
    if (GameObject* ui = rig.Object("UI")) {
        GameObject& focus = rig::Place(rig, "hud_focus", {}, &ui->transform());
        auto& veil = focus.AddComponent<Sprite>();
        veil.color = kFocus;
        // One step below the covers, so a cover hides the veil as well.
        veil.depth = kCoverDepth - 1;
        // Starts hidden, as no button has been chosen yet.
        focus.SetActive(false);
    }
    if (GameObject* popup = rig.Object("popup_label")) {
        Arrange(*popup, Vector2(0.0f), {900.0f, 60.0f});
        auto* label = popup->GetComponent<Label>();
        label->font_size = kTextLarge;
        label->depth = kMessageDepth;
    }
}

} // namespace rh::hud
