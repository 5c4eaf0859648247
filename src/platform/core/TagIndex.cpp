/*
 * Keeps one list of object pointers per indexed tag, sorted by creation order, so that filing and
 * removal can use binary search. Add and Remove look the list up by the tag the object has at that
 * moment, so a tag change needs Remove before it and Add after it. A list that runs empty is
 * erased from the map, which ends the life of a reference Tagged gave out for it.
 */
#include "platform/core/TagIndex.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace rh {

bool TagIndex::CreatedBefore(const GameObject* object, const GameObject* other) {
    return object->creation_order_ < other->creation_order_;
}

void TagIndex::Add(GameObject& object) {
    if (!Indexed(object.Tag())) {
        return;
    }
    auto list = lists_.find(object.Tag());
    if (list == lists_.end()) {
        list = lists_.emplace(object.Tag(), std::vector<GameObject*>{}).first;
    }
    std::vector<GameObject*>& tagged = list->second;
    // Most objects are tagged while they are built, after every object already in the list.
    if (tagged.empty() || CreatedBefore(tagged.back(), &object)) {
        tagged.push_back(&object);
    } else {
        // Reached when an older object is tagged late: with creation orders 3, 7, 9 in the list, 5
        // goes in before 7.
        tagged.insert(std::upper_bound(tagged.begin(), tagged.end(), &object, CreatedBefore), &object);
    }
}

void TagIndex::Remove(const GameObject& object) {
    if (!Indexed(object.Tag())) {
        return;
    }
    auto list = lists_.find(object.Tag());
    if (list == lists_.end()) {
        return;
    }
    std::vector<GameObject*>& tagged = list->second;
    const auto place = std::lower_bound(tagged.begin(), tagged.end(), &object, CreatedBefore);
    // The search only finds where the object would be; the pointer check keeps a neighbour from
    // being erased when the object was not filed.
    if (place != tagged.end() && *place == &object) {
        tagged.erase(place);
    }
    if (tagged.empty()) {
        lists_.erase(list);
    }
}

const std::vector<GameObject*>& TagIndex::Tagged(std::string_view tag) const {
    static const std::vector<GameObject*> kNone;
    const auto list = lists_.find(tag);
    return list != lists_.end() ? list->second : kNone;
}

void TagIndex::DropDestroyed(const std::vector<std::unique_ptr<GameObject>>& objects) {
    // One pass per touched list: a scene unload frees thousands of objects of one tag at once.
    std::vector<std::string_view> touched;
    for (const auto& object : objects) {
        if (object->destroyed_ && Indexed(object->Tag()) &&
            std::find(touched.begin(), touched.end(), object->Tag()) == touched.end()) {
            touched.push_back(object->Tag());
        }
    }
    for (std::string_view tag : touched) {
        const auto list = lists_.find(tag);
        if (list == lists_.end()) {
            continue;
        }
        // The survivors keep their order. The flag is read through each pointer, so the objects
        // must still be alive here.
        std::erase_if(list->second, [](const GameObject* object) { return object->destroyed_; });
        if (list->second.empty()) {
            lists_.erase(list);
        }
    }
}

} // namespace rh
