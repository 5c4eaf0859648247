/*
 * Keeps a list of delayed calls by name and runs those that are due on each Tick. Schedule
 * resolves the name to a method once, up front, and stores the owner as a handle, which Tick
 * resolves again before calling. Cancelling only sets a flag, and Tick erases flagged entries
 * after its loop.
 */
#include "platform/core/InvokeScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace rh {

void InvokeScheduler::Schedule(Component& owner, std::string_view name, float delay, float rate) {
    const InvokeTable* table = owner.GetInvokeTable();
    const InvokeTable::Method* method = table != nullptr ? table->Find(name) : nullptr;
    if (method == nullptr) {
        Log::Warning("{} on \"{}\" has no method \"{}\" to invoke", owner.TypeName(), owner.gameObject().Name(), name);
        return;
    }
    // The method pointer leads into the component's table, so that table must outlive the entry,
    // as a function-local static does.
    pending_.push_back({owner.Handle(), std::string(name), method, static_cast<double>(Time::time()) + delay, rate});
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view name) {
    for (Pending& pending : pending_) {
        if (pending.owner == owner.Handle() && pending.name == name) {
            // Erasing here would shift the entries under Tick's index when a running call cancels
            // something.
            pending.cancelled = true;
        }
    }
}

void InvokeScheduler::CancelAllOf(const Component& owner) {
    for (Pending& pending : pending_) {
        if (pending.owner == owner.Handle()) {
            pending.cancelled = true;
        }
    }
}

bool InvokeScheduler::IsPending(const Component& owner, std::string_view name) const {
    for (const Pending& pending : pending_) {
        if (!pending.cancelled && pending.owner == owner.Handle() && pending.name == name) {
            return true;
        }
    }
    return false;
}

void InvokeScheduler::Tick() {
    const double now = Time::time();
    // Calls scheduled by the calls below are appended and wait at least until the next frame.
    const std::size_t count = pending_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (pending_[i].cancelled || pending_[i].due > now) {
            continue;
        }
        auto* owner = static_cast<Component*>(Object::Resolve(pending_[i].owner));
        if (owner == nullptr || owner->IsDestroyPending()) {
            pending_[i].cancelled = true;
            continue;
        }
        const InvokeTable::Method* method = pending_[i].method;
        const std::string hook = pending_[i].name + " (invoked)";
        if (pending_[i].rate > 0.0f) {
            // Counts from the old due time, so a late frame does not shift the rhythm: due 1.0 at
            // rate 0.5, run at 1.2, is next due at 1.5. Each entry runs at most once per Tick, so
            // missed repeats catch up one per Tick.
            pending_[i].due += pending_[i].rate;
        } else {
            // Set before the call, so IsPending no longer counts this entry while its own method
            // runs.
            pending_[i].cancelled = true;
        }
        // The call may append to pending_, so nothing above is held by reference.
        GuardedCall(owner, hook, [method, owner] { (*method)(*owner); });
    }
    std::erase_if(pending_, [](const Pending& pending) { return pending.cancelled; });
}

} // namespace rh
