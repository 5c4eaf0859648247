#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

namespace rh {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another game instance's commit, short enough not to freeze a frame for long.
constexpr std::chrono::milliseconds kBusyTimeout{1000};

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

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
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Codes that say the file holds something other than our database, as opposed to a file we may not use now
// (locked, unreadable, disk full): only the former is moved aside, so a busy or read-only save is never replaced.
bool MeansDamaged(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
        return true;
    default:
        return false;
    }
}

std::string ErrorText(sqlite3* db, int code) {
    if (db != nullptr && sqlite3_extended_errcode(db) == code) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(code);
}

// Runs a statement that needs no parameters and returns its first row's first column as text in `first_row`.
int QueryText(sqlite3* db, const char* sql, std::string& first_row, std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            first_row = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            first_row.clear();
            code = SQLITE_OK;
        }
    }
    if (code != SQLITE_OK) {
        reason = fmt::format("{} failed: {}", sql, ErrorText(db, code));
    }
    sqlite3_finalize(statement);
    return code;
}

// SQLite's report for the log: its lines joined, the banner dropped and the length capped.
std::string OneLine(std::string report) {
    constexpr std::string_view kBanner = "*** in database main ***";
    if (report.starts_with(kBanner)) {
        report.erase(0, kBanner.size());
    }
    for (char& c : report) {
        if (c == '\n') {
            c = ' ';
        }
    }
    const size_t start = report.find_first_not_of(' ');
    report.erase(0, start == std::string::npos ? report.size() : start);
    constexpr size_t kMaxLength = 160;
    if (report.size() > kMaxLength) {
        report.resize(kMaxLength);
        report += "...";
    }
    return report;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    // A dangling link still occupies the name.
    return fs::exists(fs::symlink_status(path, error));
}

fs::path WithSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Moves the database and its companion files to `aside`; a stale WAL left behind would be replayed into the
// fresh database, so every file must move or the open fails.
bool MoveAside(const fs::path& file, const fs::path& aside, std::string& reason) {
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        reason = fmt::format("cannot rename {} to {}: {}", file.string(), aside.string(), error.message());
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) {
            continue;
        }
        const fs::path companion_aside = WithSuffix(aside, suffix);
        fs::rename(companion, companion_aside, error);
        if (error) {
            reason = fmt::format("cannot rename {} to {}: {}", companion.string(), companion_aside.string(),
                                 error.message());
            return false;
        }
    }
    return true;
}

} // namespace

SqliteStore::SqliteStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* statement : statements_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

StoreOpenResult SqliteStore::Open(const fs::path& file) {
    StoreOpenResult result;
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        result.error = fmt::format("Cannot open preferences store {}: {} {}", file.string(), directory.string(),
                                   Exists(directory) ? "is not a directory" : "does not exist");
        return result;
    }

    const bool existed = Exists(file);
    std::string reason;
    bool damaged = false;
    std::unique_ptr<SqliteStore> store = Connect(file, reason, damaged);
    if (!store && existed && damaged) {
        const fs::path aside = AsideName(file, std::time(nullptr));
        std::string move_reason;
        if (!MoveAside(file, aside, move_reason)) {
            result.error = fmt::format("Cannot open preferences store {}: it is damaged ({}) and {}", file.string(),
                                       reason, move_reason);
            return result;
        }
        Log::Warning("Preferences store {} is damaged ({}); moved it to {} and started an empty one", file.string(),
                     reason, aside.string());
        result.moved_aside = aside;
        store = Connect(file, reason, damaged);
    }
    if (!store) {
        result.error = fmt::format("Cannot open preferences store {}: {}", file.string(), reason);
        return result;
    }
    result.store = std::move(store);
    return result;
}

std::unique_ptr<SqliteStore> SqliteStore::Connect(const fs::path& file, std::string& reason, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when the open fails; the store closes it either way.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, file));
    if (code != SQLITE_OK) {
        reason = ErrorText(db, code);
        damaged = MeansDamaged(code);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(kBusyTimeout.count()));
    // Closing a connection checkpoints and deletes the WAL; a file that fails the checks below must keep its
    // WAL for whoever looks at the file moved aside. Turned back on once the store is known sound.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Every check comes before anything changes the file, so a damaged file is moved aside as it was found.
    std::string check;
    code = QueryText(db, "PRAGMA integrity_check", check, reason);
    if (code == SQLITE_OK && check != "ok") {
        reason = fmt::format("integrity check: {}", OneLine(check));
        damaged = true;
        return nullptr;
    }
    std::string unused;
    if (code == SQLITE_OK) {
        // A no-op when the table is there, so a foreign table named prefs is left alone and fails to prepare.
        code = QueryText(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)",
                         unused, reason);
    }
    if (code == SQLITE_OK) {
        code = store->Prepare(reason);
    }
    std::string mode;
    if (code == SQLITE_OK) {
        code = QueryText(db, "PRAGMA journal_mode=WAL", mode, reason);
    }
    if (code == SQLITE_OK && mode != "wal") {
        // Still safe, only slower: the rollback journal gives the same all-or-nothing commits.
        Log::Warning("Preferences store {}: WAL journal unavailable, using journal mode '{}'", file.string(), mode);
    }
    // In WAL mode a commit is in the OS's file cache when COMMIT returns, so it survives the game being killed;
    // only a power cut can lose the last commits (never corrupt the file). FULL would fsync on every setter.
    if (code == SQLITE_OK) {
        code = QueryText(db, "PRAGMA synchronous=NORMAL", unused, reason);
    }
    if (code != SQLITE_OK) {
        damaged = MeansDamaged(code);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
}

int SqliteStore::Prepare(std::string& reason) {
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

fs::path SqliteStore::AsideName(const fs::path& file, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    const fs::path base = WithSuffix(file, ".corrupt-") += stamp;
    auto taken = [](const fs::path& candidate) {
        if (Exists(candidate)) {
            return true;
        }
        for (const char* suffix : kCompanionSuffixes) {
            if (Exists(WithSuffix(candidate, suffix))) {
                return true;
            }
        }
        return false;
    };
    fs::path candidate = base;
    for (int n = 1; taken(candidate); ++n) {
        candidate = WithSuffix(base, "-") += std::to_string(n);
    }
    return candidate;
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

void SqliteStore::Fail(std::string_view what, int code) const {
    Log::Warning("Preferences store {}: cannot {}: {}", file_.string(), what, ErrorText(db_, code));
}

void SqliteStore::FailWrite(std::string_view what, int code) {
    Fail(what, code);
    if (InTransaction()) {
        batch_failed_ = true;
    }
}

bool SqliteStore::Find(sqlite3_stmt* get, std::string_view key, PrefKind kind) {
    int code = BindText(get, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(get);
    }
    if (code == SQLITE_ROW) {
        return sqlite3_column_int(get, 0) == static_cast<int>(kind);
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
    // The type is read before the value: reading a value converts it, and the type with it.
    const int type = sqlite3_column_type(get, 1);
    const sqlite3_int64 stored = sqlite3_column_int64(get, 1);
    if (type != SQLITE_INTEGER || stored < INT_MIN || stored > INT_MAX) {
        Log::Warning("Preferences store {}: '{}' does not hold a valid int; using the default", file_.string(), key);
        return default_value;
    }
    return static_cast<int>(stored);
}

float SqliteStore::GetFloat(std::string_view key, float default_value) {
    sqlite3_stmt* get = Statement(Query::Get);
    StatementScope scope(get);
    if (!Find(get, key, PrefKind::Float)) {
        return default_value;
    }
    const int type = sqlite3_column_type(get, 1);
    if (type == SQLITE_NULL) {
        // SQLite has no NaN: binding one stores NULL.
        return std::numeric_limits<float>::quiet_NaN();
    }
    // Every float is exact as a double, so the round trip through REAL gives back the same bits.
    const double stored = sqlite3_column_double(get, 1);
    if (type != SQLITE_FLOAT || (std::isfinite(stored) && std::fabs(stored) > FLT_MAX)) {
        Log::Warning("Preferences store {}: '{}' does not hold a valid float; using the default", file_.string(), key);
        return default_value;
    }
    return static_cast<float>(stored);
}

std::string SqliteStore::GetString(std::string_view key, std::string_view default_value) {
    sqlite3_stmt* get = Statement(Query::Get);
    StatementScope scope(get);
    if (!Find(get, key, PrefKind::String)) {
        return std::string(default_value);
    }
    const int type = sqlite3_column_type(get, 1);
    const unsigned char* text = sqlite3_column_text(get, 1);
    if (type != SQLITE_TEXT || text == nullptr) {
        Log::Warning("Preferences store {}: '{}' does not hold a valid string; using the default", file_.string(), key);
        return std::string(default_value);
    }
    // The length comes from SQLite, not from a terminator, so text holding '\0' reads back whole.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(get, 1)));
}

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
    if (code != SQLITE_DONE) {
        FailWrite(fmt::format("{} '{}'", action, key), code);
    }
}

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
    if (std::isnan(value)) {
        sqlite3_bind_null(set, 3);
    } else {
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
    if (code != SQLITE_OK) {
        FailWrite(fmt::format("write '{}'", key), code);
        return;
    }
    sqlite3_bind_int(set, 2, static_cast<int>(PrefKind::String));
    Run(set, "write", key);
}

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
        batch_failed_ = true;
    }
}

void SqliteStore::CommitBatch() {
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
        sqlite3_stmt* commit = Statement(Query::Commit);
        StatementScope scope(commit);
        code = sqlite3_step(commit);
    }
    if (code != SQLITE_DONE) {
        Fail("commit a transaction; rolling it back", code);
        RollbackBatch();
    }
}

void SqliteStore::RollbackBatch() {
    batch_failed_ = false;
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

StoreOpenResult OpenSqliteStore(const fs::path& file) {
    return SqliteStore::Open(file);
}

} // namespace rh
