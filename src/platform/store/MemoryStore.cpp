/*
 * Keeps typed preference values in a map, with getters that fall back to the caller's default.
 * Every getter goes through one lookup that checks the stored type, and every setter through one
 * insert-or-overwrite. A batch works by snapshot: beginning copies the whole map, committing drops
 * the copy and rolling back puts it in place.
 */
#include "platform/store/MemoryStore.h"

namespace rh {

const MemoryStore::Value* MemoryStore::Find(std::string_view key, PrefKind kind) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return nullptr;
    }
    const Value& value = found->second;
    // The variant's index doubles as the kind, so a match makes the getters' `std::get` certain to
    // succeed. Reading an int through `GetString` fails here, is reported and yields the default.
    if (value.index() == static_cast<size_t>(kind)) {
        return &value;
    }
    const auto* unreadable = std::get_if<Unreadable>(&value);
    ReportUnreadable(key, unreadable != nullptr ? unreadable->kind : static_cast<int>(value.index()), kind);
    return nullptr;
}

int MemoryStore::GetInt(std::string_view key, int default_value) {
    const Value* value = Find(key, PrefKind::Int);
    return value != nullptr ? std::get<int>(*value) : default_value;
}

float MemoryStore::GetFloat(std::string_view key, float default_value) {
    const Value* value = Find(key, PrefKind::Float);
    return value != nullptr ? std::get<float>(*value) : default_value;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view default_value) {
    const Value* value = Find(key, PrefKind::String);
    return value != nullptr ? std::get<std::string>(*value) : std::string(default_value);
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

void MemoryStore::SetUnreadable(std::string_view key, int kind) {
    Set(key, Unreadable{kind});
}

bool MemoryStore::HasKey(std::string_view key) {
    // Also true for a value of another kind or an unreadable one, although a getter would return
    // its default.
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
    // The map compares string views directly, so a key string is built only for a new entry.
    auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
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
    // Moving out of the optional leaves it engaged, so it must be cleared explicitly.
    before_batch_.reset();
}

std::unique_ptr<PreferencesStore> MakeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

} // namespace rh
