/*
 * Checks that unlocking an achievement sets its flag in the save and logs the unlock a single
 * time, that repeated requests are still listed, and that an id with path characters leaves the
 * coin total alone.
 */
#include "platform/core/Log.h"
#include "services/AchievementsWrapper.h"
#include "services/ServicesFixture.h"
#include "store/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rh {
namespace {

TEST(AchievementsWrapper, RecordsEachAchievementInTheSaveAndLogsItOnce) {
    test::ServicesFixture f;
    LogCapture log;
    AchievementsWrapper& achievements = f.scene.Create("Achievements").AddComponent<AchievementsWrapper>();
    achievements.UnlockAchievement("xp_1000");
    achievements.UnlockAchievement("xp_1000");
    achievements.UnlockAchievement("xp_20000");
    EXPECT_EQ(Level::GetAchievementUnlocked("xp_1000"), 1);
    EXPECT_EQ(Level::GetAchievementUnlocked("xp_20000"), 1);
    // An id nobody asked for reads 0, so the two values of 1 above come from the unlocks and not
    // from a default.
    EXPECT_EQ(Level::GetAchievementUnlocked("xp_50000"), 0);
    const auto lines = std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogCapture::Line& line) {
        return line.text == "Achievement unlocked: xp_1000";
    });
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(achievements.unlocked.size(), 3u); // every request is still listed

    // An id that would run into another key is not stored.
    Level::SetTotalCoins(5);
    achievements.UnlockAchievement("x/../coins");
    EXPECT_EQ(Level::GetAchievementUnlocked("x/../coins"), 0);
    // Still the 5 written just before the refused id.
    EXPECT_EQ(Level::GetTotalCoins(), 5);
}

} // namespace
} // namespace rh
