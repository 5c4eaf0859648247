/*
 * Implements game objects: creation, tags, activation through the hierarchy, attaching components,
 * and lookup by path or tag. Whether an object counts as active depends on its own flag and on
 * every ancestor's, so SetActive and AfterReparent compare that combined state before and after a
 * change and send hooks down the subtree only if it flipped. The engine owns the objects and runs
 * the hooks, and an open activation batch postpones waking. Destruction is only requested here:
 * Destroy queues the target with the engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TagIndex.h"

namespace rh {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    // Children are freed in the same pass; make sure none points back at a parent that is gone.
    for (Transform* child : transform_.children_) {
        child->parent_ = nullptr;
    }
    // Takes this object out of its parent's child list, which would otherwise keep a pointer to
    // freed memory. If the parent was freed first, it has already nulled the link.
    transform_.DetachFromParent();
}

GameObject& GameObject::CreateIn(Scene& scene, std::string name) {
    return Engine::Current().AddGameObject(std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene)));
}

// A child joins its parent's scene; without a parent, or if the parent has no scene, the scene
// manager chooses. The object has no components yet, so parenting it after registration misses no
// hooks.
GameObject& GameObject::Create(std::string name, Transform* parent) {
    Scene& scene = parent != nullptr && parent->gameObject().scene_ != nullptr
                       ? *parent->gameObject().scene_
                       : SceneManager::Instance().SceneForNewObjects();
    GameObject& object = CreateIn(scene, std::move(name));
    if (parent != nullptr) {
        object.transform_.SetParent(parent, false);
    }
    return object;
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    TagIndex& index = Engine::Current().tags_;
    // The order is needed: the object leaves the index under its old tag and enters under the new
    // one, so tag_ may change only between the two calls.
    index.Remove(*this);
    tag_ = std::move(tag);
    index.Add(*this);
}

// A layer out of range is reported and the old one kept.
void GameObject::SetLayer(int layer) {
    if (RH_ASSERT(layer >= 0 && layer < 32, "layers are 0 to 31")) {
        layer_ = layer;
    }
}

// Walks up to the root on every call, so the cost grows with the depth of the object.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
        if (!t->gameObject().active_self_) {
            return false;
        }
    }
    return true;
}

// Under an inactive ancestor only the flag changes: the combined state is false before and after,
// so no hook runs. The flag takes effect once the ancestor is activated.
void GameObject::SetActive(bool active) {
    if (active_self_ == active) {
        return;
    }
    const bool was_active = activeInHierarchy();
    active_self_ = active;
    if (activeInHierarchy() != was_active) {
        PropagateActivation(!was_active);
    }
}

// `was_active` must be taken before the move, since the old parent can no longer be asked. An
// object moved to the root keeps its scene, because only a new parent with a different scene
// changes it.
void GameObject::AfterReparent(bool was_active) {
    Scene* parent_scene = transform_.Parent() != nullptr ? transform_.Parent()->gameObject().scene_ : nullptr;
    if (parent_scene != nullptr && parent_scene != scene_) {
        SetSceneRecursive(parent_scene);
    }
    if (activeInHierarchy() != was_active) {
        PropagateActivation(!was_active);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_.Children()) {
        child->gameObject().SetSceneRecursive(scene);
    }
}

void GameObject::PropagateActivation(bool now_active) {
    if (destroyed_) {
        return;
    }
    Engine& engine = Engine::Current();
    // Only waking is postponed; deactivation inside a batch runs its hooks at once.
    if (now_active && engine.InActivationBatch()) {
        // The batch activates what was built in it when it closes.
        std::vector<GameObject*> subtree;
        // Inactive members are listed too. EndActivationBatch tests each when its turn comes and
        // skips those still inactive.
        CollectSubtree(subtree);
        for (GameObject* member : subtree) {
            engine.AddToActivationBatch(*member);
        }
        return;
    }
    // Hooks may change the components or children, so walk over copies.
    std::vector<Component*> components;
    for (const auto& component : components_) {
        components.push_back(component.get());
    }
    for (Component* component : components) {
        if (now_active) {
            engine.ActivateComponent(*component);
        } else {
            engine.DeactivateComponent(*component);
        }
    }
    const std::vector<Transform*> children = transform_.Children();
    for (Transform* child : children) {
        // A child that is inactive itself stays inactive whatever its parent does.
        if (child->gameObject().active_self_) {
            child->gameObject().PropagateActivation(now_active);
        }
    }
}

// Lists each parent before its children, which sets the order in which batches wake objects and
// DestroyNow runs its hooks.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : transform_.Children()) {
        child->gameObject().CollectSubtree(out);
    }
}

// Marks objects but not their components, so code that tests a component has to look at its object
// as well.
void GameObject::MarkDestroyPending() {
    destroy_pending_ = true;
    for (Transform* child : transform_.Children()) {
        child->gameObject().MarkDestroyPending();
    }
}

// The owner is set and the component registered before any hook can run, because Awake may already
// use both. On an inactive object nothing is woken here; Awake comes when the object is first
// activated.
Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    attached.game_object_ = this;
    components_.push_back(std::move(component));
    Engine& engine = Engine::Current();
    engine.RegisterComponent(attached);
    if (engine.InActivationBatch()) {
        engine.AddToActivationBatch(*this);
    } else if (activeInHierarchy() && !destroy_pending_) {
        engine.ActivateComponent(attached);
    }
    return attached;
}

namespace {

// Does `object` end with the path `names` (leaf last), walking up through its parents?
bool MatchesPath(const GameObject& object, const std::vector<std::string_view>& names, bool anchored) {
    const Transform* t = &object.transform();
    // Compares from the leaf upwards, so the path A/B matches an object B under A at any depth,
    // also X/A/B.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (t == nullptr || t->gameObject().Name() != *name) {
            return false;
        }
        t = t->Parent();
    }
    // An anchored path must have used up all parents: /A/B matches only if A is a root.
    return !anchored || t == nullptr;
}

} // namespace

// Returns the first match in creation order, or null. Inactive objects and those marked for
// destruction are passed over. The search goes through every object, so its cost grows with their
// number.
GameObject* GameObject::Find(std::string_view name) {
    const bool anchored = name.starts_with('/');
    if (anchored) {
        name.remove_prefix(1);
    }
    std::vector<std::string_view> names;
    while (true) {
        const std::size_t slash = name.find('/');
        // At the last part `slash` is npos, and substr then takes the rest of the name.
        names.push_back(name.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        name.remove_prefix(slash + 1);
    }
    for (const auto& object : Engine::Current().objects_) {
        if (!object->destroy_pending_ && object->activeInHierarchy() && MatchesPath(*object, names, anchored)) {
            return object.get();
        }
    }
    return nullptr;
}

template <typename Visit>
void GameObject::VisitFindableWithTag(std::string_view tag, Visit&& visit) {
    const Engine& engine = Engine::Current();
    // Tested for indexed tags too, as the index may still list objects that are inactive or
    // waiting for destruction.
    const auto findable = [tag](const GameObject& object) {
        return !object.destroy_pending_ && object.tag_ == tag && object.activeInHierarchy();
    };
    // Tags the index does not keep are found by scanning every object instead, so the result does
    // not depend on whether a tag is indexed.
    if (!TagIndex::Indexed(tag)) {
        for (const auto& object : engine.objects_) {
            if (findable(*object) && visit(*object)) {
                return;
            }
        }
        return;
    }
    // The lookup only reads flags, so nothing can edit the list while it is walked.
    for (GameObject* object : engine.tags_.Tagged(tag)) {
        if (findable(*object) && visit(*object)) {
            return;
        }
    }
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitFindableWithTag(tag, [&found](GameObject& object) {
        found = &object;
        // Returning true ends the visit at the first match; the list version below returns false
        // to see them all.
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    VisitFindableWithTag(tag, [&found](GameObject& object) {
        found.push_back(&object);
        return false;
    });
    return found;
}

// Null is ignored. The object is still in memory after this call, since its hooks and its release
// wait for the engine's destroy step.
void Destroy(GameObject* object, float delay) {
    if (object != nullptr) {
        Engine::Current().QueueDestroy(*object, delay);
    }
}

void Destroy(Component* component, float delay) {
    if (component != nullptr) {
        Engine::Current().QueueDestroy(*component, delay);
    }
}

} // namespace rh
