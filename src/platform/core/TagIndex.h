#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class GameObject;

/// The engine's objects by tag, each list in creation order, so a tag lookup looks at the few objects that carry
/// the tag instead of at every object. A list holds every object with its tag, active or not, destroy pending or
/// not, until the object is freed; lookups filter for what they want. The default tag is not indexed: almost every
/// object has it, and a lookup of it scans all objects as before.
class TagIndex {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    static bool Indexed(std::string_view tag) { return tag != kUntagged; }

    /// Files `object` under its current tag.
    void Add(GameObject& object);
    /// Takes `object` out of the list of its current tag.
    void Remove(const GameObject& object);
    /// Every object with `tag` in creation order; empty for the default tag, which is not indexed.
    const std::vector<GameObject*>& Tagged(std::string_view tag) const;
    /// Takes the objects whose destroy hooks have run out of the lists; called before they are freed.
    void DropDestroyed(const std::vector<std::unique_ptr<GameObject>>& objects);
    /// Forgets every list, for the engine's teardown.
    void Clear() { lists_.clear(); }

private:
    static bool CreatedBefore(const GameObject* object, const GameObject* other);

    std::map<std::string, std::vector<GameObject*>, std::less<>> lists_;
};

} // namespace rh
