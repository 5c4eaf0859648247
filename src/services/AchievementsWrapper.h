#pragma once

#include "platform/core/Component.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// The game-services doorway of the gameplay scene: scores, achievements and cloud saves. There is no provider
/// on our machines, so the operations only keep a record of what was asked; unlocked achievements are recorded in
/// the save ("achievement_" followed by the id).
class AchievementsWrapper : public Component {
public:
    /// The six total-XP achievements, lowest threshold first.
    static constexpr std::array<std::string_view, 6> kXpAchievements = {"xp_1000",   "xp_20000",  "xp_50000",
                                                                        "xp_100000", "xp_250000", "xp_500000"};

    /// Achievements asked for, in order (a record only; nothing reads it to decide anything).
    std::vector<std::string> unlocked;

    void ShowAchievements();
    void ShowScores();
    void SubmitScores();
    void UnlockAchievement(std::string_view ach_id);
    void ShowCloudSaves();
};

} // namespace rh
