/*
 * Only an unlock request leaves a trace, and repeats are recorded again; the other operations do
 * nothing.
 */
#include "services/AchievementsWrapper.h"

namespace rh {

void AchievementsWrapper::ShowAchievements() {}

void AchievementsWrapper::ShowScores() {}

void AchievementsWrapper::SubmitScores() {}

void AchievementsWrapper::UnlockAchievement(std::string_view ach_id) {
    unlocked.emplace_back(ach_id);
}

void AchievementsWrapper::ShowCloudSaves() {}

} // namespace rh
