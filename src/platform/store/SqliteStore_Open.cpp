#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteColumns.h"
#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <system_error>

namespace rh {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another game instance's commit, short enough not to freeze a frame for long.
constexpr std::chrono::milliseconds kBusyTimeout{1000};

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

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

bool MeansReadOnly(int code) {
    return (code & 0xff) == SQLITE_READONLY;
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

// Drops from beside a moved-aside file what only SQLite's own open of it left there: the -shm index is rebuilt
// from the WAL whenever one is read, and an empty -wal or -journal holds nothing.
void RemoveLeftovers(const fs::path& aside) {
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(aside, suffix);
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(companion, error))) {
            continue;
        }
        const bool index = std::string_view(suffix) == "-shm";
        if (index || fs::file_size(companion, error) == 0) {
            fs::remove(companion, error);
        }
    }
}

// "file:" URI text for `file` with the characters that URIs give a meaning escaped.
std::string FileUri(const fs::path& file) {
    std::string uri = "file:";
    for (char c : fs::absolute(file).lexically_normal().string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri;
}

// Copies every row of the prefs table in `db` into `copy`, a row whose value does not fit its kind as such.
int CopyRows(sqlite3* db, MemoryStore& copy, std::string& reason) {
    std::string check;
    int code = QueryText(db, "PRAGMA integrity_check", check, reason);
    if (code == SQLITE_OK && check != "ok") {
        reason = fmt::format("integrity check: {}", OneLine(check));
        return SQLITE_CORRUPT;
    }
    std::string table;
    if (code == SQLITE_OK) {
        code = QueryText(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", table, reason);
    }
    if (code != SQLITE_OK || table.empty()) {
        // A file without the table holds no values yet.
        return code;
    }
    const char* sql = "SELECT key, kind, value FROM prefs";
    sqlite3_stmt* rows = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &rows, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(rows)) == SQLITE_ROW) {
        code = SQLITE_OK;
        // Keys are text; a hand-edited one of another type is copied as the text SQLite makes of it.
        const unsigned char* key_text = sqlite3_column_text(rows, 0);
        const std::string key = key_text != nullptr ? std::string(reinterpret_cast<const char*>(key_text),
                                                                  static_cast<size_t>(sqlite3_column_bytes(rows, 0)))
                                                    : std::string();
        const int kind = KindColumn(rows, 1);
        bool copied = false;
        if (kind == static_cast<int>(PrefKind::Int)) {
            if (const std::optional<int> value = IntColumn(rows, 2)) {
                copy.SetInt(key, *value);
                copied = true;
            }
        } else if (kind == static_cast<int>(PrefKind::Float)) {
            if (const std::optional<float> value = FloatColumn(rows, 2)) {
                copy.SetFloat(key, *value);
                copied = true;
            }
        } else if (kind == static_cast<int>(PrefKind::String)) {
            if (const std::optional<std::string> value = StringColumn(rows, 2)) {
                copy.SetString(key, *value);
                copied = true;
            }
        }
        if (!copied) {
            copy.SetUnreadable(key, kind);
        }
    }
    if (code == SQLITE_DONE) {
        code = SQLITE_OK;
    } else {
        reason = fmt::format("{} failed: {}", sql, ErrorText(db, code));
    }
    sqlite3_finalize(rows);
    return code;
}

// The values of a file that cannot be written, in memory. A read-only connection needs the -shm index, which
// SQLite cannot create in a read-only directory; such a file is then read as immutable, which is what it is to us.
std::unique_ptr<MemoryStore> ReadOnlyCopy(const fs::path& file, std::string& reason) {
    auto copy = std::make_unique<MemoryStore>(fmt::format("memory copy of {}", file.string()));
    const std::string uri = FileUri(file) + "?immutable=1";
    const char* names[] = {file.c_str(), uri.c_str()};
    const int flags[] = {SQLITE_OPEN_READONLY, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(names[attempt], &db, flags[attempt], nullptr);
        if (code == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            code = CopyRows(db, *copy, reason);
        } else {
            reason = ErrorText(db, code);
        }
        sqlite3_close_v2(db);
        if (code == SQLITE_OK) {
            return copy;
        }
        copy->DeleteAll();
    }
    return nullptr;
}

} // namespace

StoreOpenResult SqliteStore::Open(const fs::path& file, Access access) {
    StoreOpenResult result;
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        result.error = fmt::format("Cannot open preferences store {}: {} {}", file.string(), directory.string(),
                                   Exists(directory) ? "is not a directory" : "does not exist");
        return result;
    }

    const bool existed = Exists(file);
    ConnectFailure failure;
    std::unique_ptr<SqliteStore> store = Connect(file, access, failure);
    if (!store && existed && failure.damaged) {
        const fs::path aside = AsideName(file, std::time(nullptr));
        std::string move_reason;
        if (!MoveAside(file, aside, move_reason)) {
            result.error = fmt::format("Cannot open preferences store {}: it is damaged ({}) and {}", file.string(),
                                       failure.reason, move_reason);
            return result;
        }
        RemoveLeftovers(aside);
        Log::Warning("Preferences store {} is damaged ({}); moved it to {} and started an empty one", file.string(),
                     failure.reason, aside.string());
        result.moved_aside = aside;
        store = Connect(file, access, failure);
    }
    std::string read_only_reason;
    if (store && !store->Writable(read_only_reason)) {
        store.reset();
    } else if (!store && existed && failure.read_only) {
        read_only_reason = failure.reason;
    }
    if (!read_only_reason.empty()) {
        // Every write of the run would fail on its own; playing on a copy keeps the run whole and says so once.
        std::string copy_reason;
        std::unique_ptr<MemoryStore> copy = ReadOnlyCopy(file, copy_reason);
        if (!copy) {
            result.error = fmt::format("Cannot open preferences store {}: it is read-only ({}) and cannot be read: {}",
                                       file.string(), read_only_reason, copy_reason);
            return result;
        }
        Log::Warning("Preferences store {} is read-only ({}); progress is kept in memory only for this run",
                     file.string(), read_only_reason);
        result.store = std::move(copy);
        result.read_only = true;
        return result;
    }
    if (!store) {
        result.error = fmt::format("Cannot open preferences store {}: {}", file.string(), failure.reason);
        return result;
    }
    result.store = std::move(store);
    return result;
}

bool SqliteStore::Writable(std::string& reason) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file cannot be written";
        return false;
    }
    // Permission bits are not the only obstacle (a read-only WAL, a read-only mount): a write that changes
    // nothing tells. It must not wait for another running copy of the game; only a refusal counts.
    sqlite3_busy_timeout(db_, 0);
    const int code = sqlite3_exec(db_, "DELETE FROM prefs WHERE 0", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, static_cast<int>(kBusyTimeout.count()));
    if (MeansReadOnly(code)) {
        reason = ErrorText(db_, code);
        return false;
    }
    return true;
}

std::unique_ptr<SqliteStore> SqliteStore::Connect(const fs::path& file, Access access, ConnectFailure& failure) {
    failure = ConnectFailure{};
    std::string& reason = failure.reason;
    sqlite3* db = nullptr;
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite hands back a handle even when the open fails; the store closes it either way.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, file));
    if (code != SQLITE_OK) {
        reason = ErrorText(db, code);
        failure.damaged = MeansDamaged(code);
        failure.read_only = MeansReadOnly(code);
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
        failure.damaged = true;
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
        failure.damaged = MeansDamaged(code);
        failure.read_only = MeansReadOnly(code);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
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

StoreOpenResult OpenSqliteStore(const fs::path& file) {
    return SqliteStore::Open(file);
}

} // namespace rh
