#pragma once

#include "platform/store/PreferencesStore.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace rh {

/// The preferences store kept in memory: the tests' backend, the fallback when no file can be used and the copy
/// of a file that cannot be written. A transaction keeps a copy of the values from its start, so a rollback
/// restores them exactly as SQLite would.
class MemoryStore final : public PreferencesStore {
public:
    /// `location` names the store in messages.
    explicit MemoryStore(std::string location = "memory") : location_(std::move(location)) {}

    int GetInt(std::string_view key, int default_value) override;
    float GetFloat(std::string_view key, float default_value) override;
    std::string GetString(std::string_view key, std::string_view default_value) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::string Location() const override { return location_; }

    /// Holds under `key` a value copied from a file that does not fit its `kind` (which may be a code no getter
    /// knows): every getter reads it as absent and it is reported once, as the file itself would have been.
    void SetUnreadable(std::string_view key, int kind);

protected:
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() override;

private:
    struct Unreadable {
        int kind;
    };
    // The alternative's index is the PrefKind.
    using Value = std::variant<int, float, std::string, Unreadable>;
    using Values = std::map<std::string, Value, std::less<>>;

    void Set(std::string_view key, Value value);
    // The value under `key` when it is of `kind`; otherwise null, reported when there is a value.
    const Value* Find(std::string_view key, PrefKind kind);

    std::string location_;
    Values values_;
    std::optional<Values> before_batch_;
};

} // namespace rh
