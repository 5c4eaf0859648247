#pragma once

#include "platform/core/Invoke.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Component;

/// Delayed calls by name (`Invoke`, `InvokeRepeating`), run at frame step 4 on game time. They keep running while
/// their component is disabled and end when it is destroyed or they are cancelled.
class InvokeScheduler {
public:
    void Schedule(Component& owner, std::string_view name, float delay, float rate);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAllOf(const Component& owner);
    bool IsPending(const Component& owner, std::string_view name) const;
    void Tick();

private:
    struct Pending {
        ObjectHandle owner;
        std::string name;
        const InvokeTable::Method* method;
        double due;
        float rate; // <= 0: once
        bool cancelled = false;
    };
    std::vector<Pending> pending_;
};

} // namespace rh
