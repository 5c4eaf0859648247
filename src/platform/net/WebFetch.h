#pragma once

#include "platform/core/EngineSystem.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rh {

/// One fetch of an address. Whatever comes back is treated as hostile, so every request has limits.
struct WebRequest {
    std::string address;
    /// The transfer is aborted as soon as more arrives than this.
    std::size_t max_bytes = 64 * 1024;
    std::chrono::milliseconds connect_timeout{5000};
    /// For the whole transfer, redirects included.
    std::chrono::milliseconds total_timeout{15000};
    int max_redirects = 3;
};

struct WebResponse {
    /// Empty when the body arrived whole with a 2xx status; else one line saying why not.
    std::string error;
    long status = 0;
    std::string body;

    bool ok() const { return error.empty(); }
};

/// Fetches `request` on the calling thread: http and https only (redirects too), no credentials, no cookies, no
/// compressed bodies; `cancel` (may be null) aborts it from another thread.
WebResponse FetchNow(const WebRequest& request, const std::atomic<bool>* cancel = nullptr);

/// The engine's web fetches: each runs on a worker thread of its own and completes on the main thread, in step 1
/// of a later frame (after input and the UI), so what it delivers is seen by that frame's components.
class WebFetch : public EngineSystem {
public:
    using Id = std::uint64_t;
    using Done = std::function<void(WebResponse)>;

    WebFetch() = default;
    /// Cancels every fetch still running and waits for its worker.
    ~WebFetch() override;
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;

    /// The engine's instance (created on first use).
    static WebFetch& Get();

    int Order() const override { return -80; }
    void PollInput() override;

    /// Starts the fetch; `done` gets the response on the main thread unless the fetch is cancelled first.
    Id Start(WebRequest request, Done done);
    /// As `Start`, with `prepare` run on the worker after the transfer (decoding, parsing: it must not touch
    /// objects), so the main thread gets only its result.
    template <typename Result>
    Id Start(WebRequest request, std::function<Result(WebResponse)> prepare, std::function<void(Result)> done);
    /// `done` of that fetch will not run; an unknown or finished id is ignored.
    void Cancel(Id id);
    /// Fetches started and not yet delivered or cancelled.
    std::size_t Pending() const { return jobs_.size(); }

private:
    struct Job;
    Id StartErased(WebRequest request, std::function<void(WebResponse)> work, std::function<void()> deliver);

    std::vector<std::shared_ptr<Job>> jobs_;
    Id next_id_ = 1;
};

template <typename Result>
WebFetch::Id WebFetch::Start(WebRequest request, std::function<Result(WebResponse)> prepare,
                             std::function<void(Result)> done) {
    // Written by the worker before it marks the job finished, read on the main thread after.
    auto result = std::make_shared<std::optional<Result>>();
    return StartErased(
        std::move(request),
        [result, prepare = std::move(prepare)](WebResponse response) { result->emplace(prepare(std::move(response))); },
        [result, done = std::move(done)] {
            if (result->has_value()) {
                done(std::move(**result));
            }
        });
}

} // namespace rh
