#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// What the player (or a test, benchmark or bug report) asked for on the command line.
struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;            // run this many frames, then exit; absent: until a stop signal
    std::optional<std::uint32_t> seed;             // absent: derived from the clock and logged
    std::optional<std::filesystem::path> data_dir; // absent: the default data directory
    /// The scene to start in: the boot scene "Intro", or with --view or --bench gameplay and no --scene, "Gameplay".
    std::string scene = "Intro";
    std::optional<std::filesystem::path> report;     // JSON summary written at exit
    std::optional<std::filesystem::path> screenshot; // PNG of frame `at_frame`
    std::int64_t at_frame = 1;                       // 1 is the first frame drawn
    std::optional<std::string> bench;                // a built-in benchmark: "render" or "gameplay"
    std::optional<int> quality;                      // quality preset 0..4 for this run
    std::optional<int> device_range;                 // device range -1..3 for this run, not stored
    bool autopilot = false;                          // the game plays itself through its controls
    std::optional<std::string> autopilot_job;        // the destination city the autopilot takes jobs to
    bool autopilot_menu_trips = false;               // back to the main menu after each job, and in again
    std::optional<int> autopilot_start;              // the city (0..7) whose checkpoint the autopilot begins at
    bool autopilot_tour = false;                     // deliver from the start city to each other city in turn
    std::optional<std::string> view;                 // a named view of the Gameplay world the camera is put on
    std::optional<std::string> ads;                  // how rewarded videos end: show, watch, skip or pending
};

/// Outcome of parsing: either options to run with, or an exit code with the text to print first.
struct CommandLine {
    Options options;
    std::optional<int> exit_code; // set when the program must exit without running (--help, --version, errors)
    std::string out;              // text for stdout
    std::string err;              // text for stderr

    bool ShouldRun() const { return !exit_code.has_value(); }
};

/// Parses the arguments after the program name. Accepts `--opt value` and `--opt=value`. Exit codes:
/// 0 for --help and --version, 2 for a usage error (one line naming the problem, then the usage, on stderr).
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// The scenes --scene accepts; the game registers exactly these.
std::span<const std::string_view> SceneNames();

/// The usage text printed by --help and after a usage error.
std::string UsageText();

/// The project version, as `railhaul --version` prints it after the program name.
std::string_view Version();

} // namespace rh
