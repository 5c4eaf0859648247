/*
 * Folds nested transaction scopes into one backend batch, using a depth counter and rollback flag
 * held in the store, and owns the current store. The outermost scope begins the batch and its
 * destructor ends it, so the store must outlive every scope.
 */
#include "platform/store/PreferencesStore.h"

#include "platform/core/Log.h"

namespace rh {

StoreTransaction::StoreTransaction(PreferencesStore& store) : store_(store) {
    if (store_.transaction_depth_++ == 0) {
        store_.rollback_requested_ = false;
        store_.BeginBatch();
    }
}

StoreTransaction::~StoreTransaction() {
    if (--store_.transaction_depth_ > 0) {
        return;
    }
    const bool rollback = store_.rollback_requested_;
    store_.rollback_requested_ = false;
    if (rollback) {
        store_.RollbackBatch();
    } else {
        store_.CommitBatch();
    }
}

void StoreTransaction::Rollback() {
    // Only marks the unit; writes still reach the backend until the outermost scope ends and
    // discards them.
    store_.rollback_requested_ = true;
}

namespace {

std::unique_ptr<PreferencesStore> g_current;

} // namespace

void Preferences::Use(std::unique_ptr<PreferencesStore> store) {
    g_current = std::move(store);
}

PreferencesStore& Preferences::Current() {
    if (!g_current) {
        Log::Warning("No preferences store installed; using one in memory, nothing will be saved");
        g_current = MakeMemoryStore();
    }
    return *g_current;
}

void Preferences::Reset() {
    g_current.reset();
}

} // namespace rh
