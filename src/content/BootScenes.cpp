#include "content/BootScenes.h"

#include "content/rig/HudTexts.h"
#include "frontend/Intro.h"
#include "frontend/LoadGameplay.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/WidgetBuild.h"

#include <algorithm>
#include <memory>
#include <string>

namespace rh {

namespace {

// Reference pixels (1280 x 720, y up, the screen's centre at 0); the backdrops reach far past any screen's edge.
constexpr float kFarBeyond = 4000.0f;
constexpr float kHorizonY = -80.0f;
const Color kDuskSky{0.96f, 0.56f, 0.30f, 1.0f};
const Color kGround{0.13f, 0.08f, 0.07f, 1.0f};
const Color kSilhouette{0.07f, 0.04f, 0.04f, 1.0f};

/// A tap, a click, a key or the gamepad's A or Start ends the opening at once: the menu is loaded behind it, so a
/// player who has seen the opening before goes straight on. Hooks: Update.
class OpeningSkip : public Component {
public:
    void Update() override {
        const std::vector<Touch> touches = Input::touches();
        const bool touched = std::any_of(touches.begin(), touches.end(),
                                         [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
        if (!touched && !Input::anyKeyDown() && !Input::GetGamepadButtonDown(GamepadButton::South) &&
            !Input::GetGamepadButtonDown(GamepadButton::Start)) {
            return;
        }
        if (Intro* intro = gameObject().GetComponent<Intro>()) {
            intro->FinishedAllTrans();
        }
    }
};

/// A locomotive and two wagons in profile, the front of the locomotive at the object's origin, on the rail.
void AddTrainSilhouette(GameObject& train) {
    const Vector2 bottom(0.5f, 0.0f);
    MakeSprite(train, "Locomotive", {-110.0f, 14.0f}, {200.0f, 46.0f}, kSilhouette, bottom);
    MakeSprite(train, "Cab", {-170.0f, 60.0f}, {64.0f, 34.0f}, kSilhouette, bottom);
    MakeSprite(train, "Chimney", {-40.0f, 60.0f}, {18.0f, 22.0f}, kSilhouette, bottom);
    for (int wheel = 0; wheel < 4; ++wheel) {
        MakeSprite(train, "Wheel" + std::to_string(wheel), {-30.0f - 52.0f * static_cast<float>(wheel), 0.0f},
                   {28.0f, 28.0f}, kSilhouette, bottom);
    }
    for (int wagon = 0; wagon < 2; ++wagon) {
        const float x = -330.0f - 190.0f * static_cast<float>(wagon);
        MakeSprite(train, "Wagon" + std::to_string(wagon), {x, 14.0f}, {176.0f, 52.0f}, kSilhouette, bottom);
        MakeSprite(train, "WagonWheels" + std::to_string(wagon), {x, 0.0f}, {140.0f, 20.0f}, kSilhouette, bottom);
    }
}

/// Out of the dark, the title rises over the horizon while the train crosses it; the menu starts loading at
/// once and may replace the scene when the train is gone.
std::shared_ptr<const AnimationClip> OpeningClip() {
    auto clip = std::make_shared<AnimationClip>("intro_opening");
    clip->Float("Fade", "Widget.alpha", {{0.0f, 1.0f}, {0.5f, 0.0f}})
        .Float("Title", "Widget.alpha", {{0.0f, 0.0f}, {0.35f, 0.0f}, {1.0f, 1.0f}})
        .Scale("Title", {{0.35f, Vector3(0.85f)}, {1.0f, Vector3(1.0f)}}, Interpolation::Smooth)
        .Position("Title", {{0.35f, {0.0f, 90.0f, 0.0f}}, {1.0f, {0.0f, 120.0f, 0.0f}}}, Interpolation::Smooth)
        .Position("Train", {{0.0f, {-700.0f, kHorizonY, 0.0f}}, {kIntroOpeningSeconds, {1400.0f, kHorizonY, 0.0f}}})
        .Event(0.1f, "LoadMainMenu")
        .Event(kIntroOpeningSeconds, "FinishedAllTrans");
    return clip;
}

void RegisterWidgetAlpha() {
    AnimatedProperties::Register<Widget>("Widget.alpha", &Widget::alpha, &Widget::SetAlpha);
}

// The first scene of a run may come before any scene that reads the interface texts.
void EnsureTexts() {
    if (!Localization::State().Has("hud_loading")) {
        hud::LoadEmbeddedLanguages();
    }
}

} // namespace

void BuildIntroScene(Scene& scene) {
    RegisterWidgetAlpha();
    EnsureTexts();
    GameObject& root = scene.CreateGameObject("Intro");
    root.AddComponent<UiRoot>();
    MakeSprite(root, "Sky", {0.0f, kHorizonY}, {kFarBeyond, kFarBeyond}, kDuskSky, {0.5f, 0.0f});
    MakeSprite(root, "Ground", {0.0f, kHorizonY}, {kFarBeyond, kFarBeyond}, kGround, {0.5f, 1.0f});
    MakeSprite(root, "Rail", {0.0f, kHorizonY}, {kFarBeyond, 5.0f}, kSilhouette, {0.5f, 1.0f});
    Label& title = MakeLabel(root, "Title", {0.0f, 90.0f}, {900.0f, 140.0f}, 112.0f, kSilhouette);
    title.SetText("RAILHAUL");
    title.SetAlpha(0.0f);
    GameObject& train = GameObject::Create("Train", &root.transform());
    train.transform().SetLocalPosition(Vector3(-700.0f, kHorizonY, 0.0f));
    train.AddComponent<Widget>();
    AddTrainSilhouette(train);
    Sprite& fade = MakeSprite(root, "Fade", {0.0f, 0.0f}, {kFarBeyond, kFarBeyond}, Color::Black(), {0.5f, 0.5f});
    fade.depth = 10;

    root.AddComponent<Intro>();
    root.AddComponent<OpeningSkip>();
    auto& opening = root.AddComponent<Animation>();
    opening.clip = OpeningClip();
    opening.AddClip(opening.clip);
    opening.play_automatically = true;
}

void BuildLoadGameplayScene(Scene& scene) {
    EnsureTexts();
    GameObject& root = scene.CreateGameObject("LoadGameplay");
    root.AddComponent<UiRoot>();
    MakeSprite(root, "Backdrop", {0.0f, 0.0f}, {kFarBeyond, kFarBeyond}, Color::Black(), {0.5f, 0.5f});
    Label& caption = MakeLabel(root, "Caption", {0.0f, 40.0f}, {600.0f, 60.0f}, 36.0f, Color::White());
    caption.SetKey("hud_loading");
    GameObject& bar_object = GameObject::Create("ProgressBar", &root.transform());
    bar_object.transform().SetLocalPosition(Vector3(0.0f, -20.0f, 0.0f));
    auto& bar = bar_object.AddComponent<ProgressBar>();
    bar.width = 560.0f;
    bar.height = 14.0f;
    bar.color = kDuskSky;
    root.AddComponent<LoadGameplay>().progress_bar = &bar;
}

void RegisterBootScenes() {
    SceneManager::Register("Intro", [](Scene& scene, const std::shared_ptr<const void>&) { BuildIntroScene(scene); });
    SceneManager::Register("LoadGameplay",
                           [](Scene& scene, const std::shared_ptr<const void>&) { BuildLoadGameplayScene(scene); });
}

} // namespace rh
