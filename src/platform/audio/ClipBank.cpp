/*
 * Makes each named clip at most once, on whichever thread claims it first: a worker, a caller of
 * Get or a caller of WaitAll. A claim is the step from Waiting to Making, taken under the one
 * mutex that guards all shared state; the mutex is free while a generator runs, and the finished
 * clip is announced through a condition variable. Adding ends when Start runs.
 */
#include "platform/audio/ClipBank.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace rh {

namespace {

// An entry only moves forward through these, so a generator that failed is not tried again.
enum class Progress { Waiting, Making, Made };

} // namespace

struct ClipBank::State {
    struct Entry {
        std::string name;
        Generator generator;
        Progress progress = Progress::Waiting;
        std::shared_ptr<const AudioClip> clip;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    bool started = false;
    bool closing = false;
    double seconds = 0.0;

    // Needs the mutex held. The pointer can dangle once the lock is released before Start, because
    // Add may grow the vector.
    Entry* Find(const std::string& name) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
        return found != entries.end() ? &*found : nullptr;
    }

    // Makes `entry` on this thread; called with `lock` held, which it releases while generating.
    void Make(Entry& entry, std::unique_lock<std::mutex>& lock) {
        entry.progress = Progress::Making;
        // Generator and name are copied while the lock is held, since `entry` may not be touched
        // after the unlock.
        Generator generator = entry.generator;
        const std::string name = entry.name;
        lock.unlock();
        const auto begin = std::chrono::steady_clock::now();
        std::shared_ptr<const AudioClip> clip;
        try {
            clip = generator ? generator() : nullptr;
        } catch (const std::exception& error) {
            Log::Error("Making sound clip \"{}\" failed: {}", name, error.what());
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!clip) {
            Log::Warning("Sound clip \"{}\" could not be made", name);
        }
        lock.lock();
        // Entries are never removed or moved once the bank started, but look it up again to be safe.
        Entry* made = Find(name);
        made->clip = std::move(clip);
        // Set even when the clip is null; otherwise threads waiting for a failed clip would never
        // wake.
        made->progress = Progress::Made;
        seconds += took;
        // Wakes all waiters, because each may be waiting for a different clip.
        changed.notify_all();
    }

    // Make returns with the lock held again, so `closing` is read safely between two clips and a
    // worker stops after the one in hand.
    void Work() {
        std::unique_lock lock(mutex);
        while (!closing) {
            const auto next = std::find_if(entries.begin(), entries.end(),
                                           [](const Entry& e) { return e.progress == Progress::Waiting; });
            if (next == entries.end()) {
                return;
            }
            Make(*next, lock);
        }
    }
};

ClipBank::ClipBank() : state_(std::make_shared<State>()) {}

ClipBank::~ClipBank() {
    {
        // A game that quits during start-up should not wait for music nobody will hear.
        std::lock_guard lock(state_->mutex);
        // The lock has to be given up before the join below, as a worker needs it to store its
        // last clip.
        state_->closing = true;
    }
    workers_.clear(); // joins, after the clips being made now
}

void ClipBank::Add(std::string name, Generator generator) {
    std::lock_guard lock(state_->mutex);
    if (state_->started) {
        Log::Warning("Sound clip \"{}\" was added after the clip bank started; it is ignored", name);
        return;
    }
    if (state_->Find(name) != nullptr) {
        Log::Warning("Sound clip \"{}\" is already in the clip bank", name);
        return;
    }
    state_->entries.push_back({std::move(name), std::move(generator), Progress::Waiting, nullptr});
}

void ClipBank::Start(int threads) {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->started) {
            return;
        }
        // From here on Add refuses, so the set of entries is fixed while the workers run.
        state_->started = true;
        waiting = static_cast<std::size_t>(
            std::count_if(state_->entries.begin(), state_->entries.end(),
                          [](const State::Entry& e) { return e.progress == Progress::Waiting; }));
    }
    if (threads <= 0) {
        // Eight cores give 7, cut to 4; one core, or an unknown count reported as 0, gives 1.
        threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4);
    }
    // Clips already made through Get are not counted, and no thread is started without a clip to
    // make.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), waiting);
    for (std::size_t i = 0; i < count; ++i) {
        workers_.emplace_back([state = state_] { state->Work(); });
    }
}

std::shared_ptr<const AudioClip> ClipBank::Get(const std::string& name) {
    std::unique_lock lock(state_->mutex);
    State::Entry* entry = state_->Find(name);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->progress == Progress::Waiting) {
        state_->Make(*entry, lock);
        entry = state_->Find(name);
    }
    // Passes at once if this thread just made the clip; otherwise it sleeps until the thread that
    // claimed it is done.
    state_->changed.wait(lock, [&] { return state_->Find(name)->progress == Progress::Made; });
    return state_->Find(name)->clip;
}

std::shared_ptr<const AudioClip> ClipBank::TryGet(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    const State::Entry* entry = state_->Find(name);
    // Null can mean an unknown name, an unfinished clip or a failed one.
    return entry != nullptr && entry->progress == Progress::Made ? entry->clip : nullptr;
}

bool ClipBank::Contains(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    return state_->Find(name) != nullptr;
}

// The caller works alongside the workers, then waits for clips others are still making. An empty
// bank returns at once.
void ClipBank::WaitAll() {
    std::unique_lock lock(state_->mutex);
    for (;;) {
        const auto next = std::find_if(state_->entries.begin(), state_->entries.end(),
                                       [](const State::Entry& e) { return e.progress == Progress::Waiting; });
        if (next == state_->entries.end()) {
            break;
        }
        state_->Make(*next, lock);
    }
    state_->changed.wait(lock, [&] {
        return std::all_of(state_->entries.begin(), state_->entries.end(),
                           [](const State::Entry& e) { return e.progress == Progress::Made; });
    });
}

double ClipBank::GenerationSeconds() const {
    std::lock_guard lock(state_->mutex);
    // Time is added up per clip, so two clips of 2 s made side by side count as 4 s.
    return state_->seconds;
}

} // namespace rh
