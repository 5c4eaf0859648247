/*
 * Adds the game's sound clips to a bank and checks the list of names against it. The names must be
 * unique, include the ones listed in the test, and each must be found in the bank. Effects are
 * also fetched and scanned sample by sample, so an empty or badly levelled clip fails under its
 * own name.
 */
#include "content/GameClips.h"
#include "platform/audio/ClipBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace rh {
namespace {

// The sounds content names must exist, once each; the effects must actually sound (music is covered where it is
// synthesised and takes seconds to make).
TEST(GameClipsTest, EveryNamedSoundIsMadeOnceAndTheEffectsSound) {
    const std::vector<std::string> names = GameClipNames();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const char* needed : {"sound_loop_highspeed", "sound_loop_intersection", "sound_loop_bridge",
                               "sound_train_horn1", "sound_train_horn2", "pause_music", "sunete_statie2", "radio0",
                               "radio5", "engine_diesel", "horn_low", "brake_squeal", "rolling_loop"}) {
        EXPECT_TRUE(unique.contains(needed)) << needed;
    }

    ClipBank bank;
    AddGameClips(bank);
    for (const std::string& name : names) {
        ASSERT_TRUE(bank.Contains(name)) << name;
        if (name.starts_with("radio") || name == "pause_music") {
            continue;
        }
        const auto clip = bank.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        ASSERT_FALSE(clip->samples.empty()) << name;
        float peak = 0.0f;
        for (std::size_t i = 0; i < clip->samples.size(); ++i) {
            peak = std::max(peak, std::abs(clip->Sample(i)));
        }
        // The peak must lie strictly between 0.05 and 0.99, so a clip that reaches full scale at a
        // single sample fails just as a silent one does.
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LT(peak, 0.99f) << name << " clips";
    }
}

} // namespace
} // namespace rh
