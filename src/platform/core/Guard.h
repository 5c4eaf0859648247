#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace rh {

class Component;
class EngineSystem;

/// Whom a guarded call ran for, named in its log line. Cheap to make: the names are looked up only on failure.
class GuardSubject {
public:
    GuardSubject(const Component* component) : component_(component) {}
    GuardSubject(const Component& component) : component_(&component) {}
    GuardSubject(const EngineSystem& system) : system_(&system) {}
    /// A step with no component behind it ("A UI notification"); the text must outlive the guarded call.
    GuardSubject(std::string_view what) : what_(what) {}
    GuardSubject(const char* what) : what_(what) {}
    GuardSubject(const std::string& what) : what_(what) {}

private:
    friend void ReportFailure(GuardSubject who, std::string_view hook);
    const Component* component_ = nullptr;
    const EngineSystem* system_ = nullptr;
    std::string_view what_;
};

/// Logs the exception being handled as the failure of `who`'s `hook`, in one line:
/// `Type.Hook on "object" failed: message`. Only valid inside a catch block.
void ReportFailure(GuardSubject who, std::string_view hook);

/// Runs `call`, and logs whatever it throws instead of letting it through: a component's fault must not stop the
/// frame or the other components. True when the call returned normally.
template <typename Call>
bool GuardedCall(GuardSubject who, std::string_view hook, Call&& call) noexcept {
    try {
        std::invoke(std::forward<Call>(call));
        return true;
    } catch (...) {
        ReportFailure(who, hook);
        return false;
    }
}

} // namespace rh
