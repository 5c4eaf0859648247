/*
 * Moves control between nested timed sequences and the scheduler. A root sequence and the
 * sequences it awaits share one SequenceRun; each wait records its kind and the innermost handle
 * there and suspends, and SequenceScheduler resumes that handle later.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Component.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Time.h"

namespace rh {

std::coroutine_handle<>
Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> handle) noexcept {
    promise_type& promise = handle.promise();
    // A finished child hands control straight to its awaiter, within the same frame. After a
    // failure or a stop, finished is already set, so the awaiter stays suspended and control
    // returns to the scheduler.
    if (promise.continuation && promise.run != nullptr && !promise.run->finished) {
        return promise.continuation;
    }
    if (promise.run != nullptr) {
        promise.run->finished = true;
    }
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    ReportFailure(run != nullptr ? static_cast<Component*>(Object::Resolve(run->owner)) : nullptr, "timed sequence");
    // Stop the whole run: the awaiting sequences must not go on as if this one had finished.
    if (run != nullptr) {
        run->finished = true;
    }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// A child held in the awaiting coroutine's frame goes with it, so destroying the root destroys the
// nested ones too.
Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
    // Must be set before the child starts, because its first wait reads it through RunOf.
    handle_.promise().run = awaiting.promise().run;
    handle_.promise().continuation = awaiting;
    return handle_;
}

namespace {

SequenceRun& RunOf(Sequence::Handle handle) {
    return *handle.promise().run;
}

} // namespace

void NextFrame::await_suspend(Sequence::Handle handle) const noexcept {
    SequenceRun& run = RunOf(handle);
    run.wait = SequenceRun::Wait::NextFrame;
    run.current = handle;
}

void WaitForSeconds::await_suspend(Sequence::Handle handle) const noexcept {
    SequenceRun& run = RunOf(handle);
    run.wait = SequenceRun::Wait::GameTime;
    // At game time 12 a wait of 0.5 gives 12.5. Zero still waits a frame, since Tick resumes a run
    // at most once per frame.
    run.until = static_cast<double>(Time::time()) + seconds;
    run.current = handle;
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle handle) const noexcept {
    SequenceRun& run = RunOf(handle);
    run.wait = SequenceRun::Wait::RealTime;
    run.until = static_cast<double>(Time::realtimeSinceStartup()) + seconds;
    run.current = handle;
}

void WaitUntil::await_suspend(Sequence::Handle handle) const noexcept {
    SequenceRun& run = RunOf(handle);
    run.wait = SequenceRun::Wait::Condition;
    run.condition = predicate;
    run.current = handle;
}

} // namespace rh
