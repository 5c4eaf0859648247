/*
 * Keeps preferences in a sorted map from key to a variant whose active index doubles as the kind.
 * Getters check that index before reading, and the typed setters all funnel through one
 * insert-or-replace helper. A batch copies the whole map at its start; writes then go straight to
 * the live map, and rollback puts the copy back.
 */
#include "platform/store/MemoryStore.h"

namespace rh {

static_assert(std::variant_size_v<std::variant<int, float, std::string>> == 3);

int MemoryStore::GetInt(std::string_view key, int default_value) {
    auto found = values_.find(key);
    // A key of another kind counts as absent: after SetFloat("a", 1.0f) the index is 1, not 0, so
    // GetInt("a", 7) returns 7 instead of std::get throwing.
    if (found == values_.end() || found->second.index() != static_cast<size_t>(PrefKind::Int)) {
        return default_value;
    }
    return std::get<int>(found->second);
}

float MemoryStore::GetFloat(std::string_view key, float default_value) {
    auto found = values_.find(key);
    if (found == values_.end() || found->second.index() != static_cast<size_t>(PrefKind::Float)) {
        return default_value;
    }
    return std::get<float>(found->second);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view default_value) {
    auto found = values_.find(key);
    if (found == values_.end() || found->second.index() != static_cast<size_t>(PrefKind::String)) {
        return std::string(default_value);
    }
    return std::get<std::string>(found->second);
}

void MemoryStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void MemoryStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
}

void MemoryStore::DeleteAll() {
    values_.clear();
}

void MemoryStore::Set(std::string_view key, Value value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Assigning the variant replaces the kind along with the value, so a key never holds two
        // kinds.
        found->second = std::move(value);
    }
}

void MemoryStore::BeginBatch() {
    before_batch_ = values_;
}

void MemoryStore::CommitBatch() {
    before_batch_.reset();
}

void MemoryStore::RollbackBatch() {
    if (before_batch_) {
        values_ = std::move(*before_batch_);
    }
    // Moving the map out leaves the optional engaged, so it must be emptied explicitly.
    before_batch_.reset();
}

std::unique_ptr<PreferencesStore> MakeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

} // namespace rh
