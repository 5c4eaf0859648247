/*
 * Runs the garage menu: paging through showroom models, showing their figures and price, buying or
 * selecting a locomotive, and offering a video reward. The model held in the session's
 * showroom_train is the shared state; ChangeTrain replaces it and the other methods read id, price
 * and figures from it. Buying and selecting do not touch the train on the track. They write the
 * choice to the store and start a timer, and LateUpdate rolls the model out and then calls
 * MainGameplay::ChangeTrain, which builds the stored vehicle.
 */
#include "session/PauseMenu.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/NumberFormat.h"
#include "services/AchievementsWrapper.h"
#include "services/AdService.h"
#include "services/PluginsWrapper.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/SetShown.h"
#include "session/ShowroomTrain.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"
#include "train/TrainController.h"

#include <array>
#include <chrono>

namespace rh {

namespace {

// Seconds of real time between a purchase or selection and the swap of the locomotive on the track.
constexpr float kRollOutSeconds = 5.0f;
// The garage's video reward comes back after this many hours.
constexpr double kRewardVideoHours = 3.0;
// Distance per LateUpdate call. At 60 calls a second the five-second roll-out covers about 24
// units.
constexpr float kRollOutStep = 0.08f;

void SetLabel(const Ref<Label>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

// Gives null when there is no session or no model on show, so each caller has to check before
// reading from it.
ShowroomTrain* Showroom(const Ref<MainGameplay>& main) {
    return main ? main->showroom_train.Get() : nullptr;
}

// Locomotive ids; the vehicle ids above them are wagon sets.
constexpr int kLastLocomotiveId = 15;

// Makes `veh_id` the one locomotive in the world from the next swap on, as one unit of the caller's transaction.
// Every other locomotive leaves the save: the one on the track, and one bought or chosen a moment earlier whose
// roll-out has not ended yet (the swap then brings this one instead). The new locomotive takes the checkpoint's
// pose, so a restart before the swap finds it where the old one would have stood.
void HandOver(const Ref<MainGameplay>& main, int veh_id) {
    // "Owned" here means present in the world, not paid for. The purchased flag is left alone, so
    // a locomotive given up here can be selected again later without paying.
    for (int id = 0; id <= kLastLocomotiveId; ++id) {
        if (id != veh_id && Level::GetOwnedVehicle(id) != 0) {
            Level::SetOwnedVehicle(id, 0);
        }
    }
    Level::SetOwnedVehicle(veh_id, 1);
    // MainGameplay::ChangeTrain builds the template name from this id, and TidySavedVehicles
    // prefers it when it decides which locomotive to keep.
    Level::SetVehicle(veh_id);
    if (const Transform* checkpoint = main ? main->trainLastPos.Get() : nullptr) {
        const Vector3 position = checkpoint->Position();
        const Vector3 angles = checkpoint->EulerAngles();
        Level::SetVehiclePos(veh_id, position.x, position.y, position.z);
        Level::SetVehicleRot(veh_id, angles.x, angles.y, angles.z);
    }
}

} // namespace

// Locomotive 0 counts as purchased from the start, so the garage offers it for selection rather
// than for sale.
void PauseMenu::Start() {
    Level::SetPurchasedVehicle(0, 1);
    RefreshRewardButton();
}

void PauseMenu::LateUpdate() {
    if (selected_vehicle) {
        MoveTrainToStart();
        // Real time: the garage runs with the game frozen.
        if (Time::realtimeSinceStartup() - last_update_selectvehicle > kRollOutSeconds) {
            // Cleared before the swap so that it runs once per choice.
            selected_vehicle = false;
            if (MainGameplay* session = main.Get()) {
                session->ChangeTrain();
            }
        }
    }
    if (reward_video_button && reward_video_button->activeInHierarchy()) {
        if (Animator* animator = reward_video_button->GetComponent<Animator>()) {
            animator->Play("RewardVideoButtonWiggle");
        }
    }
}

void PauseMenu::ChangeTrain(bool next) {
    MainGameplay* session = main.Get();
    if (ShowroomTrain* old_train = Showroom(main)) {
        Destroy(&old_train->gameObject());
    }
    const int total = Level::total_trains;
    // In C++ the remainder of a negative number is negative, hence the second step. With 12
    // trains, going back from 0 gives -1, then -1 + 12 = 11; going on from 11 gives 12 % 12 = 0.
    currVehicle = ((currVehicle + (next ? 1 : -1)) % total + total) % total;
    if (session != nullptr) {
        // Destroy takes effect only at the end of the frame. Without this reset, a failed build
        // would leave the menu reading the old model.
        session->showroom_train.Reset();
        const std::string path = "Train_Garage/train" + std::to_string(currVehicle);
        const Transform* spawn = session->SpawnGarage.Get();
        GameObject* model = spawn != nullptr ? Templates::Instantiate(path, spawn->Position(), spawn->Rotation())
                                             : Templates::Instantiate(path);
        if (model != nullptr) {
            if (ShowroomTrain* showroom = model->GetComponentInChildren<ShowroomTrain>(true)) {
                showroom->main = session;
                session->showroom_train = showroom;
            }
        }
    }
    Level::SetTrainID(currVehicle);
    // Both read the model on show, so they must come after it has been replaced.
    ChangeInfo();
    ChangePrice();
}

void PauseMenu::ChangeInfo() {
    const ShowroomTrain* showroom = Showroom(main);
    if (showroom == nullptr) {
        return;
    }
    if (power) {
        // The factors bring the raw figures to slider scale: 1000 hp, a weight of 10000 and a
        // speed of 200 each give 1.0.
        power->SetValue(float(showroom->train_hp) * 0.001f);
    }
    if (weight) {
        weight->SetValue(float(showroom->train_weight) * 0.0001f);
    }
    if (speed) {
        speed->SetValue(float(showroom->train_speed) * 0.005f);
    }
    // Takes down the message of a purchase refused for the train shown before.
    SetShown(not_enough_coins, false);
}

void PauseMenu::ChangePrice() {
    const ShowroomTrain* showroom = Showroom(main);
    if (showroom == nullptr) {
        return;
    }
    if (Level::GetPurchasedVehicle(showroom->veh_id) == 1) {
        SetShown(coins_field, false);
        SetShown(btn_select, true);
        SetShown(btn_purchase, false);
    } else {
        SetShown(coins_field, true);
        SetShown(btn_select, false);
        SetShown(btn_purchase, true);
        SetLabel(train_price, FormatNumber(showroom->train_price_coins, "##,###") + " $");
        SetLabel(train_xp, FormatNumber(showroom->train_price_xp, "##,###") + " §");
    }
    // This must follow the purchased check, because it overrides it: an id at or above
    // total_trains hides the purchase button that was just shown.
    if (showroom->veh_id < Level::total_trains) {
        SetShown(btn_purchase_disabled, false);
        SetShown(coming_soon, false);
    } else {
        SetShown(btn_purchase_disabled, true);
        SetShown(coming_soon, true);
        SetShown(btn_purchase, false);
    }
    SetShown(btn_share_unlock, false);
    const bool needs_xp = showroom->veh_id > 10;
    SetShown(xp_field, needs_xp);
    if (needs_xp) {
        Log::Debug("{}", showroom->veh_id);
    }
}

// Both prices must be met, but only coins are spent; XP is a threshold the player keeps.
void PauseMenu::BuyTrain() {
    const ShowroomTrain* showroom = Showroom(main);
    if (showroom == nullptr) {
        return;
    }
    const int coins = Level::GetTotalCoins();
    const int xp = Level::GetTotalXP();
    const bool xp_short = xp < showroom->train_price_xp;
    if (coins < showroom->train_price_coins || xp_short) {
        if (xp_short) {
            SetShown(not_enough_coins, true);
        }
        return;
    }
    {
        // The purchase, the hand-over and the payment are stored as one unit, so a crash cannot
        // leave a train without its payment or the reverse. The block ends the transaction before
        // the roll-out starts.
        StoreTransaction transaction(Preferences::Current());
        Level::SetPurchasedVehicle(showroom->veh_id, 1);
        HandOver(main, showroom->veh_id);
        Level::SetTotalCoins(coins - showroom->train_price_coins);
    }
    // A purchase made during another roll-out starts the five seconds again, and the swap then
    // brings the later choice.
    last_update_selectvehicle = Time::realtimeSinceStartup();
    selected_vehicle = true;
    PluginsWrapper::ReportPurchaseVehicle(showroom->veh_id, showroom->veh_id > 10 ? 1 : 0);
    RefreshMoney();
}

// Charges nothing and does not look at the purchased flag; it relies on ChangePrice showing the
// select button for purchased trains.
void PauseMenu::SelectTrain() {
    const ShowroomTrain* showroom = Showroom(main);
    if (showroom == nullptr) {
        return;
    }
    {
        StoreTransaction transaction(Preferences::Current());
        HandOver(main, showroom->veh_id);
    }
    selected_vehicle = true;
    last_update_selectvehicle = Time::realtimeSinceStartup();
}

void PauseMenu::MoveTrainToStart() {
    if (ShowroomTrain* showroom = Showroom(main)) {
        showroom->transform().Translate(Vector3(0.0f, 0.0f, -kRollOutStep));
    }
}

void PauseMenu::ShareToUnlock() {
    // The coins are stored first and the purchase then passes the usual checks, XP included. With
    // 30000 coins and a price of 100000, the total becomes 105000 and 5000 remain.
    Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), 75000));
    BuyTrain();
}

// Measures the wait in fractional hours of system clock time, so it also runs while the game is
// closed. After 2.5 hours the button stays hidden; just past 3 it returns. With no stored instant
// the flag stays as it is.
void PauseMenu::RefreshRewardButton() {
    if (const auto taken = Level::GetVideoRewardInstant()) {
        const std::chrono::duration<double, std::ratio<3600>> since = std::chrono::system_clock::now() - *taken;
        if (since.count() > kRewardVideoHours) {
            Level::SetVideoRewardDone(0);
        }
    }
    SetShown(reward_video_button, Level::GetVideoRewardDone() != 1);
}

void PauseMenu::GetRewardWithVideo() {
    // Refreshing first clears a flag whose wait is over, so the test below does not refuse a
    // reward that is due again.
    RefreshRewardButton();
    MainGameplay* session = main.Get();
    if (session == nullptr || Level::GetVideoRewardDone() == 1) {
        return;
    }
    AdService::Current().ShowRewardedVideo("RewardVideo", session->gameObject().Name(), "GiveReward");
}

// Reads the totals from the store, so it has to be called after they are written, as BuyTrain does
// once its transaction has ended. Without a job, stats_coins keeps its last text.
void PauseMenu::RefreshMoney() {
    const int xp = Level::GetTotalXP();
    if (MainGameplay* session = main.Get()) {
        SetLabel(session->xp_garage, std::to_string(xp));
        SetLabel(session->total_xp, std::to_string(xp));
        const std::string coins = std::to_string(Level::GetTotalCoins());
        SetLabel(session->coins_garage, coins);
        SetLabel(session->total_coins, coins);
        SetLabel(session->stats_XP, std::to_string(session->xp_per_job));
        if (const Job* job = session->current_job.Get()) {
            SetLabel(session->stats_coins, std::to_string(job->reward));
        }
    }
    // One achievement per refresh: the highest XP threshold reached.
    constexpr std::array<int, 6> kThresholds = {1000, 20000, 50000, 100000, 250000, 500000};
    // Searching from the top makes the first match the highest: 60000 XP stops at index 2, the
    // 50000 step. The index also picks from kXpAchievements, so both arrays must keep the same
    // order.
    for (int i = int(kThresholds.size()) - 1; i >= 0; --i) {
        if (xp >= kThresholds[i]) {
            if (AchievementsWrapper* achievements = achievement_wrapper.Get()) {
                achievements->UnlockAchievement(AchievementsWrapper::kXpAchievements[i]);
            }
            break;
        }
    }
}

} // namespace rh
