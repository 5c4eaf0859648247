#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace rh {

struct SequenceRun;

/// A timed sequence: a coroutine a component starts with `StartSequence`, which runs until its first wait and is
/// then resumed by the engine (frame step 4) when the wait is over, at most once per frame:
///
///     Sequence MainGameplay::Init() {
///         co_await WaitForSeconds(0.5f);
///         ...
///     }
///
/// A sequence may `co_await` another `Sequence`, which runs inside it to its end. Sequences stop when stopped by
/// handle, when their component is destroyed or when its game object is deactivated.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation; // the sequence that awaits this one, if any

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> handle) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Awaiting a child sequence runs it at once, inside the awaiting one, until it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

/// Identifies a started sequence, for `StopSequence`. Zero is "none".
struct SequenceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

/// Resumes at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of game time have passed; stands still while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the first frame (from the next one on) at which `predicate` holds.
/// g++ 12 destroys the captures of a lambda twice when the awaiter is a temporary inside `co_await` and a capture
/// has a destructor (a shared_ptr, a string): name the awaiter first, `WaitUntil loaded([op] {...}); co_await
/// loaded;`. Captures of plain pointers and numbers are safe either way.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace rh
