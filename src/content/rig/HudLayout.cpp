/*
 * Supplies the building blocks of the HUD: the interface scale, the panel slide, and helpers that
 * make or restyle boxes, labels and buttons. The making helpers add a component to a new child
 * object and then go through Arrange, which sets the rectangle on the widget it finds there.
 * Button styling also starts with Arrange and then makes or reuses a single caption child, so it
 * can be repeated on the same button. Slide controllers come from a cache shared between panels,
 * while the scaler works out its factor anew on each update.
 */
#include "content/rig/HudLayout.h"

#include "content/rig/HudStyle.h"
#include "frontend/FlyPanel.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace rh::hud {

namespace {

constexpr float kSlideSeconds = 0.3f;
// The smallest screen, in reference pixels, the panels are laid out for.
constexpr Vector2 kSmallestLayout{1024.0f, 576.0f};
constexpr float kMillimetresPerInch = 25.4f;

// Gives the hidden position relative to the resting one, with y pointing up: Bottom with 200 gives
// (0, -200, 0). Top and Above share one offset.
Vector3 SlideOffset(SlideFrom from, float distance) {
    switch (from) {
    case SlideFrom::Bottom:
        return {0.0f, -distance, 0.0f};
    case SlideFrom::Top:
    case SlideFrom::Above:
        return {0.0f, distance, 0.0f};
    case SlideFrom::Left:
        return {-distance, 0.0f, 0.0f};
    case SlideFrom::Right:
        return {distance, 0.0f, 0.0f};
    }
    return {};
}

// Controllers are shared by every panel sliding the same way by the same distance.
std::shared_ptr<const AnimatorController> SlideController(SlideFrom from, float distance) {
    static std::map<std::pair<int, int>, std::shared_ptr<const AnimatorController>> made;
    // The key cuts the distance to a whole number, so 612.0 and 612.7 share whichever controller
    // was made first.
    const std::pair<int, int> key{static_cast<int>(from), static_cast<int>(distance)};
    if (auto found = made.find(key); found != made.end()) {
        return found->second;
    }
    const Vector3 away = SlideOffset(from, distance);
    auto rest = std::make_shared<AnimationClip>("rest");
    rest->Position("", {{0.0f, Vector3(0.0f)}});
    auto in = std::make_shared<AnimationClip>("open_panel");
    in->Position("", {{0.0f, away}, {kSlideSeconds, Vector3(0.0f)}}, Interpolation::Smooth);
    auto out = std::make_shared<AnimationClip>("close_panel");
    out->Position("", {{0.0f, Vector3(0.0f)}, {kSlideSeconds, away}}, Interpolation::Smooth);

    auto controller = std::make_shared<AnimatorController>("HudPanelSlide");
    controller->AddTrigger("OpenPanel").AddTrigger("ClosePanel");
    AnimatorLayer& base = controller->AddLayer("Base Layer");
    base.AddState("rest", rest);
    base.AddState("open_panel", in, "Open");
    base.AddState("close_panel", out, "Close");
    // The same two clips under a second pair of names. The controller has no transition into these
    // states, so they have to be played directly.
    base.AddState("bottom_slide", in);
    base.AddState("bottom_slide_out", out);
    base.default_state = "rest";
    // Leaving from any state lets a close interrupt an opening slide that is still running, and
    // the reverse. The target names carry the group given to AddState above.
    base.AddAnyStateTransition("Open.open_panel").When("OpenPanel");
    base.AddAnyStateTransition("Close.close_panel").When("ClosePanel");
    made.emplace(key, controller);
    return controller;
}

} // namespace

float InterfaceScale(Vector2 screen_pixels, float dpi) {
    // Without a usable screen size or density the layout stays at its plain fit; this also keeps
    // zero out of the divisors below.
    if (screen_pixels.x <= 0.0f || screen_pixels.y <= 0.0f || dpi <= 0.0f) {
        return 1.0f;
    }
    // Worked example: 2400×1080 at 420 dpi fits at min(1.875, 1.5) = 1.5 and needs 0.1 × 420 /
    // 25.4 ≈ 1.65 screen pixels per reference pixel, so the result is about 1.10. A 640×360 window
    // at 96 dpi fits at 0.5 and needs 0.8; that asks for 1.6, but the cap gives 1.25.
    const float fitted = std::min(screen_pixels.x / 1280.0f, screen_pixels.y / 720.0f);
    const float needed = std::max(kMinReferencePixelMm * dpi / kMillimetresPerInch, kMinPixelsPerReferencePixel);
    const float largest = std::min(screen_pixels.x / kSmallestLayout.x, screen_pixels.y / kSmallestLayout.y) / fitted;
    // std::clamp requires an upper bound no smaller than the lower one, hence the inner max.
    return std::clamp(needed / fitted, 1.0f, std::max(1.0f, largest));
}

// Reading the screen on each update picks up a resized window. The UiRoot must sit on the same
// object as this component, otherwise nothing happens.
void HudScaler::Update() {
    auto* root = gameObject().GetComponent<UiRoot>();
    if (root == nullptr) {
        return;
    }
    const UiSystem& system = Engine::Current().Service<UiSystem>();
    const float scale = InterfaceScale(system.ScreenSize(), system.Dpi());
    if (root->scale_factor != scale) {
        root->scale_factor = scale;
    }
}

// Call it once per panel, after `main_obj` is set: it adds an Animator without looking for an
// earlier one.
void AddSlide(FlyPanel& panel, SlideFrom from, float distance) {
    GameObject* content = panel.main_obj;
    if (content == nullptr) {
        return;
    }
    auto& animator = content->AddComponent<Animator>();
    animator.update_mode = AnimationUpdateMode::UnscaledTime;
    animator.SetController(SlideController(from, distance));
    panel.bottom_slide = from == SlideFrom::Bottom;
    panel.anim = &animator;
}

Widget& Arrange(GameObject& object, Vector2 position, Vector2 size, Vector2 pivot) {
    auto* widget = object.GetComponent<Widget>();
    if (widget == nullptr) {
        widget = &object.AddComponent<Widget>();
    }
    widget->width = size.x;
    widget->height = size.y;
    widget->pivot = pivot;
    // Only x and y are replaced, so an object keeps the z it had.
    const Vector3 current = object.transform().LocalPosition();
    object.transform().SetLocalPosition(Vector3(position, current.z));
    return *widget;
}

Sprite& AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size, const Color& colour) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    auto& sprite = object.AddComponent<Sprite>();
    sprite.color = colour;
    // Arrange comes after the component is added, so that it can find an existing widget before it
    // resorts to adding a plain one.
    Arrange(object, position, size);
    return sprite;
}

Label& AddText(GameObject& parent, std::string name, std::string_view key, Vector2 position, Vector2 size,
               float font_size, TextAlignment alignment, const Color& colour) {
    GameObject& object = GameObject::Create(std::move(name), &parent.transform());
    auto& label = object.AddComponent<Label>();
    label.font_size = font_size;
    label.alignment = alignment;
    label.color = colour;
    if (!key.empty()) {
        label.SetKey(std::string(key));
    }
    Arrange(object, position, size);
    return label;
}

namespace {

// Finds the button's caption by its object name, or makes it on first use, so restyling changes
// the text instead of stacking a second label. The caller sets the key or the symbol afterwards.
Label& Caption(Button& button, Vector2 size, float font_size) {
    GameObject& owner = button.gameObject();
    Transform* existing = owner.transform().Find("caption");
    Label* label = existing != nullptr ? existing->gameObject().GetComponent<Label>() : nullptr;
    if (label == nullptr) {
        label = &AddText(owner, "caption", {}, Vector2(0.0f), size, font_size);
    }
    label->font_size = font_size;
    // Leaves 4 units free at either side of the centred caption: a button 200 wide gets a caption
    // of 192.
    label->width = size.x - 8.0f;
    label->height = size.y;
    return *label;
}

} // namespace

void StyleButton(Button& button, Vector2 position, Vector2 size, const Color& colour, std::string_view key,
                 float font_size) {
    Arrange(button.gameObject(), position, size);
    button.color = colour;
    Caption(button, size, font_size).SetKey(std::string(key));
}

void StyleButtonSymbol(Button& button, Vector2 position, Vector2 size, const Color& colour, std::string symbol,
                       float font_size) {
    Arrange(button.gameObject(), position, size);
    button.color = colour;
    Caption(button, size, font_size).SetText(std::move(symbol));
}

} // namespace rh::hud
