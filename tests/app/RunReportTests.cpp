/*
 * Checks how a run is summed up and written out: frame times are reduced to median, p99 and max,
 * slow frames are gathered in a HitchRecord, and a RunReport turns its fields into JSON that
 * WriteRunReport puts on disk. SampleReport() supplies one filled report for the JSON and file
 * tests, and the autopilot tests add their section to it. JSON is compared after parsing, so
 * spacing and key order do not matter there, while the file test compares exact bytes.
 */
#include "app/RunReport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace rh {
namespace {

TEST(RunReport, FrameTimesSummary) {
    struct Case {
        const char* name;
        std::vector<double> frame_ms;
        FrameTimes expected;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) {
        hundred.push_back(i); // unsorted on purpose
    }
    // Spikes among 100 frames: p99 is the 99th smallest, so one spike shows only in max, two show in p99 too.
    std::vector<double> one_spike(99, 1.0);
    one_spike.push_back(50.0);
    std::vector<double> two_spikes(98, 1.0);
    two_spikes.insert(two_spikes.begin(), {50.0, 50.0});
    // The expected triple is median, p99, max. p99 comes out as the value at rank 99 % of the
    // count, rounded up: 2.97 becomes the 3rd of three, 3.96 the 4th of four, and 99 stays the
    // 99th of a hundred. The even median is the mean of the middle two: of 1, 2, 3 and 4 that is
    // 2.5, of 1 to 100 it is 50.5. No frames gives zeros and not an error.
    const Case cases[] = {
        {"no frames", {}, {0.0, 0.0, 0.0}},
        {"one frame", {4.0}, {4.0, 4.0, 4.0}},
        {"odd count", {3.0, 1.0, 2.0}, {2.0, 3.0, 3.0}},
        {"even count averages the middle pair", {4.0, 1.0, 3.0, 2.0}, {2.5, 4.0, 4.0}},
        {"p99 of 1..100 is the 99th", hundred, {50.5, 99.0, 100.0}},
        {"one spike in 100 frames", one_spike, {1.0, 1.0, 50.0}},
        {"two spikes in 100 frames", two_spikes, {1.0, 50.0, 50.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTimes times = SummariseFrameTimes(c.frame_ms);
        EXPECT_DOUBLE_EQ(times.median, c.expected.median);
        EXPECT_DOUBLE_EQ(times.p99, c.expected.p99);
        EXPECT_DOUBLE_EQ(times.max, c.expected.max);
    }
}

TEST(RunReport, LongRunKeepsBoundedSampleWithExactMax) {
    // Below capacity every frame is kept, so the summary is exact.
    FrameTimeSamples few(8);
    for (const double ms : {3.0, 1.0, 2.0}) {
        few.Add(ms);
    }
    EXPECT_EQ(few.Kept(), 3u);
    EXPECT_DOUBLE_EQ(few.Summary().median, 2.0);

    // Far past capacity: 100 000 frames slowing steadily from 0 to 100 ms, and one stall in the middle. A sample
    // that favoured early or late frames would move the median far from 50.
    FrameTimeSamples many(1000);
    for (int frame = 0; frame < 100000; ++frame) {
        many.Add(frame == 54321 ? 5000.0 : frame / 1000.0);
    }
    EXPECT_EQ(many.Kept(), 1000u);
    const FrameTimes times = many.Summary();
    // The maximum has to be tracked outside the sample. With 1000 of 100 000 frames kept, a given
    // frame is in a uniform sample with a chance of 1 in 100, so the single stall would usually be
    // lost.
    EXPECT_DOUBLE_EQ(times.max, 5000.0);
    // A uniform sample of 1000 puts the median within a few ms of the true 50 and p99 near the true 99.
    EXPECT_NEAR(times.median, 50.0, 6.0);
    // The tolerances leave room for chance: for 1000 uniform values from 0 to 100 the median has a
    // standard error of about 1.6 and p99 of about 0.3, so 6 and 2 lie well outside normal
    // scatter.
    EXPECT_NEAR(times.p99, 99.0, 2.0);
}

RunReport SampleReport() {
    RunReport report;
    report.version = "9.8.7";
    report.scene = "Test";
    report.seed = 4294967295u;
    report.frames = 600;
    report.game_time_s = 10.0;
    report.wall_time_s = 0.25;
    report.frame_ms = {0.5, 1.5, 2.5};
    report.jobs_done = 3;
    report.coins = 1200;
    report.xp = 450;
    report.scenes = {{"Intro", 0.0}, {"MainMenu", 2.5}};
    // Filled by position: cars, bikes and walkers for spawned, removed and max_alive, then the
    // seven counters in the order of the JSON test below. Reordering members of the same type in
    // the struct would change the meaning of this line without a compiler error.
    report.traffic = {{40, 3, 0}, {31, 2, 0}, {15, 2, 0}, 1, 2, 3, 4, 4, 5, 6};
    return report;
}

TEST(RunReport, JsonHoldsEveryField) {
    const nlohmann::json json = nlohmann::json::parse(SampleReport().ToJson());
    // The count catches a top-level field added without a check here. It also shows that there is
    // no "autopilot" key while the autopilot is off.
    EXPECT_EQ(json.size(), 13u);
    EXPECT_EQ(json.at("version"), "9.8.7");
    EXPECT_EQ(json.at("scene"), "Test");
    EXPECT_EQ(json.at("seed").get<std::uint32_t>(), 4294967295u);
    EXPECT_EQ(json.at("frames"), 600);
    EXPECT_DOUBLE_EQ(json.at("game_time_s").get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(json.at("wall_time_s").get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(json.at("frame_ms").at("median").get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(json.at("frame_ms").at("p99").get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(json.at("frame_ms").at("max").get<double>(), 2.5);
    EXPECT_EQ(json.at("hitches"), nlohmann::json::parse(R"({"over_33_ms": 0, "over_50_ms": 0, "worst": []})"));
    EXPECT_EQ(json.at("jobs_done"), 3);
    EXPECT_EQ(json.at("coins"), 1200);
    EXPECT_EQ(json.at("xp"), 450);
    EXPECT_EQ(json.at("scenes"), nlohmann::json::parse(R"([{"name": "Intro", "at_s": 0.0},
                                                           {"name": "MainMenu", "at_s": 2.5}])"));
    EXPECT_EQ(json.at("traffic"), nlohmann::json::parse(R"({"spawned": {"cars": 40, "bikes": 3, "walkers": 0},
                                                            "removed": {"cars": 31, "bikes": 2, "walkers": 0},
                                                            "max_alive": {"cars": 15, "bikes": 2, "walkers": 0},
                                                            "stuck": 1, "overlaps": 2, "train_hits": 3,
                                                            "crossing_closings": 4, "crossing_openings": 4,
                                                            "crossing_trains": 5, "conflicts": 6})"));
}

// The record counts every slow frame but keeps only the ten slowest, each with the work that ran in it.
TEST(RunReport, HitchesCountEverySlowFrameAndNameTheWorst) {
    HitchRecord hitches;
    hitches.Add(1, 33.0, {{"exactly the threshold is not slow", 30.0}});
    for (int frame = 2; frame <= 21; ++frame) {
        hitches.Add(frame, 30.0 + frame * 2.0, {{"frame " + std::to_string(frame), 5.0}});
    }
    hitches.Add(22, 400.0, {{"building scene Gameplay", 300.0}, {"render", 90.0}});
    hitches.Add(23, 10.0, {});

    // Frames 2..21 take 34..72 ms: all 20 are over 33 ms, those from frame 11 (52 ms) over 50 ms.
    EXPECT_EQ(hitches.OverSlow(), 21);
    // The limits are exclusive. Frame 10 takes 30 + 20 = 50 ms exactly and is left out; frames 11
    // to 21 make 11, and the 400 ms frame makes 12. A frame over 50 ms is counted in both totals,
    // hence 21 above: the 20 rising frames and frame 22.
    EXPECT_EQ(hitches.OverHitch(), 12);
    ASSERT_EQ(hitches.Worst().size(), HitchRecord::kWorstKept);
    EXPECT_EQ(hitches.Worst().front().frame, 22);
    EXPECT_EQ(hitches.Worst().front().causes.front(), (FrameCost{"building scene Gameplay", 300.0}));
    for (std::size_t i = 1; i < hitches.Worst().size(); ++i) {
        // Slowest first: index 1 is frame 21 with 72 ms and index 9 is frame 13 with 56 ms. The
        // frames up to 22 arrive in rising order of time, so a full record has to push out its
        // fastest entry for each newcomer.
        EXPECT_EQ(hitches.Worst()[i].frame, 22 - static_cast<std::int64_t>(i));
    }

    RunReport report;
    report.hitches = hitches;
    const nlohmann::json json = nlohmann::json::parse(report.ToJson()).at("hitches");
    EXPECT_EQ(json.at("over_50_ms"), 12);
    EXPECT_EQ(json.at("worst").at(0), nlohmann::json::parse(R"({"frame": 22, "ms": 400.0, "causes": [
        {"what": "building scene Gameplay", "ms": 300.0}, {"what": "render", "ms": 90.0}]})"));
}

// The ordered pairs delivered, each once in the order first delivered; a restored job of unknown origin is no pair.
TEST(RunReport, AutopilotPairsAreTheDistinctOrderedPairsDelivered) {
    RunReport report = SampleReport();
    report.autopilot.enabled = true;
    // Direction counts, so 3 to 1 and 1 to 3 are two pairs, while the second 3 to 1 adds nothing.
    // The first element names std::pair so that the element type can be deduced for the bare
    // braces after it.
    for (const auto& [from, to] : {std::pair{3, 1}, {1, 3}, {3, 1}, {-1, 2}, {3, 5}}) {
        report.autopilot.jobs.push_back({.from = from, .to = to});
    }
    const nlohmann::json json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json.at("autopilot").at("pairs"), nlohmann::json::parse("[[3, 1], [1, 3], [3, 5]]"));
}

// Without the autopilot the report keeps its plain shape (above); with it, an "autopilot" section says what it did.
TEST(RunReport, AutopilotSectionListsJobsBalancesVisitsAndStalls) {
    RunReport report = SampleReport();
    report.autopilot.enabled = true;
    report.autopilot.simulated_s = 610.5;
    // The second job leaves out time_s, allowed_s and stalls, which then take their defaults. Its
    // from of -1 and its negative xp must come through the JSON with their signs.
    report.autopilot.jobs = {
        {.cargo = 2,
         .from = 0,
         .to = 1,
         .xp = 355,
         .coins = 7000,
         .distance = 1500,
         .at_s = 300.0,
         .time_s = 280.5,
         .allowed_s = 1960,
         .stalls = 1},
        {.cargo = 9, .from = -1, .to = 4, .xp = -20, .coins = 3600, .distance = 900, .at_s = 600.0}};
    // The balances agree with the two jobs: 100 + 7000 + 3600 = 10700 coins, 5 + 355 - 20 = 340 xp
    // and 10 + 1500 + 900 = 2410 distance. Keep the sums in step when changing a job.
    report.autopilot.coins_before = 100;
    report.autopilot.coins_after = 10700;
    report.autopilot.xp_before = 5;
    report.autopilot.xp_after = 340;
    report.autopilot.jobs_done_before = 1;
    report.autopilot.jobs_done_after = 3;
    report.autopilot.total_distance_before = 10;
    report.autopilot.total_distance_after = 2410;
    report.autopilot.panel_visits = {{"Panel_StationPoint", 2}, {"Panel_FinishJob", 2}};
    report.autopilot.stalls = {{.at_s = 480.0, .phase = "backing onto the wagons", .detail = "no progress"}};

    const nlohmann::json json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json.size(), 14u);
    const nlohmann::json& autopilot = json.at("autopilot");
    EXPECT_DOUBLE_EQ(autopilot.at("simulated_s").get<double>(), 610.5);
    ASSERT_EQ(autopilot.at("jobs").size(), 2u);
    EXPECT_EQ(autopilot.at("jobs")[0],
              nlohmann::json::parse(
                  R"({"cargo": 2, "from": 0, "to": 1, "xp": 355, "coins": 7000, "distance": 1500, "at_s": 300.0,
                      "time_s": 280.5, "allowed_s": 1960, "stalls": 1})"));
    EXPECT_EQ(autopilot.at("jobs")[1].at("from"), -1);
    EXPECT_EQ(autopilot.at("jobs")[1].at("xp"), -20);
    EXPECT_EQ(autopilot.at("coins_before"), 100);
    EXPECT_EQ(autopilot.at("coins_after"), 10700);
    EXPECT_EQ(autopilot.at("xp_before"), 5);
    EXPECT_EQ(autopilot.at("xp_after"), 340);
    EXPECT_EQ(autopilot.at("jobs_done_before"), 1);
    EXPECT_EQ(autopilot.at("jobs_done_after"), 3);
    EXPECT_EQ(autopilot.at("total_distance_before"), 10);
    EXPECT_EQ(autopilot.at("total_distance_after"), 2410);
    EXPECT_EQ(autopilot.at("panel_visits"),
              nlohmann::json::parse(R"({"Panel_StationPoint": 2, "Panel_FinishJob": 2})"));
    ASSERT_EQ(autopilot.at("stalls").size(), 1u);
    EXPECT_EQ(autopilot.at("stalls")[0].at("phase"), "backing onto the wagons");
    EXPECT_DOUBLE_EQ(autopilot.at("stalls")[0].at("at_s").get<double>(), 480.0);
}

TEST(RunReport, WriteReplacesTheFileAndLeavesNoTemporary) {
    test::TempDir temp;
    const std::filesystem::path file = temp / "r.json";
    test::WriteBytes(file, "old report");

    const std::string error = WriteRunReport(SampleReport(), file);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(test::ReadBytes(file), SampleReport().ToJson());
    const auto entries = std::distance(std::filesystem::directory_iterator(temp.Path()), {});
    EXPECT_EQ(entries, 1) << "a temporary file was left beside the report";
    const auto perms = std::filesystem::status(file).permissions();
    // A rename keeps the mode of the file it moves, and temporary files are often created for the
    // owner alone, so the mode of the finished report needs a check: other users must be able to
    // read it.
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST(RunReport, UnwritableTargetFailsWithOneLineAndLeavesNothing) {
    test::TempDir temp;
    const std::filesystem::path blocker = temp / "blocker";
    test::WriteBytes(blocker, "a file");
    std::filesystem::create_directory(temp / "dir");

    struct Case {
        const char* name;
        std::filesystem::path file;
    };
    // In the first two rows no file can be created in the parent directory. In the last the parent
    // is usable, so a temporary file could be written beside the target and would have to be
    // removed after the failure.
    const Case cases[] = {
        {"directory does not exist", temp / "missing/r.json"},
        {"parent is a regular file", blocker / "r.json"},
        {"target is a directory", temp / "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = WriteRunReport(SampleReport(), c.file);
        ASSERT_FALSE(error.empty());
        EXPECT_NE(error.find("'" + c.file.string() + "'"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(test::ReadBytes(blocker), "a file");
    EXPECT_TRUE(std::filesystem::is_empty(temp / "dir"));
    // The two entries are blocker and dir. A third would be a leftover, or the directory
    // "missing", which the writer must not create.
    const auto entries = std::distance(std::filesystem::directory_iterator(temp.Path()), {});
    EXPECT_EQ(entries, 2) << "a temporary file was left behind";
}

} // namespace
} // namespace rh
