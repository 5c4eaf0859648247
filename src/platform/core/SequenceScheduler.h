#pragma once

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rh {

class Component;

/// One started sequence: its outermost coroutine, the innermost one that is waiting, and what it waits for.
struct SequenceRun {
    enum class Wait { None, NextFrame, GameTime, RealTime, Condition };

    std::uint64_t id = 0;
    ObjectHandle owner;
    Sequence::Handle root;
    std::coroutine_handle<> current;
    Wait wait = Wait::None;
    double until = 0.0;
    std::function<bool()> condition;
    std::int64_t resumed_frame = -1;
    bool running = false;  // its code is on the stack right now
    bool finished = false; // ran to its end, failed, or was stopped
};

/// Owns the started sequences and resumes them at frame step 4.
class SequenceScheduler {
public:
    ~SequenceScheduler();

    SequenceId Start(Component& owner, Sequence sequence);
    void Stop(SequenceId id);
    void StopAllOf(const Component& owner);
    /// Resumes every sequence whose wait is over, each at most once.
    void Tick();
    std::size_t RunningCount() const;

private:
    void Resume(SequenceRun& run);
    void Finish(SequenceRun& run);
    bool Ready(SequenceRun& run);

    std::vector<std::unique_ptr<SequenceRun>> runs_;
    std::uint64_t next_id_ = 1;
};

} // namespace rh
