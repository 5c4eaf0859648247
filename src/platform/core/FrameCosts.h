#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// A piece of main-thread work that took long enough to name when its frame runs slow.
struct FrameCost {
    std::string what;
    double ms = 0.0;
    bool operator==(const FrameCost&) const = default;
};

/// What ran in the current frame, by name and time: scene builds, first uploads, program compiles, spawns. A frame
/// over budget can then say why without a profiler. The frame loop takes the main thread's notes; work shorter than
/// `kNoteMs` is not kept, and repeated notes of one name add up, so a frame keeps a handful of entries whatever runs in
/// it.
class FrameCosts {
public:
    FrameCosts() = delete;
    static constexpr double kNoteMs = 1.0;

    static void Note(std::string_view what, double ms);
    /// The notes of the frame that just ended, heaviest first; the next frame starts empty.
    static std::vector<FrameCost> TakeFrame();
};

/// Notes the time from its making to its end under `what` (a literal or a string that outlives the scope).
class CostScope {
public:
    explicit CostScope(std::string_view what) : what_(what), start_(std::chrono::steady_clock::now()) {}
    ~CostScope();
    CostScope(const CostScope&) = delete;
    CostScope& operator=(const CostScope&) = delete;

private:
    std::string_view what_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace rh
