#pragma once

#include "platform/core/FrameCosts.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rh {

/// Summary of measured per-frame wall times, in milliseconds. All zero when no frame ran.
struct FrameTimes {
    double median = 0.0;
    double p99 = 0.0; // nearest rank: the smallest time that at least 99% of the frames do not exceed
    double max = 0.0;
};

FrameTimes SummariseFrameTimes(std::vector<double> frame_ms);

/// Collects per-frame wall times for the report in bounded memory: a run left going until Ctrl+C can last
/// billions of frames. Past `capacity` frames it keeps a uniform random sample (reservoir sampling, fixed seed so
/// the choice repeats); the maximum is always exact, since one stall is what a report reader looks for.
class FrameTimeSamples {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

    explicit FrameTimeSamples(std::size_t capacity = kDefaultCapacity);

    void Add(double frame_ms);
    std::size_t Kept() const { return samples_.size(); }
    FrameTimes Summary() const;

private:
    std::size_t capacity_;
    std::vector<double> samples_;
    std::uint64_t seen_ = 0;
    std::uint64_t random_state_ = 0x9E3779B97F4A7C15u;
    double max_ = 0.0;
};

/// A frame over the hitch threshold: its number (from 1), its wall time, and the named work that ran in it.
struct Hitch {
    std::int64_t frame = 0;
    double ms = 0.0;
    std::vector<FrameCost> causes;
};

/// The slow frames of a run, every frame counted from the first (warm-up included): a player sees each one.
class HitchRecord {
public:
    static constexpr double kSlowMs = 33.0;
    static constexpr double kHitchMs = 50.0;
    static constexpr std::size_t kWorstKept = 10;

    void Add(std::int64_t frame, double ms, std::vector<FrameCost> causes);
    int OverSlow() const { return over_slow_; }
    int OverHitch() const { return over_hitch_; }
    /// The slowest frames, slowest first.
    const std::vector<Hitch>& Worst() const { return worst_; }

private:
    int over_slow_ = 0;
    int over_hitch_ = 0;
    std::vector<Hitch> worst_;
};

/// A job the autopilot finished: what it carried, between which cities (ids; -1 when a restored job did not
/// say where it came from), and what it paid.
struct FinishedJob {
    int cargo = 0;
    int from = -1;
    int to = 0;
    int xp = 0;
    int coins = 0;
    /// The haul's length as the statistics book it.
    int distance = 0;
    double at_s = 0.0;
    /// Game seconds from taking the job to its delivery (the countdown's clock), and the time the job was given.
    double time_s = 0.0;
    int allowed_s = 0;
    /// Stalls between taking the job and its delivery.
    int stalls = 0;
};

/// A stretch without progress long enough to report: when it was noticed, what the autopilot was doing and why
/// it counts as stuck.
struct Stall {
    double at_s = 0.0;
    std::string phase;
    std::string detail;
};

/// What the autopilot did over a run, for the report.
struct AutopilotSummary {
    bool enabled = false;
    std::vector<FinishedJob> jobs;
    int coins_before = 0;
    int xp_before = 0;
    int jobs_done_before = 0;
    int coins_after = 0;
    int xp_after = 0;
    int jobs_done_after = 0;
    int total_distance_before = 0;
    int total_distance_after = 0;
    /// How often each panel was shown, by panel name, in the order first seen.
    std::vector<std::pair<std::string, int>> panel_visits;
    std::vector<Stall> stalls;
    /// Simulated seconds the autopilot played (unscaled: frozen panels count).
    double simulated_s = 0.0;
};

/// A scene that became the active one, and when (simulated seconds, unscaled: frozen panels count).
struct SceneActivation {
    std::string name;
    double at_s = 0.0;
    bool operator==(const SceneActivation&) const = default;
};

/// What the road users did over the run: how many came and went, the most alive at once, and the faults the
/// traffic watched for (no progress while nothing held them, bodies inside each other, hits by a train).
struct TrafficFigures {
    struct PerKind {
        int cars = 0;
        int bikes = 0;
        int walkers = 0;
    };
    PerKind spawned;
    PerKind removed;
    PerKind max_alive;
    int stuck = 0;
    int overlaps = 0;
    int train_hits = 0;
    /// The level crossings: times one closed to the road, times one opened, trains that passed one.
    int crossing_closings = 0;
    int crossing_openings = 0;
    int crossing_trains = 0;
    /// Road users inside a crossing's track area with a train, and cars that ran a red head.
    int conflicts = 0;
};

/// What `railhaul --report FILE` writes at exit: which run it was (version, scene, seed, so it can be repeated),
/// how long it took, and the progress the save held at the end.
struct RunReport {
    std::string version;
    std::string scene;
    std::uint32_t seed = 0;
    std::int64_t frames = 0;
    double game_time_s = 0.0;
    double wall_time_s = 0.0;
    FrameTimes frame_ms;
    HitchRecord hitches;
    int jobs_done = 0;
    int coins = 0;
    int xp = 0;
    /// Every scene activated, in order, the first one included.
    std::vector<SceneActivation> scenes;
    AutopilotSummary autopilot;
    TrafficFigures traffic;

    std::string ToJson() const;
};

/// Writes `report` to `file` atomically: a reader finds either the previous file or the whole new one, never a
/// part. Returns an empty string on success, else one line naming the file and the reason (no temporary file
/// is left behind).
std::string WriteRunReport(const RunReport& report, const std::filesystem::path& file);

} // namespace rh
