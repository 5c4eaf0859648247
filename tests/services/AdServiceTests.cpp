/*
 * Drives the local ad service through a running scene and checks when a rewarded video pays, how
 * the video and the native card take or leave presses, and when each goes away. AdFixture installs
 * the service globally and puts a RewardTarget in the scene; the service is given the target's
 * object name and method name, and the tests count the calls that arrive. Time passes by stepping
 * frames, and scripted input is queued for a frame still to come.
 */
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "services/AdNativeCard.h"
#include "services/AdService.h"
#include "services/AdVideoPanel.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace rh {
namespace {

// Frames to one second of play; Step counts frames, so 5 * kSecond is 300 of them.
constexpr int kSecond = 60;

/// The object a rewarded video pays: it counts the calls of its "Pay" method.
class RewardTarget : public Component {
public:
    int paid = 0;
    void Pay() { ++paid; }
    // Ties the string "Pay" to the method, because the service is handed names and not a pointer.
    // The table is static, so the returned address stays valid after the call.
    const InvokeTable* GetInvokeTable() const override {
        static const InvokeTable table = InvokeTable::Of<RewardTarget>({{"Pay", &RewardTarget::Pay}});
        return &table;
    }
};

/// A scene with a reward target and a local ad service on screen.
struct AdFixture {
    TestScene scene{3};
    LocalAdService* ads = nullptr;
    RewardTarget* target = nullptr;

    AdFixture() {
        auto service = std::make_unique<LocalAdService>();
        // Taken before the move below, which leaves the local pointer empty; the tests reach the
        // service through this one.
        ads = service.get();
        AdService::Use(std::move(service));
        target = &scene.Create("Target").AddComponent<RewardTarget>();
        scene.Step(1);
    }
    // The body runs before the members are destroyed, so the global service is reset while the
    // scene still exists.
    ~AdFixture() { AdService::Reset(); }

    void Ask() { ads->ShowRewardedVideo("CoinsAds", "Target", "Pay"); }
    /// Where a finger lands on the widget, with the screen laid out as the next press finds it.
    Vector2 CentreOf(const Widget& widget) {
        // Called for the layout it brings up to date, not for the list, which is dropped;
        // ScreenRect is read only after it.
        scene.engine().Service<UiSystem>().CollectDrawList();
        return widget.ScreenRect().Center();
    }
    /// The object a press at `point` reaches.
    GameObject* PressedAt(Vector2 point) {
        Widget* widget = scene.engine().Service<UiSystem>().HitTest(point);
        return widget != nullptr ? &widget->gameObject() : nullptr;
    }
};

// Each row plays one second, applies its own action, then runs five seconds more. The count must
// be 0 at the one-second mark and the row's value at the end, and by then the panel is gone
// however the video ended.
TEST(AdService, ARewardedVideoPaysOnceWhenItsCountdownEndsAndNothingWhenCutShort) {
    struct Case {
        const char* name;
        /// Done a second into the video; null lets it play.
        std::function<void(AdFixture&, AdVideoPanel&)> during;
        int paid;
    };
    const Case cases[] = {
        {"watched to the end", nullptr, 1},
        {"watched behind a frozen game", [](AdFixture&, AdVideoPanel&) { Time::SetTimeScale(0.0f); }, 1},
        {"skipped with a tap",
         [](AdFixture& f, AdVideoPanel& panel) {
             // Queued for the frame after the current one, so the steps that follow pick it up.
             Input::Script().Tap(0, f.CentreOf(*panel.skip), Time::frameCount() + 1);
         },
         0},
        {"skipped with the confirm key",
         [](AdFixture&, AdVideoPanel&) {
             Input::Script().KeyDown(KeyCode::Return, Time::frameCount() + 1);
             Input::Script().KeyUp(KeyCode::Return, Time::frameCount() + 2);
         },
         0},
        {"skipped with the gamepad's back button",
         [](AdFixture&, AdVideoPanel&) {
             Input::Script().At(Time::frameCount() + 1, InputEvent::GamepadButtonDown(GamepadButton::East));
         },
         0},
        {"cut short by a scene change",
         [](AdFixture&, AdVideoPanel&) {
             // The new scene has a target of the same name, so a late payment looked up by name
             // would find someone to pay; the row demands that it stays at 0.
             SceneManager::Register("Elsewhere", [](Scene& scene, const std::shared_ptr<const void>&) {
                 scene.CreateGameObject("Target").AddComponent<RewardTarget>();
             });
             SceneManager::LoadScene("Elsewhere");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdFixture f;
        f.Ask();
        AdVideoPanel* panel = f.ads->ShowingVideo();
        ASSERT_NE(panel, nullptr);
        // The video covers the screen: a press anywhere reaches it, never the scene behind.
        EXPECT_NE(f.PressedAt({100.0f, 100.0f}), nullptr);
        f.scene.Step(kSecond);
        EXPECT_EQ(f.target->paid, 0) << "paid before the end";
        if (c.during) {
            c.during(f, *panel);
        }
        f.scene.Step(5 * kSecond);
        // The time scale is static state, so the value of the frozen row is put back before the
        // checks and the next row.
        Time::SetTimeScale(1.0f);
        // Looked up again by name, because after the scene change f.target belongs to the scene
        // that was left.
        const GameObject* target = GameObject::Find("Target");
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetComponent<RewardTarget>()->paid, c.paid);
        EXPECT_EQ(f.ads->ShowingVideo(), nullptr);
        EXPECT_EQ(GameObject::Find("AdVideo"), nullptr) << "the video is still on screen";
        // The same point that hit the video before now hits nothing, so it was the video that
        // covered it.
        EXPECT_EQ(f.PressedAt({100.0f, 100.0f}), nullptr);
        ASSERT_EQ(f.ads->videos.size(), 1u);
        EXPECT_EQ(f.ads->videos[0].placement, "CoinsAds");
    }
}

// With an answer set, no panel appears for any of the three values. Watch pays inside the request
// itself, before a frame is stepped, while Skip and Pending are still at 0 ten seconds later. The
// request is recorded in each case.
TEST(AdService, TestsAndHeadlessRunsChooseHowVideosEnd) {
    using Answer = LocalAdService::VideoAnswer;
    const std::pair<Answer, int> cases[] = {{Answer::Watch, 1}, {Answer::Skip, 0}, {Answer::Pending, 0}};
    for (const auto& [answer, paid] : cases) {
        SCOPED_TRACE(static_cast<int>(answer));
        AdFixture f;
        f.ads->answer = answer;
        f.Ask();
        EXPECT_EQ(f.target->paid, paid) << "at once";
        EXPECT_EQ(f.ads->ShowingVideo(), nullptr);
        f.scene.Step(10 * kSecond);
        EXPECT_EQ(f.target->paid, paid);
        EXPECT_EQ(f.ads->videos.size(), 1u);
        // Native ads are only counted.
        f.ads->ShowNativeAd();
        EXPECT_EQ(f.ads->native_ads, 1);
        EXPECT_EQ(f.ads->ShowingNativeAd(), nullptr);
    }
}

// The second request falls one second into the first video. It is recorded, so videos holds 2, but
// the five seconds that follow bring a single payment.
TEST(AdService, ASecondVideoAskedForWhileOnePlaysIsNotPaidAgain) {
    AdFixture f;
    f.Ask();
    f.scene.Step(kSecond);
    f.Ask();
    f.scene.Step(5 * kSecond);
    EXPECT_EQ(f.target->paid, 1);
    EXPECT_EQ(f.ads->videos.size(), 2u);
}

// In rough seconds: the card is shown at 0, asked for again at 3, still up at 5 and gone by 8.
// Both requests are counted although one card served them.
TEST(AdService, TheNativeCardLeavesTheScreenFreeAndGoesByItself) {
    AdFixture f;
    f.ads->ShowNativeAd();
    AdNativeCard* card = f.ads->ShowingNativeAd();
    ASSERT_NE(card, nullptr);
    f.scene.Step(1);
    // Only its close button takes presses: the middle of the screen and the card's own text stay free.
    EXPECT_EQ(f.PressedAt({640.0f, 360.0f}), nullptr);
    const Transform* face = card->transform().Find("card");
    ASSERT_NE(face, nullptr);
    const Vector2 text_point = f.CentreOf(*face->gameObject().GetComponent<Widget>());
    EXPECT_EQ(f.PressedAt(text_point), nullptr);
    // More ads while it shows keep the one card up.
    f.scene.Step(3 * kSecond);
    f.ads->ShowNativeAd();
    f.scene.Step(2 * kSecond);
    // Compares addresses, so it demands the very card shown at the start and not merely some card.
    EXPECT_EQ(f.ads->ShowingNativeAd(), card);
    EXPECT_EQ(f.ads->native_ads, 2);
    f.scene.Step(3 * kSecond);
    EXPECT_EQ(f.ads->ShowingNativeAd(), nullptr);
    EXPECT_EQ(GameObject::Find("AdNative"), nullptr);

    // Its close button takes it away at once.
    f.ads->ShowNativeAd();
    f.scene.Step(1);
    const Transform* close = f.ads->ShowingNativeAd()->transform().Find("card/close");
    ASSERT_NE(close, nullptr);
    const Vector2 at = f.CentreOf(*close->gameObject().GetComponent<Widget>());
    // Settles that the point really reaches the close button, so a failure after the tap lies in
    // the closing and not in the aim.
    EXPECT_EQ(f.PressedAt(at), &close->gameObject());
    Input::Script().Tap(0, at, Time::frameCount() + 1);
    f.scene.Step(3);
    EXPECT_EQ(f.ads->ShowingNativeAd(), nullptr);
}

// The call goes through AdService::Current() and has to arrive at the installed service, which
// counts the exit and passes the request to the engine.
TEST(AdService, ExitGameAsksTheEngineToQuit) {
    AdFixture f;
    EXPECT_FALSE(f.scene.engine().QuitRequested());
    AdService::Current().ExitGame();
    EXPECT_TRUE(f.scene.engine().QuitRequested());
    EXPECT_EQ(f.ads->exits, 1);
}

} // namespace
} // namespace rh
