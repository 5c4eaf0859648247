#pragma once

#include "platform/audio/AudioClip.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rh {

/// Synthesised clips by name, made once and kept in memory. Generators are added first; `Start` then makes them
/// on worker threads so that a long piece of music does not hold up the first frame. `Get` returns a clip as soon
/// as it exists, making it on the calling thread when no worker has taken it yet, so a bank that was never
/// started still works (lazily).
class ClipBank {
public:
    using Generator = std::function<std::shared_ptr<AudioClip>()>;

    ClipBank();
    /// Waits only for the clips being made at the time; the others are never made.
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    /// Refused (and logged) for a name already added or once `Start` ran.
    void Add(std::string name, Generator generator);
    /// Begins making every clip on `threads` workers (0: one fewer than the machine's cores, one to four).
    void Start(int threads = 0);

    /// The clip, waiting for it or making it when needed; null for a name never added.
    std::shared_ptr<const AudioClip> Get(const std::string& name);
    /// The clip if it is made already, else null.
    std::shared_ptr<const AudioClip> TryGet(const std::string& name) const;
    bool Contains(const std::string& name) const;
    /// Makes what is left and waits until every clip exists.
    void WaitAll();
    /// Seconds of generation summed over every clip made so far (for start-up measurements).
    double GenerationSeconds() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<std::jthread> workers_;
};

} // namespace rh
