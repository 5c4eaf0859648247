#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

class Scene;

/// A scene object: a name, a tag that places may change at run time to publish their state, a layer 0..31, an
/// active flag, a transform and components. Owned by the engine; `Destroy` takes effect at the end of the frame.
class GameObject final : public Object {
public:
    ~GameObject() override;

    /// A new root object in the active scene (or under `parent`, in the parent's scene).
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return active_self_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    /// True once `Destroy` was called for it (it still exists until the end of the frame).
    bool IsDestroyPending() const { return destroy_pending_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    /// Searches this object and then its descendants depth first; inactive objects only with `include_inactive`.
    template <typename T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
    /// Searches this object and then its ancestors.
    template <typename T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The first active object with this name in the loaded scenes, or null. A path ("Main/Camera") names a
    /// child by its parents; a leading "/" anchors it at a root.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class TagIndex;

    GameObject(std::string name, Scene* scene);
    static GameObject& CreateIn(Scene& scene, std::string name);

    Component& Attach(std::unique_ptr<Component> component);
    void AfterReparent(bool was_active);
    /// Runs Awake/OnEnable or OnDisable on this object and its descendants after their active state changed.
    void PropagateActivation(bool now_active);
    void SetSceneRecursive(Scene* scene);
    void CollectSubtree(std::vector<GameObject*>& out);
    void MarkDestroyPending();
    template <typename Visit>
    bool VisitDepthFirst(bool include_inactive, Visit&& visit) const;
    /// Calls `visit` on each active, not destroy pending object with `tag` in creation order until it returns true.
    template <typename Visit>
    static void VisitFindableWithTag(std::string_view tag, Visit&& visit);

    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t creation_order_ = 0; // the engine's count of objects created before this one
    int layer_ = 0;
    bool active_self_ = true;
    bool destroy_pending_ = false;
    bool in_activation_batch_ = false; // listed in the open batch and not yet woken by it: listed once
    bool destroyed_ = false;           // destroy hooks done; freed at the end of the destroy pass
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* found = dynamic_cast<T*>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            found.push_back(match);
        }
    }
    return found;
}

template <typename Visit>
bool GameObject::VisitDepthFirst(bool include_inactive, Visit&& visit) const {
    if (!include_inactive && !activeInHierarchy()) {
        return false;
    }
    if (visit(*this)) {
        return true;
    }
    for (const Transform* child : transform_.Children()) {
        if (child->gameObject().VisitDepthFirst(include_inactive, visit)) {
            return true;
        }
    }
    return false;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
    T* found = nullptr;
    VisitDepthFirst(include_inactive, [&found](const GameObject& object) {
        found = object.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
    std::vector<T*> found;
    VisitDepthFirst(include_inactive, [&found](const GameObject& object) {
        for (T* match : object.GetComponents<T>()) {
            found.push_back(match);
        }
        return false;
    });
    return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace rh
