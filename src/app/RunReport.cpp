/*
 * Collects frame timings in bounded memory and turns a run's figures into a JSON report on disk.
 * FrameTimeSamples keeps a sample of frame times and reduces it through SummariseFrameTimes, while
 * HitchRecord counts slow frames and holds on to the worst ones. RunReport::ToJson assembles those
 * results with the scene, traffic and autopilot figures, using small helpers for the nested parts.
 * WriteRunReport sends that text through a temporary file that takes the target's name only once
 * every earlier step has succeeded; errors come back as one line of text, and an empty string
 * means success.
 */
#include "app/RunReport.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace rh {

namespace {

// Reads errno for the reason, so it has to be called straight after the failing system call,
// before another call can overwrite the value.
std::string Failure(const std::filesystem::path& file, std::string_view what) {
    return fmt::format("Report '{}': {}: {}", file.string(), what, std::strerror(errno));
}

// Loops because write may accept only part of the text; each pass drops what was accepted and
// sends the rest. On false, errno still holds the reason for Failure to report.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // A signal interrupted the call before any byte was written, so the same text is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

// Takes the vector by value so that sorting leaves the caller's order alone.
FrameTimes SummariseFrameTimes(std::vector<double> frame_ms) {
    FrameTimes times;
    if (frame_ms.empty()) {
        return times;
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    const std::size_t count = frame_ms.size();
    // An even count has no middle element, so the two central ones are averaged: 10, 20, 30, 40
    // gives 25.
    times.median = count % 2 == 1 ? frame_ms[count / 2] : (frame_ms[count / 2 - 1] + frame_ms[count / 2]) / 2.0;
    // Ranks count from 1, hence the - 1 at the lookup below. With 150 frames 0.99 * 150 = 148.5
    // rounds up to rank 149, which is index 148.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(count)));
    times.p99 = frame_ms[std::max<std::size_t>(rank, 1) - 1];
    times.max = frame_ms.back();
    return times;
}

// A capacity of 0 is raised to 1, so at least one frame can be kept for the median and p99.
FrameTimeSamples::FrameTimeSamples(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void FrameTimeSamples::Add(double frame_ms) {
    // Taken before sampling decides anything, so a frame that is not kept still counts towards the
    // maximum.
    max_ = std::max(max_, frame_ms);
    ++seen_;
    if (samples_.size() < capacity_) {
        samples_.push_back(frame_ms);
        return;
    }
    // Frame number `seen_` replaces a kept sample with probability capacity / seen, which keeps every frame
    // equally likely to be in the sample. xorshift64 is plenty for choosing a slot.
    random_state_ ^= random_state_ << 13;
    random_state_ ^= random_state_ >> 7;
    random_state_ ^= random_state_ << 17;
    // The slot lies between 0 and seen_ - 1. With capacity 4 and the fifth frame, slots 0 to 3
    // replace a sample and slot 4 drops the frame. The state must never be zero, since xorshift
    // would then yield only zeros; its non-zero seed ensures that.
    const std::uint64_t slot = random_state_ % seen_;
    if (slot < capacity_) {
        samples_[static_cast<std::size_t>(slot)] = frame_ms;
    }
}

FrameTimes FrameTimeSamples::Summary() const {
    FrameTimes times = SummariseFrameTimes(samples_);
    // The sample may have lost the slowest frame, so its own maximum is overwritten with the
    // tracked one.
    times.max = max_;
    return times;
}

void HitchRecord::Add(std::int64_t frame, double ms, std::vector<FrameCost> causes) {
    // Both limits are exclusive: a frame of exactly 33 ms is not recorded. One of 60 ms counts in
    // both totals, one of 40 ms only in the first.
    if (ms <= kSlowMs) {
        return;
    }
    ++over_slow_;
    over_hitch_ += ms > kHitchMs ? 1 : 0;
    // Once the list is full, a frame that merely ties with the last entry is dropped, so the
    // earlier one stays.
    if (worst_.size() == kWorstKept && ms <= worst_.back().ms) {
        return;
    }
    // The list runs from slowest to fastest, so the comparison is reversed. The new entry goes
    // before the first strictly faster one: 60 added to 80, 60, 40 lands just before 40, after its
    // equal.
    const auto place = std::upper_bound(worst_.begin(), worst_.end(), ms,
                                        [](double slow, const Hitch& kept) { return slow > kept.ms; });
    worst_.insert(place, Hitch{frame, ms, std::move(causes)});
    if (worst_.size() > kWorstKept) {
        worst_.pop_back();
    }
}

namespace {

nlohmann::ordered_json HitchesJson(const HitchRecord& hitches) {
    // Created as an explicit array so that a run without slow frames gives [] and not null.
    nlohmann::ordered_json worst = nlohmann::ordered_json::array();
    for (const Hitch& hitch : hitches.Worst()) {
        nlohmann::ordered_json causes = nlohmann::ordered_json::array();
        for (const FrameCost& cause : hitch.causes) {
            causes.push_back({{"what", cause.what}, {"ms", cause.ms}});
        }
        worst.push_back({{"frame", hitch.frame}, {"ms", hitch.ms}, {"causes", causes}});
    }
    // The key names spell out kSlowMs and kHitchMs, so changing either constant means changing its
    // key too.
    return {{"over_33_ms", hitches.OverSlow()}, {"over_50_ms", hitches.OverHitch()}, {"worst", worst}};
}

nlohmann::ordered_json AutopilotJson(const AutopilotSummary& summary) {
    nlohmann::ordered_json jobs = nlohmann::ordered_json::array();
    for (const FinishedJob& job : summary.jobs) {
        jobs.push_back({{"cargo", job.cargo},
                        {"from", job.from},
                        {"to", job.to},
                        {"xp", job.xp},
                        {"coins", job.coins},
                        {"distance", job.distance},
                        {"at_s", job.at_s},
                        {"time_s", job.time_s},
                        {"allowed_s", job.allowed_s},
                        {"stalls", job.stalls}});
    }
    // Each ordered pair of cities delivered between, once, in the order first delivered.
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    for (const FinishedJob& job : summary.jobs) {
        // Two integers in braces become a JSON array, so direction matters: jobs 3 to 5, 5 to 3
        // and 3 to 5 again give [3,5] and [5,3]. Jobs with an unknown origin (-1) are left out.
        const nlohmann::ordered_json pair = {job.from, job.to};
        if (job.from >= 0 && std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
            pairs.push_back(pair);
        }
    }
    nlohmann::ordered_json visits = nlohmann::ordered_json::object();
    for (const auto& [panel, count] : summary.panel_visits) {
        visits[panel] = count;
    }
    nlohmann::ordered_json stalls = nlohmann::ordered_json::array();
    for (const Stall& stall : summary.stalls) {
        stalls.push_back({{"at_s", stall.at_s}, {"phase", stall.phase}, {"detail", stall.detail}});
    }
    return {
        {"simulated_s", summary.simulated_s},
        {"jobs", jobs},
        {"coins_before", summary.coins_before},
        {"coins_after", summary.coins_after},
        {"xp_before", summary.xp_before},
        {"xp_after", summary.xp_after},
        {"jobs_done_before", summary.jobs_done_before},
        {"jobs_done_after", summary.jobs_done_after},
        {"total_distance_before", summary.total_distance_before},
        {"total_distance_after", summary.total_distance_after},
        {"panel_visits", visits},
        {"stalls", stalls},
        {"pairs", pairs},
    };
}

} // namespace

std::string RunReport::ToJson() const {
    nlohmann::ordered_json json = {
        {"version", version},
        {"scene", scene},
        {"seed", seed},
        {"frames", frames},
        {"game_time_s", game_time_s},
        {"wall_time_s", wall_time_s},
        {"frame_ms", {{"median", frame_ms.median}, {"p99", frame_ms.p99}, {"max", frame_ms.max}}},
        {"hitches", HitchesJson(hitches)},
        {"jobs_done", jobs_done},
        {"coins", coins},
        {"xp", xp},
    };
    nlohmann::ordered_json activated = nlohmann::ordered_json::array();
    for (const SceneActivation& activation : scenes) {
        activated.push_back({{"name", activation.name}, {"at_s", activation.at_s}});
    }
    json["scenes"] = activated;
    auto kinds = [](const TrafficFigures::PerKind& kind) {
        return nlohmann::ordered_json{{"cars", kind.cars}, {"bikes", kind.bikes}, {"walkers", kind.walkers}};
    };
    json["traffic"] = {{"spawned", kinds(traffic.spawned)},
                       {"removed", kinds(traffic.removed)},
                       {"max_alive", kinds(traffic.max_alive)},
                       {"stuck", traffic.stuck},
                       {"overlaps", traffic.overlaps},
                       {"train_hits", traffic.train_hits},
                       {"crossing_closings", traffic.crossing_closings},
                       {"crossing_openings", traffic.crossing_openings},
                       {"crossing_trains", traffic.crossing_trains},
                       {"conflicts", traffic.conflicts}};
    // The key is absent altogether when the autopilot did not run, so readers must treat it as
    // optional.
    if (autopilot.enabled) {
        json["autopilot"] = AutopilotJson(autopilot);
    }
    return json.dump(2) + "\n";
}

std::string WriteRunReport(const RunReport& report, const std::filesystem::path& file) {
    // The temporary file lives beside the target so the final rename stays within one file system.
    std::filesystem::path directory = file.parent_path();
    // A bare file name has no parent path; "." makes both the temporary file and the later
    // directory open refer to the working directory.
    if (directory.empty()) {
        directory = ".";
    }
    // mkostemp overwrites the six X characters in place, so this string must be mutable and
    // afterwards holds the real name used by rename and unlink.
    std::string temp = (directory / fmt::format(".{}.XXXXXX", file.filename().string())).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return Failure(file, "cannot create a temporary file beside it");
    }

    const std::string text = report.ToJson();
    // The steps below stop at the first failure, and a non-empty error then blocks the rename. The
    // fsync comes before the rename so the target name does not point at data still waiting to
    // reach the disk.
    std::string error;
    // mkostemp creates the file private to the user; a report is an ordinary readable file.
    if (::fchmod(fd, 0644) != 0) {
        error = Failure(file, "cannot set its permissions");
    } else if (!WriteAll(fd, text)) {
        error = Failure(file, "cannot write");
    } else if (::fsync(fd) != 0) {
        error = Failure(file, "cannot flush to disk");
    }
    // Closed even after an earlier failure so the descriptor does not leak. Close can itself
    // report a delayed write error, but the first reason found is the one kept.
    if (::close(fd) != 0 && error.empty()) {
        error = Failure(file, "cannot write");
    }
    if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = Failure(file, "cannot replace");
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }

    // Flush the directory entry too, so the rename itself survives a power cut. A failure here leaves a complete
    // file in place, so it is not reported.
    const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return {};
}

} // namespace rh
