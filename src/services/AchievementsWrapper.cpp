#include "services/AchievementsWrapper.h"

#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"

namespace rh {

void AchievementsWrapper::ShowAchievements() {}

void AchievementsWrapper::ShowScores() {}

void AchievementsWrapper::SubmitScores() {}

void AchievementsWrapper::UnlockAchievement(std::string_view ach_id) {
    unlocked.emplace_back(ach_id);
    // There is no provider to tell, so the save keeps the record: each achievement is unlocked and logged once.
    if (Level::GetAchievementUnlocked(ach_id) == 1) {
        return;
    }
    {
        // Written as one unit of the save, as purchases and saves are.
        StoreTransaction transaction(Preferences::Current());
        Level::SetAchievementUnlocked(ach_id, 1);
    }
    Log::Info("Achievement unlocked: {}", ach_id);
}

void AchievementsWrapper::ShowCloudSaves() {}

} // namespace rh
