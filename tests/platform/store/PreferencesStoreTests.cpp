/*
 * Holds the memory and SQLite stores to one shared set of rules for preferences. Each test runs
 * once per backend: the fixture opens a new store through the backend's function, and the test
 * sees only the PreferencesStore interface. The tests cover exact round trips, keys, the kind
 * stored with each value, deletion and transactions. A StoreTransaction commits when its scope
 * ends unless Rollback was called, and nested ones act as a single unit settled by the outermost.
 */
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace rh {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// The behaviour every backend shares: the game cannot tell which one it writes to.
struct Backend {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Every opener takes a directory so that the signatures match; the memory one ignores it.
    std::unique_ptr<PreferencesStore> (*open)(const fs::path& directory);
};

std::unique_ptr<PreferencesStore> OpenMemory(const fs::path&) {
    return MakeMemoryStore();
}

std::unique_ptr<PreferencesStore> OpenSqlite(const fs::path& directory) {
    StoreOpenResult opened = OpenSqliteStore(directory / "prefs.sqlite3");
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // SetUp checks the returned store for null.
    EXPECT_EQ(opened.error, "");
    return std::move(opened.store);
}

class StoreContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        store = GetParam().open(dir.Path());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
        // store.
        ASSERT_NE(store, nullptr);
    }

    // Declared before the store so that it is destroyed after it: the database is closed before
    // its directory goes.
    TempDir dir;
    std::unique_ptr<PreferencesStore> store;
};

TEST_P(StoreContract, IntsRoundTrip) {
    const std::vector<int> values = {0, 1, -1, -123456789, 987654321, INT_MIN, INT_MAX};
    // All are written before any is read, so a write landing on the wrong key shows.
    for (size_t i = 0; i < values.size(); ++i) {
        store->SetInt("int" + std::to_string(i), values[i]);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // The default 77 is not among the values, so a lost key cannot pass for a match.
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 77), values[i]) << values[i];
    }
}

TEST_P(StoreContract, FloatsRoundTripBitExact) {
    using Limits = std::numeric_limits<float>;
    // Picked for what a detour through text or another number type could lose: the sign of zero,
    // subnormals, the extremes and infinities. 16777217 has no exact float and is already rounded
    // to 16777216 here.
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -1.5f,
                                       3.14159274f,
                                       16777217.0f,
                                       1e-40f,
                                       Limits::denorm_min(),
                                       Limits::min(),
                                       Limits::max(),
                                       Limits::lowest(),
                                       Limits::epsilon(),
                                       Limits::infinity(),
                                       -Limits::infinity()};
    for (size_t i = 0; i < values.size(); ++i) {
        store->SetFloat("float" + std::to_string(i), values[i]);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const float read = store->GetFloat("float" + std::to_string(i), 77.0f);
        // Compares bits because == treats 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(values[i])) << values[i];
    }
}

TEST_P(StoreContract, NanReadsBackAsNan) {
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is not equal even to itself, so the check is isnan. SQLite turns a NaN bound as a double
    // into NULL, so this value needs care of its own in that backend.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_TRUE(store->HasKey("nan"));
}

TEST_P(StoreContract, StringsRoundTrip) {
    // The string with a zero byte is built with its length, 4 + 1 + 6 = 11; from the bare literal
    // it would end at the zero. The empty string is a value too and must not read back as the
    // default.
    const std::vector<std::string> values = {
        "",
        "Saved Items",
        "Gară de Nord — 駅 🚂",
        std::string("zero\0inside", 11),
        "'; DROP TABLE prefs; --",
        std::string(100000, 'x'),
    };
    for (size_t i = 0; i < values.size(); ++i) {
        store->SetString("string" + std::to_string(i), values[i]);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(store->GetString("string" + std::to_string(i), "default"), values[i]) << i;
    }
}

TEST_P(StoreContract, KeysAreExactAndNeverParsed) {
    // Near-identical keys, quoting and SQL text: each must name its own value and nothing else.
    const std::vector<std::string> keys = {
        "",  "it's", "\"quoted\"", "'; DROP TABLE prefs; --", "a", "A", "a ",
        "%", "_",    "Gară",       std::string("k\0x", 3),    "k",
    };
    // Each key stores its own index, so two keys treated as one show as a wrong number. "a", "A"
    // and "a " catch case folding and trimming, "%" and "_" catch SQL wildcards, and "k\0x" beside
    // "k" catches a key cut at its zero byte.
    for (size_t i = 0; i < keys.size(); ++i) {
        store->SetInt(keys[i], static_cast<int>(i));
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i)) << "key '" << keys[i] << "'";
    }
    EXPECT_FALSE(store->HasKey("b"));
    // "it" is only the beginning of the stored key "it's", so it must not be found.
    EXPECT_FALSE(store->HasKey("it"));
}

TEST_P(StoreContract, AbsentKeyGivesDefault) {
    EXPECT_EQ(store->GetInt("missing", -5), -5);
    EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    // Asked after the three reads, so it also shows that reading with a default does not create
    // the key.
    EXPECT_FALSE(store->HasKey("missing"));
}

TEST_P(StoreContract, ReadingAnotherKindGivesDefault) {
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    // The text "5" looks like a number on purpose: reading it as an int must give the default, not
    // a converted 5.
    store->SetString("string", "5");

    struct Row {
        const char* key;
        PrefKind stored;
    };
    LogCapture log;
    for (const Row& row : {Row{"int", PrefKind::Int}, Row{"float", PrefKind::Float}, Row{"string", PrefKind::String}}) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(store->HasKey(row.key));
        EXPECT_EQ(store->GetInt(row.key, -1), row.stored == PrefKind::Int ? 5 : -1);
        EXPECT_EQ(store->GetFloat(row.key, -1.0f), row.stored == PrefKind::Float ? 2.5f : -1.0f);
        EXPECT_EQ(store->GetString(row.key, "none"), row.stored == PrefKind::String ? "5" : "none");
    }
    // Each key read as another kind is logged once, however often it is read so.
    EXPECT_EQ(log.Lines().size(), 3u);
    // The float key is read as an int first, so its one line names the int; the later read as a
    // string adds none. Six mismatched reads over three keys thus leave three lines.
    EXPECT_EQ(log.Count("'float' holds a float, not an int"), 1);
}

TEST_P(StoreContract, SettingAnotherKindReplacesValueAndKind) {
    store->SetInt("k", 1);
    // A key holds one value of one kind. The old int must not stay behind the string, so reading
    // it as an int gives the default again.
    store->SetString("k", "one");
    EXPECT_EQ(store->GetString("k", ""), "one");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetFloat("k", 1.0f);
    EXPECT_EQ(store->GetFloat("k", -1.0f), 1.0f);
    EXPECT_EQ(store->GetString("k", "none"), "none");
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->DeleteKey("a");
    // Deleting a key that does not exist does nothing.
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    EXPECT_EQ(store->GetString("b", ""), "two");
}

TEST_P(StoreContract, DeleteAllRemovesEveryKeyAndStoreStaysUsable) {
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "three");
    store->DeleteAll();
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
    }
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a", -1), 4);
}

TEST_P(StoreContract, CommittedTransactionKeepsEveryWrite) {
    store->SetInt("removed", 1);
    {
        // The writes are committed by the end of this scope; there is no commit call.
        StoreTransaction transaction(*store);
        EXPECT_TRUE(store->InTransaction());
        store->SetInt("money", 1200);
        store->SetFloat("xp", 3.5f);
        store->SetString("loco", "BR-143");
        store->DeleteKey("removed");
        // The writes are visible to this store before the commit.
        EXPECT_EQ(store->GetInt("money", 0), 1200);
    }
    EXPECT_FALSE(store->InTransaction());
    EXPECT_EQ(store->GetInt("money", 0), 1200);
    EXPECT_EQ(store->GetFloat("xp", 0.0f), 3.5f);
    EXPECT_EQ(store->GetString("loco", ""), "BR-143");
    EXPECT_FALSE(store->HasKey("removed"));
}

TEST_P(StoreContract, RollbackDiscardsEveryKindOfWrite) {
    struct Row {
        const char* name;
        std::function<void(PreferencesStore&)> change;
    };
    const std::vector<Row> rows = {
        {"overwrite", [](PreferencesStore& s) { s.SetInt("money", 999); }},
        {"change kind", [](PreferencesStore& s) { s.SetString("xp", "lots"); }},
        {"delete", [](PreferencesStore& s) { s.DeleteKey("loco"); }},
        {"delete all", [](PreferencesStore& s) { s.DeleteAll(); }},
        {"add key", [](PreferencesStore& s) { s.SetInt("new", 1); }},
        {"all of them",
         [](PreferencesStore& s) {
             // Writes stand on both sides of DeleteAll, and money is changed before it is deleted.
             // The rollback has to bring back the value from before the transaction, 1200, and not
             // the 999 in between.
             s.SetInt("money", 999);
             s.SetInt("new", 1);
             s.DeleteKey("loco");
             s.DeleteAll();
             s.SetString("xp", "lots");
         }},
    };
    store->SetInt("money", 1200);
    store->SetFloat("xp", 3.5f);
    store->SetString("loco", "BR-143");
    // All rows run on the same store, so a change that survives one rollback also fails the rows
    // after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            StoreTransaction transaction(*store);
            row.change(*store);
            // Called before the scope ends; the end of the scope must then not commit what was
            // rolled back.
            transaction.Rollback();
        }
        EXPECT_EQ(store->GetInt("money", 0), 1200);
        EXPECT_EQ(store->GetFloat("xp", 0.0f), 3.5f);
        EXPECT_EQ(store->GetString("loco", ""), "BR-143");
        EXPECT_FALSE(store->HasKey("new"));
    }
    // A transaction after the rollbacks commits as usual.
    {
        StoreTransaction transaction(*store);
        store->SetInt("money", 1300);
    }
    EXPECT_EQ(store->GetInt("money", 0), 1300);
}

TEST_P(StoreContract, RollbackInNestedScopeDiscardsWholeUnit) {
    store->SetInt("money", 100);
    {
        StoreTransaction outer(*store);
        store->SetInt("money", 200);
        {
            StoreTransaction inner(*store);
            store->SetInt("xp", 5);
            // Dooms the whole unit and not just the inner writes: the outer scope never asks for a
            // rollback, yet its money write is lost as well.
            inner.Rollback();
        }
        EXPECT_TRUE(store->InTransaction());
        // Written after the inner rollback while the outer scope is still open, and discarded with
        // the rest.
        store->SetInt("level", 3);
    }
    EXPECT_FALSE(store->InTransaction());
    EXPECT_EQ(store->GetInt("money", 0), 100);
    EXPECT_FALSE(store->HasKey("xp"));
    EXPECT_FALSE(store->HasKey("level"));
}

TEST_P(StoreContract, NestedScopeCommitsOnlyWithOuter) {
    {
        StoreTransaction outer(*store);
        {
            StoreTransaction inner(*store);
            store->SetInt("xp", 5);
        }
        // The inner scope ended without a rollback, but that alone makes nothing final: the outer
        // scope can still discard its writes.
        outer.Rollback();
    }
    EXPECT_FALSE(store->HasKey("xp"));
}

// A further backend joins every test above by adding a row here with its name and opener.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         testing::Values(Backend{"Memory", &OpenMemory}, Backend{"Sqlite", &OpenSqlite}),
                         [](const testing::TestParamInfo<Backend>& row) { return std::string(row.param.name); });

} // namespace
} // namespace rh
