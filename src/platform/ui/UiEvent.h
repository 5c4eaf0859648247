#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

/// A widget's notification list (a press, a click, a value change): callbacks, and for notifications without
/// arguments also methods bound by name on a component (`Bind(main, "UpdateCameraSlider")`), as scenes wire their
/// buttons. A listener that throws is logged and the others still run; a bound component that was destroyed is
/// skipped. Listeners may add or remove listeners while being notified; the change applies from the next time.
template <typename... Args>
class UiSignal {
public:
    using Callback = std::function<void(Args...)>;

    /// Returns an id for `Remove`.
    int Add(Callback callback) {
        entries_.push_back({next_id_, std::move(callback), {}, {}});
        return next_id_++;
    }

    /// Binds the method `method` of `target`'s invoke table; false (and logged) when the class has no such method.
    bool Bind(Component& target, std::string_view method) requires(sizeof...(Args) == 0) {
        const InvokeTable* table = target.GetInvokeTable();
        if (table == nullptr || table->Find(method) == nullptr) {
            Log::Error("{} on \"{}\" has no method \"{}\" to bind", target.TypeName(), target.gameObject().Name(),
                       method);
            return false;
        }
        entries_.push_back({next_id_++, {}, Ref<Component>(target), std::string(method)});
        return true;
    }

    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> entries = entries_;
        for (const Entry& entry : entries) {
            if (entry.callback) {
                GuardedCall("A UI notification", "", [&entry, &args...] { entry.callback(args...); });
                continue;
            }
            Component* target = entry.target.Get();
            if (target == nullptr) {
                continue;
            }
            GuardedCall(target, entry.method,
                        [&entry, target] { (*target->GetInvokeTable()->Find(entry.method))(*target); });
        }
    }

private:
    struct Entry {
        int id;
        Callback callback;
        Ref<Component> target;
        std::string method;
    };
    std::vector<Entry> entries_;
    int next_id_ = 1;
};

using UiEvent = UiSignal<>;

} // namespace rh
