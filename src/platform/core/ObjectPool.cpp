/*
 * Reuses template instances through pools found by name in the current Engine. A spawn takes an
 * idle entry of the same template and instantiates only when there is none; a despawn clears the
 * entry's flag and deactivates the object, which stays in the list. Entries hold
 * generation-checked references, so the list can outlive its objects, and the dead ones are
 * dropped when the pool is next spawned from or queried.
 */
#include "platform/core/ObjectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"

#include <algorithm>

namespace rh {

// The map compares string_views directly, so a std::string is built only when the pool is new.
SpawnPool& ObjectPool::Get(std::string_view name) {
    auto& pools = Engine::Current().pools_->pools_;
    auto found = pools.find(name);
    if (found == pools.end()) {
        found = pools.emplace(std::string(name), std::make_unique<SpawnPool>(std::string(name))).first;
    }
    return *found->second;
}

Transform& SpawnPool::Group() {
    // The reference reads null once the group object is destroyed, for example with its scene, so
    // the next use makes a new group.
    if (!group_) {
        group_ = &GameObject::Create(name_);
    }
    return group_->transform();
}

void SpawnPool::Prune() const {
    // Instances die with their scene (or when destroyed by hand); forget them.
    std::erase_if(entries_, [](const Entry& entry) { return !entry.instance; });
}

GameObject* SpawnPool::Spawn(std::string_view template_path, const Vector3& position, const Quaternion& rotation) {
    Prune();
    for (Entry& entry : entries_) {
        // An object waiting to be destroyed still resolves and so survives Prune; it must be
        // skipped here or the caller would get an instance about to vanish.
        if (!entry.spawned && entry.template_path == template_path && !entry.instance->IsDestroyPending()) {
            entry.spawned = true;
            // The pose is set before activation, so code that runs on enabling sees the new place,
            // not the one where the instance was given back.
            entry.instance->transform().SetPositionAndRotation(position, rotation);
            entry.instance->SetActive(true);
            return entry.instance.Get();
        }
    }
    GameObject* instance = Templates::Instantiate(template_path, position, rotation, &Group());
    if (instance == nullptr) {
        return nullptr;
    }
    entries_.push_back({std::string(template_path), instance, true});
    return instance;
}

void SpawnPool::Despawn(GameObject* instance) {
    if (instance == nullptr) {
        return;
    }
    for (Entry& entry : entries_) {
        // Entries of dead instances resolve to null and cannot match, as a null argument was
        // turned away above. Giving the same instance back twice finds its entry again and logs
        // nothing.
        if (entry.instance.Get() == instance) {
            entry.spawned = false;
            instance->SetActive(false);
            return;
        }
    }
    Log::Warning("\"{}\" was not spawned by the pool \"{}\"; left as it is", instance->Name(), name_);
}

bool SpawnPool::IsSpawned(const GameObject* instance) const {
    Prune();
    return std::any_of(entries_.begin(), entries_.end(),
                       [instance](const Entry& entry) { return entry.spawned && entry.instance.Get() == instance; });
}

std::vector<GameObject*> SpawnPool::SpawnedInstances() const {
    Prune();
    std::vector<GameObject*> spawned;
    for (const Entry& entry : entries_) {
        if (entry.spawned && !entry.instance->IsDestroyPending()) {
            spawned.push_back(entry.instance.Get());
        }
    }
    return spawned;
}

void SpawnPool::Preload(std::string_view template_path, int count) {
    for (int i = 0; i < count; ++i) {
        // Deactivated before the batch closes, so the instance does not wake until it is spawned.
        ActivationBatch batch;
        GameObject* instance = Templates::Instantiate(template_path, Vector3(0.0f), Quaternion(1, 0, 0, 0), &Group());
        if (instance == nullptr) {
            return;
        }
        instance->SetActive(false);
        entries_.push_back({std::string(template_path), instance, false});
    }
}

// Counts idle entries of all templates together, so a positive count does not promise that the
// next spawn can reuse one.
std::size_t SpawnPool::IdleCount() const {
    Prune();
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.spawned; }));
}

} // namespace rh
