#include "app/autopilot/Autopilot.h"
#include "content/Scenes.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rh {
namespace {

constexpr int kMinute = 60 * 60;

struct Route {
    int from;
    int to;
    // Hauls of half an hour and more stay out of the routine run.
    bool long_haul = false;
};

// On the real world, from a fresh store: the autopilot begins at the `from` city's checkpoint, takes a job there to
// `to`, and delivers it without a stall.
void DriveRoute(const Route& route) {
    SCOPED_TRACE(std::to_string(route.from) + " -> " + std::to_string(route.to));
    if (route.long_haul && std::getenv("RH_LONG_ROUTES") == nullptr) {
        GTEST_SKIP() << "a long haul; set RH_LONG_ROUTES=1 to drive it";
    }
    TestScene scene(40 + route.from);
    RegisterScenes();
    Preferences::Use(MakeMemoryStore());
    Level::SetFirstTimeTutorial(1);
    Autopilot pilot({.job_city = std::to_string(route.to),
                     .pick = AutopilotOptions::Pick::Nearest,
                     .stall_seconds = 120.0f,
                     .start_city = route.from});
    SceneManager::LoadScene("Gameplay");
    bool delivered = false;
    for (int frame = 0; frame < 90 * kMinute && !delivered; ++frame) {
        scene.Step(1);
        pilot.Step();
        delivered = !pilot.Summary().jobs.empty() && pilot.CurrentPhase() == Autopilot::Phase::ToJobPoint;
    }
    ASSERT_TRUE(delivered) << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    const FinishedJob& job = pilot.Summary().jobs.front();
    EXPECT_EQ(job.from, route.from);
    EXPECT_EQ(job.to, route.to);
    // Whether the table's time can be met is a figure of the route, not a fault of the drive: it is reported.
    ::testing::Test::RecordProperty("time_s", static_cast<int>(job.time_s));
    ::testing::Test::RecordProperty("allowed_s", job.allowed_s);
    for (const Stall& stall : pilot.Summary().stalls) {
        ADD_FAILURE() << "stalled at " << stall.at_s << " s while " << stall.phase << ": " << stall.detail;
    }
    Preferences::Reset();
}

class AutopilotRoute : public ::testing::TestWithParam<Route> {};

TEST_P(AutopilotRoute, BeginsAtTheCityAndDelivers) {
    DriveRoute(GetParam());
}

// Two short hauls to the next city along the line; and, driven only when asked, a haul to the city just behind
// (the whole way round) and the one the tables give the most time.
INSTANTIATE_TEST_SUITE_P(RealWorld, AutopilotRoute,
                         ::testing::Values(Route{6, 7}, Route{3, 4}, Route{5, 4, true}, Route{4, 2, true}),
                         [](const ::testing::TestParamInfo<Route>& route_info) {
                             return "From" + std::to_string(route_info.param.from) + "To" +
                                    std::to_string(route_info.param.to);
                         });

} // namespace
} // namespace rh
