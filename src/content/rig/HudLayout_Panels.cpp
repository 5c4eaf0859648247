/*
 * Places the HUD's panels from a table of frames and gives the panel builders their helpers for
 * finding, styling, hiding and moving controls by panel and object name. The work has two passes.
 * DecoratePanels sizes and anchors each panel that has a frame, then adds its backdrop and slide
 * while the content is still to be made. LayoutInterface later runs the builders for the separate
 * panels and finally writes each frame's depth to all widgets below its panel. Lookups that fail
 * yield null, and the placing helpers then do nothing.
 */
#include "content/rig/GameplayRigTables.h"
#include "content/rig/HudPanels.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

namespace rh::hud {

namespace {

// Where each panel sits and how it comes in. Offsets are from the anchor to the panel's centre.
struct PanelFrame {
    // Must equal the panel's key in `rig.panels`: a panel with no matching row gets no frame,
    // backdrop, slide or depth.
    const char* name;
    UiAnchor anchor;
    // Half the panel's size plus the margin leaves exactly the margin at the screen edge: a panel
    // 140 wide at x = M + 70 from the left starts at M. Anchors on the right or at the top need
    // negative offsets, as y points up.
    Vector2 offset;
    Vector2 size;
    SlideFrom slide;
    // Panels that can be open together are ordered by this; the job list's `kModalDepth + 1` lifts
    // it over the pause panel's dimming box.
    int depth;
    /// Dims the view and keeps presses off the controls beneath while the panel waits for an answer.
    bool dims;
};

constexpr float M = kMargin;
const PanelFrame kFrames[] = {
    // Off centre to the right, leaving the bottom-left corner to the uncouple button.
    {"Panel_Bottom", UiAnchor::Bottom, {70.0f, M + 75.0f}, {820.0f, 150.0f}, SlideFrom::Bottom, kDashboardDepth, false},
    {"Panel_Right",
     UiAnchor::Right,
     {-(M + 100.0f), 20.0f},
     {200.0f, 280.0f},
     SlideFrom::Right,
     kDashboardDepth,
     false},
    {"Panel_Left",
     UiAnchor::BottomLeft,
     {M + 70.0f, M + 75.0f},
     {140.0f, 150.0f},
     SlideFrom::Left,
     kDashboardDepth,
     false},
    {"Panel_Left_Doors", UiAnchor::Left, {M + 150.0f, 0.0f}, {300.0f, 190.0f}, SlideFrom::Left, kDashboardDepth, false},
    {"Panel_Top_Left",
     UiAnchor::TopLeft,
     {M + 165.0f, -(M + 185.0f)},
     {330.0f, 370.0f},
     SlideFrom::Left,
     kDashboardDepth,
     false},
    {"Panel_Top_Right",
     UiAnchor::TopRight,
     {-(M + 300.0f), -(M + 55.0f)},
     {600.0f, 110.0f},
     SlideFrom::Right,
     kDashboardDepth,
     false},
    {"Panel_Pause", UiAnchor::Left, {M + 220.0f, 0.0f}, {440.0f, 552.0f}, SlideFrom::Left, kModalDepth, true},
    // Not dimmed: it may be open together with the pause panel, whose buttons must stay pressable.
    {"Panel_StationJobs",
     UiAnchor::Right,
     {-(M + 280.0f), 0.0f},
     {560.0f, 552.0f},
     SlideFrom::Right,
     kModalDepth + 1,
     false},
    {"Panel_StationPoint", UiAnchor::Center, {0.0f, 40.0f}, {540.0f, 280.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_FinishJob", UiAnchor::Center, {0.0f, 0.0f}, {580.0f, 520.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Stats", UiAnchor::Center, {0.0f, 0.0f}, {560.0f, 420.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Garage", UiAnchor::Center, {0.0f, 0.0f}, {1024.0f, 576.0f}, SlideFrom::Above, kModalDepth, false},
    {"Panel_RadioStation", UiAnchor::Center, {0.0f, 20.0f}, {600.0f, 340.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Choose", UiAnchor::Center, {0.0f, 60.0f}, {640.0f, 260.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_ChooseReverse", UiAnchor::Center, {0.0f, 60.0f}, {640.0f, 260.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Tutorial_0", UiAnchor::Center, {0.0f, 0.0f}, {700.0f, 400.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Tutorial_1", UiAnchor::Center, {0.0f, 0.0f}, {700.0f, 400.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Tutorial_2", UiAnchor::Center, {0.0f, 0.0f}, {700.0f, 400.0f}, SlideFrom::Above, kModalDepth, true},
    {"Panel_Tutorial_Horn", UiAnchor::Center, {0.0f, 0.0f}, {700.0f, 400.0f}, SlideFrom::Above, kModalDepth, true},
};

// Compares the text, not the pointers, and returns null for a panel without a row; both passes
// skip such panels.
const PanelFrame* FrameOf(std::string_view name) {
    for (const PanelFrame& frame : kFrames) {
        if (name == frame.name) {
            return &frame;
        }
    }
    return nullptr;
}

// The `true` includes inactive objects, so hidden content already has the right depth when it is
// shown.
void SetDepth(GameObject& object, int depth) {
    for (Widget* widget : object.GetComponentsInChildren<Widget>(true)) {
        widget->depth = depth;
    }
}

} // namespace

// Warns on every failed call, whether the panel's content or the object in it is missing.
GameObject* In(const GameplayRig& rig, std::string_view panel, std::string_view name) {
    Transform* content = rig.PanelContent(panel);
    Transform* found = content != nullptr ? content->Find(name) : nullptr;
    if (found == nullptr) {
        Log::Warning("HUD: {} has no {}", panel, name);
        return nullptr;
    }
    return &found->gameObject();
}

// An object that exists but has no Button gives null without a warning.
Button* ButtonIn(const GameplayRig& rig, std::string_view panel, std::string_view name) {
    GameObject* object = In(rig, panel, name);
    return object != nullptr ? object->GetComponent<Button>() : nullptr;
}

void PlaceButton(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position, Vector2 size,
                 const Color& colour, std::string_view key, float font_size) {
    if (Button* button = ButtonIn(rig, panel, name)) {
        StyleButton(*button, position, size, colour, key, font_size);
    }
}

void PlaceSymbolButton(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position,
                       Vector2 size, const Color& colour, std::string symbol, float font_size) {
    if (Button* button = ButtonIn(rig, panel, name)) {
        StyleButtonSymbol(*button, position, size, colour, std::move(symbol), font_size);
    }
}

// Leaves the label's text alone and sets only its place and look. Null means that the object or
// its Label is missing, so check the result before using it.
Label* PlaceLabel(const GameplayRig& rig, std::string_view panel, std::string_view name, Vector2 position, Vector2 size,
                  float font_size, TextAlignment alignment) {
    GameObject* object = In(rig, panel, name);
    auto* label = object != nullptr ? object->GetComponent<Label>() : nullptr;
    if (label == nullptr) {
        return nullptr;
    }
    Arrange(*object, position, size);
    label->font_size = font_size;
    label->alignment = alignment;
    label->color = kTextColour;
    return label;
}

// Call it after the button has been placed, because the tab's position comes from the button's
// current width and height. A null button is accepted, so the result of ButtonIn can be passed
// straight in.
void AddKeyHint(Button* button, std::string text) {
    if (button == nullptr) {
        return;
    }
    // A dark tab in the corner keeps the key readable on every button colour.
    const float width = text.size() > 1 ? 40.0f : 24.0f;
    // Puts the tab 2 units inside the top-left corner. For a 100×60 button and a one-letter key, x
    // = -50 + 12 + 2 = -36 and y = 30 - 13 = 17, so the tab spans -48 to -24 across and 6 to 28 in
    // height.
    const Vector2 corner(-button->width * 0.5f + width * 0.5f + 2.0f, button->height * 0.5f - 13.0f);
    Sprite& tab = AddBox(button->gameObject(), "key_hint_tab", corner, {width, 22.0f}, Color(0.0f, 0.0f, 0.0f, 0.55f));
    AddText(tab.gameObject(), "key_hint", {}, Vector2(0.0f), {width, 22.0f}, 17.0f, TextAlignment::Center, kTextColour)
        .SetText(std::move(text));
}

void Retire(const GameplayRig& rig, std::string_view panel, std::string_view name) {
    if (GameObject* object = In(rig, panel, name)) {
        object->SetActive(false);
    }
}

// In looks below a panel's own content, so place a control through its old panel's name before
// moving it to another. Unlike Arrange, this sets z to 0.
void Adopt(GameObject* parent, GameObject* child, Vector2 position) {
    if (parent == nullptr || child == nullptr) {
        return;
    }
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition(Vector3(position, 0.0f));
}

void DecoratePanels(GameplayRig& rig) {
    for (const auto& [name, panel] : rig.panels) {
        const PanelFrame* frame = FrameOf(name);
        GameObject* content = panel->main_obj;
        if (frame == nullptr || content == nullptr) {
            continue;
        }
        // The anchor belongs to the outer object and the slide moves the content inside it, so the
        // animation's zero position is the anchored place on any screen size.
        Widget& outer = Arrange(panel->gameObject(), Vector2(0.0f), frame->size);
        outer.anchor = frame->anchor;
        outer.anchor_offset = frame->offset;
        Arrange(*content, Vector2(0.0f), frame->size);
        // Drawn first, so everything the panel holds lies on top.
        if (frame->dims) {
            // Centred on the panel, the box reaches 3000 units each way, so it also covers the far
            // side of the view from a panel at the screen's edge.
            AddBox(*content, "hud_dim", Vector2(0.0f), {6000.0f, 6000.0f}, kDim).catches_pointer = true;
        }
        // The garage gets neither this background nor a dimming box.
        if (name != "Panel_Garage") {
            // Backgrounds below modal depth let presses through to what lies behind them.
            AddBox(*content, "hud_background", Vector2(0.0f), frame->size, frame->dims ? kPanelStrong : kPanel)
                .catches_pointer = frame->depth >= kModalDepth;
        }
        // Has to follow the background, which would otherwise be drawn over the row stripes.
        if (name == "Panel_StationJobs") {
            DecorateJobList(*content);
        }
        // The panel's extent plus two margins carries an edge panel fully out of view: a 200 wide
        // panel resting M from the edge ends up M beyond it.
        AddSlide(*panel, frame->slide,
                 frame->slide == SlideFrom::Left || frame->slide == SlideFrom::Right ? frame->size.x + 2.0f * kMargin
                                                                                     : frame->size.y + 2.0f * kMargin);
    }
}

// Runs once the controls exist, since the builders look them up by name.
void LayoutInterface(GameplayRig& rig) {
    LayoutDashboard(rig);
    LayoutTopPanels(rig);
    LayoutPause(rig);
    LayoutHelp(rig);
    LayoutJobs(rig);
    LayoutFinishAndStats(rig);
    LayoutRadio(rig);
    LayoutChoices(rig);
    LayoutTutorials(rig);
    LayoutGarage(rig);
    LayoutMessages(rig);
    // Depths come last so that widgets the builders have added or moved into a panel are included;
    // a widget made later has to be given its depth separately.
    for (const auto& [name, panel] : rig.panels) {
        if (const PanelFrame* frame = FrameOf(name)) {
            SetDepth(panel->gameObject(), frame->depth);
        }
    }
}

} // namespace rh::hud
