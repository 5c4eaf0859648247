/*
 * Owns the started sequences and resumes each at most once a frame. Start runs a sequence to its
 * first wait, and Tick resumes those whose wait is over. Resume and Finish share the running flag,
 * so that a coroutine is not destroyed while it executes. Stopped runs stay in the list until Tick
 * erases them.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace rh {

SequenceScheduler::~SequenceScheduler() {
    for (auto& run : runs_) {
        if (run->root) {
            run->root.destroy();
        }
    }
}

SequenceId SequenceScheduler::Start(Component& owner, Sequence sequence) {
    Sequence::Handle root = sequence.Release();
    if (!root) {
        return {};
    }
    auto run = std::make_unique<SequenceRun>();
    run->id = next_id_++;
    run->owner = owner.Handle();
    run->root = root;
    run->current = root;
    run->resumed_frame = Time::frameCount(); // it runs now, so not again in this frame's step 4
    root.promise().run = run.get();
    // Refers to the heap object, which stays put when the sequence starts others and the vector
    // grows.
    SequenceRun& started = *run;
    runs_.push_back(std::move(run));
    Resume(started);
    return SequenceId{started.id};
}

void SequenceScheduler::Resume(SequenceRun& run) {
    // Cleared before resuming, because the coroutine records its next wait during the call.
    run.wait = SequenceRun::Wait::None;
    run.running = true;
    run.current.resume();
    run.running = false;
    if (run.finished) {
        Finish(run);
    }
}

void SequenceScheduler::Finish(SequenceRun& run) {
    run.finished = true;
    run.condition = nullptr;
    // A sequence that stops itself (or its owner) while running is torn down once it is off the stack.
    if (!run.running && run.root) {
        // Clearing root lets Finish be called twice: a run stopped while running is finished again
        // by Resume, and only then is its frame destroyed.
        run.root.destroy();
        run.root = {};
    }
}

void SequenceScheduler::Stop(SequenceId id) {
    for (auto& run : runs_) {
        if (run->id == id.value && !run->finished) {
            Finish(*run);
        }
    }
}

void SequenceScheduler::StopAllOf(const Component& owner) {
    for (auto& run : runs_) {
        if (run->owner == owner.Handle() && !run->finished) {
            Finish(*run);
        }
    }
}

bool SequenceScheduler::Ready(SequenceRun& run) {
    switch (run.wait) {
    case SequenceRun::Wait::None:
    case SequenceRun::Wait::NextFrame:
        return true;
    case SequenceRun::Wait::GameTime:
        return Time::time() >= run.until;
    case SequenceRun::Wait::RealTime:
        return Time::realtimeSinceStartup() >= run.until;
    case SequenceRun::Wait::Condition: {
        bool ready = false;
        const bool checked =
            GuardedCall(static_cast<Component*>(Object::Resolve(run.owner)), "timed sequence's wait condition",
                        [&run, &ready] { ready = !run.condition || run.condition(); });
        if (!checked) {
            Finish(run); // a condition that cannot be read would fail every frame
        }
        return ready;
    }
    }
    return false;
}

void SequenceScheduler::Tick() {
    const std::int64_t frame = Time::frameCount();
    // Sequences started while this runs are appended; they already ran this frame.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        SequenceRun& run = *runs_[i];
        // A run started in frame 100 is skipped by that frame's Tick and resumed in frame 101 at
        // the earliest, even if its wait is already over.
        if (run.finished || run.resumed_frame == frame) {
            continue;
        }
        if (Object::Resolve(run.owner) == nullptr) {
            Finish(run);
            continue;
        }
        // finished is tested again because Ready itself ends a run whose condition threw.
        if (!Ready(run) || run.finished) {
            continue;
        }
        run.resumed_frame = frame;
        Resume(*runs_[i]);
    }
    for (auto& run : runs_) {
        if (run->finished && !run->running) {
            Finish(*run);
        }
    }
    // Entries are erased only here, after the loop, so the references held by Start and Resume
    // stay valid while a sequence runs.
    std::erase_if(runs_, [](const auto& run) { return run->finished && !run->root; });
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(runs_.begin(), runs_.end(), [](const auto& run) { return !run->finished; }));
}

} // namespace rh
