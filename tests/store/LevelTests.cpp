/*
 * Holds Level's accessors to a hand-written list of keys and defaults. The tables pair each key
 * with its getter and setter, and the tests walk them in the same order, so a running counter can
 * give each value written a number of its own and work it out again when checking. Most tests use
 * a fresh memory store installed by the fixture; where the calls themselves matter, a recording
 * store takes its place. The last tests cover the video reward time, which is kept as text and
 * read back as an instant.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "store/DateTimeText.h"
#include "store/Level.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rh {
namespace {

// Every stored value, with its key and default written out here independently of Level, so a mistyped key,
// a wrong default or two accessors sharing one key fail below.
struct IntRow {
    std::string_view key;
    int (*get)();
    void (*set)(int);
    // What the getter must return while the key is absent.
    int default_value;
};
struct FloatRow {
    std::string_view key;
    float (*get)();
    void (*set)(float);
    // Compared exactly, without a tolerance.
    float default_value;
};
struct StringRow {
    std::string_view key;
    std::string (*get)();
    // No default field: the checks compare against "" for each row.
    void (*set)(std::string_view);
};
struct IntFamilyRow {
    std::string_view prefix;
    // The argument is the number appended to the prefix.
    int (*get)(int);
    void (*set)(int, int);
};
struct Vector3FamilyRow {
    std::string_view x_prefix;
    std::string_view y_prefix;
    std::string_view z_prefix;
    // One getter covers three keys, one per component, all with the same number at the end.
    Vector3 (*get)(int);
    void (*set)(int, float, float, float);
};

// Row order decides the numbers handed out: coins gets 100, xppoints 101, and so on up to 140 for
// the last of the 41 rows. A new row may go anywhere, since writing and checking count alike, but
// its getter must accept 1, the answer the recording store gives.
const IntRow kIntRows[] = {
    {"coins", &Level::GetTotalCoins, &Level::SetTotalCoins, 0},
    {"xppoints", &Level::GetTotalXP, &Level::SetTotalXP, 0},
    {"firsttime", &Level::GetFirstTimeTutorial, &Level::SetFirstTimeTutorial, 0},
    {"videorewarddone", &Level::GetVideoRewardDone, &Level::SetVideoRewardDone, 0},
    {"savedonce", &Level::GetSavedOnce, &Level::SetSavedOnce, 0},
    {"vehicle", &Level::GetVehicle, &Level::SetVehicle, 0},
    {"trainid", &Level::GetTrainID, &Level::SetTrainID, 1},
    {"speedmetrics", &Level::GetSpeedMetrics, &Level::SetSpeedMetrics, 0},
    {"metricsmanual", &Level::GetMetricsManual, &Level::SetMetricsManual, 0},
    {"devicerange", &Level::GetDeviceRange, &Level::SetDeviceRange, 0},
    {"devicerangemanual", &Level::GetDeviceRangeManual, &Level::SetDeviceRangeManual, 0},
    {"resolution", &Level::GetResolution, &Level::SetResolution, 0},
    {"resolutionmanual", &Level::GetResolutionManual, &Level::SetResolutionManual, 0},
    {"deviceresolutionx", &Level::GetDeviceResolutionX, &Level::SetDeviceResolutionX, 0},
    {"deviceresolutiony", &Level::GetDeviceResolutionY, &Level::SetDeviceResolutionY, 0},
    {"jobsdone", &Level::GetJobsDone, &Level::SetJobsDone, 0},
    {"totaldistance", &Level::GetTotalDistance, &Level::SetTotalDistance, 0},
    {"playtime", &Level::GetPlayTimeDone, &Level::SetPlayTimeDone, 0},
    {"job_cargo", &Level::GetJobCargo, &Level::SetJobCargo, 0},
    {"job_dest_city", &Level::GetJobDestCity, &Level::SetJobDestCity, 0},
    {"job_reward", &Level::GetJobReward, &Level::SetJobReward, 0},
    {"currentstationid", &Level::GetCurrentStationId, &Level::SetCurrentStationId, 0},
    {"currentXp", &Level::GetCurrentXp, &Level::SetCurrentXp, 0},
    {"haspassagers", &Level::GetPassagers, &Level::SetPassagers, 0},
    {"fblike", &Level::GetFbLiked, &Level::SetFbLiked, 0},
    {"instagram", &Level::GetInstagram, &Level::SetInstagram, 0},
    {"youtube", &Level::GetYoutube, &Level::SetYoutube, 0},
    {"fbshared", &Level::GetFbShared, &Level::SetFbShared, 0},
    {"fblogin", &Level::GetFbLogin, &Level::SetFbLogin, 0},
    {"analyticsoptout", &Level::GetAnalyticsOptOut, &Level::SetAnalyticsOptOut, 0},
    // Declared, unused by the game.
    {"money", &Level::GetMoney, &Level::SetMoney, 5000},
    {"level", &Level::GetLevel, &Level::SetLevel, 1},
    {"graphics", &Level::GetGraphics, &Level::SetGraphics, 0},
    {"gamerated", &Level::GetGameRated, &Level::SetGameRated, 0},
    {"googlelogin", &Level::GetGoogleLogin, &Level::SetGoogleLogin, 0},
    {"fbscoreshared", &Level::GetFbScoreShared, &Level::SetFbScoreShared, 0},
    {"googleplusone", &Level::GetGooglePlusOne, &Level::SetGooglePlusOne, 0},
    {"playtimes", &Level::GetPlayTimes, &Level::SetPlayTimes, 0},
    {"drivingpopup", &Level::GetDrivingPopup, &Level::SetDrivingPopup, 0},
    {"sharefbunlockvehicle", &Level::GetShareFbUnlockVehicle, &Level::SetShareFbUnlockVehicle, 0},
    {"job_dest_company", &Level::GetJobDestCompany, &Level::SetJobDestCompany, 0},
};

// Numbers continue from the int table, with a quarter added: volume is written as 141.25 and
// sensitivity as 144.25. A new row's getter must let 0.25 through unchanged.
const FloatRow kFloatRows[] = {
    {"volume", &Level::GetVolume, &Level::SetVolume, 1.0f},
    {"job_distance", &Level::GetJobDistance, &Level::SetJobDistance, 0.0f},
    {"gametime", &Level::GetGameTime, &Level::SetGameTime, 7.0f},
    {"sensitivity", &Level::GetSensitivity, &Level::SetSensitivity, 0.5f},
};

// All default to the empty text.
const StringRow kStringRows[] = {
    {"videorewardtime", &Level::GetVideoRewardTime, &Level::SetVideoRewardTime},
    {"lang", &Level::GetLang, &Level::SetLang},
    {"promosite", &Level::GetPromotionSite, &Level::SetPromotionSite},
};

// Default 0.
const IntFamilyRow kIntFamilyRows[] = {
    {"ownedvehicle", &Level::GetOwnedVehicle, &Level::SetOwnedVehicle},
    {"vehiclepurchased", &Level::GetPurchasedVehicle, &Level::SetPurchasedVehicle},
};

// Each component defaults to 0.
const Vector3FamilyRow kVector3FamilyRows[] = {
    {"vehicle_pos_x", "vehicle_pos_y", "vehicle_pos_z", &Level::GetVehiclePos, &Level::SetVehiclePos},
    {"vehicle_rot_x", "vehicle_rot_y", "vehicle_rot_z", &Level::GetVehicleRot, &Level::SetVehicleRot},
    {"vagons_pos_x", "vagons_pos_y", "vagons_pos_z", &Level::GetVagonsPos, &Level::SetVagonsPos},
    {"vagons_rot_x", "vagons_rot_y", "vagons_rot_z", &Level::GetVagonsRot, &Level::SetVagonsRot},
};

// First and last locomotive, first and last wagon set, and one id of two digits in between.
constexpr int kVehicleIds[] = {0, 5, 15, 16, 29};

// Spells an indexed key independently of Level: "ownedvehicle" and 16 give "ownedvehicle16", with
// no separator or padding.
std::string Key(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

// Records the order of the store calls; reads answer with the default, or with the answers when they are set.
class RecordingStore final : public PreferencesStore {
public:
    // Reads and writes share this one list, as "get coins" or "set coins", so their relative order
    // can be checked. Tests clear it before each step they look at.
    std::vector<std::string> calls;
    // While an answer is empty, the default passed by the caller comes back, as from a store
    // without the key. Once set, the same answer is given for any key, so only the recorded calls
    // tell which key was asked for.
    std::optional<int> int_answer;
    std::optional<float> float_answer;
    std::optional<std::string> string_answer;

    int GetInt(std::string_view key, int default_value) override {
        calls.push_back("get " + std::string(key));
        return int_answer.value_or(default_value);
    }
    float GetFloat(std::string_view key, float default_value) override {
        calls.push_back("get " + std::string(key));
        return float_answer.value_or(default_value);
    }
    std::string GetString(std::string_view key, std::string_view default_value) override {
        calls.push_back("get " + std::string(key));
        return string_answer.value_or(std::string(default_value));
    }
    // The value is dropped, so a write followed by a read does not return what was written.
    void SetInt(std::string_view key, int) override { calls.push_back("set " + std::string(key)); }
    void SetFloat(std::string_view key, float) override { calls.push_back("set " + std::string(key)); }
    void SetString(std::string_view key, std::string_view) override { calls.push_back("set " + std::string(key)); }
    // Reports each key as absent, even after a set, and leaves no entry in calls. The same goes
    // for DeleteKey: neither shows up in a recorded sequence.
    bool HasKey(std::string_view) override { return false; }
    void DeleteKey(std::string_view) override {}
    void DeleteAll() override { calls.push_back("delete all"); }
    std::string Location() const override { return "recording"; }

protected:
    // Batches leave no trace in calls either; only the reads and writes inside them do.
    void BeginBatch() override {}
    void CommitBatch() override {}
    void RollbackBatch() override {}
};

class LevelTest : public ::testing::Test {
protected:
    // A new, empty store for each test, so nothing written by one test is seen by the next.
    void SetUp() override { Preferences::Use(MakeMemoryStore()); }
    void TearDown() override { Preferences::Reset(); }

    // Looks the store up at each call, because a test may install another one halfway through.
    static PreferencesStore& Store() { return Preferences::Current(); }

    // Writes through every setter a value that differs from its default and from every other value written.
    static void WriteDistinctValues() {
        // The counter runs from 100 to 217 over all tables, which keeps it clear of the defaults
        // 0, 1, 7 and 5000. Numbers this small, with or without the added quarter, are exact as
        // floats, so the checks can use plain equality.
        int next = 100;
        for (const IntRow& row : kIntRows) {
            row.set(next++);
        }
        for (const FloatRow& row : kFloatRows) {
            row.set(static_cast<float>(next++) + 0.25f);
        }
        for (const StringRow& row : kStringRows) {
            row.set("text " + std::to_string(next++));
        }
        for (const IntFamilyRow& row : kIntFamilyRows) {
            // With five ids per family, ownedvehicle takes 148 to 152 and vehiclepurchased 153 to
            // 157.
            for (int n : kVehicleIds) {
                row.set(n, next++);
            }
        }
        for (const Vector3FamilyRow& row : kVector3FamilyRows) {
            for (int n : kVehicleIds) {
                // Each component gets its own number, so swapped axes are caught too: vehicle_pos
                // for id 0 is written as 158, 159, 160.
                row.set(n, static_cast<float>(next), static_cast<float>(next + 1), static_cast<float>(next + 2));
                next += 3;
            }
        }
    }

    // Goes through the getters only, so it fits both an untouched store and one that has been
    // emptied.
    static void ExpectEveryDefault() {
        for (const IntRow& row : kIntRows) {
            EXPECT_EQ(row.get(), row.default_value) << row.key;
        }
        for (const FloatRow& row : kFloatRows) {
            EXPECT_EQ(row.get(), row.default_value) << row.key;
        }
        for (const StringRow& row : kStringRows) {
            EXPECT_EQ(row.get(), "") << row.key;
        }
        for (const IntFamilyRow& row : kIntFamilyRows) {
            for (int n : kVehicleIds) {
                EXPECT_EQ(row.get(n), 0) << Key(row.prefix, n);
            }
        }
        for (const Vector3FamilyRow& row : kVector3FamilyRows) {
            for (int n : kVehicleIds) {
                // The message names the x key even if it is y or z that differs.
                EXPECT_EQ(row.get(n), Vector3(0.0f, 0.0f, 0.0f)) << Key(row.x_prefix, n);
            }
        }
    }
};

TEST_F(LevelTest, FreshStoreReadsEveryDefault) {
    ExpectEveryDefault();
}

// All values are written first and checked afterwards, so two accessors on one key ("playtime" and
// "playtimes", say) show as one value overwriting the other. Most of them are outside their key's range, so the
// getters are checked apart: each reads its own key, exactly once, and hands on what the store answers.
TEST_F(LevelTest, EachSetterWritesTheKeyItsGetterReads) {
    WriteDistinctValues();

    // Has to start at the same number as WriteDistinctValues and visit the tables in the same
    // order, or the expected values no longer line up.
    int next = 100;
    for (const IntRow& row : kIntRows) {
        const int expected = next++;
        // Asks the store and not the getter, which may pull a number such as 105 for vehicle back
        // into range. A key that was never written shows up as -1, which no setter was given.
        EXPECT_EQ(Store().GetInt(row.key, -1), expected) << row.key;
    }
    for (const FloatRow& row : kFloatRows) {
        const float expected = static_cast<float>(next++) + 0.25f;
        EXPECT_EQ(Store().GetFloat(row.key, -1.0f), expected) << row.key;
    }
    for (const StringRow& row : kStringRows) {
        const std::string expected = "text " + std::to_string(next++);
        EXPECT_EQ(Store().GetString(row.key, "absent"), expected) << row.key;
        // These texts come back unchanged from the getter, so it can be checked here together with
        // the key.
        EXPECT_EQ(row.get(), expected) << row.key;
    }
    for (const IntFamilyRow& row : kIntFamilyRows) {
        for (int n : kVehicleIds) {
            const int expected = next++;
            EXPECT_EQ(Store().GetInt(Key(row.prefix, n), -1), expected) << Key(row.prefix, n);
        }
    }
    for (const Vector3FamilyRow& row : kVector3FamilyRows) {
        for (int n : kVehicleIds) {
            const Vector3 expected(static_cast<float>(next), static_cast<float>(next + 1),
                                   static_cast<float>(next + 2));
            // Advances by three, one for each component, as the writing loop did.
            next += 3;
            EXPECT_EQ(Store().GetFloat(Key(row.x_prefix, n), -1.0f), expected.x) << Key(row.x_prefix, n);
            EXPECT_EQ(Store().GetFloat(Key(row.y_prefix, n), -1.0f), expected.y) << Key(row.y_prefix, n);
            EXPECT_EQ(Store().GetFloat(Key(row.z_prefix, n), -1.0f), expected.z) << Key(row.z_prefix, n);
            // The numbers used for poses pass through their getters unchanged, so this also covers
            // the reading side. That is why the vector families have no loop below.
            EXPECT_EQ(row.get(n), expected) << Key(row.x_prefix, n);
        }
    }

    // 1 and 0.25 are in every key's range.
    auto owned = std::make_unique<RecordingStore>();
    // Taken before the pointer is moved away. Moving a unique_ptr does not move the object, so the
    // reference holds for as long as Preferences keeps this store.
    RecordingStore& recording = *owned;
    Preferences::Use(std::move(owned));
    recording.int_answer = 1;
    recording.float_answer = 0.25f;
    using Calls = std::vector<std::string>;
    for (const IntRow& row : kIntRows) {
        recording.calls.clear();
        // For trainid and level the answer equals the default, so there the value alone proves
        // little; the recorded call is what shows that the right key was read.
        EXPECT_EQ(row.get(), 1) << row.key;
        // Comparing the whole list, not just searching it, also fails on a second read or on a
        // write made by the getter.
        EXPECT_EQ(recording.calls, Calls{"get " + std::string(row.key)});
    }
    for (const FloatRow& row : kFloatRows) {
        recording.calls.clear();
        EXPECT_EQ(row.get(), 0.25f) << row.key;
        EXPECT_EQ(recording.calls, Calls{"get " + std::string(row.key)});
    }
    for (const IntFamilyRow& row : kIntFamilyRows) {
        for (int n : kVehicleIds) {
            recording.calls.clear();
            EXPECT_EQ(row.get(n), 1) << Key(row.prefix, n);
            EXPECT_EQ(recording.calls, Calls{"get " + Key(row.prefix, n)});
        }
    }
}

TEST_F(LevelTest, IndexedKeysArePrefixAndPlainDecimal) {
    struct Row {
        int n;
        std::string_view key;
    };
    // The -1 row shows that the setter does not check the number: the minus sign simply becomes
    // part of the key.
    const Row rows[] = {{0, "ownedvehicle0"}, {7, "ownedvehicle7"}, {17, "ownedvehicle17"}, {-1, "ownedvehicle-1"}};
    for (const Row& row : rows) {
        Level::SetOwnedVehicle(row.n, 1);
        EXPECT_TRUE(Store().HasKey(row.key)) << row.key;
    }
    // Number 7 was stored above, so a padded or separated spelling would be found here if it were
    // in use.
    EXPECT_FALSE(Store().HasKey("ownedvehicle07"));
    EXPECT_FALSE(Store().HasKey("ownedvehicle_7"));
}

TEST_F(LevelTest, VehiclePoseWithOnlyXStoredReadsZeroForTheRest) {
    // Written straight to the store, because SetVehiclePos would write all three components.
    Store().SetFloat("vehicle_pos_x5", 12.5f);
    EXPECT_EQ(Level::GetVehiclePos(5), Vector3(12.5f, 0.0f, 0.0f));
    // Another vehicle's pose is untouched by it.
    EXPECT_EQ(Level::GetVehiclePos(15), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(LevelTest, PosesAreReadAndWrittenXThenYThenZ) {
    auto owned = std::make_unique<RecordingStore>();
    RecordingStore& recording = *owned;
    // Replaces the memory store from SetUp, so the calls below reach the recorder.
    Preferences::Use(std::move(owned));

    for (const Vector3FamilyRow& row : kVector3FamilyRows) {
        SCOPED_TRACE(row.x_prefix);
        // Drops the calls of the previous family, leaving exactly three reads and three writes to
        // compare.
        recording.calls.clear();
        // The result is not needed; the call is made for the reads it records.
        row.get(16);
        row.set(16, 1.0f, 2.0f, 3.0f);
        const std::vector<std::string> expected = {
            "get " + Key(row.x_prefix, 16), "get " + Key(row.y_prefix, 16), "get " + Key(row.z_prefix, 16),
            "set " + Key(row.x_prefix, 16), "set " + Key(row.y_prefix, 16), "set " + Key(row.z_prefix, 16),
        };
        EXPECT_EQ(recording.calls, expected);
    }
}

// Selecting a bought locomotive moves "ownedvehicle" from the old one to the new one; what was bought stays.
TEST_F(LevelTest, OwnedAndPurchasedVehiclesAreIndependentFamilies) {
    Level::SetPurchasedVehicle(2, 1);
    Level::SetPurchasedVehicle(3, 1);
    Level::SetOwnedVehicle(2, 1);

    // Giving up the old one stores 0 and does not delete the key; the getter reads 0 in both
    // cases.
    Level::SetOwnedVehicle(2, 0);
    Level::SetOwnedVehicle(3, 1);

    EXPECT_EQ(Level::GetPurchasedVehicle(2), 1);
    EXPECT_EQ(Level::GetPurchasedVehicle(3), 1);
    EXPECT_EQ(Level::GetOwnedVehicle(2), 0);
    EXPECT_EQ(Level::GetOwnedVehicle(3), 1);
    // Number 4 was never written, so a setter that reached beyond its own number would show here.
    EXPECT_EQ(Level::GetPurchasedVehicle(4), 0);
    EXPECT_EQ(Level::GetOwnedVehicle(4), 0);
}

TEST_F(LevelTest, DeleteAllBringsBackEveryDefaultIncludingCoins) {
    WriteDistinctValues();
    // Makes sure the writes took effect; otherwise the defaults checked below would prove nothing
    // about DeleteAll.
    ASSERT_NE(Level::GetTotalCoins(), 0);

    Level::DeleteAll();

    ExpectEveryDefault();
    // A getter cannot tell a stored 0 from an absent key, so the store itself is asked.
    EXPECT_FALSE(Store().HasKey("coins"));
}

// Needs no store, hence no fixture. The check on loadGame relies on no earlier test in the same
// process having left another value there.
TEST(LevelStatics, StartWithTheMenuAsNextSceneAndFourteenTrains) {
    EXPECT_EQ(Level::loadGame, 0);
    EXPECT_EQ(Level::total_trains, 14);
}

TEST_F(LevelTest, VideoRewardInstantReadsBackToTheSecond) {
    using namespace std::chrono;
    // The 750 ms are there to be lost: 20:17:02.750 must come back as 20:17:02, rounded down and
    // not to the nearest second.
    const system_clock::time_point taken = sys_days{year{2026} / December / 22} + 20h + 17min + 2s + 750ms;

    Level::SetVideoRewardInstant(taken);

    // Shows that the instant is kept under the same text that GetVideoRewardTime returns.
    EXPECT_FALSE(Level::GetVideoRewardTime().empty());
    EXPECT_EQ(Level::GetVideoRewardInstant(), floor<seconds>(taken));
}

TEST_F(LevelTest, VideoRewardTimeNeverTakenReadsAsNoInstantWithoutWarning) {
    LogCapture log;
    // Nothing has been stored, so the text is empty. That is the normal state before a first
    // reward and must not be logged as a broken date.
    EXPECT_EQ(Level::GetVideoRewardInstant(), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LevelTest, VideoRewardTimeThatIsNoDateTimeReadsAsNoInstantAndIsLogged) {
    // A culture-style text from elsewhere, and a valid text with something after it.
    const std::string_view texts[] = {"12/22/2026 9:17:02 PM", "2026-12-22T21:17:02+01:00 "};
    for (std::string_view text : texts) {
        SCOPED_TRACE(text);
        // Uses the plain text setter, which takes the string as it is; SetVideoRewardInstant could
        // not produce such a text.
        Level::SetVideoRewardTime(text);
        // Created anew for each text, so that exactly one line is expected each time and the first
        // warning is not counted again.
        LogCapture log;
        EXPECT_EQ(Level::GetVideoRewardInstant(), std::nullopt);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        // The warning must quote the rejected text in full, including the trailing space of the
        // second one.
        EXPECT_TRUE(log.Contains(text));
    }
}

} // namespace
} // namespace rh
