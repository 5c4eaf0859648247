#include "platform/core/Object.h"

#include <vector>

namespace rh {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// All engine objects live on the main thread, so the registry needs no lock.
struct Registry {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out, so a zero handle is always null
    std::vector<std::uint32_t> free_slots;
    std::size_t live = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

Object::Object() {
    Registry& registry = TheRegistry();
    std::uint32_t index;
    if (!registry.free_slots.empty()) {
        index = registry.free_slots.back();
        registry.free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.push_back(Slot{});
    }
    Slot& slot = registry.slots[index];
    slot.object = this;
    handle_ = {index, slot.generation};
    ++registry.live;
}

Object::~Object() {
    Registry& registry = TheRegistry();
    Slot& slot = registry.slots[handle_.index];
    slot.object = nullptr;
    // Skip 0 on wrap-around: it is the "never live" generation.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    registry.free_slots.push_back(handle_.index);
    --registry.live;
}

Object* Object::Resolve(ObjectHandle handle) {
    const Registry& registry = TheRegistry();
    if (handle.generation == 0 || handle.index >= registry.slots.size()) {
        return nullptr;
    }
    const Slot& slot = registry.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() {
    return TheRegistry().live;
}

} // namespace rh
