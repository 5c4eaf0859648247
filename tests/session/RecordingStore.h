/*
 * Forwards reads and writes to a memory store it owns and logs each Set call first, so a test can
 * check both the stored values and how they were written. Whether a transaction is open is asked
 * of the base class at the moment of the write.
 */
#pragma once

#include "platform/store/PreferencesStore.h"

#include <memory>
#include <string>
#include <vector>

namespace rh::test {

/// An in-memory store that remembers, for every write, whether a transaction was open.
class RecordingStore final : public PreferencesStore {
public:
    struct Write {
        std::string key;
        bool in_transaction;
    };
    std::vector<Write> writes;

    int GetInt(std::string_view key, int default_value) override { return inner_->GetInt(key, default_value); }
    float GetFloat(std::string_view key, float default_value) override { return inner_->GetFloat(key, default_value); }
    std::string GetString(std::string_view key, std::string_view default_value) override {
        return inner_->GetString(key, default_value);
    }
    void SetInt(std::string_view key, int value) override {
        Record(key);
        inner_->SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        Record(key);
        inner_->SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Record(key);
        inner_->SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    // Deletes are passed on without a log entry, so AllInTransaction says nothing about them.
    void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
    void DeleteAll() override { inner_->DeleteAll(); }
    std::string Location() const override { return "recording"; }

    /// True when there were writes and every one of them ran inside a transaction.
    bool AllInTransaction() const {
        // An empty log counts as failure, so a save that wrote nothing cannot pass.
        if (writes.empty()) {
            return false;
        }
        for (const Write& write : writes) {
            if (!write.in_transaction) {
                return false;
            }
        }
        return true;
    }

protected:
    // The batch hooks do nothing because each write has already reached inner_; a rollback
    // therefore undoes no values here.
    void BeginBatch() override {}
    void CommitBatch() override {}
    void RollbackBatch() override {}

private:
    // Copies the key, since the caller's view may not outlive the call.
    void Record(std::string_view key) { writes.push_back({std::string(key), InTransaction()}); }

    std::unique_ptr<PreferencesStore> inner_ = MakeMemoryStore();
};

} // namespace rh::test
