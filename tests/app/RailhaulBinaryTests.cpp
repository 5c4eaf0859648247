/*
 * Runs the built game as a child process and judges it from outside: by exit code, the text on
 * stdout and stderr, and the files it leaves in a temporary directory. The usual order is TempDir,
 * RailhaulProcess, Started(), Wait(), then the checks, since output and files are complete once
 * the process has ended. Exit code 0 means a finished run, 1 a failure while starting or running,
 * and 2 a usage error. The windowed tests start their own X display first and skip when the
 * machine has no X server or usable OpenGL.
 */
#include "RailhaulProcess.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/XvfbDisplay.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rh {
namespace {

using test::RailhaulProcess;

// Counts newline characters, so text after the last newline is not counted: "a\nb" gives 1.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(RailhaulBinary, ExitCodesAndStreams) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit_code;
        std::string out_contains; // empty: stdout must be empty
        std::string err_contains; // empty: stderr must be empty
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, "Usage: railhaul", ""},
        {"version", {"--version"}, 0, std::string("railhaul ") + RH_EXPECTED_VERSION + "\n", ""},
        {"unknown option", {"--headless", "--warp"}, 2, "", "railhaul: unknown option '--warp'\nUsage: railhaul"},
        {"negative frames", {"--frames", "-3"}, 2, "", "--frames needs a whole number"},
        {"screenshot headless", {"--headless", "--screenshot", "a.png"}, 2, "", "--screenshot needs a window"},
        {"at-frame alone", {"--at-frame", "3"}, 2, "", "--at-frame needs --screenshot"},
        {"unknown bench", {"--bench", "physics"}, 2, "", "unknown benchmark 'physics'"},
        {"quality range", {"--quality", "5"}, 2, "", "--quality needs a preset from 0 to 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir temp;
        RailhaulProcess game(temp, c.args);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), c.exit_code);
        const std::string out = game.Out();
        const std::string err = game.Err();
        // An empty expectation needs its own branch: find("") succeeds on any text, so it would
        // let unexpected output pass.
        if (c.out_contains.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_NE(out.find(c.out_contains), std::string::npos) << out;
        }
        if (c.err_contains.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.err_contains), std::string::npos) << err;
        }
    }
}

TEST(RailhaulBinary, HeadlessRunWritesTheReportAndTheSave) {
    test::TempDir temp;
    const std::filesystem::path data_dir = temp / "data/railhaul";
    const std::filesystem::path report_file = temp / "r.json";
    RailhaulProcess game(temp, {"--headless", "--frames", "10", "--seed", "1234", "--data-dir", data_dir.string(),
                                "--report", report_file.string()});
    ASSERT_TRUE(game.Started());
    // A failed run must stop the test here, because parsing a missing or broken report would throw
    // and hide the game's own message.
    ASSERT_EQ(game.Wait(), 0) << game.Err();

    const std::string err = game.Err();
    EXPECT_NE(err.find("Seed: 1234"), std::string::npos) << err;
    EXPECT_EQ(err.find("no window"), std::string::npos) << "--headless was asked for: " << err;
    EXPECT_TRUE(std::filesystem::exists(data_dir / "prefs.sqlite3"));

    const nlohmann::json report = nlohmann::json::parse(test::ReadBytes(report_file));
    EXPECT_EQ(report.at("frames"), 10);
    EXPECT_EQ(report.at("seed"), 1234);
    EXPECT_EQ(report.at("scene"), "Intro");
    // The boot scene, active from the first frame on; its opening lasts longer than ten frames.
    ASSERT_EQ(report.at("scenes").size(), 1u);
    EXPECT_EQ(report.at("scenes")[0].at("name"), "Intro");
    // The scene is stamped with the game time after the first step, 1/60 s or about 0.0167, and
    // not with 0.
    EXPECT_NEAR(report.at("scenes")[0].at("at_s").get<double>(), 1.0 / 60.0, 1e-6);
    EXPECT_EQ(report.at("version"), RH_EXPECTED_VERSION);
    // Ten frames of 1/60 s each.
    EXPECT_NEAR(report.at("game_time_s").get<double>(), 10.0 / 60.0, 1e-4);
    EXPECT_EQ(report.at("jobs_done"), 0);
    EXPECT_EQ(report.at("coins"), 0);
    EXPECT_EQ(report.at("xp"), 0);
    // Frame times depend on the machine and differ between runs, so the checks compare them with
    // each other: median at most p99, p99 at most max, and max above 0.
    const nlohmann::json& frame_ms = report.at("frame_ms");
    EXPECT_GT(frame_ms.at("max").get<double>(), 0.0);
    EXPECT_LE(frame_ms.at("median").get<double>(), frame_ms.at("p99").get<double>());
    EXPECT_LE(frame_ms.at("p99").get<double>(), frame_ms.at("max").get<double>());
}

TEST(RailhaulBinary, DeviceRangeOptionReachesTheGameplaySession) {
    test::TempDir temp;
    RailhaulProcess game(temp, {"--headless", "--scene", "Gameplay", "--device-range", "2", "--quality", "1",
                                "--frames", "3", "--seed", "1", "--data-dir", (temp / "data").string()});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Wait(), 0) << game.Err();
    EXPECT_NE(game.Err().find("Get Device Range: 2"), std::string::npos) << game.Err();
}

TEST(RailhaulBinary, WithoutADisplayFailsWithOneLineNamingHeadless) {
    // Only this test process loses its display; the game inherits that.
    unsetenv("DISPLAY");
    // Either variable alone could still lead the game to a display, X11 through the first or
    // Wayland through this one, so both go.
    unsetenv("WAYLAND_DISPLAY");
    test::TempDir temp;
    RailhaulProcess game(temp, {"--frames", "1", "--data-dir", (temp / "data").string()});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 1);
    const std::string err = game.Err();
    const std::size_t error_line = err.find("[error]");
    ASSERT_NE(error_line, std::string::npos) << err;
    // Cuts from "[error]" to the end of that line. If no newline follows, find returns npos and
    // the length is still huge, which substr cuts down to the text that is left.
    const std::string line = err.substr(error_line, err.find('\n', error_line) - error_line);
    EXPECT_NE(line.find("display"), std::string::npos) << line;
    EXPECT_NE(line.find("--headless"), std::string::npos) << line;
    EXPECT_EQ(err.find("[error]", error_line + 1), std::string::npos) << "more than one error line: " << err;
}

TEST(RailhaulBinary, WindowedRunWritesTheScreenshotOfTheAskedFrame) {
    // Declared before the game processes, so it is destroyed after them: locals go in reverse
    // order, and a windowed game needs its display until it exits.
    test::XvfbDisplay display;
    if (!display.ok()) {
        GTEST_SKIP() << "no X server: " << display.reason();
    }
    test::UseGlLeakSuppressions();
    test::TempDir temp;
    const std::filesystem::path shot = temp / "frame.png";
    RailhaulProcess game(temp, {"--scene", "RenderDemo", "--frames", "3", "--screenshot", shot.string(), "--at-frame",
                                "2", "--data-dir", (temp / "data").string()});
    ASSERT_TRUE(game.Started());
    const int exit_code = game.Wait();
    // Exit code 1 together with "OpenGL" on stderr is read as a machine without usable GL and
    // skips the test. A different failure goes on to the assert below.
    if (exit_code == 1 && game.Err().find("OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no usable GL: " << game.Err();
    }
    ASSERT_EQ(exit_code, 0) << game.Err();
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for three bytes per pixel whatever the PNG holds, which the index
    // arithmetic below relies on. The buffer belongs to the test until stbi_image_free.
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << shot;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // The sky is at the top and the scene below it: the rows differ.
    const auto pixel = [&](int x, int y) {
        // Rows are stored from the top with no padding. For x 640 and y 5 at width 1280 the offset
        // is (5 * 1280 + 640) * 3 = 21120. The three bytes are then packed into one number, so two
        // pixels can be compared in one step.
        const unsigned char* p =
            pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return static_cast<int>(p[0]) << 16 | p[1] << 8 | p[2];
    };
    EXPECT_NE(pixel(width / 2, 5), pixel(width / 2, height - 5));
    stbi_image_free(pixels);

    RailhaulProcess late(temp, {"--scene", "RenderDemo", "--frames", "1", "--screenshot", (temp / "late.png").string(),
                                "--at-frame", "5", "--data-dir", (temp / "data").string()});
    ASSERT_TRUE(late.Started());
    EXPECT_EQ(late.Wait(), 1) << "a screenshot after the last frame cannot be written";
    EXPECT_NE(late.Err().find("No screenshot"), std::string::npos) << late.Err();
}

// In a window, as a player sees it: every page of the menu is drawn (each picture differs from the main page's),
// and the autopilot comes from the boot scene through the menu into a game.
TEST(RailhaulBinary, WindowedMenuPagesAndTheWayIntoAGame) {
    test::XvfbDisplay display;
    if (!display.ok()) {
        GTEST_SKIP() << "no X server: " << display.reason();
    }
    test::UseGlLeakSuppressions();
    test::TempDir temp;
    // The runs share the seed and the frame number, and each page gets a data directory of its
    // own, so a difference between pictures comes from the page and not from state saved by the
    // run before. A picture that cannot be loaded is returned empty.
    const auto shoot = [&temp](const std::string& page) -> std::vector<unsigned char> {
        const std::filesystem::path shot = temp / (page + ".png");
        RailhaulProcess game(temp, {"--scene", "MainMenu", "--view", page, "--seed", "1", "--screenshot", shot.string(),
                                    "--at-frame", "200", "--frames", "201", "--data-dir",
                                    (temp / ("data-" + page)).string()});
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and would not
        // compile in a lambda that returns a vector.
        EXPECT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), 0) << page << ": " << game.Err();
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
        if (pixels == nullptr) {
            ADD_FAILURE() << "no PNG for " << page;
            return {};
        }
        std::vector<unsigned char> picture(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(pixels);
        return picture;
    };
    const std::vector<unsigned char> main_page = shoot("main");
    ASSERT_FALSE(main_page.empty());
    // adjacent_find with not_equal_to looks for the first byte that differs from the next.
    // Reaching the end means all bytes are equal.
    EXPECT_NE(std::adjacent_find(main_page.begin(), main_page.end(), std::not_equal_to<>()), main_page.end())
        << "the main page is one flat colour";
    for (const char* page : {"about", "settings", "reset", "quit", "gift", "promotion", "controls"}) {
        EXPECT_NE(shoot(page), main_page) << page << " looks like the main page";
    }

    const std::filesystem::path report_file = temp / "flow.json";
    RailhaulProcess game(temp, {"--autopilot", "--frames", "900", "--seed", "2", "--screenshot",
                                (temp / "flow.png").string(), "--at-frame", "900", "--data-dir",
                                (temp / "data-flow").string(), "--report", report_file.string()});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Wait(), 0) << game.Err();
    // Has to be a copy: the parsed document is a temporary, and a reference into it would dangle
    // after this statement.
    const nlohmann::json scenes = nlohmann::json::parse(test::ReadBytes(report_file)).at("scenes");
    std::vector<std::string> names;
    for (const nlohmann::json& scene : scenes) {
        names.push_back(scene.at("name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Intro", "MainMenu", "LoadGameplay", "Gameplay"}));
}

TEST(RailhaulBinary, UncreatableDataDirFailsWithExactlyOneErrorLine) {
    test::TempDir temp;
    // A regular file stands where a directory is needed, so creating blocker/data fails with the
    // system's "Not a directory" whatever rights the test runs with.
    const std::filesystem::path blocker = temp / "blocker";
    test::WriteBytes(blocker, "a file");
    const std::filesystem::path report_file = temp / "r.json";
    RailhaulProcess game(temp, {"--headless", "--frames", "1", "--data-dir", (blocker / "data").string(), "--report",
                                report_file.string()});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 1);
    const std::string err = game.Err();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find((blocker / "data").string()), std::string::npos) << err;
    EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
    EXPECT_EQ(game.Out(), "");
    EXPECT_FALSE(std::filesystem::exists(report_file));
}

TEST(RailhaulBinary, UnknownSceneListsTheRegisteredScenes) {
    test::TempDir temp;
    RailhaulProcess game(temp,
                         {"--headless", "--frames", "1", "--scene", "Nowhere", "--data-dir", (temp / "data").string()});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 2);
    const std::string err = game.Err();
    EXPECT_NE(err.find("Unknown scene 'Nowhere'"), std::string::npos) << err;
    EXPECT_NE(err.find("Test"), std::string::npos) << err;
}

TEST(RailhaulBinary, BadNamesAreUsageErrorsBeforeTheDataDirIsMade) {
    const std::vector<std::string> cases[] = {{"--scene", "Nope"}, {"--autopilot", "--autopilot-job", "Atlantis"}};
    for (const std::vector<std::string>& bad : cases) {
        SCOPED_TRACE(bad.back());
        test::TempDir temp;
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", (temp / "data").string()};
        // The bad value comes last in each row and so at the end of the whole command; bad.back()
        // serves as both the trace label and the name expected in quotes.
        args.insert(args.end(), bad.begin(), bad.end());
        RailhaulProcess game(temp, args);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(), 2);
        const std::string err = game.Err();
        EXPECT_NE(err.find("'" + bad.back() + "'"), std::string::npos) << err;
        EXPECT_EQ(err.find("Data directory"), std::string::npos) << err;
        // A misspelt name must leave nothing on disk, so scene and city names have to be checked
        // before the directory is created.
        EXPECT_FALSE(std::filesystem::exists(temp / "data"));
    }
}

TEST(RailhaulBinary, UnwritableReportFailsAfterTheRun) {
    test::TempDir temp;
    // The report's parent directory is not created on demand, unlike the data directory, so
    // writing fails and the exit code becomes 1.
    RailhaulProcess game(temp, {"--headless", "--frames", "2", "--data-dir", (temp / "data").string(), "--report",
                                (temp / "missing/r.json").string()});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 1);
    EXPECT_NE(game.Err().find("missing/r.json"), std::string::npos) << game.Err();
}

TEST(RailhaulBinary, TerminationEndsTheLoopAndStillWritesTheReport) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        test::TempDir temp;
        const std::filesystem::path report_file = temp / "r.json";
        // There is no --frames here, so the run has no end of its own and stops on the signal.
        RailhaulProcess game(temp,
                             {"--headless", "--data-dir", (temp / "data").string(), "--report", report_file.string()});
        ASSERT_TRUE(game.Started());
        // The loop starts right after this line; give it time for a few frames before stopping it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Err() is read while the game still runs. The deadline bounds the wait: after 20 s
        // without the line the test goes on and sends the signal anyway.
        while (game.Err().find("Running scene") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        game.Signal(signal);
        // Exit code 0 shows that the signal was handled: the default action of all three would
        // kill the process before the report was written.
        ASSERT_EQ(game.Wait(), 0) << game.Err();
        const nlohmann::json report = nlohmann::json::parse(test::ReadBytes(report_file));
        EXPECT_GT(report.at("frames").get<std::int64_t>(), 0);
    }
}

} // namespace
} // namespace rh
