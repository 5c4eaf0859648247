#pragma once

#include "platform/store/PreferencesStore.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace rh::test {

/// A store that dies like a killed process: it passes everything on to the store it wraps until a unit of writes
/// (a transaction, or a lone write) that touched a key the trigger picks has been committed; from then on it
/// drops every write, so what the wrapped store holds is exactly what a SIGKILL right after that commit leaves.
class KillableStore final : public PreferencesStore {
public:
    using Trigger = std::function<bool(std::string_view key)>;

    KillableStore(std::unique_ptr<PreferencesStore> inner, Trigger trigger)
        : inner_(std::move(inner)), trigger_(std::move(trigger)) {}

    bool Dead() const { return dead_; }

    int GetInt(std::string_view key, int default_value) override { return inner_->GetInt(key, default_value); }
    float GetFloat(std::string_view key, float default_value) override { return inner_->GetFloat(key, default_value); }
    std::string GetString(std::string_view key, std::string_view default_value) override {
        return inner_->GetString(key, default_value);
    }
    bool HasKey(std::string_view key) override { return inner_->HasKey(key); }
    std::string Location() const override { return inner_->Location(); }

    void SetInt(std::string_view key, int value) override {
        Write(key, [&] { inner_->SetInt(key, value); });
    }
    void SetFloat(std::string_view key, float value) override {
        Write(key, [&] { inner_->SetFloat(key, value); });
    }
    void SetString(std::string_view key, std::string_view value) override {
        Write(key, [&] { inner_->SetString(key, value); });
    }
    void DeleteKey(std::string_view key) override {
        Write(key, [&] { inner_->DeleteKey(key); });
    }
    void DeleteAll() override {
        Write("", [&] { inner_->DeleteAll(); });
    }

protected:
    void BeginBatch() override {
        if (!dead_) {
            batch_ = std::make_unique<StoreTransaction>(*inner_);
        }
    }
    void CommitBatch() override {
        batch_.reset();
        EndUnit();
    }
    void RollbackBatch() override {
        if (batch_) {
            batch_->Rollback();
            batch_.reset();
        }
        unit_triggered_ = false;
    }

private:
    template <typename Apply>
    void Write(std::string_view key, Apply apply) {
        if (dead_) {
            return;
        }
        apply();
        unit_triggered_ = unit_triggered_ || trigger_(key);
        if (!InTransaction()) {
            EndUnit();
        }
    }

    void EndUnit() {
        dead_ = dead_ || unit_triggered_;
        unit_triggered_ = false;
    }

    std::unique_ptr<PreferencesStore> inner_;
    Trigger trigger_;
    std::unique_ptr<StoreTransaction> batch_;
    bool unit_triggered_ = false;
    bool dead_ = false;
};

} // namespace rh::test
