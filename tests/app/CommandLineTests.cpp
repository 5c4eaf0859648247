/*
 * Feeds argument lists to ParseCommandLine and checks the struct that comes back, so no game
 * process is started. A parse ends in one of three ways: ShouldRun() is true and options holds the
 * settings, out holds text to print with exit code 0, or err holds a message with exit code 2.
 * Groups of similar inputs sit in local tables walked by one loop. Rules that tie options
 * together, such as --autopilot-job needing --autopilot, are tested from both sides: accepted in
 * one table, refused in another.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rh {
namespace {

using Args = std::vector<std::string_view>;

TEST(CommandLine, NoArgumentsRunsTheBootSceneWithDefaults) {
    const CommandLine parsed = ParseCommandLine(Args{});
    ASSERT_TRUE(parsed.ShouldRun());
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.frames);
    EXPECT_FALSE(parsed.options.seed);
    EXPECT_FALSE(parsed.options.data_dir);
    EXPECT_FALSE(parsed.options.report);
    EXPECT_FALSE(parsed.options.quality);
    EXPECT_FALSE(parsed.options.device_range);
    EXPECT_EQ(parsed.options.scene, "Intro");
    EXPECT_TRUE(parsed.out.empty());
    EXPECT_TRUE(parsed.err.empty());
}

TEST(CommandLine, EveryOptionInBothSpellings) {
    // Args holds string_views, which own no text; here they point at string literals, so nothing
    // dangles. The space in the path shows that a value is taken whole, and 4294967295 is the
    // largest 32-bit unsigned number; one more is refused as a seed.
    const Args separate = {"--headless", "--frames", "600",  "--seed",   "4294967295", "--data-dir",
                           "/tmp/rh d",  "--scene",  "Test", "--report", "out/r.json"};
    const Args joined = {"--headless",           "--frames=600", "--seed=4294967295",
                         "--data-dir=/tmp/rh d", "--scene=Test", "--report=out/r.json"};
    for (const Args& args : {separate, joined}) {
        const CommandLine parsed = ParseCommandLine(args);
        ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
        EXPECT_TRUE(parsed.options.headless);
        EXPECT_EQ(parsed.options.frames, 600);
        EXPECT_EQ(parsed.options.seed, 4294967295u);
        EXPECT_EQ(parsed.options.data_dir, std::filesystem::path("/tmp/rh d"));
        EXPECT_EQ(parsed.options.scene, "Test");
        EXPECT_EQ(parsed.options.report, std::filesystem::path("out/r.json"));
    }
}

TEST(CommandLine, WindowOptionsParseAndAtFrameDefaultsToTheFirstFrame) {
    const CommandLine parsed =
        ParseCommandLine(Args{"--screenshot=shot.png", "--at-frame", "7", "--quality", "0", "--bench", "render"});
    ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
    EXPECT_EQ(parsed.options.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(parsed.options.at_frame, 7);
    EXPECT_EQ(parsed.options.quality, 0);
    EXPECT_EQ(parsed.options.bench, "render");
    // With --screenshot alone the frame is 1, because frames are counted from 1. Frame 0 is
    // therefore a usage error and not another name for the first frame.
    EXPECT_EQ(ParseCommandLine(Args{"--screenshot", "a.png"}).options.at_frame, 1);
    EXPECT_EQ(ParseCommandLine(Args{"--screenshot", "a.png", "--at-frame", "0"}).exit_code, 2);
}

// Three rules settle the scene: a given --scene stands, --bench=gameplay with the autopilot picks
// Gameplay, and otherwise the boot scene Intro is used. The autopilot by itself does not change
// the scene.
TEST(CommandLine, AutopilotComesInThroughTheBootSceneUnlessASceneIsGiven) {
    struct Case {
        const char* name;
        Args args;
        std::string scene;
        std::optional<std::string> job;
        std::optional<std::string> bench;
        bool menu_trips = false;
        std::optional<int> start = std::nullopt;
        bool tour = false;
    };
    // Some rows put --autopilot after the options that depend on it. The check for a missing
    // --autopilot can therefore be made only once the whole list has been read; checking at the
    // moment --autopilot-tour is met would refuse a correct command.
    const Case cases[] = {
        {"alone", {"--autopilot"}, "Intro", std::nullopt, std::nullopt},
        {"a tour from a start city",
         {"--autopilot-tour", "--autopilot-start=7", "--autopilot"},
         "Intro",
         std::nullopt,
         std::nullopt,
         false,
         7,
         true},
        {"city 0 is a city", {"--autopilot", "--autopilot-start", "0"}, "Intro", std::nullopt, std::nullopt, false, 0},
        {"with menu trips", {"--autopilot-menu-trips", "--autopilot"}, "Intro", std::nullopt, std::nullopt, true},
        {"with a scene, either order", {"--scene=Test", "--autopilot"}, "Test", std::nullopt, std::nullopt},
        {"with a job city", {"--autopilot", "--autopilot-job", "7"}, "Intro", "7", std::nullopt},
        {"the gameplay benchmark",
         {"--headless", "--autopilot", "--bench=gameplay"},
         "Gameplay",
         std::nullopt,
         "gameplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
        EXPECT_TRUE(parsed.options.autopilot);
        EXPECT_EQ(parsed.options.scene, c.scene);
        // The job stays as text, "7" and not 7, since a city's name is accepted there as well as
        // an id. The start is a number, and 0 is a real city that must not be taken for "not
        // given".
        EXPECT_EQ(parsed.options.autopilot_job, c.job);
        EXPECT_EQ(parsed.options.bench, c.bench);
        EXPECT_EQ(parsed.options.autopilot_menu_trips, c.menu_trips);
        EXPECT_EQ(parsed.options.autopilot_start, c.start);
        EXPECT_EQ(parsed.options.autopilot_tour, c.tour);
    }
    EXPECT_FALSE(ParseCommandLine(Args{"--headless"}).options.autopilot);
}

TEST(CommandLine, ValueEdgeCases) {
    struct Case {
        const char* name;
        Args args;
        std::int64_t frames;
        std::uint32_t seed;
    };
    // In the leading zeros row, 010 must give 10; read as octal it would give 8. A repeated option
    // overwrites the earlier value, so --frames 1 --frames 2 gives 2. 5000000000 is more than
    // 4294967295, so the frame count needs a 64-bit type all the way through the parser.
    const Case cases[] = {
        {"zero frames and seed", {"--frames", "0", "--seed", "0"}, 0, 0},
        {"leading zeros are decimal", {"--frames=010", "--seed=007"}, 10, 7},
        {"a later option wins", {"--frames", "1", "--frames", "2", "--seed=5", "--seed=6"}, 2, 6},
        {"frames beyond 32 bits", {"--frames", "5000000000", "--seed", "1"}, 5000000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
        EXPECT_EQ(parsed.options.frames, c.frames);
        EXPECT_EQ(parsed.options.seed, c.seed);
    }
}

TEST(CommandLine, QualityAndDeviceRangeTakeTheirWholeRangesOnly) {
    struct Case {
        Args args;
        std::optional<int> quality;
        std::optional<int> device_range;
    };
    // The rows touch both ends of each range: quality 0 and 4, device range -1 and 3. In the first
    // row -1 is a separate argument and still counts as the value, although it starts with a dash.
    // The last row leaves quality out, which must stay different from quality 0.
    const Case accepted[] = {
        {{"--quality", "0", "--device-range", "-1"}, 0, -1},
        {{"--quality=4", "--device-range=3"}, 4, 3},
        {{"--device-range", "0"}, std::nullopt, 0},
    };
    for (const Case& c : accepted) {
        const CommandLine parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
        EXPECT_EQ(parsed.options.quality, c.quality) << c.args[0];
        EXPECT_EQ(parsed.options.device_range, c.device_range) << c.args[0];
        EXPECT_EQ(parsed.options.scene, "Intro") << "neither option picks a scene";
    }
}

TEST(CommandLine, HelpAndVersionPrintToStdoutAndExitZero) {
    // --help wins over its neighbours here: the valid --frames before it does not start a run, and
    // the unknown --bogus after it raises no error.
    const CommandLine help = ParseCommandLine(Args{"--frames", "3", "--help", "--bogus"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out, UsageText());
    EXPECT_TRUE(help.err.empty());
    for (const char* option : {"--headless", "--frames", "--seed", "--data-dir", "--scene", "--report", "--screenshot",
                               "--at-frame", "--quality", "--device-range", "--bench", "--autopilot", "--autopilot-job",
                               "--autopilot-menu-trips", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << "usage does not mention " << option;
    }

    const CommandLine version = ParseCommandLine(Args{"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string("railhaul ") + RH_EXPECTED_VERSION + "\n");
    EXPECT_EQ(Version(), RH_EXPECTED_VERSION);
    EXPECT_TRUE(version.err.empty());
}

TEST(CommandLine, UsageErrorsNameTheProblemThenShowUsageAndExitTwo) {
    struct Case {
        Args args;
        std::string message;
    };
    // message is a piece of the first error line, so some rows give just the part that changes. An
    // unknown option is reported without its =value, and a single dash, as in -h, does not make an
    // option. Counts and seeds must be decimal digits from end to end: a plus sign, space, point,
    // hex prefix or trailing letter is refused. 99999999999999999999 overflows even an unsigned
    // 64-bit integer and is reported, not clamped. --data-dir followed by --headless lacks a
    // value, while --frames -1 has a bad one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames needs a value"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--scene="}, "--scene needs a value"},
        {{"--report"}, "--report needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of 0 or more, not 'ten'"},
        {{"--frames", "-1"}, "--frames needs a whole number of 0 or more, not '-1'"},
        {{"--frames=+5"}, "not '+5'"},
        {{"--frames=1.5"}, "not '1.5'"},
        {{"--frames=12x"}, "not '12x'"},
        {{"--frames= 1"}, "not ' 1'"},
        {{"--frames=99999999999999999999"}, "not '99999999999999999999'"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed=0x10"}, "not '0x10'"},
        {{"--headless", "--frames", "5", "--what"}, "unknown option '--what'"},
        {{"--autopilot=yes"}, "--autopilot takes no value"},
        {{"--autopilot-job", "3"}, "--autopilot-job needs --autopilot"},
        {{"--autopilot-menu-trips"}, "--autopilot-menu-trips needs --autopilot"},
        {{"--autopilot", "--autopilot-job"}, "--autopilot-job needs a value"},
        {{"--autopilot-tour"}, "--autopilot-tour needs --autopilot"},
        {{"--autopilot-start", "3"}, "--autopilot-start needs --autopilot"},
        {{"--autopilot", "--autopilot-start", "8"}, "--autopilot-start needs a city id from 0 to 7, not '8'"},
        {{"--autopilot", "--autopilot-start", "-1"}, "not '-1'"},
        {{"--autopilot", "--autopilot-start=Porto"}, "not 'Porto'"},
        {{"--autopilot", "--bench", "gameplay"}, "--bench gameplay needs --headless --autopilot"},
        {{"--headless", "--bench", "gameplay"}, "--bench gameplay needs --headless --autopilot"},
        {{"--headless", "--autopilot", "--bench", "render"}, "--bench render needs a window"},
        {{"--device-range", "4"}, "--device-range needs a range from -1 to 3, not '4'"},
        {{"--device-range", "-2"}, "not '-2'"},
        {{"--device-range=+1"}, "not '+1'"},
        {{"--device-range", "high"}, "not 'high'"},
        {{"--quality", "5"}, "--quality needs a preset from 0 to 4, not '5'"},
        {{"--quality=-1"}, "not '-1'"},
        {{"--ads", "maybe"}, "--ads needs show, watch, skip or pending, not 'maybe'"},
        {{"--autopilot", "--autopilot-job", "Atlantis"}, "--autopilot-job needs a city id 0 to 7 or a city's name"},
        {{"--autopilot", "--autopilot-job=8"}, "not '8'"},
        {{"--scene", "Nope"}, "Unknown scene 'Nope'; the scenes are: Intro, MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.exit_code, 2);
        EXPECT_TRUE(parsed.out.empty());
        const std::size_t first_line_end = parsed.err.find('\n');
        // This has to end the test: with npos, first_line_end + 1 would wrap round to 0 and the
        // last check would compare the whole text.
        ASSERT_NE(first_line_end, std::string::npos);
        const std::string first_line = parsed.err.substr(0, first_line_end);
        EXPECT_TRUE(first_line.starts_with("railhaul: ")) << first_line;
        EXPECT_NE(first_line.find(c.message), std::string::npos) << first_line;
        // The rest, after one newline, must equal the usage text exactly, so the error is one line
        // and nothing stands between it and the usage.
        EXPECT_EQ(parsed.err.substr(first_line_end + 1), UsageText());
    }
}

TEST(CommandLine, AdsChoosesHowRewardedVideosEnd) {
    EXPECT_FALSE(ParseCommandLine(Args{"--headless"}).options.ads);
    for (const char* how : {"show", "watch", "skip", "pending"}) {
        const CommandLine parsed = ParseCommandLine(Args{"--ads", how});
        ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
        EXPECT_EQ(parsed.options.ads, how);
    }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    // The array has no null pointer at its end, unlike a real argv, so the overload has to go by
    // the count of 3, which includes the program name.
    const char* argv[] = {"railhaul", "--frames", "7"};
    const CommandLine parsed = ParseCommandLine(3, argv);
    ASSERT_TRUE(parsed.ShouldRun()) << parsed.err;
    EXPECT_EQ(parsed.options.frames, 7);
}

} // namespace
} // namespace rh
