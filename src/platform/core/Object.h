#pragma once

#include <cstdint>
#include <type_traits>

namespace rh {

/// Identity of a live engine object: a slot and the generation the slot had when the object took it.
/// When the object is destroyed its slot's generation moves on, so every old handle resolves to null.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live object

    bool operator==(const ObjectHandle&) const = default;
};

/// Base of everything game code can hold a `Ref` to: game objects, their transforms and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return handle_; }

    /// The live object a handle names, or null once it has been destroyed.
    static Object* Resolve(ObjectHandle handle);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

private:
    ObjectHandle handle_;
};

/// A generation-checked reference to an engine object. Reads as null once the object is destroyed, so
/// "was the wagon's object destroyed?" is a plain null test, never a dangling pointer. T may be incomplete where a
/// Ref is only declared or copied (components hold references to each other in a cycle); it must be complete where
/// a Ref is made from a pointer or read.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object != nullptr ? AsObject(object)->Handle() : ObjectHandle{}) {}
    Ref(T& object) : handle_(AsObject(&object)->Handle()) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");
        return static_cast<T*>(Object::Resolve(handle_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { handle_ = {}; }

private:
    static const Object* AsObject(const T* object) {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");
        return object;
    }

    ObjectHandle handle_;
};

} // namespace rh
