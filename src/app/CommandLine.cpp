/*
 * Turns the program's arguments into either options to run with or an exit code and the text to
 * print. The argv overload wraps the arguments in views and hands them to the main parser, which
 * handles one option at a time, checks each value as it reads it, and stops at the first problem
 * through UsageError. Rules that involve two options wait until the loop is over, so the order on
 * the command line doesn't matter to them. Nothing is printed here and no file is touched; the
 * caller acts on the result.
 */
#include "app/CommandLine.h"

#include "session/MainGameplay.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

#ifndef RH_VERSION
#error "RH_VERSION must be defined by the build (the project version)"
#endif

namespace rh {

namespace {

constexpr std::string_view kProgram = "railhaul";

// Starts from a fresh result, so options already read are dropped, and the set exit code makes
// ShouldRun() false. The text reads like "railhaul: --seed needs a value", followed by the usage.
CommandLine UsageError(const std::string& problem) {
    CommandLine result;
    result.exit_code = 2;
    result.err = fmt::format("{}: {}\n{}", kProgram, problem, UsageText());
    return result;
}

// Whole decimal digits only: no sign, no spaces, no suffix, so a typo never turns into a different number.
template <typename Integer>
std::optional<Integer> ParseWhole(std::string_view text) {
    // std::from_chars would accept a leading minus for signed types, so "-5" has to be refused
    // before it gets there. Callers rely on this and test only the upper bound.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    Integer value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code catches overflow, such as 4294967296 for a 32-bit seed. The pointer test
    // catches a suffix: for "12x" parsing succeeds but stops at the x.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Checked before anything touches the disk, so a mistyped name leaves no data directory behind.
constexpr std::array<std::string_view, 7> kSceneNames = {"Intro", "MainMenu",   "LoadGameplay", "Gameplay",
                                                         "MapB",  "RenderDemo", "Test"};

// The city as the autopilot matches it: its id, or its name in any letter case.
bool IsCity(std::string_view wanted) {
    // Ids are compared as text, so "7" matches but "07" does not, though ParseWhole would read it
    // as 7.
    for (int city = 0; city < 8; ++city) {
        const std::string id = std::to_string(city);
        const std::string name = MainGameplay::GetShortMapName(id);
        // Passing both ends of both ranges makes names of different length unequal, with no read
        // past the shorter one.
        if (wanted == id || std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(), [](char a, char b) {
                // std::tolower is undefined for negative values, which a plain char can hold for
                // non-ASCII letters, hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

} // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> SceneNames() {
    return kSceneNames;
}

std::string_view Version() {
    return RH_VERSION;
}

// The seed limit is filled in from the same 32-bit type the parser reads, 4294967295. The other
// ranges and names are plain text here and must be changed together with the checks in
// ParseCommandLine.
std::string UsageText() {
    return fmt::format("Usage: {} [options]\n"
                       "Options:\n"
                       "  --headless         run without a window, GPU or sound device\n"
                       "  --frames N         run N frames (N >= 0), then exit; default: until interrupted\n"
                       "  --seed N           seed of the random generator (0 to {}); default: from the clock\n"
                       "  --data-dir DIR     where saves live; default: $XDG_DATA_HOME/railhaul or\n"
                       "                     ~/.local/share/railhaul\n"
                       "  --scene NAME       scene to start in (default: Intro, the boot scene)\n"
                       "  --report FILE      write a JSON summary of the run to FILE at exit\n"
                       "  --screenshot FILE  write the frame given by --at-frame as a PNG (needs a window)\n"
                       "  --at-frame N       the frame --screenshot writes (N >= 1; default 1, the first)\n"
                       "  --quality N        quality preset 0 (fastest) to 4 (best) for this run; wins over\n"
                       "                     the one the device range chooses\n"
                       "  --device-range N   device range -1 (very low) to 3 (ultra) for this run; the stored\n"
                       "                     setting is left as it is\n"
                       "  --bench NAME       run a built-in benchmark and print median and p99 frame times;\n"
                       "                     NAME: render (the render demo scene at 1280x720) or gameplay\n"
                       "                     (with --headless --autopilot: a 10-minute drive at device range 3)\n"
                       "  --autopilot        the game plays itself: starts from the main menu, takes jobs,\n"
                       "                     drives, answers every panel\n"
                       "  --autopilot-job CITY  the autopilot takes jobs to CITY (id 0-7 or name);\n"
                       "                     default: the best-paid job\n"
                       "  --autopilot-menu-trips  with --autopilot: back to the main menu after each job and in\n"
                       "                     again\n"
                       "  --autopilot-start CITY  with --autopilot: begin at the checkpoint of CITY (id 0-7)\n"
                       "  --autopilot-tour   with --autopilot: deliver from the starting city to every other\n"
                       "                     city, the ones not yet delivered to first\n"
                       "  --view NAME        put the camera on a named view of the Gameplay world once it has\n"
                       "                     settled: start, city, station, junction, bridge, tunnel, desert,\n"
                       "                     snow, garage, night, traffic, night-traffic, rain,\n"
                       "                     snow-weather, dusk (starts in Gameplay\n"
                       "                     unless --scene says otherwise)\n"
                       "                     with --scene MainMenu, open a menu page instead: main, about,\n"
                       "                     settings, reset, quit, gift, promotion, controls\n"
                       "  --ads HOW          how rewarded videos end: show (on screen, the default), watch\n"
                       "                     (paid at once), skip (never paid) or pending (never end)\n"
                       "  --help             print this help and exit\n"
                       "  --version          print the version and exit\n",
                       kProgram, std::numeric_limits<std::uint32_t>::max());
}

// A repeated option overwrites its earlier value, so the last one wins. Since arguments are
// handled in order, "--help --bogus" prints the help, while "--bogus --help" is a usage error.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine result;
    Options& options = result.options;
    // These two options have defaults, so the stored value can't tell whether the player gave
    // them: "--at-frame 1" looks the same as no option at all. The flags keep that difference for
    // the checks after the loop.
    bool at_frame_given = false;
    bool scene_given = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Refuses bare words and single-dash forms such as "-h". A separate value never reaches
        // this test, because the option before it has already consumed it.
        if (!arg.starts_with("--")) {
            return UsageError(fmt::format("unexpected argument '{}'", arg));
        }

        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        // Splits at the first equals sign only, so "--data-dir=a=b" keeps "a=b" as the directory.
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inline_value = arg.substr(equals + 1);
        }

        // A new option must be added to one of these two lists, or it is reported as unknown
        // before its own branch is reached.
        const bool is_flag = name == "--help" || name == "--version" || name == "--headless" || name == "--autopilot" ||
                             name == "--autopilot-menu-trips" || name == "--autopilot-tour";
        const bool takes_value = name == "--frames" || name == "--seed" || name == "--data-dir" || name == "--scene" ||
                                 name == "--report" || name == "--screenshot" || name == "--at-frame" ||
                                 name == "--quality" || name == "--bench" || name == "--autopilot-job" ||
                                 name == "--view" || name == "--device-range" || name == "--ads" ||
                                 name == "--autopilot-start";
        if (!is_flag && !takes_value) {
            return UsageError(fmt::format("unknown option '{}'", name));
        }
        // Tests that a value is present, not what it says, so "--headless=0" and "--headless=" are
        // both errors instead of quietly switching the flag on.
        if (is_flag && inline_value) {
            return UsageError(fmt::format("{} takes no value", name));
        }

        if (name == "--help") {
            result.exit_code = 0;
            result.out = UsageText();
            return result;
        }
        if (name == "--version") {
            result.exit_code = 0;
            result.out = fmt::format("{} {}\n", kProgram, Version());
            return result;
        }
        if (name == "--headless") {
            options.headless = true;
            continue;
        }
        if (name == "--autopilot-menu-trips") {
            options.autopilot_menu_trips = true;
            continue;
        }
        if (name == "--autopilot") {
            options.autopilot = true;
            continue;
        }
        if (name == "--autopilot-tour") {
            options.autopilot_tour = true;
            continue;
        }

        // A following option is never taken as the value: "--data-dir --headless" is a forgotten directory.
        std::string_view value;
        // The rule about a following option applies only to separate arguments; "--data-dir=--odd"
        // is accepted, which gives a way to pass a value that starts with two dashes.
        if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // Advancing i consumes the value, so the loop doesn't read it again as an option. A
            // single dash is allowed through, which "--device-range -1" depends on.
            value = args[++i];
        } else {
            return UsageError(fmt::format("{} needs a value", name));
        }
        // Reached by "--seed=" and by an empty quoted argument.
        if (value.empty()) {
            return UsageError(fmt::format("{} needs a value", name));
        }

        if (name == "--frames") {
            const auto frames = ParseWhole<std::int64_t>(value);
            if (!frames) {
                return UsageError(fmt::format("--frames needs a whole number of 0 or more, not '{}'", value));
            }
            options.frames = *frames;
        } else if (name == "--seed") {
            // Parsing straight into 32 unsigned bits is the range check: a larger number overflows
            // and comes back empty.
            const auto seed = ParseWhole<std::uint32_t>(value);
            if (!seed) {
                return UsageError(fmt::format("--seed needs a whole number from 0 to {}, not '{}'",
                                              std::numeric_limits<std::uint32_t>::max(), value));
            }
            options.seed = *seed;
        } else if (name == "--data-dir") {
            options.data_dir = std::filesystem::path(value);
        } else if (name == "--scene") {
            if (std::find(kSceneNames.begin(), kSceneNames.end(), value) == kSceneNames.end()) {
                return UsageError(
                    fmt::format("Unknown scene '{}'; the scenes are: {}", value, fmt::join(kSceneNames, ", ")));
            }
            options.scene = std::string(value);
            scene_given = true;
        } else if (name == "--autopilot-job") {
            if (!IsCity(value)) {
                return UsageError(
                    fmt::format("--autopilot-job needs a city id 0 to 7 or a city's name, not '{}'", value));
            }
            // The text is kept as typed, either an id or a name in the player's own letter case,
            // so readers must match it as loosely as IsCity does.
            options.autopilot_job = std::string(value);
        } else if (name == "--autopilot-start") {
            const auto city = ParseWhole<int>(value);
            // The empty case is tested first, which makes the dereference valid. No lower bound is
            // needed, since ParseWhole lets no sign through.
            if (!city || *city > 7) {
                return UsageError(fmt::format("--autopilot-start needs a city id from 0 to 7, not '{}'", value));
            }
            options.autopilot_start = *city;
        } else if (name == "--view") {
            // Stored as typed with no check here. By the usage text the names depend on the scene,
            // and a later --scene can still change that.
            options.view = std::string(value);
        } else if (name == "--ads") {
            if (value != "show" && value != "watch" && value != "skip" && value != "pending") {
                return UsageError(fmt::format("--ads needs show, watch, skip or pending, not '{}'", value));
            }
            options.ads = std::string(value);
        } else if (name == "--screenshot") {
            options.screenshot = std::filesystem::path(value);
        } else if (name == "--at-frame") {
            const auto frame = ParseWhole<std::int64_t>(value);
            if (!frame || *frame < 1) {
                return UsageError(fmt::format("--at-frame needs a whole number of 1 or more, not '{}'", value));
            }
            options.at_frame = *frame;
            at_frame_given = true;
        } else if (name == "--quality") {
            const auto quality = ParseWhole<int>(value);
            if (!quality || *quality > 4) {
                return UsageError(fmt::format("--quality needs a preset from 0 to 4, not '{}'", value));
            }
            options.quality = *quality;
        } else if (name == "--device-range") {
            // The one option that takes a negative number: -1 is the "very low" range.
            const bool negative = value == "-1";
            // Only the exact text "-1" takes the short cut; "-2" goes on to ParseWhole and is
            // refused for its sign.
            const auto range = negative ? std::optional<int>(-1) : ParseWhole<int>(value);
            if (!range || *range > 3) {
                return UsageError(fmt::format("--device-range needs a range from -1 to 3, not '{}'", value));
            }
            options.device_range = *range;
        } else if (name == "--bench") {
            if (value != "render" && value != "gameplay") {
                return UsageError(fmt::format("unknown benchmark '{}'; the benchmarks are: render, gameplay", value));
            }
            options.bench = std::string(value);
        } else {
            // The last branch stands for --report, the one listed option not named above. An
            // option that takes a value and is added without its own branch would end up here and
            // set the report path.
            options.report = std::filesystem::path(value);
        }
    }
    // From here on the checks compare options with each other, so they need the whole line read:
    // "--at-frame 5 --screenshot a.png" is as good as the reverse order.
    if (at_frame_given && !options.screenshot) {
        return UsageError("--at-frame needs --screenshot");
    }
    if (options.autopilot_job && !options.autopilot) {
        return UsageError("--autopilot-job needs --autopilot");
    }
    if (options.autopilot_menu_trips && !options.autopilot) {
        return UsageError("--autopilot-menu-trips needs --autopilot");
    }
    // Tests whether the option was given, not its number, so city 0 counts as a start as well.
    if (options.autopilot_start && !options.autopilot) {
        return UsageError("--autopilot-start needs --autopilot");
    }
    if (options.autopilot_tour && !options.autopilot) {
        return UsageError("--autopilot-tour needs --autopilot");
    }
    // An absent benchmark compares unequal to the string, so this is false without --bench.
    const bool gameplay_bench = options.bench == "gameplay";
    if (gameplay_bench && (!options.headless || !options.autopilot)) {
        return UsageError("--bench gameplay needs --headless --autopilot");
    }
    // A screenshot is refused in every headless run, the gameplay benchmark included, while of the
    // benchmarks only render is. If both a screenshot and render are asked for, the message names
    // --screenshot.
    if (options.headless && (options.screenshot || (options.bench && !gameplay_bench))) {
        return UsageError(
            fmt::format("{} needs a window; drop --headless", options.screenshot ? "--screenshot" : "--bench render"));
    }
    // The autopilot comes in through the boot scene and the menu like a player; the gameplay benchmark and the
    // views go straight into a game.
    if ((gameplay_bench || options.view) && !scene_given) {
        // Decided by scene_given and not by comparing with "Intro", so "--view city --scene Intro"
        // stays in Intro, while "--view city" alone starts in Gameplay.
        options.scene = "Gameplay";
    }
    return result;
}

// Skips argv[0], the program name; with argc of 0 or 1 the list is empty and the defaults apply.
// The views point into argv, which need only live for the call, because the options keep their own
// strings and paths.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return ParseCommandLine(args);
}

} // namespace rh
