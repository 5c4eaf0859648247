#pragma once

#include "platform/store/PreferencesStore.h"

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rh {

/// The preferences store in a SQLite file (`prefs.sqlite3` in the data directory): one table
/// `prefs(key, kind, value)` in WAL mode. A setter outside a transaction commits on its own; a `StoreTransaction`
/// is one SQLite write transaction. A failure at run time is logged with the key and SQLite's text, a getter then
/// answers its default, and a transaction with a failed write is rolled back whole.
class SqliteStore final : public PreferencesStore {
public:
    /// `ReadOnly` opens the file as one the game may not write, which tests running as root cannot otherwise make.
    enum class Access { ReadWrite, ReadOnly };

    /// Opens or creates the store at `file`, replacing a damaged file and copying a read-only one into memory
    /// (see `OpenSqliteStore`).
    static StoreOpenResult Open(const std::filesystem::path& file, Access access = Access::ReadWrite);

    /// The first unused name `<file>.corrupt-<YYYYMMDDTHHMMSSZ>`, then with `-1`, `-2`... appended, for a damaged
    /// file found at `when` (UTC).
    static std::filesystem::path AsideName(const std::filesystem::path& file, std::time_t when);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key, int default_value) override;
    float GetFloat(std::string_view key, float default_value) override;
    std::string GetString(std::string_view key, std::string_view default_value) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::string Location() const override { return file_.string(); }

    /// How long a write waits for another process's write transaction to end before it fails and is logged.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

protected:
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() override;

private:
    enum class Query : int { Get, Set, Has, Delete, DeleteAll, Begin, Commit, Rollback, Count };

    SqliteStore(sqlite3* db, std::filesystem::path file);

    // Why `Connect` failed.
    struct ConnectFailure {
        std::string reason;
        // The file holds something other than a sound preferences database.
        bool damaged = false;
        // SQLite may read the file but not write it (or the files it keeps beside it).
        bool read_only = false;
    };

    // Opens `file` and readies it for use; on failure returns null and fills `failure`.
    static std::unique_ptr<SqliteStore> Connect(const std::filesystem::path& file, Access access,
                                                ConnectFailure& failure);
    // False, with why in `reason`, when this connection cannot write the file.
    bool Writable(std::string& reason);
    // Prepares the cached statements; on failure returns SQLite's code and sets `reason`.
    int Prepare(std::string& reason);
    sqlite3_stmt* Statement(Query query) const { return statements_[static_cast<int>(query)]; }

    // Steps `get` for `key`: true when the key holds a value of `kind`, left in column 1. A value of another kind
    // is reported (once) and reads as absent.
    bool Find(sqlite3_stmt* get, std::string_view key, PrefKind kind);
    // Refuses a write that would land outside the failed transaction it belongs to.
    bool MayWrite(std::string_view key);
    // Steps a bound write statement; on error logs "cannot <action> '<key>'" and fails the open transaction.
    void Run(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    // Logs "cannot <what>" with SQLite's text for `code`.
    void Fail(std::string_view what, int code) const;
    void FailWrite(std::string_view what, int code);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::array<sqlite3_stmt*, static_cast<int>(Query::Count)> statements_{};
    // A write inside the open transaction failed (or the transaction never began): it ends in a rollback.
    bool batch_failed_ = false;
};

} // namespace rh
