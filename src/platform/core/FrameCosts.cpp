#include "platform/core/FrameCosts.h"

#include <algorithm>

namespace rh {

namespace {

// Every note of the frame, short ones too: many short calls of one name can add up past the threshold. Per thread,
// so work that moves to a worker never races the frame's list (and a worker's notes, merged by name, stay few).
std::vector<FrameCost>& CurrentFrame() {
    thread_local std::vector<FrameCost> costs;
    return costs;
}

} // namespace

void FrameCosts::Note(std::string_view what, double ms) {
    std::vector<FrameCost>& costs = CurrentFrame();
    for (FrameCost& cost : costs) {
        if (cost.what == what) {
            cost.ms += ms;
            return;
        }
    }
    costs.push_back({std::string(what), ms});
}

std::vector<FrameCost> FrameCosts::TakeFrame() {
    std::vector<FrameCost> costs = std::move(CurrentFrame());
    CurrentFrame().clear();
    std::erase_if(costs, [](const FrameCost& cost) { return cost.ms < kNoteMs; });
    std::sort(costs.begin(), costs.end(), [](const FrameCost& a, const FrameCost& b) { return a.ms > b.ms; });
    return costs;
}

CostScope::~CostScope() {
    FrameCosts::Note(what_,
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
}

} // namespace rh
