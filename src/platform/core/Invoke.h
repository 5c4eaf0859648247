#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

class Component;

/// The methods of one component class that can be called by name (`Invoke("AudioFinished", 2.0f)`, button and
/// animation-event bindings). A class publishes its table by overriding `Component::GetInvokeTable`:
///
///     const InvokeTable* MainGameplay::GetInvokeTable() const {
///         static const InvokeTable table = InvokeTable::Of<MainGameplay>({{"AudioFinished",
///         &MainGameplay::AudioFinished}}); return &table;
///     }
class InvokeTable {
public:
    using Method = std::function<void(Component&)>;

    template <typename T>
    static InvokeTable Of(std::initializer_list<std::pair<const char*, void (T::*)()>> methods,
                          const InvokeTable* base = nullptr) {
        InvokeTable table;
        table.base_ = base;
        for (const auto& [name, method] : methods) {
            auto member = method;
            table.entries_.push_back({name, [member](Component& c) { (static_cast<T&>(c).*member)(); }});
        }
        return table;
    }

    /// The method with this name, in this table or the base class's; null when there is none.
    const Method* Find(std::string_view name) const {
        for (const auto& entry : entries_) {
            if (entry.name == name) {
                return &entry.method;
            }
        }
        return base_ != nullptr ? base_->Find(name) : nullptr;
    }

private:
    struct Entry {
        std::string name;
        Method method;
    };
    std::vector<Entry> entries_;
    const InvokeTable* base_ = nullptr;
};

} // namespace rh
