/*
 * Reads and writes preferences through SQL statements that are prepared once per connection and
 * then reused. A getter steps the lookup, checks the stored kind before converting the value, and
 * answers its default when the key is absent or the read fails. A setter first asks whether the
 * open transaction is still usable, then binds its values and steps the upsert. A failure inside a
 * transaction sets batch_failed_, which blocks the later writes and turns the final commit into a
 * rollback. Prepare must have succeeded before a getter, setter or batch hook runs.
 */
#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"
#include "platform/store/SqliteColumns.h"

#include <sqlite3.h>

#include <cmath>

namespace rh {

namespace fs = std::filesystem;

namespace {

// Indexed by SqliteStore::Query.
constexpr std::array<const char*, 8> kQueries = {
    "SELECT kind, value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// Resets a cached statement when the call that used it ends: an unfinished read would hold its WAL snapshot
// (and block checkpoints), and a text binding must not outlive the caller's string.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementScope() {
        // Resetting keeps the bindings, hence the second call. The reset repeats the error of a
        // failed step, which the caller has already handled, so its result is ignored.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, and SQLite binds a null pointer as NULL rather than "".
    const char* data = text.empty() ? "" : text.data();
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must live until
    // StatementScope clears the binding. The explicit size lets keys and values contain '\0' and
    // need no terminator.
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

// Takes over the handle, even one whose open failed; the destructor closes it.
SqliteStore::SqliteStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

SqliteStore::~SqliteStore() {
    // Slots that Prepare never filled are null, which finalize ignores, so a half-prepared store
    // is destroyed the same way. Statements go before the connection, because close_v2 would
    // otherwise keep it alive until the last one is finalized.
    for (sqlite3_stmt* statement : statements_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

// Preparing resolves table and column names, so the prefs table must exist by now, and a table of
// that name without a kind column fails here. Statements prepared before a failure are left to the
// destructor.
int SqliteStore::Prepare(std::string& reason) {
    // This checks the count, not the order: a new query needs the same position in kQueries and in
    // Query.
    static_assert(kQueries.size() == static_cast<size_t>(Query::Count));
    for (size_t i = 0; i < kQueries.size(); ++i) {
        const int code = sqlite3_prepare_v3(db_, kQueries[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if (code != SQLITE_OK) {
            reason = fmt::format("cannot prepare \"{}\": {}", kQueries[i], ErrorText(db_, code));
            return code;
        }
    }
    return SQLITE_OK;
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    // SQLite takes zero or a negative value as no waiting at all.
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

void SqliteStore::Fail(std::string_view what, int code) const {
    // Must run before another SQLite call on this connection, since ErrorText uses the
    // connection's message only while it still belongs to `code`.
    Log::Warning("Preferences store {}: cannot {}: {}", file_.string(), what, ErrorText(db_, code));
}

void SqliteStore::FailWrite(std::string_view what, int code) {
    Fail(what, code);
    // Outside a transaction a failed write affects nothing but itself, so logging it is enough.
    if (InTransaction()) {
        batch_failed_ = true;
    }
}

// On true the statement still stands on its row, so the caller must read column 1 before its
// StatementScope resets it. A missing key ends in SQLITE_DONE and is not logged; a failed bind
// skips the step and is logged as a read error.
bool SqliteStore::Find(sqlite3_stmt* get, std::string_view key, PrefKind kind) {
    int code = BindText(get, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(get);
    }
    if (code == SQLITE_ROW) {
        const int stored = KindColumn(get, 0);
        if (stored != static_cast<int>(kind)) {
            ReportUnreadable(key, stored, kind);
            return false;
        }
        return true;
    }
    if (code != SQLITE_DONE) {
        Fail(fmt::format("read '{}'", key), code);
    }
    return false;
}

int SqliteStore::GetInt(std::string_view key, int default_value) {
    sqlite3_stmt* get = Statement(Query::Get);
    StatementScope scope(get);
    if (!Find(get, key, PrefKind::Int)) {
        return default_value;
    }
    // The kind matched, but the value may still not fit: 3000000000 under the int kind yields no
    // value here. Passing the same kind twice below selects the "does not hold a valid int"
    // message.
    const std::optional<int> value = IntColumn(get, 1);
    if (!value) {
        ReportUnreadable(key, static_cast<int>(PrefKind::Int), PrefKind::Int);
        return default_value;
    }
    return *value;
}

float SqliteStore::GetFloat(std::string_view key, float default_value) {
    sqlite3_stmt* get = Statement(Query::Get);
    StatementScope scope(get);
    if (!Find(get, key, PrefKind::Float)) {
        return default_value;
    }
    // A NULL column counts as a value here, NaN, so a stored NaN is returned rather than the
    // default.
    const std::optional<float> value = FloatColumn(get, 1);
    if (!value) {
        ReportUnreadable(key, static_cast<int>(PrefKind::Float), PrefKind::Float);
        return default_value;
    }
    return *value;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view default_value) {
    sqlite3_stmt* get = Statement(Query::Get);
    StatementScope scope(get);
    if (!Find(get, key, PrefKind::String)) {
        return std::string(default_value);
    }
    // The text is copied out while the row is current; SQLite's own pointer would not survive the
    // reset at the end of the scope.
    std::optional<std::string> value = StringColumn(get, 1);
    if (!value) {
        ReportUnreadable(key, static_cast<int>(PrefKind::String), PrefKind::String);
        return std::string(default_value);
    }
    return std::move(*value);
}

// After a failure, each further keyed write is skipped with its own log line until the outermost
// scope ends. Writes outside a transaction pass.
bool SqliteStore::MayWrite(std::string_view key) {
    if (InTransaction() && batch_failed_) {
        // Writing now would commit on its own, outside the unit the caller asked for.
        Log::Warning("Preferences store {}: not writing '{}': its transaction has already failed", file_.string(), key);
        return false;
    }
    return true;
}

void SqliteStore::Run(sqlite3_stmt* statement, std::string_view action, std::string_view key) {
    const int code = sqlite3_step(statement);
    // These statements return no rows, so SQLITE_DONE is the one success code. Deleting a key that
    // does not exist also ends in it.
    if (code != SQLITE_DONE) {
        FailWrite(fmt::format("{} '{}'", action, key), code);
    }
}

// The upsert replaces the kind together with the value, so a key that held a string becomes an
// int.
void SqliteStore::SetInt(std::string_view key, int value) {
    if (!MayWrite(key)) {
        return;
    }
    sqlite3_stmt* set = Statement(Query::Set);
    StatementScope scope(set);
    const int code = BindText(set, 1, key);
    if (code != SQLITE_OK) {
        FailWrite(fmt::format("write '{}'", key), code);
        return;
    }
    sqlite3_bind_int(set, 2, static_cast<int>(PrefKind::Int));
    sqlite3_bind_int(set, 3, value);
    Run(set, "write", key);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    if (!MayWrite(key)) {
        return;
    }
    sqlite3_stmt* set = Statement(Query::Set);
    StatementScope scope(set);
    const int code = BindText(set, 1, key);
    if (code != SQLITE_OK) {
        FailWrite(fmt::format("write '{}'", key), code);
        return;
    }
    sqlite3_bind_int(set, 2, static_cast<int>(PrefKind::Float));
    // NaN is stored as NULL, which FloatColumn turns back into NaN. Infinities take the other
    // branch and are kept as they are.
    if (std::isnan(value)) {
        sqlite3_bind_null(set, 3);
    } else {
        // The value column has no declared type, so 2.0 stays a REAL instead of becoming an
        // integer, which FloatColumn would reject.
        sqlite3_bind_double(set, 3, static_cast<double>(value));
    }
    Run(set, "write", key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (!MayWrite(key)) {
        return;
    }
    sqlite3_stmt* set = Statement(Query::Set);
    StatementScope scope(set);
    int code = BindText(set, 1, key);
    if (code == SQLITE_OK) {
        // Fails for text past SQLite's length limit.
        code = BindText(set, 3, value);
    }
    // Either bind failing fails the whole open transaction, although nothing was stepped.
    if (code != SQLITE_OK) {
        FailWrite(fmt::format("write '{}'", key), code);
        return;
    }
    sqlite3_bind_int(set, 2, static_cast<int>(PrefKind::String));
    Run(set, "write", key);
}

// The kind is not looked at, so a key whose value no getter can read still counts as present. A
// read error is logged and answers false.
bool SqliteStore::HasKey(std::string_view key) {
    sqlite3_stmt* has = Statement(Query::Has);
    StatementScope scope(has);
    int code = BindText(has, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(has);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Fail(fmt::format("read '{}'", key), code);
    }
    return code == SQLITE_ROW;
}

void SqliteStore::DeleteKey(std::string_view key) {
    if (!MayWrite(key)) {
        return;
    }
    sqlite3_stmt* remove = Statement(Query::Delete);
    StatementScope scope(remove);
    const int code = BindText(remove, 1, key);
    if (code != SQLITE_OK) {
        FailWrite(fmt::format("delete '{}'", key), code);
        return;
    }
    Run(remove, "delete", key);
}

void SqliteStore::DeleteAll() {
    // Repeats the test of MayWrite, whose message needs a key. Outside a transaction the single
    // DELETE is atomic by itself.
    if (InTransaction() && batch_failed_) {
        Log::Warning("Preferences store {}: not deleting all keys: their transaction has already failed",
                     file_.string());
        return;
    }
    sqlite3_stmt* remove_all = Statement(Query::DeleteAll);
    StatementScope scope(remove_all);
    const int code = sqlite3_step(remove_all);
    if (code != SQLITE_DONE) {
        FailWrite("delete all keys", code);
    }
}

void SqliteStore::BeginBatch() {
    batch_failed_ = false;
    sqlite3_stmt* begin = Statement(Query::Begin);
    StatementScope scope(begin);
    // IMMEDIATE takes the write lock now, so a busy database fails here rather than halfway through the writes.
    const int code = sqlite3_step(begin);
    if (code != SQLITE_DONE) {
        Fail("start a transaction; its writes will be dropped", code);
        // The scope goes on without a transaction: its writes are refused, its reads still work,
        // and CommitBatch has nothing to roll back.
        batch_failed_ = true;
    }
}

void SqliteStore::CommitBatch() {
    // Autocommit is off between BEGIN and the end of the transaction, so 0 means there is still
    // one to finish.
    const bool open = sqlite3_get_autocommit(db_) == 0;
    if (batch_failed_) {
        batch_failed_ = false;
        if (open) {
            Log::Warning("Preferences store {}: a write in the transaction failed; rolling back all of it",
                         file_.string());
            RollbackBatch();
        }
        return;
    }
    if (!open) {
        // SQLite ended the transaction on its own (it does after some I/O errors); nothing is left to commit.
        Log::Warning("Preferences store {}: the transaction was lost before its commit", file_.string());
        return;
    }
    int code = SQLITE_OK;
    {
        // The inner block resets the COMMIT statement before RollbackBatch steps another one.
        sqlite3_stmt* commit = Statement(Query::Commit);
        StatementScope scope(commit);
        code = sqlite3_step(commit);
    }
    if (code != SQLITE_DONE) {
        Fail("commit a transaction; rolling it back", code);
        // A failed COMMIT, for example on a busy database, can leave the transaction open; without
        // this the next BEGIN would fail.
        RollbackBatch();
    }
}

void SqliteStore::RollbackBatch() {
    batch_failed_ = false;
    // ROLLBACK without an open transaction is an error in SQLite. That state is normal here when
    // BEGIN failed or SQLite has already rolled back by itself.
    if (sqlite3_get_autocommit(db_) != 0) {
        return;
    }
    sqlite3_stmt* rollback = Statement(Query::Rollback);
    StatementScope scope(rollback);
    const int code = sqlite3_step(rollback);
    if (code != SQLITE_DONE) {
        Fail("roll back a transaction", code);
    }
}

} // namespace rh
