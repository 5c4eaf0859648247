#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace rh {

/// The kind of a stored value. A getter of one kind reads a value stored as another kind (or as a kind code it
/// does not know, or as a value that does not fit its kind) as absent; the store logs that once per key.
enum class PrefKind : int { Int = 0, Float = 1, String = 2 };

/// Persistent key-value store of 32-bit ints, 32-bit floats and strings: the game's save and settings.
/// Every setter writes at once; a `StoreTransaction` groups several writes so that a crash leaves either
/// the old or the new state. Used from the main thread only; there is no cache, every getter reads afresh.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual int GetInt(std::string_view key, int default_value) = 0;
    virtual float GetFloat(std::string_view key, float default_value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view default_value) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    /// Erases every key in one atomic operation.
    virtual void DeleteAll() = 0;

    /// Where the values live, for messages ("memory" for the in-memory backend).
    virtual std::string Location() const = 0;

    /// True while a `StoreTransaction` on this store is open.
    bool InTransaction() const { return transaction_depth_ > 0; }

    /// True the first time it is asked about `key` on this store, false afterwards: a bad stored value is logged
    /// once per run, not on every read of it.
    bool FirstReport(std::string_view key);

protected:
    // Logs, once per key, that `key` holds a value of `stored_kind` (a code, maybe not a known one) that a getter
    // of `wanted` cannot read; the getter then answers its default.
    void ReportUnreadable(std::string_view key, int stored_kind, PrefKind wanted);

    // Called for the outermost transaction scope only; nested scopes join it.
    virtual void BeginBatch() = 0;
    virtual void CommitBatch() = 0;
    virtual void RollbackBatch() = 0;

private:
    friend class StoreTransaction;
    int transaction_depth_ = 0;
    bool rollback_requested_ = false;
    std::set<std::string, std::less<>> reported_;
};

/// Scope of a multi-key write (a save, a purchase, a reset). The writes inside become visible to a later
/// process all together when the outermost scope ends; `Rollback()` discards them instead.
/// Nested scopes join the outermost one, and a rollback in any of them discards the whole unit.
class StoreTransaction {
public:
    explicit StoreTransaction(PreferencesStore& store);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    void Rollback();

private:
    PreferencesStore& store_;
};

/// Outcome of opening the SQLite store.
struct StoreOpenResult {
    std::unique_ptr<PreferencesStore> store; // null when the file could not be opened or created
    std::string error;                       // one line, set when `store` is null
    std::filesystem::path moved_aside;       // set when a damaged file was renamed aside and replaced
    // Set when the file exists but cannot be written: `store` then holds a copy of its values in memory, so the
    // run plays on and nothing of it is saved. Open has already logged that once.
    bool read_only = false;
};

/// Opens (or creates) the SQLite store at `file`. A file that is not a database or fails its integrity
/// check is renamed to `<file>.corrupt-<UTC time>` (with the WAL it still needs; what SQLite's own open left
/// beside it is removed), a warning is logged and a fresh store is created. A file that can be read but not
/// written is copied into a memory store, with one warning, instead of failing every write of the run.
StoreOpenResult OpenSqliteStore(const std::filesystem::path& file);

/// A store that lives in memory only, for tests and as the fallback when no file can be used.
std::unique_ptr<PreferencesStore> MakeMemoryStore();

/// The store the game reads and writes (`Level` goes through it). Without one installed, an in-memory
/// store is created on first use and a warning is logged.
class Preferences {
public:
    static void Use(std::unique_ptr<PreferencesStore> store);
    static PreferencesStore& Current();
    /// Drops the installed store (closing its file).
    static void Reset();
};

} // namespace rh
