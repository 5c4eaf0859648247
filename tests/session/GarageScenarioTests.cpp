#include "frontend/FlyPanel.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/ShowroomTrain.h"
#include "store/Level.h"
#include "support/TempDir.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace rh {
namespace {

using test::LayoutOptions;
using test::TestLayout;

// The layout's pause menu has no garage widgets; give it the ones this test reads.
void AddGarageWidgets(TestScene& scene, PauseMenu& garage) {
    GameObject& panel = scene.Create("GarageWidgets");
    garage.train_price = &GameObject::Create("train_price", &panel.transform()).AddComponent<Label>();
    garage.train_xp = &GameObject::Create("train_xp", &panel.transform()).AddComponent<Label>();
    for (Ref<GameObject> PauseMenu::*field :
         {&PauseMenu::not_enough_coins, &PauseMenu::btn_select, &PauseMenu::btn_purchase, &PauseMenu::coins_field}) {
        garage.*field = &GameObject::Create("garage_item", &panel.transform());
    }
}

// The player opens the garage from the pause panel, steps through the showroom both ways, buys locomotive 1 and
// waits in the frozen garage: five real seconds later it replaces the locomotive on the track. A locomotive whose
// XP requirement is not met is refused, and one already owned can be selected.
TEST(GarageScenario, BuyStepAndSelectThroughTheGarageButtons) {
    TestScene scene(17);
    LayoutOptions options;
    options.before_start = [] {
        Level::SetTotalCoins(30000);
        Level::SetTotalXP(1500);
    };
    TestLayout layout(scene, options);
    MainGameplay& main = layout.Main();
    PauseMenu& garage = *main.pause_menu;
    AddGarageWidgets(scene, garage);
    scene.Step(60);
    Ref<TrainController> first_train = layout.Train();
    ASSERT_TRUE(first_train);
    const float track_z = first_train->transform().Position().z;

    layout.Press("pause_");
    layout.Press("trains_garage");
    ASSERT_TRUE(main.Panel_Garage->active);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(garage.currVehicle, 0);

    layout.Hold("changetrain_prev", true);
    EXPECT_EQ(garage.currVehicle, 0) << "the step buttons act on release";
    layout.Hold("changetrain_prev", false);
    EXPECT_EQ(garage.currVehicle, 13);
    EXPECT_EQ(main.showroom_train->veh_id, 13);
    layout.Press("changetrain_next");
    layout.Press("changetrain_next");
    ASSERT_EQ(garage.currVehicle, 1);
    ASSERT_EQ(main.showroom_train->veh_id, 1);
    EXPECT_EQ(garage.train_price->text(), "20,000 $");

    layout.Press("buy_train");
    EXPECT_EQ(Level::GetTotalCoins(), 10000);
    EXPECT_EQ(Level::GetPurchasedVehicle(1), 1);
    EXPECT_EQ(main.total_coins->text(), "10000");
    scene.Step(290);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(layout.Train(), first_train.Get()) << "the swap waits five seconds of real time";
    ASSERT_TRUE(scene.RunUntil([&] { return !garage.selected_vehicle; }, 30));
    ASSERT_NE(layout.Train(), nullptr);
    EXPECT_EQ(layout.Train()->train_id, 1);
    EXPECT_NEAR(layout.Train()->transform().Position().z, track_z, 0.5f);
    EXPECT_EQ(Level::GetVehicle(), 1);
    EXPECT_EQ(Level::GetOwnedVehicle(0), 0);
    EXPECT_EQ(Level::GetOwnedVehicle(1), 1);
    scene.Step(2);
    EXPECT_FALSE(first_train);

    // Locomotive 2 asks for 2000 XP: refused with the message, nothing spent.
    layout.Press("pause_");
    layout.Press("trains_garage");
    EXPECT_EQ(main.showroom_train->veh_id, 1) << "the garage opens again where it was left";
    layout.Press("changetrain_next");
    ASSERT_EQ(main.showroom_train->veh_id, 2);
    layout.Press("buy_train");
    EXPECT_TRUE(garage.not_enough_coins->activeSelf());
    EXPECT_EQ(Level::GetTotalCoins(), 10000);
    EXPECT_FALSE(garage.selected_vehicle);

    // Locomotive 0 is owned from the start: it can be selected back.
    layout.Press("changetrain_prev");
    layout.Press("changetrain_prev");
    ASSERT_EQ(main.showroom_train->veh_id, 0);
    EXPECT_TRUE(garage.btn_select->activeSelf());
    layout.Press("select_train");
    ASSERT_TRUE(scene.RunUntil([&] { return !garage.selected_vehicle; }, 320));
    EXPECT_EQ(layout.Train()->train_id, 0);
    EXPECT_EQ(Level::GetOwnedVehicle(1), 0);
    EXPECT_EQ(Level::GetOwnedVehicle(0), 1);
    layout.Press("pause_btn_resume");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(main.Panel_Garage->active);
}

int OwnedLocomotives() {
    int owned = 0;
    for (int id = 0; id < 16; ++id) {
        owned += Level::GetOwnedVehicle(id) == 1 ? 1 : 0;
    }
    return owned;
}

std::vector<TrainController*> LocomotivesInTheScene() {
    std::vector<TrainController*> found;
    for (Scene* loaded : SceneManager::LoadedScenes()) {
        for (GameObject* root : loaded->GetRootGameObjects()) {
            for (TrainController* train : root->GetComponentsInChildren<TrainController>(true)) {
                found.push_back(train);
            }
        }
    }
    return found;
}

// The player buys locomotive 1 and, before it has rolled out, locomotive 2. Whether the game ends before the swap
// or after it, the save holds one locomotive in the world, the second one bought, and the next start puts only
// that one on the track.
TEST(GarageScenario, TwoQuickPurchasesLeaveOneLocomotiveAfterARestart) {
    const std::pair<const char*, int> endings[] = {{"ended during the roll-out", 60}, {"ended after the swap", 400}};
    for (const auto& [ending, frames] : endings) {
        SCOPED_TRACE(ending);
        test::TempDir dir;
        const std::filesystem::path file = dir / "prefs.sqlite3";
        const auto use_file = [&file] {
            StoreOpenResult opened = OpenSqliteStore(file);
            ASSERT_TRUE(opened.store) << opened.error;
            Preferences::Use(std::move(opened.store));
        };
        {
            TestScene scene(31);
            TestLayout layout(scene, LayoutOptions{.before_start = [&] {
                                  use_file();
                                  Level::SetTotalCoins(100000);
                                  Level::SetTotalXP(5000);
                              }});
            AddGarageWidgets(scene, *layout.Main().pause_menu);
            scene.Step(10);
            layout.Press("pause_");
            layout.Press("trains_garage");
            layout.Press("changetrain_next");
            layout.Press("buy_train");
            scene.Step(30);
            layout.Press("changetrain_next");
            ASSERT_EQ(layout.Main().showroom_train->veh_id, 2);
            layout.Press("buy_train");
            EXPECT_EQ(OwnedLocomotives(), 1);
            scene.Step(frames);
        }
        TestScene scene(32);
        int owned_in_the_save = -1;
        TestLayout layout(scene, LayoutOptions{.before_start = [&] {
                              use_file();
                              owned_in_the_save = OwnedLocomotives();
                          }});
        scene.Step(2);
        EXPECT_EQ(owned_in_the_save, 1) << "before the start-up tidy";
        EXPECT_EQ(Level::GetOwnedVehicle(2), 1);
        const std::vector<TrainController*> trains = LocomotivesInTheScene();
        ASSERT_EQ(trains.size(), 1u);
        EXPECT_EQ(trains[0]->train_id, 2);
        EXPECT_EQ(layout.Train(), trains[0]);
    }
}

} // namespace
} // namespace rh
