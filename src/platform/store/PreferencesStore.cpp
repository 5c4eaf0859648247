/*
 * Holds what the storage backends share: nesting of transactions, once-per-key reports of bad
 * values, and the store the game currently uses. A StoreTransaction counts scopes and keeps a
 * rollback request on the store itself; the backend's batch hooks run when that count leaves zero
 * and when it returns to it.
 */
#include "platform/store/PreferencesStore.h"

#include "platform/core/Log.h"

namespace rh {

StoreTransaction::StoreTransaction(PreferencesStore& store) : store_(store) {
    // The depth before the increment decides: of two nested scopes the first sees 0 and begins the
    // batch, the second sees 1 and joins it.
    if (store_.transaction_depth_++ == 0) {
        store_.rollback_requested_ = false;
        store_.BeginBatch();
    }
}

StoreTransaction::~StoreTransaction() {
    if (--store_.transaction_depth_ > 0) {
        return;
    }
    // The depth is already 0 here, so InTransaction() is false while the backend commits or rolls
    // back.
    const bool rollback = store_.rollback_requested_;
    store_.rollback_requested_ = false;
    if (rollback) {
        store_.RollbackBatch();
    } else {
        store_.CommitBatch();
    }
}

void StoreTransaction::Rollback() {
    // Ends nothing yet: later writes in the scope still reach the backend and are discarded with
    // the rest when the outermost scope closes.
    store_.rollback_requested_ = true;
}

bool PreferencesStore::FirstReport(std::string_view key) {
    if (reported_.find(key) != reported_.end()) {
        return false;
    }
    reported_.emplace(key);
    return true;
}

namespace {

const char* KindName(int kind) {
    switch (kind) {
    case static_cast<int>(PrefKind::Int):
        return "int";
    case static_cast<int>(PrefKind::Float):
        return "float";
    case static_cast<int>(PrefKind::String):
        return "string";
    default:
        return nullptr;
    }
}

std::unique_ptr<PreferencesStore> g_current;

} // namespace

void PreferencesStore::ReportUnreadable(std::string_view key, int stored_kind, PrefKind wanted) {
    // Only the key is remembered, so after a report from an int read, a float read of the same key
    // stays silent too.
    if (!FirstReport(key)) {
        return;
    }
    const char* wanted_name = KindName(static_cast<int>(wanted));
    const char* stored_name = KindName(stored_kind);
    if (stored_name == nullptr) {
        Log::Warning("Preferences store {}: '{}' has the unknown kind {}; using the default", Location(), key,
                     stored_kind);
    } else if (stored_kind == static_cast<int>(wanted)) {
        // The kinds agree, so the value itself did not fit, such as 3000000000 stored as an int.
        Log::Warning("Preferences store {}: '{}' does not hold a valid {}; using the default", Location(), key,
                     wanted_name);
    } else {
        // "an int", "a float", "a string".
        auto article = [](const char* name) { return name[0] == 'i' ? "an" : "a"; };
        Log::Warning("Preferences store {}: '{}' holds {} {}, not {} {}; using the default", Location(), key,
                     article(stored_name), stored_name, article(wanted_name), wanted_name);
    }
}

void Preferences::Use(std::unique_ptr<PreferencesStore> store) {
    g_current = std::move(store);
}

PreferencesStore& Preferences::Current() {
    if (!g_current) {
        Log::Warning("No preferences store installed; using one in memory, nothing will be saved");
        g_current = MakeMemoryStore();
    }
    // The reference holds until Use or Reset destroys this store.
    return *g_current;
}

void Preferences::Reset() {
    g_current.reset();
}

} // namespace rh
