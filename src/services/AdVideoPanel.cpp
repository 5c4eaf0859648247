#include "services/AdVideoPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/AdOverlayParts.h"
#include "services/AdService.h"

#include <cmath>

namespace rh {

using namespace ad_overlay;

AdVideoPanel& AdVideoPanel::Open(std::string_view source, std::string_view callback) {
    GameObject& root = MakeRoot("AdVideo", kVideoDepth);
    auto& panel = root.AddComponent<AdVideoPanel>();
    panel.source = std::string(source);
    panel.callback = std::string(callback);
    panel.opened_frame_ = Time::frameCount();
    // The backdrop takes every press, so nothing behind the video answers while it plays.
    Sprite& backdrop = AddRect(root, "backdrop", Vector2(0.0f), {8000.0f, 8000.0f}, Color(0.0f, 0.0f, 0.0f, 0.82f));
    backdrop.catches_pointer = true;
    GameObject& card = AddRect(root, "card", Vector2(0.0f), {620.0f, 360.0f}, kCard).gameObject();
    AddLabel(card, "title", Text("ad_video_title", "Sponsored video"), {0.0f, 140.0f}, {580.0f, 40.0f}, 26.0f,
             kTextDim);
    AddLabel(card, "house_name", "Railhaul", {0.0f, 82.0f}, {580.0f, 60.0f}, 48.0f, kAccent);
    AddLabel(card, "house_text",
             Text("ad_house_text", "Eight cities, fourteen locomotives: take a job and drive them all."), {0.0f, 28.0f},
             {580.0f, 40.0f}, 20.0f);
    auto& bar = GameObject::Create("progress", &card.transform()).AddComponent<ProgressBar>();
    bar.transform().SetLocalPosition(Vector3(0.0f, -28.0f, 0.0f));
    bar.width = 520.0f;
    bar.height = 16.0f;
    bar.color = kAccent;
    panel.progress = &bar;
    panel.countdown = &AddLabel(card, "countdown", "", {0.0f, -66.0f}, {580.0f, 36.0f}, 22.0f, kText);
    // Skip has the keyboard's and the gamepad's focus: its ring says so.
    AddRect(card, "focus", {0.0f, -130.0f}, {232.0f, 76.0f}, Color(1.0f, 0.9f, 0.3f, 0.6f));
    Button& skip = AddButton(card, "skip", Text("ad_skip", "Skip"), {0.0f, -130.0f}, {220.0f, 64.0f}, kMuted, 24.0f);
    AddLabel(skip.gameObject(), "hint", "Enter", {0.0f, -42.0f}, {220.0f, 20.0f}, 14.0f, kTextDim);
    panel.skip = &skip;
    Ref<AdVideoPanel> handle(panel);
    skip.on_click.Add([handle] {
        if (AdVideoPanel* open = handle.Get()) {
            open->Skip();
        }
    });
    panel.ShowCountdown();
    return panel;
}

void AdVideoPanel::Skip() {
    End(false);
}

void AdVideoPanel::Update() {
    if (ended_) {
        return;
    }
    // The only button has the focus: every confirm or back key presses it, except the key that asked for the
    // video in this same frame.
    const bool key =
        Time::frameCount() != opened_frame_ &&
        (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
         Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::South) ||
         Input::GetGamepadButtonDown(GamepadButton::East) || Input::GetGamepadButtonDown(GamepadButton::Start));
    if (key) {
        Skip();
        return;
    }
    // Real time: a video shown from a frozen pause menu still plays.
    seconds_left -= Time::unscaledDeltaTime();
    ShowCountdown();
    if (seconds_left <= 0.0f) {
        End(true);
    }
}

void AdVideoPanel::ShowCountdown() {
    const float left = std::max(seconds_left, 0.0f);
    if (Label* label = countdown.Get()) {
        label->SetText(Text("ad_reward_in", "Reward in") + " " + std::to_string(int(std::ceil(left))));
    }
    if (ProgressBar* bar = progress.Get()) {
        bar->SetValue(1.0f - left / kVideoSeconds);
    }
}

void AdVideoPanel::End(bool watched) {
    if (ended_) {
        return;
    }
    ended_ = true;
    // Destroyed at the end of the frame: the panel still covers the screen for the rest of this one, so the key
    // that closed it reaches nothing behind it.
    Destroy(&gameObject());
    if (watched) {
        if (!AdService::DeliverReward(source, callback)) {
            Log::Warning("Rewarded video: nothing named \"{}\" took \"{}\"", source, callback);
        }
    } else {
        Log::Info("Rewarded video skipped; no reward");
    }
}

} // namespace rh
