/*
 * Exercises the garage by calling the main screen's and pause menu's methods directly, from
 * opening it to the swap of the locomotive on the track. Each test builds its own
 * SessionFlowFixture; Display then puts a chosen locomotive in the showroom and overwrites its
 * prices, which the pause menu reads back when it shows prices or sells. Coins, XP and ownership
 * are kept through Level, so installing a RecordingStore as the Preferences store lets a test
 * watch the writes. Frames are stepped by hand, and the roll-out has to advance while the time
 * scale is zero.
 */
#include "RecordingStore.h"
#include "SessionFlowFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "services/Analytics.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rh::test {
namespace {

// Looks the model up afresh on each call, because stepping through the garage replaces it; a
// reference kept across ChangeTrain would point at the previous model.
ShowroomTrain& Showroom(SessionFlowFixture& f) {
    return *f.main->showroom_train;
}

// Puts showroom locomotive `index` on display with the given prices.
ShowroomTrain& Display(SessionFlowFixture& f, int index, int coins, int xp) {
    // ChangeTrain moves on by one, so the counter is set one short: for index 3 it starts at 2 and
    // the step lands on 3.
    f.pause_menu->currVehicle = index - 1;
    f.pause_menu->ChangeTrain(true);
    ShowroomTrain& showroom = Showroom(f);
    // The prices go in after the step, since they belong to the model that the step has just
    // brought in.
    showroom.train_price_coins = coins;
    showroom.train_price_xp = xp;
    return showroom;
}

TEST(Garage, OpeningSwapsCamerasLightsAndListenersAndResumeRestoresThem) {
    SessionFlowFixture f;
    f.main->Pause(true);
    f.main->Train_Garage();

    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(f.main->Panel_Garage->active);
    EXPECT_FALSE(f.main->Panel_Pause->active);
    EXPECT_EQ(f.pause_menu->currVehicle, 0);
    ASSERT_TRUE(f.main->showroom_train);
    EXPECT_EQ(Showroom(f).veh_id, 0);
    // The garage listener is expected to be gone after Resume, not merely disabled, which is why
    // the later check looks for a null component once a frame has run.
    AudioListener* garage_listener = f.main->GarageCam->gameObject().GetComponent<AudioListener>();
    ASSERT_NE(garage_listener, nullptr);
    EXPECT_TRUE(garage_listener->enabled());
    EXPECT_FALSE(f.main->ui_listener->enabled());
    EXPECT_TRUE(f.main->GarageCam->enabled());
    EXPECT_TRUE(f.main->GarageLight->activeSelf());
    EXPECT_FALSE(f.main->sun_light->gameObject().activeSelf());
    EXPECT_FALSE(f.main->weather->gameObject().activeSelf());
    EXPECT_FALSE(f.main->main_camera->gameObject().activeSelf());

    f.main->Resume(true);
    f.scene.Step(1);
    EXPECT_EQ(f.main->GarageCam->gameObject().GetComponent<AudioListener>(), nullptr);
    EXPECT_FALSE(f.main->GarageCam->enabled());
    EXPECT_FALSE(f.main->GarageLight->activeSelf());
    EXPECT_TRUE(f.main->sun_light->gameObject().activeSelf());
    EXPECT_TRUE(f.main->weather->gameObject().activeSelf());
    EXPECT_TRUE(f.main->main_camera->gameObject().activeSelf());
    EXPECT_TRUE(f.main->main_camera_listener->enabled());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Indices run from 0 to 13: one step back from 0 gives 13, one step forward from 13 gives 0, and
// fourteen steps forward end where they began.
TEST(Garage, TheFourteenLocomotivesWrapBothWays) {
    SessionFlowFixture f;
    f.main->Train_Garage();
    f.pause_menu->ChangeTrain(false);
    EXPECT_EQ(f.pause_menu->currVehicle, 13);
    EXPECT_EQ(Showroom(f).veh_id, 13);
    EXPECT_EQ(Level::GetTrainID(), 13);
    EXPECT_EQ(Showroom(f).transform().Position(), f.main->SpawnGarage->Position());
    f.pause_menu->ChangeTrain(true);
    EXPECT_EQ(f.pause_menu->currVehicle, 0);
    for (int i = 0; i < 14; ++i) {
        f.pause_menu->ChangeTrain(true);
    }
    EXPECT_EQ(f.pause_menu->currVehicle, 0);
    // Sixteen steps have been made by now; a frame runs so that replaced models are gone before
    // the root objects are counted.
    f.scene.Step(1);
    // Only the locomotive on display is left in the showroom.
    int models = 0;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
        models += root->GetComponent<ShowroomTrain>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(models, 1);
}

// The bars show fractions of a full scale: 800 of 1000 for power, 9000 of 10000 for weight and 150
// of 200 for speed.
TEST(Garage, FiguresAndPricesOfTheLocomotiveOnDisplay) {
    SessionFlowFixture f;
    ShowroomTrain& showroom = Display(f, 12, 7500, 20000);
    showroom.train_hp = 800;
    showroom.train_weight = 9000;
    showroom.train_speed = 150;
    // Switched on beforehand, so that finding it off later proves the refresh hides an old
    // message.
    f.pause_menu->not_enough_coins->SetActive(true);
    f.pause_menu->ChangeInfo();
    f.pause_menu->ChangePrice();

    EXPECT_FLOAT_EQ(f.pause_menu->power->value(), 0.8f);
    EXPECT_FLOAT_EQ(f.pause_menu->weight->value(), 0.9f);
    EXPECT_FLOAT_EQ(f.pause_menu->speed->value(), 0.75f);
    EXPECT_FALSE(f.pause_menu->not_enough_coins->activeSelf());
    EXPECT_EQ(f.pause_menu->train_price->text(), "7,500 $");
    EXPECT_EQ(f.pause_menu->train_xp->text(), "20,000 §");
    EXPECT_TRUE(f.pause_menu->btn_purchase->activeSelf());
    EXPECT_FALSE(f.pause_menu->btn_select->activeSelf());
    EXPECT_TRUE(f.pause_menu->xp_field->activeSelf());
    EXPECT_FALSE(f.pause_menu->coming_soon->activeSelf());

    // ChangePrice goes by the veh_id of the model on display, not by currVehicle, which stays at
    // 12 here. Changing that one field is enough to reach the state for 14, which is not for sale
    // yet.
    Level::SetPurchasedVehicle(12, 1);
    showroom.veh_id = 14;
    Level::SetPurchasedVehicle(14, 0);
    f.pause_menu->ChangePrice();
    EXPECT_TRUE(f.pause_menu->coming_soon->activeSelf());
    EXPECT_TRUE(f.pause_menu->btn_purchase_disabled->activeSelf());
    EXPECT_FALSE(f.pause_menu->btn_purchase->activeSelf());

    // Locomotive 12 was marked as purchased above, so the select button takes the place of the
    // purchase button and the coin price disappears.
    showroom.veh_id = 12;
    f.pause_menu->ChangePrice();
    EXPECT_TRUE(f.pause_menu->btn_select->activeSelf());
    EXPECT_FALSE(f.pause_menu->btn_purchase->activeSelf());
    EXPECT_FALSE(f.pause_menu->coins_field->activeSelf());
}

// The player's totals, tried against a price of 50 coins and 50 XP. In these rows the message goes
// with missing XP; missing coins alone refuse the purchase without it.
struct BuyCase {
    const char* name;
    int coins;
    int xp;
    bool bought;
    bool not_enough_shown;
};

TEST(Garage, BuyingNeedsBothTheCoinsAndTheXp) {
    const BuyCase cases[] = {
        {"XP short", 1000, 49, false, true},
        {"coins short", 49, 50, false, false},
        {"both short", 10, 10, false, true},
        {"exactly enough", 50, 50, true, false},
    };
    // A new fixture per row keeps a purchase in one case from leaking into the next.
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFlowFixture f([&c] {
            Level::SetTotalCoins(c.coins);
            Level::SetTotalXP(c.xp);
        });
        Display(f, 3, 50, 50);
        f.pause_menu->BuyTrain();
        EXPECT_EQ(f.pause_menu->not_enough_coins->activeSelf(), c.not_enough_shown);
        EXPECT_EQ(f.pause_menu->selected_vehicle, c.bought);
        EXPECT_EQ(Level::GetPurchasedVehicle(3), c.bought ? 1 : 0);
        EXPECT_EQ(Level::GetTotalCoins(), c.bought ? c.coins - 50 : c.coins);
        // XP is a requirement and is not spent: with 50 of each, the purchase leaves 0 coins but
        // still 50 XP.
        EXPECT_EQ(Level::GetTotalXP(), c.xp);
        EXPECT_EQ(Level::GetVehicle(), c.bought ? 3 : 0);
    }
}

TEST(Garage, BuyAndSelectEachWriteInOneTransaction) {
    SessionFlowFixture f;
    auto analytics = std::make_unique<LocalAnalytics>();
    // Taken before the pointer is moved into Analytics, which owns the object from then on.
    LocalAnalytics& events = *analytics;
    Analytics::Use(std::move(analytics));
    Display(f, 2, 2050, 150);
    auto recording = std::make_unique<RecordingStore>();
    RecordingStore* store = recording.get();
    Preferences::Use(std::move(recording));
    // Set after the store is swapped so that the values land in the recording one; the list of
    // writes is then cleared, leaving BuyTrain's own writes to be judged.
    Level::SetTotalCoins(5000);
    Level::SetTotalXP(5000);
    Level::SetOwnedVehicle(0, 1);
    store->writes.clear();

    f.pause_menu->BuyTrain();
    EXPECT_TRUE(store->AllInTransaction());
    EXPECT_EQ(Level::GetOwnedVehicle(0), 0);
    EXPECT_EQ(Level::GetOwnedVehicle(2), 1);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "vehicle");
    EXPECT_EQ(events.events[0].values, (Analytics::Values{{"vehid", 2}, {"xppurchase", 0}}));

    // A second recorder keeps the writes of SelectTrain apart from those of the purchase.
    recording = std::make_unique<RecordingStore>();
    store = recording.get();
    Preferences::Use(std::move(recording));
    f.pause_menu->SelectTrain();
    EXPECT_TRUE(store->AllInTransaction());
    EXPECT_EQ(Level::GetVehicle(), 2);
    // The analytics service is global, so it is put back before the next test runs.
    Analytics::Reset();
}

TEST(Garage, ThePurchasedLocomotiveRollsOutAndReplacesTheTrainFiveRealSecondsLaterWhileFrozen) {
    SessionFlowFixture f([] {
        Level::SetTotalCoins(100);
        Level::SetTotalXP(100);
    });
    f.main->Pause(true);
    f.main->Train_Garage();
    Display(f, 3, 50, 50);
    const float start_z = Showroom(f).transform().Position().z;
    // A Ref turns false once its object is destroyed, which is how the end of the test sees that
    // the old train has left the scene.
    Ref<TrainController> old_train = f.Train();
    f.pause_menu->BuyTrain();
    ASSERT_EQ(Time::timeScale(), 0.0f);

    // 290 frames stop just short of the five seconds, and the 30 allowed below must carry past
    // them. The model moves 0.08 per frame towards lower z, so it has gone 23.2 by then although
    // the time scale is zero.
    f.scene.Step(290);
    EXPECT_TRUE(f.pause_menu->selected_vehicle);
    EXPECT_EQ(f.Train(), old_train.Get());
    EXPECT_NEAR(Showroom(f).transform().Position().z, start_z - 0.08f * 290.0f, 0.01f);

    ASSERT_TRUE(f.scene.RunUntil([&] { return !f.pause_menu->selected_vehicle; }, 30));
    ASSERT_NE(f.Train(), nullptr);
    EXPECT_EQ(f.Train()->train_id, 3);
    f.scene.Step(1);
    EXPECT_FALSE(old_train);
}

TEST(Garage, TheVideoRewardComesBackAfterMoreThanThreeHours) {
    SessionFlowFixture f;
    const auto now = std::chrono::system_clock::now();
    Level::SetVideoRewardDone(1);
    // This leaves 2:59:55 elapsed. The five seconds of slack keep a slow run from crossing the
    // limit, because the refresh reads the clock later than this test did. Below, one second
    // beyond three hours is enough, as further delay only adds to it.
    Level::SetVideoRewardInstant(now - std::chrono::hours(3) + std::chrono::seconds(5));
    f.pause_menu->RefreshRewardButton();
    EXPECT_FALSE(f.pause_menu->reward_video_button->activeSelf());
    EXPECT_EQ(Level::GetVideoRewardDone(), 1);

    Level::SetVideoRewardInstant(now - std::chrono::hours(3) - std::chrono::seconds(1));
    f.pause_menu->RefreshRewardButton();
    EXPECT_TRUE(f.pause_menu->reward_video_button->activeSelf());
    EXPECT_EQ(Level::GetVideoRewardDone(), 0);
}

TEST(Garage, TheVideoRewardIsPaidWhenWatchedAndOnlyOnce) {
    SessionFlowFixture f([] { Level::SetTotalCoins(300); });
    // A pending answer records the request without finishing the video, so the payment can be seen
    // to come with the delivery and not with the button press.
    f.ads->answer = LocalAdService::VideoAnswer::Pending;
    f.pause_menu->GetRewardWithVideo();
    EXPECT_EQ(Level::GetTotalCoins(), 300) << "nothing before the video ends";
    EXPECT_TRUE(f.pause_menu->reward_video_button->activeSelf());
    ASSERT_EQ(f.ads->videos.size(), 1u);
    EXPECT_EQ(f.ads->videos[0].source, f.main->gameObject().Name());
    EXPECT_EQ(f.ads->videos[0].callback, "GiveReward");

    // The delivery is addressed by the object name and callback stored in the request, and pays
    // 2000: 300 becomes 2300.
    ASSERT_TRUE(AdService::DeliverReward(f.ads->videos[0].source, f.ads->videos[0].callback));
    EXPECT_EQ(Level::GetTotalCoins(), 2300);
    EXPECT_EQ(f.main->coins_garage->text(), "2300");
    EXPECT_EQ(f.main->total_coins->text(), "2300");
    EXPECT_FALSE(f.pause_menu->reward_video_button->activeSelf());
    // A second delivery of the same video, or a press on a hidden button, pays nothing more.
    f.main->GiveReward();
    f.pause_menu->GetRewardWithVideo();
    EXPECT_EQ(Level::GetTotalCoins(), 2300);
    EXPECT_EQ(f.ads->videos.size(), 1u);
}

// One achievement is unlocked per refresh, that of the highest threshold reached: 25000 gives
// xp_20000 alone, without the lower ones, and 999 gives none.
TEST(Garage, RefreshMoneyUnlocksTheHighestXpAchievementReached) {
    const std::pair<int, const char*> cases[] = {
        {999, nullptr}, {1000, "xp_1000"}, {25000, "xp_20000"}, {499999, "xp_250000"}, {750000, "xp_500000"}};
    for (const auto& [xp, achievement] : cases) {
        SCOPED_TRACE(xp);
        // The init capture makes a copy, since a structured binding cannot be captured by name
        // before C++20.
        SessionFlowFixture f([xp = xp] { Level::SetTotalXP(xp); });
        // Drops whatever start-up may have unlocked, so that the list holds the result of
        // RefreshMoney alone.
        f.achievements->unlocked.clear();
        f.pause_menu->RefreshMoney();
        if (achievement == nullptr) {
            EXPECT_TRUE(f.achievements->unlocked.empty());
        } else {
            EXPECT_EQ(f.achievements->unlocked, std::vector<std::string>{achievement});
        }
        EXPECT_EQ(f.main->total_xp->text(), std::to_string(xp));
        EXPECT_EQ(f.main->xp_garage->text(), std::to_string(xp));
    }
}

} // namespace
} // namespace rh::test
