#pragma once

#include "platform/store/PreferencesStore.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace rh {

/// The preferences store kept in memory: the tests' backend and the fallback when no file can be used.
/// A transaction keeps a copy of the values from its start, so a rollback restores them exactly as SQLite would.
class MemoryStore final : public PreferencesStore {
public:
    int GetInt(std::string_view key, int default_value) override;
    float GetFloat(std::string_view key, float default_value) override;
    std::string GetString(std::string_view key, std::string_view default_value) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::string Location() const override { return "memory"; }

protected:
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() override;

private:
    // The alternative's index is the PrefKind.
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    void Set(std::string_view key, Value value);

    Values values_;
    std::optional<Values> before_batch_;
};

} // namespace rh
