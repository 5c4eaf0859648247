/*
 * Runs the real menu scene frame by frame and checks what its buttons change in the store, on the
 * labels, on the pages and in the ad service. A test first puts values into a fresh in-memory
 * store, then calls Build, because the menu reads them while it starts. Buttons are found by flag
 * name and pressed either straight through OnClick or with a scripted touch, and the scene is then
 * stepped so that the menu can react. The store, the ad service and the input script are shared by
 * the whole process, so the fixture installs them before the scene exists and removes them after
 * it is gone.
 */
#include "content/menu/MainMenuScene.h"
#include "content/menu/MenuFocus.h"
#include "frontend/CustomPanel.h"
#include "frontend/MainMenu.h"
#include "frontend/MainMenu_Buttons.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/net/OpenUrl.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UiSystem.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "services/AdService.h"
#include "services/FutureAd.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rh {
namespace {

// Counted in frames, because Step takes frames: Build's default of 2 * kSecond runs 120 of them.
constexpr int kSecond = 60;

/// The real "MainMenu" scene on a fresh store, past its opening fade, with the local ad service.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new memory store for each test keeps coins, gifts and settings from leaking into the
        // next one.
        Preferences::Use(MakeMemoryStore());
        auto ads = std::make_unique<LocalAdService>();
        // The raw pointer has to be taken before the move, which leaves `ads` null. From then on
        // AdService owns the object, and ads_ must not be read once TearDown has reset the
        // service.
        ads_ = ads.get();
        AdService::Use(std::move(ads));
        // This flag is a static outside the store, so a fresh store does not clear it; the start
        // button's test expects to see it change to 1.
        Level::loadGame = 0;
        scene_ = std::make_unique<TestScene>();
    }
    void TearDown() override {
        // The handles into the scene go first, then the scene, and only then the ad service and
        // the store, so code that runs while the scene's objects are destroyed still finds both
        // services installed.
        objects_ = {};
        scene_.reset();
        AdService::Reset();
        Preferences::Reset();
    }

    /// Builds the scene (after the test has set up the store) and lets the black cover fade away.
    MainMenu& Build(int frames = 2 * kSecond) {
        // The builder wants a Scene, and an object created in the test scene is the way to get at
        // it.
        GameObject& anchor = scene_->Create("anchor");
        objects_ = BuildMainMenuScene(*anchor.GetScene());
        // After the default 120 frames the cover is fully clear. Three frames are enough for tests
        // that only read texts or call OnClick directly.
        scene_->Step(frames);
        return *objects_.menu;
    }
    /// A new visit on a new store: `before` sets the store up once the engine exists.
    MainMenu& Revisit(const std::function<void()>& before, int frames = 3) {
        // Ends the running visit and starts another inside the same test. Pointers and references
        // taken from the earlier menu or ad service dangle afterwards, so callers fetch them again
        // through menu() and ads_. `before` has to run after SetUp, which would otherwise replace
        // the store it filled.
        TearDown();
        SetUp();
        before();
        return Build(frames);
    }
    MainMenu& menu() { return *objects_.menu; }

    // Finds the click handler that sits beside the Button. It does not ask whether the button is
    // shown, so a test can press a settings button while the main page is open.
    MainMenu_Buttons& Control(std::string_view flag) {
        Button* button = MenuButton(objects_, flag);
        EXPECT_NE(button, nullptr) << flag;
        return *button->gameObject().GetComponent<MainMenu_Buttons>();
    }
    // Skips hit testing altogether; the one frame afterwards lets the menu act on the click.
    void Click(std::string_view flag) {
        Control(flag).OnClick();
        scene_->Step(1);
    }
    /// A finger on the button's middle, as a player presses it; false when the button is not on screen.
    bool Tap(std::string_view flag) {
        // The false result is used as a check in itself: the gift test expects it once a gift's
        // button has been taken away.
        Button* button = MenuButton(objects_, flag);
        if (button == nullptr || !button->IsShown()) {
            return false;
        }
        // Where the button is on this frame's screen: the layout pass puts it there.
        Engine::Current().Service<UiSystem>().CollectDrawList();
        // The script is keyed by frame number, so the touch is booked for the coming frame. Three
        // steps leave room for the press, the release and the menu's answer.
        Input::Script().Tap(0, button->ScreenRect().Center(), Time::frameCount() + 1);
        scene_->Step(3);
        return true;
    }
    void Key(KeyCode key) {
        // Down on the next frame and up on the one after, so the two steps below play the whole
        // key press.
        Input::Script().KeyDown(key, Time::frameCount() + 1);
        Input::Script().KeyUp(key, Time::frameCount() + 2);
        scene_->Step(2);
    }
    // An unset label gives a readable mismatch instead of a null dereference.
    static std::string Text(const Ref<Label>& label) { return label ? label->text() : std::string("(none)"); }

    std::unique_ptr<TestScene> scene_;
    MainMenuObjects objects_;
    // Borrowed from AdService; tests read its counters and the list of requested videos.
    LocalAdService* ads_ = nullptr;
};

TEST_F(MainMenuTest, StartsTheStationsPeopleWalkingAndShowsTheMainPage) {
    MainMenu& shown = Build();
    ASSERT_NE(shown.station, nullptr);
    ASSERT_FALSE(shown.station->pasageri.empty());
    // One walker standing still is enough to fail, and an empty list was ruled out above, so the
    // loop cannot pass without checking anybody.
    for (const Ref<Pasager>& person : shown.station->pasageri) {
        ASSERT_TRUE(person);
        EXPECT_TRUE(person->path_follow->running());
    }
    EXPECT_EQ(shown.currentPanel, 0);
    EXPECT_TRUE(MenuButton(objects_, "start")->IsShown());
    // The reset page's button can be looked up although its page is closed: pages are built up
    // front and hidden, not created when opened.
    EXPECT_FALSE(MenuButton(objects_, "reset_yes")->IsShown());
    EXPECT_EQ(shown.transition->alpha(), 0.0f);
}

TEST_F(MainMenuTest, FirstVisitShowsTheStoredSettingsAsPlainTexts) {
    // Range -1 lies below the 0 to 3 that the stepper cycles through and has a text of its own.
    // The labels start with fixed texts that ignore the chosen language: German is stored, yet the
    // quality labels are Chinese, and the speed unit reads "KM/H" where a stepper press would
    // write "KMH".
    Level::SetDeviceRange(-1);
    Level::SetResolution(1);
    Level::SetLang("German");
    MainMenu& shown = Build();
    EXPECT_EQ(Text(shown.graphics_label), "非常低");
    EXPECT_EQ(Text(shown.resolution_label), "中");
    EXPECT_EQ(Text(shown.metrics_label), "KM/H");
    EXPECT_EQ(Text(shown.language_label), "German");
    EXPECT_EQ(Localization::language(), "German");
}

// Every text the menu asks for by key exists (the other languages are held to English elsewhere).
TEST_F(MainMenuTest, EveryKeyTheMenuUsesHasAText) {
    Build(3);
    // The quality names are seeded by hand because the steppers put them on a label only when
    // pressed, so a scan of the freshly built scene would not find them all.
    std::set<std::string> keys = {"Low", "Medium", "High", "Ultra"};
    // Passing true includes inactive objects, so labels on closed pages are counted as well.
    for (const Label* label : objects_.ui->GetComponentsInChildren<Label>(true)) {
        if (!label->key().empty()) {
            keys.insert(label->key());
        }
    }
    // Guards against an empty pass: had the scan found no labels, only the four seeded keys would
    // be left to check.
    EXPECT_GT(keys.size(), 40u);
    for (const std::string& key : keys) {
        EXPECT_TRUE(Localization::State().Has(key)) << key;
    }
}

// One row of the stepper table. The label is a pointer to member, not to a label, because each row
// builds a new menu and the label exists only after `before` has run.
struct StepperCase {
    const char* name;
    std::function<void()> before;
    const char* flag;
    Ref<Label> MainMenu::*label;
    const char* shown;
    std::function<bool()> stored;
};

TEST_F(MainMenuTest, EverySettingsStepperCyclesShowsAndPersists) {
    using std::chrono::hours;
    // The rows pin the ends of each cycle. Graphics 3 goes on to 0; -1 counts as index 0, so one
    // step back wraps to 3, "Ultra". Resolution 2 goes on to 0, and 0 goes back to 2. With no
    // language stored, a step back lands on the last one. Several rows also require the manual
    // flag to become 1, which marks the value as chosen by the player.
    const StepperCase cases[] = {
        {"range 3 wraps to low", [] { Level::SetDeviceRange(3); }, "next_graphics", &MainMenu::graphics_label, "Low",
         [] { return Level::GetDeviceRange() == 0 && Level::GetDeviceRangeManual() == 1; }},
        {"very low steps back from index 0", [] { Level::SetDeviceRange(-1); }, "prev_graphics",
         &MainMenu::graphics_label, "Ultra", [] { return Level::GetDeviceRange() == 3; }},
        {"resolution 2 wraps to low", [] { Level::SetResolution(2); }, "next_resolution", &MainMenu::resolution_label,
         "Low", [] { return Level::GetResolution() == 0 && Level::GetResolutionManual() == 1; }},
        {"resolution 0 back to high", [] {}, "prev_resolution", &MainMenu::resolution_label, "High",
         [] { return Level::GetResolution() == 2; }},
        {"mph to kmh", [] { Level::SetSpeedMetrics(1); }, "next_metrics", &MainMenu::metrics_label, "KMH",
         [] { return Level::GetSpeedMetrics() == 0 && Level::GetMetricsManual() == 1; }},
        {"kmh to mph either way", [] {}, "prev_metrics", &MainMenu::metrics_label, "MPH",
         [] { return Level::GetSpeedMetrics() == 1 && Level::GetMetricsManual() == 1; }},
        {"last language wraps to the first", [] { Level::SetLang("Brazilian"); }, "next_language",
         &MainMenu::language_label, "English",
         [] { return Level::GetLang() == "English" && Localization::language() == "English"; }},
        {"no language steps back to the last", [] {}, "prev_language", &MainMenu::language_label, "Brazilian",
         [] { return Level::GetLang() == "Brazilian" && Localization::language() == "Brazilian"; }},
        {"largest text wraps to normal", [] { Level::SetTextSize(1.6f); }, "next_textsize", &MainMenu::textsize_label,
         "100%",
         [] { return Level::GetTextSize() == 1.0f && Engine::Current().Service<UiSystem>().TextScale() == 1.0f; }},
        {"normal text back to largest", [] {}, "prev_textsize", &MainMenu::textsize_label, "160%",
         [] { return Level::GetTextSize() == 1.6f && Engine::Current().Service<UiSystem>().TextScale() == 1.6f; }},
        {"music down a step", [] {}, "prev_music", &MainMenu::music_label, "80%",
         [] {
             // One step is 0.2, so full volume drops to 0.8. The sum is done in floats, hence the
             // tolerance, and both the stored value and the live mixer must agree.
             return std::abs(Level::GetMusicVolume() - 0.8f) < 1e-5f &&
                    std::abs(Engine::Current().Service<AudioMixer>().music_volume - 0.8f) < 1e-5f;
         }},
        {"full music wraps to silence", [] {}, "next_music", &MainMenu::music_label, "0%",
         [] { return Level::GetMusicVolume() == 0.0f; }},
        {"sound up a step, heard at once", [] { Level::SetVolume(0.4f); }, "next_sound", &MainMenu::sound_label, "60%",
         [] {
             // 0.4 plus one step of 0.2 gives 0.6, in the store and at the listener.
             return std::abs(Level::GetVolume() - 0.6f) < 1e-5f && std::abs(AudioListener::volume() - 0.6f) < 1e-5f;
         }},
        {"usage statistics off", [] {}, "next_analytics", &MainMenu::analytics_label, "Off",
         [] { return Level::GetAnalyticsOptOut() == 1; }},
        {"and on again", [] { Level::SetAnalyticsOptOut(1); }, "prev_analytics", &MainMenu::analytics_label, "On",
         [] { return Level::GetAnalyticsOptOut() == 0; }},
    };
    for (const StepperCase& row : cases) {
        SCOPED_TRACE(row.name);
        Revisit(row.before);
        // No frame is stepped between the click and the checks, so label, store and live setting
        // all have to change within OnClick itself.
        Control(row.flag).OnClick();
        EXPECT_EQ(Text(menu().*row.label), row.shown);
        EXPECT_TRUE(row.stored());
    }
}

TEST_F(MainMenuTest, ChangingTheLanguageRelabelsTheVisibleTexts) {
    Level::SetLang("English");
    MainMenu& shown = Build();
    Click("settings");
    Click("next_language");
    EXPECT_EQ(Text(shown.language_label), "Italian");
    EXPECT_EQ(Text(shown.graphics_label), "Bassa");
    // The start button belongs to the main page, not to the settings page opened above, so this
    // also shows that relabelling reaches past the page in front.
    const Label* caption =
        MenuButton(objects_, "start")->gameObject().transform().Find("caption")->gameObject().GetComponent<Label>();
    EXPECT_EQ(caption->text(), "Gioca");
}

TEST_F(MainMenuTest, ResetAsksFirstThenDeletesEveryStoredValue) {
    // One value of each kind is stored: coins, a social gift, a manual setting and the video
    // gift's state. Since the video was rewarded just now, its marker starts out hidden, which
    // gives the check after the reset something to prove.
    Level::SetTotalCoins(900);
    Level::SetFbLiked(1);
    Level::SetDeviceRangeManual(1);
    Level::SetVideoRewardDone(1);
    Level::SetVideoRewardInstant(std::chrono::system_clock::now());
    MainMenu& shown = Build();
    ASSERT_TRUE(Tap("reset"));
    EXPECT_EQ(shown.currentPanel, MainMenu::kResetPage);
    // The first tap only opens the question; nothing may be deleted yet.
    EXPECT_EQ(Level::GetTotalCoins(), 900);
    ASSERT_TRUE(Tap("reset_yes"));
    EXPECT_EQ(Level::GetTotalCoins(), 0);
    EXPECT_EQ(Level::GetFbLiked(), 0);
    EXPECT_EQ(Level::GetDeviceRangeManual(), 0);
    EXPECT_TRUE(Level::GetVideoRewardTime().empty());
    // The video gift is back at once; a social marker stays away until the next visit.
    EXPECT_TRUE(shown.gift_rewarded->activeSelf());
    EXPECT_FALSE(shown.gift_like->activeSelf());
}

TEST_F(MainMenuTest, QuitAsksFirstThenAsksTheAdServiceToExit) {
    MainMenu& shown = Build();
    ASSERT_TRUE(Tap("quit"));
    EXPECT_EQ(shown.currentPanel, MainMenu::kQuitPage);
    // The local service counts exit requests, so the test can go through the quit button without
    // ending the process.
    EXPECT_EQ(ads_->exits, 0);
    ASSERT_TRUE(Tap("back"));
    EXPECT_EQ(shown.currentPanel, 0);
    EXPECT_EQ(ads_->exits, 0);
    ASSERT_TRUE(Tap("quit"));
    // Lets the page finish opening, so that quit_yes is tapped where it comes to rest.
    scene_->Step(kSecond);
    ASSERT_TRUE(Tap("quit_yes"));
    EXPECT_EQ(ads_->exits, 1);
}

TEST_F(MainMenuTest, EscapeGoesBackToTheMainPageAndDoesNothingThere) {
    MainMenu& shown = Build();
    Key(KeyCode::Escape);
    // Escape on the main page must not count as a page change: lastPanel stays 0 here, and holds
    // the about page once Escape has really left it.
    EXPECT_EQ(shown.currentPanel, 0);
    EXPECT_EQ(shown.lastPanel, 0);
    Click("about");
    Key(KeyCode::Escape);
    EXPECT_EQ(shown.currentPanel, 0);
    EXPECT_EQ(shown.lastPanel, MainMenu::kAboutPage);
}

TEST_F(MainMenuTest, EachSocialGiftPaysOnceAndTakesItsButtonAway) {
    // Ties a button to the getter of its stored flag and to the marker that has to disappear, so
    // one loop can check all three gifts.
    struct Gift {
        const char* flag;
        int (*stored)();
        Ref<GameObject> MainMenu::*marker;
    };
    const Gift gifts[] = {{"like_fb", &Level::GetFbLiked, &MainMenu::gift_like},
                          {"like_insta", &Level::GetInstagram, &MainMenu::gift_instagram},
                          {"like_youtube", &Level::GetYoutube, &MainMenu::gift_subscribe}};
    // All gifts are taken in a single visit, so the coins add up to one, two and then three times
    // kGiftCoins.
    MainMenu& shown = Build();
    int coins = 0;
    for (const Gift& gift : gifts) {
        SCOPED_TRACE(gift.flag);
        ASSERT_TRUE(Tap("gift_btn"));
        scene_->Step(kSecond);
        ASSERT_TRUE(Tap(gift.flag));
        coins += MainMenu::kGiftCoins;
        EXPECT_EQ(Level::GetTotalCoins(), coins);
        EXPECT_EQ(gift.stored(), 1);
        EXPECT_EQ(shown.currentPanel, 0);
        EXPECT_FALSE((shown.*gift.marker)->activeSelf());
        // The gift page is opened again to show that the button is gone, not merely on a closed
        // page; the failed tap must leave the coins alone.
        ASSERT_TRUE(Tap("gift_btn"));
        scene_->Step(kSecond);
        EXPECT_FALSE(Tap(gift.flag));
        EXPECT_EQ(Level::GetTotalCoins(), coins);
        // Back to the main page, where the next round expects to find gift_btn.
        ASSERT_TRUE(Tap("back"));
    }
}

TEST_F(MainMenuTest, TheVideoGiftPaysOnlyInItsCallbackAndOnce) {
    MainMenu& shown = Build();
    Click("gift_btn");
    Click("video_reward");
    // The click only files a request with the ad service. Coins, flag and time must wait until the
    // reward is delivered to the source and callback named in it.
    ASSERT_EQ(ads_->videos.size(), 1u);
    EXPECT_EQ(Level::GetTotalCoins(), 0);
    EXPECT_TRUE(shown.gift_rewarded->activeSelf());
    ASSERT_TRUE(AdService::DeliverReward(ads_->videos[0].source, ads_->videos[0].callback));
    EXPECT_EQ(Level::GetTotalCoins(), MainMenu::kGiftCoins);
    EXPECT_EQ(Level::GetVideoRewardDone(), 1);
    EXPECT_FALSE(Level::GetVideoRewardTime().empty());
    EXPECT_FALSE(shown.gift_rewarded->activeSelf());
    // A repeated delivery of the same reward. Its return value is not checked, because what
    // matters is that the coins do not grow.
    AdService::DeliverReward(ads_->videos[0].source, ads_->videos[0].callback);
    EXPECT_EQ(Level::GetTotalCoins(), MainMenu::kGiftCoins);
}

TEST_F(MainMenuTest, TheVideoGiftComesBackOnAVisitMoreThanThreeHoursLater) {
    using std::chrono::minutes;
    // The limit is 180 minutes. One minute to either side leaves enough slack that the time the
    // test itself takes cannot tip the result.
    const struct {
        minutes ago;
        bool offered;
    } visits[] = {{minutes(179), false}, {minutes(181), true}};
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.ago.count());
        Revisit([&visit] {
            Level::SetVideoRewardDone(1);
            Level::SetVideoRewardInstant(std::chrono::system_clock::now() - visit.ago);
        });
        EXPECT_EQ(menu().gift_rewarded->activeSelf(), visit.offered);
        // An expired wait also clears the stored flag during the build; an unexpired one leaves it
        // at 1.
        EXPECT_EQ(Level::GetVideoRewardDone(), visit.offered ? 0 : 1);
    }
}

TEST_F(MainMenuTest, ThePromotionIsOfferedAtMostOncePerVisitAndNeverFromFiveOn) {
    // An offer needs a picture and a counter below 5, and raises the counter by one: 4 is still
    // offered and becomes 5, while 5 is not. Without a picture nothing is shown and nothing is
    // counted.
    const struct {
        const char* name;
        int counter; // -1: never stored
        bool picture;
        bool offered;
        int after;
    } cases[] = {
        {"first time", -1, true, true, 1},          {"fifth time", 4, true, true, 5},
        {"offered five times", 5, true, false, 5},  {"link was opened", 100, true, false, 100},
        {"picture never came", 0, false, false, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Revisit([&row] {
            // For -1 the key stays absent, which is a different start from a stored 0.
            if (row.counter >= 0) {
                Preferences::Current().SetInt("promo_x", row.counter);
            }
        });
        auto& ad = scene_->Create("promotion").AddComponent<FutureAd>();
        ad.variabila = "promo_x";
        ad.link_app = "https://example.org/app";
        if (row.picture) {
            // Two by two pixels at four bytes each make the 16 bytes.
            ad.textura = std::make_shared<PromotionPicture>(PromotionPicture{2, 2, std::vector<std::uint8_t>(16, 255)});
        }
        // The promotion is attached after the menu has started, so the menu must notice it while
        // running.
        menu().futureAd = &ad;
        scene_->Step(kSecond);
        EXPECT_EQ(menu().currentPanel == MainMenu::kAdPage, row.offered);
        EXPECT_EQ(Preferences::Current().GetInt("promo_x", 0), row.after);
        if (row.offered) {
            // Closing counts once more, and the offer does not come back during this visit.
            Control("closeFutureAd").OnClick();
            scene_->Step(kSecond);
            EXPECT_EQ(menu().currentPanel, 0);
            // Showing and closing each add one. Starting from 0, a player who closes it every time
            // is offered it at 0, 2 and 4, and no longer at 6.
            EXPECT_EQ(Preferences::Current().GetInt("promo_x", 0), row.after + 1);
        }
    }
}

TEST_F(MainMenuTest, OpeningThePromotionNeverOffersItAgain) {
    Build();
    auto& ad = scene_->Create("promotion").AddComponent<FutureAd>();
    ad.variabila = "promo_y";
    // An empty picture will do here, since the offer depends on the pointer being set.
    ad.textura = std::make_shared<PromotionPicture>();
    menu().futureAd = &ad;
    scene_->Step(kSecond);
    ASSERT_EQ(menu().currentPanel, MainMenu::kAdPage);
    ASSERT_TRUE(Tap("openFutureAd"));
    EXPECT_EQ(menu().currentPanel, 0);
    // Opening jumps the counter to 100, far beyond the limit of 5, so later visits will not offer
    // it.
    EXPECT_EQ(Preferences::Current().GetInt("promo_y", 0), 100);
}

TEST_F(MainMenuTest, TheStartButtonFadesOutAndLoadsTheLoadingScene) {
    // The loading scene is another part of the game; a stand-in notes that it was asked for.
    static int loads = 0;
    loads = 0;
    if (!SceneManager::IsRegistered("LoadGameplay")) {
        SceneManager::Register("LoadGameplay", [](Scene&, const std::shared_ptr<const void>&) { ++loads; });
    }
    // Starts from full volume, so the silence checked at the end can only come from the fade.
    AudioListener::SetVolume(1.0f);
    RegisterMainMenuScene();
    SceneManager::LoadScene("MainMenu");
    scene_->Step(2 * kSecond);
    // The menu was loaded through SceneManager rather than Build, so objects_ is still empty; the
    // button lookup needs the UI root filled in by hand.
    objects_.ui = GameObject::Find("MainMenuUi");
    ASSERT_NE(objects_.ui, nullptr);
    ASSERT_TRUE(Tap("start"));
    EXPECT_EQ(Level::loadGame, 1);
    EXPECT_GT(ads_->native_ads, 0);
    // The load comes after the fade, so the test runs on until the loader is called, for at most
    // 120 frames.
    EXPECT_TRUE(scene_->RunUntil([] { return loads > 0; }, 2 * kSecond));
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(MainMenuTest, KeysAndTheGamepadReachEveryButtonOfEveryPage) {
    MainMenu& shown = Build();
    auto* focus = shown.gameObject().GetComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    const Vector2 ways[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    for (int page : {0, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(page);
        shown.SetPanel(page);
        scene_->Step(2 * kSecond);
        const std::vector<MainMenu_Buttons*> candidates = focus->Candidates();
        ASSERT_FALSE(candidates.empty());
        // Everything reachable from the first focus by the four moves.
        std::set<MainMenu_Buttons*> reached;
        std::vector<MainMenu_Buttons*> open;
        // A move with no direction puts the focus on its starting button.
        focus->Move(candidates, Vector2(0.0f));
        open.push_back(focus->Focused());
        // A depth-first search over the buttons. Each one taken from `open` is tried in all four
        // directions, and wherever the focus lands is queued; a button already in `reached` is
        // skipped, which is what ends the loop.
        while (!open.empty()) {
            MainMenu_Buttons* from = open.back();
            open.pop_back();
            if (!reached.insert(from).second) {
                continue;
            }
            for (const Vector2& way : ways) {
                // Move shifts the focus, so it has to be put back before the next direction is
                // tried.
                focus->Focus(from);
                focus->Move(candidates, way);
                open.push_back(focus->Focused());
            }
        }
        // A smaller count means that some button cannot be reached without a pointer.
        EXPECT_EQ(reached.size(), candidates.size());
    }
    // A page's buttons are the only ones in front of it.
    shown.SetPanel(MainMenu::kQuitPage);
    scene_->Step(2 * kSecond);
    for (MainMenu_Buttons* control : focus->Candidates()) {
        EXPECT_TRUE(control->quit_yes || control->back) << control->FlagName();
    }
}

TEST_F(MainMenuTest, EnterPressesTheFocusedButtonAndBGoesBack) {
    MainMenu& shown = Build();
    // With nothing focused yet, the first arrow press brings up the focus.
    Key(KeyCode::DownArrow);
    // The frame shows round the focused button.
    const MenuFocus& focus = *shown.gameObject().GetComponent<MenuFocus>();
    ASSERT_NE(focus.Focused(), nullptr);
    ASSERT_TRUE(focus.focus_frame->IsShown());
    EXPECT_EQ(focus.focus_frame->transform().Position(), focus.Focused()->transform().Position());
    Key(KeyCode::Return);
    // Which page opens depends on the button that got the focus, so the test asks only that the
    // main page was left.
    EXPECT_NE(shown.currentPanel, 0);
    Input::Script().At(Time::frameCount() + 1, InputEvent::GamepadButtonDown(GamepadButton::East));
    Input::Script().At(Time::frameCount() + 2, InputEvent::GamepadButtonUp(GamepadButton::East));
    scene_->Step(3);
    EXPECT_EQ(shown.currentPanel, 0);
}

// A video on screen takes the keys: Escape and Enter skip it and act on nothing behind it (the page stays, no
// button of the menu is pressed).
TEST_F(MainMenuTest, KeysUnderAVideoReachTheVideoOnly) {
    // In this mode a requested video stays on screen until it is skipped, so there is something in
    // front of the menu to take the keys.
    ads_->answer = LocalAdService::VideoAnswer::OnScreen;
    MainMenu& shown = Build();
    Tap("gift_btn");
    ASSERT_EQ(shown.currentPanel, 6);
    scene_->Step(kSecond); // the page zooms open
    for (const KeyCode key : {KeyCode::Escape, KeyCode::Return}) {
        SCOPED_TRACE(key == KeyCode::Escape ? "Escape" : "Enter");
        // Counted anew in each round, because the list keeps the video from the round before.
        const std::size_t asked = ads_->videos.size();
        ASSERT_TRUE(Tap("video_reward"));
        ASSERT_EQ(ads_->videos.size(), asked + 1);
        ASSERT_NE(ads_->ShowingVideo(), nullptr);
        Key(key);
        scene_->Step(2);
        EXPECT_EQ(ads_->ShowingVideo(), nullptr) << "the key skips the video";
        EXPECT_EQ(shown.currentPanel, 6) << "the key also went back a page";
        EXPECT_EQ(ads_->videos.size(), asked + 1) << "the key also pressed a menu button";
        EXPECT_EQ(Level::GetTotalCoins(), 0);
    }
}

// The about page's privacy button opens the policy page set in the store, in the browser.
TEST_F(MainMenuTest, ThePrivacyButtonOpensThePolicyPage) {
    std::vector<std::string> opened;
    // Replaces the real launcher, so no browser starts; the address is the last argument of the
    // command. The lambda holds a reference to `opened` and is therefore removed again before the
    // test ends.
    SetUrlLauncher([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    Level::SetPrivacyPolicyUrl("https://example.org/privacy");
    Build();
    ASSERT_TRUE(Tap("about"));
    scene_->Step(kSecond); // the page zooms open
    ASSERT_TRUE(Tap("privacy_policy"));
    SetUrlLauncher(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

} // namespace
} // namespace rh
