/*
 * Downloads web addresses on worker threads and delivers the results on the thread that polls.
 * StartErased gives each job its own thread, which runs FetchNow and then the job's work step;
 * PollInput later joins the thread and runs the deliver step. The job list and the id counter have
 * no lock, so Start, Cancel and PollInput belong on one thread. Worker and poller meet through the
 * job's two atomic flags: cancelled asks the worker to stop, and finished tells the poller that
 * the job's other fields may be read.
 */
#include "platform/net/WebFetch.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/WebAddress.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <exception>
#include <mutex>
#include <thread>

namespace rh {

namespace {

// Several workers can get here at the same moment; call_once lets one initialise libcurl while the
// others wait.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body = nullptr;
    std::size_t max_bytes = 0;
    bool overflow = false;
};

// Called by libcurl for each piece of the body. With a cap of 1000 and 900 bytes held, a piece of
// 100 still fits, while one of 101 sets overflow and stores nothing.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->max_bytes) {
        // Returning less than was handed over aborts the transfer.
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

// A nonzero result makes libcurl abort the transfer, which is how a cancel reaches a running
// download. A null flag means the fetch cannot be cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

// Blocks until the transfer ends. On success error stays empty; on failure body is empty and error
// holds one line.
WebResponse FetchNow(const WebRequest& request, const std::atomic<bool>* cancel) {
    WebResponse response;
    if (!IsWebAddress(request.address)) {
        response.error = fmt::format("{:?} is not an http or https address", request.address);
        return response;
    }
    InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        response.error = "cannot start a web transfer";
        return response;
    }
    CURL* curl = handle.get();
    Sink sink{&response.body, request.max_bytes, false};
    char details[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed inside libcurl, after the address check above, so the scheme limit
    // has to be given to it as well.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
    // Worker threads: time-outs must not use signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // Makes a status of 400 or above come back as an error code instead of as a normal body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // A declared length over the cap fails before the body is read; the write callback catches the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    // libcurl calls the progress function only when this is off; without it, cancelling would do
    // nothing.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Railhaul");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, details);

    const CURLcode code = curl_easy_perform(curl);
    // Read before the result code is checked because the HTTP error text below needs it. It stays
    // 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) {
        return response;
    }
    // A failed transfer may have delivered part of the body already.
    response.body.clear();
    // The overflow flag is needed because a refused piece ends the transfer with a general write
    // error, which does not tell that the cap was the cause.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = fmt::format("{}: larger than {} bytes", request.address, request.max_bytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.error = fmt::format("{}: timed out", request.address);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = fmt::format("{}: cancelled", request.address);
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        response.error = fmt::format("{}: HTTP status {}", request.address, response.status);
    } else {
        response.error =
            fmt::format("{}: {}", request.address, details[0] != '\0' ? details : curl_easy_strerror(code));
    }
    return response;
}

struct WebFetch::Job {
    Id id = 0;
    WebRequest request;
    std::function<void(WebResponse)> work;
    std::function<void()> deliver;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::string prepare_error;
    std::thread worker;
};

WebFetch& WebFetch::Get() {
    return Engine::Current().Service<WebFetch>();
}

// All jobs are flagged before the first join, so they wind down together and the waits do not add
// up.
WebFetch::~WebFetch() {
    for (const auto& job : jobs_) {
        job->cancelled = true;
    }
    for (const auto& job : jobs_) {
        if (job->worker.joinable()) {
            job->worker.join();
        }
    }
}

WebFetch::Id WebFetch::StartErased(WebRequest request, std::function<void(WebResponse)> work,
                                   std::function<void()> deliver) {
    auto job = std::make_shared<Job>();
    job->id = next_id_++;
    job->request = std::move(request);
    job->work = std::move(work);
    job->deliver = std::move(deliver);
    // A plain pointer, since a shared one held by the worker's own thread could make that thread
    // destroy the job and its std::thread.
    Job* raw = job.get();
    // The job outlives its worker: the service joins the worker before it lets go of the job.
    job->worker = std::thread([raw] {
        WebResponse response = FetchNow(raw->request, &raw->cancelled);
        // A job cancelled by now skips the work step but still sets finished, so that PollInput
        // can join and drop it.
        if (!raw->cancelled.load()) {
            try {
                raw->work(std::move(response));
            } catch (const std::exception& error) {
                // Left undelivered; the main thread logs it (the log is not for worker threads).
                raw->prepare_error = error.what();
            }
        }
        // Must stay the last step: the release makes the work step's results and prepare_error
        // visible to the acquire load in PollInput.
        raw->finished.store(true, std::memory_order_release);
    });
    jobs_.push_back(std::move(job));
    return jobs_.back()->id;
}

// Only raises the flag; the job stays listed until PollInput removes it. An unknown id does
// nothing.
void WebFetch::Cancel(Id id) {
    for (const auto& job : jobs_) {
        if (job->id == id) {
            job->cancelled = true;
        }
    }
}

void WebFetch::PollInput() {
    // Taken out first: a delivery may start the next fetch.
    std::vector<std::shared_ptr<Job>> finished;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->finished.load(std::memory_order_acquire)) {
            finished.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& job : finished) {
        job->worker.join();
        // Checked again because a cancel can come after the worker has finished; the result is
        // then dropped without a call.
        if (job->cancelled.load()) {
            continue;
        }
        if (!job->prepare_error.empty()) {
            Log::Error("Web fetch of {}: preparing its result failed: {}", job->request.address, job->prepare_error);
            continue;
        }
        try {
            job->deliver();
        } catch (const std::exception& error) {
            Log::Error("Web fetch of {}: its completion threw: {}", job->request.address, error.what());
        }
    }
}

// Both steps share one response object: the worker moves the answer in, and the deliver step moves
// it out to done on the polling thread. done also gets failed fetches, with error set.
WebFetch::Id WebFetch::Start(WebRequest request, Done done) {
    auto response = std::make_shared<WebResponse>();
    return StartErased(
        std::move(request), [response](WebResponse arrived) { *response = std::move(arrived); },
        [response, done = std::move(done)] { done(std::move(*response)); });
}

} // namespace rh
