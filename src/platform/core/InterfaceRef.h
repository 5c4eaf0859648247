#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <type_traits>

namespace rh {

/// A generation-checked reference to an engine object seen through an interface it implements. A lower game layer
/// holds the component above it this way (the locomotive holds the session as its `TrainSession`): it sees only
/// the narrow interface it owns, and the reference reads as null once the object is destroyed, like a `Ref`.
template <typename I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Object, T> && std::is_convertible_v<T*, I*>>>
    InterfaceRef(T* object) : object_(object), interface_(object) {}
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Object, T> && std::is_convertible_v<T*, I*>>>
    InterfaceRef(T& object) : InterfaceRef(&object) {}
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Object, T> && std::is_convertible_v<T*, I*>>>
    InterfaceRef(const Ref<T>& ref) : InterfaceRef(ref.Get()) {}

    I* Get() const { return object_ ? interface_ : nullptr; }
    I* operator->() const { return Get(); }
    I& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator I*() const { return Get(); }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        object_.Reset();
        interface_ = nullptr;
    }

private:
    Ref<Object> object_;
    // Valid only while `object_` resolves: the object's own address seen as the interface.
    I* interface_ = nullptr;
};

} // namespace rh
