/*
 * Pins down the text and bytes CloudSave produces, and that saving, wiping and then loading leaves
 * the coins at 0.
 */
#include "platform/store/PreferencesStore.h"
#include "store/CloudSave.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

TEST(CloudSave, TimestampRunsTheFieldsTogetherUnpadded) {
    std::tm local{};
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_mday = 3;
    local.tm_mon = 1; // February
    local.tm_year = 2024 - 1900;
    // Hour 9, minute 5, second 7, day 3, month 1 + 1 = 2 and year 2024 join with no leading zeros.
    EXPECT_EQ(CloudSave::TimestampText(local), "957322024");
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 0;
    local.tm_mday = 31;
    local.tm_mon = 11;
    EXPECT_EQ(CloudSave::TimestampText(local), "2359031122024");
}

TEST(CloudSave, ResetClearsTheCoinsBecauseNothingIsSentAnywhere) {
    Preferences::Use(MakeMemoryStore());
    TestScene scene;
    auto& cloud = scene.Create("CloudSave").AddComponent<CloudSave>();
    Level::SetTotalCoins(10000);
    // 10000 is 0x2710; the record holds it in four bytes, lowest first.
    EXPECT_EQ(CloudSave::BuildRecord().Serialize(), (std::vector<std::uint8_t>{0x10, 0x27, 0x00, 0x00}));

    cloud.SaveToCloud();
    Level::DeleteAll();
    cloud.LoadFromCloud();
    EXPECT_EQ(Level::GetTotalCoins(), 0);
    Preferences::Reset();
}

} // namespace
} // namespace rh
