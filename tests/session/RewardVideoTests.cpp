/*
 * Checks the coins paid for watching an advertisement video, by pressing the same on-screen
 * controls a player would and letting a local ad service answer. A table describes the ways to
 * earn them, and one test runs its rows with the video watched and with it skipped. The store is
 * swapped for one that records writes, so the tests see the balance and also whether the payment
 * and its lock were written together. A last test covers two buttons that share one name.
 */
#include "RecordingStore.h"
#include "SessionFlowFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace rh::test {
namespace {

using Answer = LocalAdService::VideoAnswer;

// Goes through the real sequence of listing the station's jobs, taking the first and finishing it.
// The reward is overwritten between taking and finishing, so the amount to be doubled is known.
Job& FinishAJob(SessionFlowFixture& f, int reward) {
    Level::SetCurrentStationId(0);
    f.main->PointTrainStation(true, 0);
    Job& job = *f.main->ui_jobs[0]->job;
    f.main->TakeJob(&job);
    job.reward = reward;
    f.main->FinishJob();
    return job;
}

struct RewardPath {
    const char* name;
    // Names the InputController switch that makes a control ask for this reward.
    bool InputController::*flag;
    // Runs before the balance is read; an empty function means the path needs no preparation.
    std::function<void(SessionFlowFixture&, InputController&)> setup;
    int amount;
    /// Each watched video pays again; the others are taken once.
    bool repeatable;
};

const RewardPath kPaths[] = {
    {"pause menu's free coins", &InputController::buy_coins0,
     [](SessionFlowFixture&, InputController& c) { c.gameObject().SetName("Btn_PauseMenu"); }, 100, true},
    {"garage video", &InputController::get_reward_with_video, nullptr, 2000, false},
    {"finish panel's double reward", &InputController::get_reward_double_coin_with_video,
     [](SessionFlowFixture& f, InputController&) { FinishAJob(f, 4000); }, 4000, false},
};

void Press(InputController& control) {
    control.OnPress(true);
    control.OnPress(false);
}

TEST(RewardVideo, EveryPathPaysItsAmountOnceWatchedInOneUnitAndNothingWhenSkipped) {
    for (const RewardPath& path : kPaths) {
        for (const Answer answer : {Answer::Watch, Answer::Skip}) {
            SCOPED_TRACE(std::string(path.name) + (answer == Answer::Watch ? ", watched" : ", skipped"));
            SessionFlowFixture f;
            auto recording = std::make_unique<RecordingStore>();
            RecordingStore* store = recording.get();
            // Has to come after the fixture is built, since its values then go to this store. The
            // raw pointer stays usable while Preferences holds the store.
            Preferences::Use(std::move(recording));
            Level::SetTotalCoins(500);
            InputController& control = f.Control(path.flag);
            if (path.setup) {
                path.setup(f, control);
            }
            f.pause_menu->RefreshMoney();
            f.ads->answer = answer;
            store->writes.clear();
            // Read after the setup, so coins that finishing the job may have added are not counted
            // as the video's payment.
            const int before = Level::GetTotalCoins();
            // A skipped video has to leave the lock as it was, whichever state that is.
            const bool lock_before = Level::GetVideoRewardDone() == 1;

            Press(control);
            ASSERT_EQ(f.ads->videos.size(), 1u);
            const int paid = answer == Answer::Watch ? path.amount : 0;
            EXPECT_EQ(Level::GetTotalCoins() - before, paid);
            EXPECT_EQ(f.main->total_coins->text(), std::to_string(Level::GetTotalCoins()));
            if (answer == Answer::Skip) {
                EXPECT_TRUE(store->writes.empty()) << "a skipped video writes nothing";
                EXPECT_EQ(Level::GetVideoRewardDone() == 1, lock_before);
                continue;
            }
            if (!path.repeatable) {
                EXPECT_TRUE(store->AllInTransaction()) << "the payment and the lock are one unit";
                EXPECT_EQ(Level::GetVideoRewardDone(), 1);
            }
            // Asked again: another video pays again where that is the rule, else nothing is asked or paid.
            Press(control);
            // The pause menu's coins go from 100 to 200 with a second video; the garage stays at
            // 2000 with one.
            EXPECT_EQ(f.ads->videos.size(), path.repeatable ? 2u : 1u);
            EXPECT_EQ(Level::GetTotalCoins() - before, path.repeatable ? 2 * path.amount : path.amount);
        }
    }
}

TEST(RewardVideo, ThePausePanelsFreeCoinsReachTheButtonShownOfItsTwoCopies) {
    // The garage and the pause panel each carry the button; only the one on the panel shown is found.
    SessionFlowFixture f;
    f.ads->watch_videos = true;
    InputController& hidden = f.Control(&InputController::buy_coins0);
    hidden.gameObject().SetName("Btn_PauseMenu");
    hidden.gameObject().SetActive(false);
    InputController& shown = f.Control(&InputController::buy_coins0);
    shown.gameObject().SetName("Btn_PauseMenu");
    Press(shown);
    // Compares the whole balance, so it relies on the session starting without coins.
    EXPECT_EQ(Level::GetTotalCoins(), 100);
}

} // namespace
} // namespace rh::test
