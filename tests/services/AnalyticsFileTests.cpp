/*
 * Checks the analytics sink that appends events to a file as JSON lines: the order of the values,
 * the size cap with its one older file, and the player's opt-out. Events enter through
 * PluginsWrapper or Analytics and reach the sink set with Analytics::Use; the cap test calls its
 * sink directly. The installed sink is shared state, so the tests that set one reset it at the
 * end.
 */
#include "services/AnalyticsFile.h"
#include "services/PluginsWrapper.h"
#include "services/ServicesFixture.h"
#include "store/Level.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace rh {
namespace {

// Parses line by line, so an event broken over two lines throws and fails the test. The ordered
// type keeps keys as the file has them, where plain json would sort them by name.
std::vector<nlohmann::ordered_json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream text(test::ReadBytes(file));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

TEST(AnalyticsFile, AppendsOneJsonLinePerEventWithTheValuesInOrder) {
    test::ServicesFixture f;
    test::TempDir dir;
    Analytics::Use(std::make_unique<AnalyticsFile>(dir / "analytics.jsonl"));
    PluginsWrapper::ReportPurchaseVehicle(12, 1);
    Analytics::Send("menu", {});
    const auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "vehicle");
    EXPECT_EQ(lines[0]["values"].dump(), R"({"vehid":12,"xppurchase":1})");
    // The time differs on each run, so only its length is compared: 20 characters for the form
    // shown.
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), std::string("2027-01-01T00:00:00Z").size());
    EXPECT_EQ(lines[1]["event"], "menu");
    EXPECT_TRUE(lines[1]["values"].empty());
    Analytics::Reset();
}

// A line takes over 80 bytes, so 400 bytes hold at most four, and twenty events force several
// moves. Older events are lost on the way, as no third file may appear.
TEST(AnalyticsFile, MovesAFullFileAsideSoTheTwoStayNearTheCap) {
    test::ServicesFixture f;
    test::TempDir dir;
    constexpr std::uintmax_t kCap = 400;
    AnalyticsFile sink(dir / "analytics.jsonl", kCap);
    for (int i = 0; i < 20; ++i) {
        sink.CustomEvent("vehicle", {{"vehid", i}, {"xppurchase", 0}});
    }
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl"), kCap);
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl.1"), kCap);
    const auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["values"]["vehid"], 19);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2"));
}

TEST(AnalyticsFile, AnOptedOutPlayerLeavesNoEventAnywhere) {
    test::ServicesFixture f;
    test::TempDir dir;
    Level::SetAnalyticsOptOut(1);
    Analytics::Use(std::make_unique<AnalyticsFile>(dir / "analytics.jsonl"));
    PluginsWrapper::ReportPurchaseVehicle(3, 0);
    // Neither installing the sink nor the dropped event may create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));

    auto memory = std::make_unique<LocalAnalytics>();
    LocalAnalytics& events = *memory;
    Analytics::Use(std::move(memory));
    PluginsWrapper::ReportPurchaseVehicle(3, 0);
    EXPECT_TRUE(events.events.empty());
    // The opt-out counts at the time of sending: once cleared, the next event reaches the sink
    // that was installed while it was on.
    Level::SetAnalyticsOptOut(0);
    PluginsWrapper::ReportPurchaseVehicle(3, 0);
    EXPECT_EQ(events.events.size(), 1u);
    Analytics::Reset();
}

} // namespace
} // namespace rh
