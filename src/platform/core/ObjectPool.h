#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// One named pool of template instances. Given-back instances are deactivated and reused by the next spawn of
/// the same template, so an instance's Awake runs once and OnEnable/OnDisable mark each trip out of the pool.
/// Instances live under the pool's group object.
class SpawnPool {
public:
    explicit SpawnPool(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    /// An active instance of the template at a world pose; null (and a log line) for an unknown template.
    GameObject* Spawn(std::string_view template_path, const Vector3& position, const Quaternion& rotation);
    /// Gives an instance back (deactivates it). An object this pool did not spawn is left alone and logged.
    void Despawn(GameObject* instance);
    bool IsSpawned(const GameObject* instance) const;
    /// The instances out of the pool now, in spawn order of their first use.
    std::vector<GameObject*> SpawnedInstances() const;
    /// Creates `count` idle instances ahead of need; they wake at their first spawn.
    void Preload(std::string_view template_path, int count);
    std::size_t IdleCount() const;
    Transform& Group();

private:
    struct Entry {
        std::string template_path;
        Ref<GameObject> instance;
        bool spawned = false;
    };
    void Prune() const;

    std::string name_;
    mutable std::vector<Entry> entries_;
    Ref<GameObject> group_;
};

/// The named pools ("Traffic").
class ObjectPool {
public:
    /// The pool of this name, created on first use.
    static SpawnPool& Get(std::string_view name);

private:
    friend class Engine;
    std::map<std::string, std::unique_ptr<SpawnPool>, std::less<>> pools_;
};

} // namespace rh
