#include "platform/core/FrameCosts.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace rh {
namespace {

TEST(FrameCosts, AFrameKeepsItsNamedWorkHeaviestFirstAndStartsTheNextEmpty) {
    FrameCosts::TakeFrame();
    FrameCosts::Note("uploading meshes", 3.0);
    FrameCosts::Note("building scene Gameplay", 12.0);
    // Many short pieces of one name add up past the threshold; a lone short piece is dropped.
    for (int i = 0; i < 4; ++i) {
        FrameCosts::Note("uploading meshes", 0.5);
    }
    FrameCosts::Note("a blink", 0.2);
    // Work on another thread never lands in the frame's list.
    std::thread([] { FrameCosts::Note("worker", 100.0); }).join();

    EXPECT_EQ(FrameCosts::TakeFrame(),
              (std::vector<FrameCost>{{"building scene Gameplay", 12.0}, {"uploading meshes", 5.0}}));
    EXPECT_TRUE(FrameCosts::TakeFrame().empty());
}

} // namespace
} // namespace rh
