/*
 * Plants one odd value at a time in a real SQLite preferences file and checks what the Level
 * getters make of it. Each table row goes in through a raw connection, after the store has created
 * the file and before it is opened again, so no setter gets a chance to correct it. The row is
 * then read three times through Preferences, with the log captured. The reads must agree, a
 * warning may come at most once, and the stored kind and value must be the same afterwards.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <string>

namespace rh {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Runs SQL on `file` behind the store's back, as a hand edit or another tool would; returns the first column of
// the last row.
std::string ExecSql(const fs::path& file, const std::string& sql) {
    // Stays null if no handle can be allocated; the open is checked with EXPECT, so the function
    // carries on after a failure.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string last;
    char* error = nullptr;
    // Called once per result row, each overwriting the last, so the final row wins. A null pointer
    // stands for SQL NULL and must be caught before the assignment to a string.
    auto keep = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "NULL";
        // Any other result would make sqlite3_exec stop and report SQLITE_ABORT.
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), keep, &last, &error), SQLITE_OK) << (error != nullptr ? error : "");
    // The message is allocated by SQLite and has to be freed by it; with no error the pointer is
    // null and this does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
    return last;
}

// A value a save may hold for one key, what the game reads for it, and whether that is logged (once).
struct Hostile {
    const char* key;
    const char* stored; // "kind, value" as SQL
    // A plain function pointer, so only lambdas without captures fit. double holds every int and
    // float exactly, which lets one field serve both kinds of getter.
    double (*read)();
    double expected;
    bool warns;
};

double Coins() {
    return Level::GetTotalCoins();
}

// Rows that start with kind 0 go to int getters and those with kind 1 to float getters, apart from
// the rows that get the kind wrong on purpose. Results are compared exactly, so 1.6f keeps its
// suffix: widened to double it is not the same number as 1.6.
const Hostile kHostile[] = {
    // Another SQLite type, another kind, a kind no getter knows.
    {"coins", "0, 'ten'", &Coins, 0, true},
    {"coins", "0, 12.5", &Coins, 0, true},
    {"coins", "0, NULL", &Coins, 0, true},
    {"coins", "0, x'01'", &Coins, 0, true},
    {"coins", "0, 10000000000", &Coins, 0, true},
    {"coins", "1, 100.0", &Coins, 0, true},
    {"coins", "2, '100'", &Coins, 0, true},
    {"coins", "7, 100", &Coins, 0, true},
    {"coins", "'int', 100", &Coins, 0, true},
    // Counters never go below 0; the edges of a range read as stored.
    {"coins", "0, -5", &Coins, 0, true},
    {"coins", "0, 2147483647", &Coins, INT_MAX, false},
    {"jobsdone", "0, -1", [] { return double(Level::GetJobsDone()); }, 0, true},
    {"totaldistance", "0, -100", [] { return double(Level::GetTotalDistance()); }, 0, true},
    {"playtime", "0, -2147483648", [] { return double(Level::GetPlayTimeDone()); }, 0, true},
    {"job_reward", "0, -7500", [] { return double(Level::GetJobReward()); }, 0, true},
    {"deviceresolutionx", "0, -1280", [] { return double(Level::GetDeviceResolutionX()); }, 0, true},
    // A job's XP may be negative and may take the total below 0.
    {"xppoints", "0, -40", [] { return double(Level::GetTotalXP()); }, -40, false},
    {"currentXp", "0, -40", [] { return double(Level::GetCurrentXp()); }, -40, false},
    // Ids outside their table read as the default.
    {"currentstationid", "0, 8", [] { return double(Level::GetCurrentStationId()); }, 0, true},
    {"currentstationid", "0, -1", [] { return double(Level::GetCurrentStationId()); }, 0, true},
    {"currentstationid", "0, 7", [] { return double(Level::GetCurrentStationId()); }, 7, false},
    {"job_dest_city", "0, 9", [] { return double(Level::GetJobDestCity()); }, 0, true},
    {"job_cargo", "0, 14", [] { return double(Level::GetJobCargo()); }, 0, true},
    {"job_cargo", "0, 13", [] { return double(Level::GetJobCargo()); }, 13, false},
    {"vehicle", "0, 14", [] { return double(Level::GetVehicle()); }, 0, true},
    {"vehicle", "0, 13", [] { return double(Level::GetVehicle()); }, 13, false},
    {"trainid", "0, -3", [] { return double(Level::GetTrainID()); }, 1, true},
    {"devicerange", "0, 4", [] { return double(Level::GetDeviceRange()); }, 0, true},
    {"devicerange", "0, -2", [] { return double(Level::GetDeviceRange()); }, 0, true},
    {"devicerange", "0, -1", [] { return double(Level::GetDeviceRange()); }, -1, false},
    // The session keeps the screen for an unknown level, so that one is only logged.
    {"resolution", "0, 3", [] { return double(Level::GetResolution()); }, 3, true},
    {"speedmetrics", "0, 2", [] { return double(Level::GetSpeedMetrics()); }, 0, true},
    // Flags are pulled to 0 or 1.
    {"firsttime", "0, 5", [] { return double(Level::GetFirstTimeTutorial()); }, 1, true},
    {"savedonce", "0, -1", [] { return double(Level::GetSavedOnce()); }, 0, true},
    {"ownedvehicle16", "0, 2", [] { return double(Level::GetOwnedVehicle(16)); }, 1, true},
    {"vehiclepurchased3", "0, -7", [] { return double(Level::GetPurchasedVehicle(3)); }, 0, true},
    // Floats: NaN (stored as NULL), infinities and absurd sizes read as absent; the volume is held to 0..1.
    {"volume", "1, 1.5", [] { return double(Level::GetVolume()); }, 1, true},
    {"volume", "1, -0.5", [] { return double(Level::GetVolume()); }, 0, true},
    {"volume", "1, NULL", [] { return double(Level::GetVolume()); }, 1, true},
    {"volume", "1, 'loud'", [] { return double(Level::GetVolume()); }, 1, true},
    {"musicvolume", "1, 2.0", [] { return double(Level::GetMusicVolume()); }, 1, true},
    {"textsize", "1, 0.5", [] { return double(Level::GetTextSize()); }, 1, true},
    {"textsize", "1, 3.0", [] { return double(Level::GetTextSize()); }, 1.6f, true},
    {"job_distance", "1, -3.0", [] { return double(Level::GetJobDistance()); }, 0, true},
    {"job_distance", "1, 9e999", [] { return double(Level::GetJobDistance()); }, 0, true},
    {"job_distance", "1, 31200.0", [] { return double(Level::GetJobDistance()); }, 31200, false},
    {"vehicle_pos_x2", "1, 2e6", [] { return double(Level::GetVehiclePos(2).x); }, 0, true},
    {"vehicle_pos_y2", "1, NULL", [] { return double(Level::GetVehiclePos(2).y); }, 0, true},
    {"vehicle_rot_z2", "1, -9e999", [] { return double(Level::GetVehicleRot(2).z); }, 0, true},
    {"vehicle_pos_z2", "1, -999999.0", [] { return double(Level::GetVehiclePos(2).z); }, -999999, false},
};

class LevelHostileValues : public testing::TestWithParam<Hostile> {
protected:
    // Also runs when an ASSERT leaves the test early, and before the fixture's members, the
    // directory among them, are destroyed.
    void TearDown() override { Preferences::Reset(); }

    // Must stay declared before file, whose initializer uses it.
    TempDir dir;
    fs::path file = dir / "prefs.sqlite3";
};

TEST_P(LevelHostileValues, ReadAsUsableValueLoggedOnceAndLeftInTheStore) {
    const Hostile& row = GetParam();
    {
        // Opening the store is what provides the prefs table for the INSERT below. The inner scope
        // ends its life before the raw connection writes.
        StoreOpenResult created = OpenSqliteStore(file);
        ASSERT_NE(created.store, nullptr) << created.error;
    }
    // The stored text supplies two columns, so "0, -5" for coins becomes VALUES('coins', 0, -5).
    ExecSql(file, fmt::format("INSERT INTO prefs VALUES('{}', {})", row.key, row.stored));
    // quote() keeps the SQLite type visible: the text '100' and the number 100 differ, and NULL
    // becomes a word instead of turning the whole concatenation into NULL.
    const std::string stored_before = ExecSql(file, "SELECT quote(kind) || ' ' || quote(value) FROM prefs");
    StoreOpenResult opened = OpenSqliteStore(file);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    Preferences::Use(std::move(opened.store));

    // Starts after the store is open, so only lines written by the reads are counted.
    LogCapture log;
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(row.read(), row.expected) << "read " << read;
    }
    if (row.warns) {
        // ASSERT, because the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(fmt::format("'{}'", row.key)), std::string::npos) << log.Lines()[0].text;
    } else {
        // The message is evaluated only if the check fails, and then there is a first line to
        // show.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    }
    // Takes the store out of use before the file is compared, so the check covers the whole time
    // it was in use.
    Preferences::Reset();
    EXPECT_EQ(ExecSql(file, "SELECT quote(kind) || ' ' || quote(value) FROM prefs"), stored_before);
}

INSTANTIATE_TEST_SUITE_P(Saves, LevelHostileValues, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile>& row) {
                             // The index keeps names unique where a key has several rows: the
                             // first two are 0_coins and 1_coins. GoogleTest rejects duplicate
                             // names.
                             std::string name = std::to_string(row.index) + "_" + row.param.key;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // may hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace rh
