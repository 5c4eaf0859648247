#pragma once

#include "platform/core/GameObject.h"

#include <functional>
#include <string>
#include <string_view>

namespace rh {

/// Float properties of components that clips may animate by name, beside the transform's own. A binding reads and
/// writes one float on the first component of its type on the target object; a subsystem registers its bindings
/// once at start-up, e.g. the UI its widgets' alpha:
///
///     AnimatedProperties::Register<Widget>("Widget.alpha", &Widget::alpha, &Widget::SetAlpha);
///
/// Registering a name again replaces the binding.
class AnimatedProperties {
public:
    struct Binding {
        /// False when the object has no component of the binding's type.
        std::function<bool(const GameObject&, float&)> get;
        std::function<bool(GameObject&, float)> set;
    };

    static void Register(std::string name, Binding binding);

    template <typename T>
    static void Register(std::string name, float (T::*getter)() const, void (T::*setter)(float)) {
        Register(std::move(name), Binding{[getter](const GameObject& object, float& out) {
                                              const T* component = object.GetComponent<T>();
                                              if (component == nullptr) {
                                                  return false;
                                              }
                                              out = (component->*getter)();
                                              return true;
                                          },
                                          [setter](GameObject& object, float value) {
                                              T* component = object.GetComponent<T>();
                                              if (component == nullptr) {
                                                  return false;
                                              }
                                              (component->*setter)(value);
                                              return true;
                                          }});
    }

    /// For a plain float field.
    template <typename T>
    static void Register(std::string name, float T::*field) {
        Register(std::move(name), Binding{[field](const GameObject& object, float& out) {
                                              const T* component = object.GetComponent<T>();
                                              if (component == nullptr) {
                                                  return false;
                                              }
                                              out = component->*field;
                                              return true;
                                          },
                                          [field](GameObject& object, float value) {
                                              T* component = object.GetComponent<T>();
                                              if (component == nullptr) {
                                                  return false;
                                              }
                                              component->*field = value;
                                              return true;
                                          }});
    }

    /// Null when nothing is registered under `name`.
    static const Binding* Find(std::string_view name);
};

} // namespace rh
