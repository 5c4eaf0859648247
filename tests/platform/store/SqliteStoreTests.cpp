/*
 * Exercises the SQLite-backed preferences store on real files in a temporary directory: what
 * survives closing and reopening, what a second connection sees, and what the store does when it
 * cannot read or write as asked. Tests let a StoreTransaction or a whole store go out of scope to
 * commit or close, then look again through a new or second connection. ExecSql and the Damage
 * makers put contents into the file that the store's own setters would not write. LogCapture
 * starts after the set-up steps, so its line counts cover just the behaviour under test.
 */
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rh {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Runs SQL on `file` behind the store's back, as another tool (or a hand edit) would.
void ExecSql(const fs::path& file, const char* sql) {
    // An ASSERT here ends only this helper, not the calling test, which has to check
    // HasFatalFailure() if it must not go on. sqlite3_exec leaves `error` null on success and
    // sqlite3_free accepts null, so one clean-up path serves both outcomes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// GoogleTest builds a new fixture object for each test, so every test starts from its own `dir`
// and `file`. `dir` must stay declared before `file`, whose initializer uses it.
class SqliteStoreTest : public testing::Test {
protected:
    StoreOpenResult Open() { return OpenSqliteStore(file); }

    TempDir dir;
    fs::path file = dir / "prefs.sqlite3";
};

// The inner block ends the first store's life before the second opens, so the later reads come
// from the file. `transaction` is declared last and therefore destroyed first: its write of 'xp'
// is committed while the store is still open.
TEST_F(SqliteStoreTest, ValuesPersistAcrossReopen) {
    {
        StoreOpenResult opened = Open();
        ASSERT_NE(opened.store, nullptr) << opened.error;
        PreferencesStore& store = *opened.store;
        EXPECT_EQ(store.Location(), file.string());
        store.SetInt("money", -4200);
        store.SetFloat("volume", 0.1f);
        store.SetString("name", "Gară");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        StoreTransaction transaction(store);
        store.SetInt("xp", 77);
    }
    StoreOpenResult reopened = Open();
    ASSERT_NE(reopened.store, nullptr) << reopened.error;
    PreferencesStore& store = *reopened.store;
    EXPECT_TRUE(reopened.moved_aside.empty());
    EXPECT_EQ(store.GetInt("money", 0), -4200);
    // Exact equality is meant: 0.1f has no exact binary form, but widening a float to a double and
    // narrowing it again gives back the same bits.
    EXPECT_EQ(store.GetFloat("volume", 0.0f), 0.1f);
    EXPECT_EQ(store.GetString("name", ""), "Gară");
    EXPECT_EQ(store.GetInt("xp", 0), 77);
    EXPECT_FALSE(store.HasKey("gone"));
}

// Two connections to one file stand in for two processes. The reader is asked while the
// transaction is open, after its commit and after a rollback, so 'money' goes from absent to 10,
// and stays 10 when the 11 is rolled back.
TEST_F(SqliteStoreTest, OtherProcessSeesTransactionOnlyWhenItEnds) {
    StoreOpenResult writer = Open();
    StoreOpenResult reader = Open();
    ASSERT_NE(writer.store, nullptr) << writer.error;
    ASSERT_NE(reader.store, nullptr) << reader.error;
    {
        StoreTransaction transaction(*writer.store);
        writer.store->SetInt("money", 10);
        writer.store->SetInt("xp", 20);
        EXPECT_FALSE(reader.store->HasKey("money"));
    }
    EXPECT_EQ(reader.store->GetInt("money", 0), 10);
    EXPECT_EQ(reader.store->GetInt("xp", 0), 20);
    {
        StoreTransaction transaction(*writer.store);
        writer.store->SetInt("money", 11);
        transaction.Rollback();
    }
    EXPECT_EQ(reader.store->GetInt("money", 0), 10);
    // A setter outside a transaction is committed as soon as it returns.
    writer.store->SetInt("money", 12);
    EXPECT_EQ(reader.store->GetInt("money", 0), 12);
}

TEST_F(SqliteStoreTest, FailedWritesAreLoggedAndNeverHalfCommitted) {
    StoreOpenResult blocked = Open();
    StoreOpenResult holder = Open();
    ASSERT_NE(blocked.store, nullptr) << blocked.error;
    ASSERT_NE(holder.store, nullptr) << holder.error;
    // The writes below are meant to be refused, and each would first wait out the busy timeout; 20
    // ms keeps that short. The cast is to a reference, so a store of another type throws
    // std::bad_cast instead of giving null.
    dynamic_cast<SqliteStore&>(*blocked.store).SetBusyTimeout(std::chrono::milliseconds(20));
    blocked.store->SetInt("money", 1);

    LogCapture log;
    {
        // Holding the write lock, as another running copy of the game would.
        StoreTransaction hold(*holder.store);
        holder.store->SetInt("other", 1);

        // Outside a transaction the setter tries to write at once, meets the held lock and logs
        // one error naming the key; the read that follows still finds the committed 1.
        blocked.store->SetInt("money", 2);
        EXPECT_EQ(log.Count("cannot write 'money'"), 1);
        EXPECT_TRUE(log.Contains("database is locked"));
        // Reads still work while another process writes.
        EXPECT_EQ(blocked.store->GetInt("money", 0), 1);

        // This transaction cannot begin while `hold` has the lock, so the setters inside it must
        // drop their values instead of writing them one by one. It is declared after `hold` and so
        // ends first, with the lock still taken.
        StoreTransaction transaction(*blocked.store);
        blocked.store->SetInt("money", 3);
        blocked.store->SetInt("xp", 3);
        EXPECT_TRUE(log.Contains("cannot start a transaction"));
        EXPECT_TRUE(log.Contains("not writing 'xp'"));
    }
    // Neither the lone 2 nor the 3 from the failed transaction got through, while the holder's own
    // write was committed when its block ended.
    EXPECT_EQ(blocked.store->GetInt("money", 0), 1);
    EXPECT_FALSE(blocked.store->HasKey("xp"));
    EXPECT_EQ(blocked.store->GetInt("other", 0), 1);

    // Once the lock is gone the store writes again, transactions included.
    {
        // A failed begin must leave no state behind that blocks the next one; the other connection
        // reading 4 proves a real commit.
        StoreTransaction transaction(*blocked.store);
        blocked.store->SetInt("money", 4);
    }
    EXPECT_EQ(holder.store->GetInt("money", 0), 4);
}

TEST_F(SqliteStoreTest, HandEditedValueOfWrongShapeGivesDefaultLoggedOncePerKey) {
    // Opening once creates the prefs table that the INSERT needs.
    ASSERT_NE(Open().store, nullptr);
    // Columns are key, kind and value, with kind 0 for int, 1 for float and 2 for string.
    // 10000000000 is beyond a 32-bit int's 2147483647 and 1e300 beyond a float's roughly 3.4e38,
    // so both have the right type but cannot be returned. 'float kind' is a sound float that is
    // merely asked for as an int.
    ExecSql(file, "INSERT INTO prefs VALUES('int as text', 0, 'ten'), ('int too big', 0, 10000000000),"
                  "('float as text', 1, 'half'), ('float too big', 1, 1e300), ('string as int', 2, 5),"
                  "('string as blob', 2, x'00ff'), ('unknown kind', 9, 5), ('float kind', 1, 5.0)");
    StoreOpenResult opened = Open();
    ASSERT_NE(opened.store, nullptr) << opened.error;
    PreferencesStore& store = *opened.store;

    LogCapture log;
    // The game reads some values every frame: the second round must stay quiet.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(store.GetInt("int as text", -1), -1);
        EXPECT_EQ(store.GetInt("int too big", -1), -1);
        EXPECT_EQ(store.GetFloat("float as text", -1.0f), -1.0f);
        EXPECT_EQ(store.GetFloat("float too big", -1.0f), -1.0f);
        EXPECT_EQ(store.GetString("string as int", "none"), "none");
        EXPECT_EQ(store.GetString("string as blob", "none"), "none");
        EXPECT_EQ(store.GetInt("unknown kind", -1), -1);
        EXPECT_EQ(store.GetInt("float kind", -1), -1);
    }
    // Sixteen reads give eight lines: six values that do not fit their kind, one unknown kind and
    // one kind mismatch, each told in the first round only.
    EXPECT_EQ(log.Count("does not hold a valid"), 6);
    EXPECT_EQ(log.Count("'unknown kind' has the unknown kind 9"), 1);
    EXPECT_EQ(log.Count("'float kind' holds a float, not an int"), 1);
    EXPECT_EQ(log.Lines().size(), 8u);
    // Reading never rewrote them.
    EXPECT_TRUE(store.HasKey("int as text"));
    EXPECT_TRUE(store.HasKey("unknown kind"));
}

// A file the store finds damaged is moved aside untouched, with its WAL, and replaced by an empty store.
struct Damage {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Leaves an unusable database at `file`. It may fail with an ASSERT, so the caller has to
    // check for that before going on.
    void (*make)(const fs::path& file);
};

// The fixed seed yields the same bytes on every run. The extra "-wal" file gives the test a log
// that has to move along with the database.
void WriteGarbage(const fs::path& file) {
    std::mt19937 random(7);
    std::string bytes(8192, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    WriteBytes(file, bytes);
    WriteBytes(fs::path(file) += "-wal", "not a log either");
}

// Makes a file whose beginning is intact, so the damage lies deeper than the header. 300 values of
// 100 characters are at least 30000 bytes, well over the 16384 required below. Bytes 8192 to 12287
// are then replaced by as many others, which keeps the file's size and everything around them.
void DamagePage(const fs::path& file) {
    {
        StoreOpenResult opened = OpenSqliteStore(file);
        ASSERT_NE(opened.store, nullptr);
        StoreTransaction transaction(*opened.store);
        for (int i = 0; i < 300; ++i) {
            opened.store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // Closing the last connection folds the WAL into the file; then a page in its middle is overwritten.
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
    WriteBytes(file, bytes);
}

// The file is a healthy database with a table of the expected name but other columns, so only a
// look at the table's shape can tell that it is not the store's.
void WriteForeignTable(const fs::path& file) {
    ExecSql(file, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('volume', x'01')");
}

// "prefs.sqlite3.corrupt-" and a UTC time as YYYYMMDDTHHMMSSZ.
bool IsAsideName(std::string_view name) {
    constexpr std::string_view kPrefix = "prefs.sqlite3.corrupt-";
    // A pattern in which each 9 stands for any digit, while T and Z stand for themselves.
    constexpr std::string_view kStamp = "99999999T999999Z";
    // The exact length keeps the indexing below inside `name` and rejects a numbered name:
    // "20231114T221320Z" fits the 16 characters of the stamp, the same with "-1" does not.
    if (name.size() != kPrefix.size() + kStamp.size() || !name.starts_with(kPrefix)) {
        return false;
    }
    for (size_t i = 0; i < kStamp.size(); ++i) {
        const char c = name[kPrefix.size() + i];
        // isdigit is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        if (kStamp[i] == '9' ? !std::isdigit(static_cast<unsigned char>(c)) : c != kStamp[i]) {
            return false;
        }
    }
    return true;
}

// SqliteStoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SqliteStoreDamage : public SqliteStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(SqliteStoreDamage, IsMovedAsideAndReplacedByEmptyStore) {
    GetParam().make(file);
    // A failed ASSERT inside the maker returned from the maker alone; without this check the test
    // would go on with a file that was never damaged.
    ASSERT_FALSE(HasFatalFailure());
    // The bytes have to be taken before Open(), which moves the file and puts a new one in its
    // place.
    const std::string damaged_bytes = ReadBytes(file);
    const fs::path wal = fs::path(file) += "-wal";
    const bool had_wal = fs::exists(wal);
    const std::string wal_bytes = had_wal ? ReadBytes(wal) : "";

    LogCapture log;
    StoreOpenResult opened = Open();
    ASSERT_NE(opened.store, nullptr) << opened.error;
    ASSERT_FALSE(opened.moved_aside.empty());

    EXPECT_EQ(opened.moved_aside.parent_path(), dir.Path());
    EXPECT_TRUE(IsAsideName(opened.moved_aside.filename().string())) << opened.moved_aside;
    EXPECT_EQ(ReadBytes(opened.moved_aside), damaged_bytes);
    if (had_wal) {
        EXPECT_EQ(ReadBytes(fs::path(opened.moved_aside) += "-wal"), wal_bytes);
    }
    // What SQLite's own look at the damaged file left beside it is gone; a WAL that was there moved with it.
    EXPECT_EQ(fs::exists(fs::path(opened.moved_aside) += "-wal"), had_wal);
    EXPECT_FALSE(fs::exists(fs::path(opened.moved_aside) += "-shm"));
    EXPECT_FALSE(fs::exists(fs::path(opened.moved_aside) += "-journal"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find(file.string() + " is damaged"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(opened.moved_aside.string()), std::string::npos) << log.Lines()[0].text;

    // 'key0' was written by DamagePage and 'volume' by WriteForeignTable; neither may turn up in
    // the replacement.
    EXPECT_FALSE(opened.store->HasKey("key0"));
    EXPECT_FALSE(opened.store->HasKey("volume"));
    opened.store->SetInt("money", 5);
    // Closing first makes the next open read from disk. That open must move nothing aside, which
    // shows the replacement is itself a valid store.
    opened.store.reset();
    StoreOpenResult reopened = Open();
    ASSERT_NE(reopened.store, nullptr) << reopened.error;
    EXPECT_TRUE(reopened.moved_aside.empty());
    EXPECT_EQ(reopened.store->GetInt("money", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqliteStoreDamage,
                         testing::Values(Damage{"GarbageBytes", &WriteGarbage}, Damage{"DamagedPage", &DamagePage},
                                         Damage{"ForeignTable", &WriteForeignTable}),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

// The time is passed in, so the expected names do not depend on the clock. In the last step "-1"
// itself is free but "-1-wal" is not, and the whole name is passed over: a WAL moved along with
// the database would need that very name.
TEST_F(SqliteStoreTest, AsideNameSkipsNamesAlreadyTaken) {
    const std::time_t when = 1700000000; // 2023-11-14 22:13:20 UTC
    const fs::path first = dir / "prefs.sqlite3.corrupt-20231114T221320Z";
    EXPECT_EQ(SqliteStore::AsideName(file, when), first);
    WriteBytes(first, "x");
    EXPECT_EQ(SqliteStore::AsideName(file, when), fs::path(first) += "-1");
    // A leftover WAL of an earlier aside file holds its name too.
    WriteBytes(fs::path(first) += "-1-wal", "x");
    EXPECT_EQ(SqliteStore::AsideName(file, when), fs::path(first) += "-2");
}

TEST_F(SqliteStoreTest, UnusableDirectoryGivesNoStoreAndOneLineError) {
    WriteBytes(dir / "a-file", "x");
    // One parent does not exist and the other is a regular file. fs::exists answers false for both
    // instead of throwing, so the last check of the loop works for either.
    const std::vector<fs::path> files = {
        dir / "missing" / "prefs.sqlite3",
        dir / "a-file" / "prefs.sqlite3",
    };
    for (const fs::path& bad : files) {
        SCOPED_TRACE(bad);
        StoreOpenResult opened = OpenSqliteStore(bad);
        EXPECT_EQ(opened.store, nullptr);
        EXPECT_NE(opened.error.find(bad.string()), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
        EXPECT_FALSE(fs::exists(bad.parent_path() / "prefs.sqlite3"));
    }
}

TEST_F(SqliteStoreTest, ReadOnlyDirectoryGivesNoStoreAndOneLineError) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write into a read-only directory";
    }
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // Read and execute still allow looking inside; without write no file can be created there.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    StoreOpenResult opened = OpenSqliteStore(locked / "prefs.sqlite3");
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.error, "");
    EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
}

// A save the game may read but not write: the run plays on a copy in memory, says so once, and leaves the file
// as it was. `ReadOnly` opens the file as SQLite opens one it may not write.
TEST_F(SqliteStoreTest, ReadOnlyFilePlaysOnACopyInMemoryAndSaysSoOnce) {
    {
        StoreOpenResult created = Open();
        ASSERT_NE(created.store, nullptr) << created.error;
        created.store->SetInt("coins", 1200);
        created.store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        created.store->SetString("lang", "Italian");
    }
    // Adds one value of the wrong type and one unknown kind, to show that the copy in memory takes
    // rows it cannot interpret. The bytes are read after this, as the last change the file may
    // see.
    ExecSql(file, "INSERT INTO prefs VALUES('xppoints', 0, 'lots'), ('odd', 9, 1)");
    const std::string bytes = ReadBytes(file);

    LogCapture log;
    // Access is passed explicitly instead of taking permissions away, so this test also works for
    // root, for whom the permission tests are skipped.
    StoreOpenResult opened = SqliteStore::Open(file, SqliteStore::Access::ReadOnly);
    ASSERT_NE(opened.store, nullptr) << opened.error;
    PreferencesStore& store = *opened.store;
    EXPECT_TRUE(opened.read_only);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(file.string() + " is read-only")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("progress is kept in memory only for this run")) << log.Lines()[0].text;

    // Every row came along, the unreadable ones still unreadable.
    EXPECT_EQ(store.GetInt("coins", 0), 1200);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0.0f)));
    EXPECT_EQ(store.GetString("lang", ""), "Italian");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(store.GetInt("xppoints", -1), -1);
        EXPECT_EQ(store.GetInt("odd", -1), -1);
    }
    EXPECT_TRUE(store.HasKey("xppoints"));
    EXPECT_EQ(log.Count("does not hold a valid int"), 1);
    EXPECT_EQ(log.Count("unknown kind 9"), 1);

    // The run's writes stick for the run, transactions included, and never reach the file.
    store.SetInt("coins", 1300);
    {
        StoreTransaction transaction(store);
        store.SetInt("coins", 1400);
        transaction.Rollback();
    }
    EXPECT_EQ(store.GetInt("coins", 0), 1300);
    // The read-only warning and the two unreadable rows make three; neither the writes nor the
    // rollback added a line.
    EXPECT_EQ(log.Lines().size(), 3u);
    // The store is closed before comparing, so a write made on closing would show as well.
    opened.store.reset();
    EXPECT_EQ(ReadBytes(file), bytes);
}

// The same as a player who may not write the file, or the directory that must hold its -wal and -shm.
TEST_F(SqliteStoreTest, UnwritableFileOrDirectoryOpensAsReadOnlyCopy) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write where the permissions say no";
    }
    struct Row {
        const char* name;
        fs::path lock; // made read-only
    };
    const fs::path locked = dir / "locked";
    const fs::path saved = locked / "prefs.sqlite3";
    for (const Row& row : {Row{"file", saved}, Row{"directory", locked}}) {
        SCOPED_TRACE(row.name);
        fs::create_directory(locked);
        {
            StoreOpenResult created = OpenSqliteStore(saved);
            ASSERT_NE(created.store, nullptr) << created.error;
            created.store->SetInt("coins", 1200);
        }
        // Only the owner's write bit goes. The file stays readable, and in the second row the
        // directory can still be entered.
        fs::permissions(row.lock, fs::perms::owner_write, fs::perm_options::remove);
        LogCapture log;
        StoreOpenResult opened = OpenSqliteStore(saved);
        // Given back before the first check, because remove_all below needs a writable directory
        // and the next row creates it afresh.
        fs::permissions(row.lock, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_NE(opened.store, nullptr) << opened.error;
        EXPECT_TRUE(opened.read_only);
        EXPECT_EQ(opened.store->GetInt("coins", 0), 1200);
        opened.store->SetInt("coins", 1300);
        EXPECT_EQ(opened.store->GetInt("coins", 0), 1300);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("is read-only")) << log.Lines()[0].text;
        fs::remove_all(locked);
    }
}

} // namespace
} // namespace rh
