#include "app/CommandLine.h"
#include "app/DataDir.h"
#include "app/RunReport.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Headless frames all claim this much real time, whatever they took, so a run repeats exactly from its seed.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

std::atomic<bool> g_stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void RequestStop(int) {
    g_stop_requested.store(true);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::uint32_t SeedFromClock() {
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Progress carries on in memory when the save file cannot be used: the game still runs, it only forgets.
void OpenPreferences(const std::filesystem::path& data_dir) {
    const std::filesystem::path file = data_dir / "prefs.sqlite3";
    rh::StoreOpenResult opened = rh::OpenSqliteStore(file);
    if (opened.store == nullptr) {
        rh::Log::Error("Cannot open the save file {}: {}; progress is kept in memory only for this run", file.string(),
                       opened.error);
        rh::Preferences::Use(rh::MakeMemoryStore());
        return;
    }
    rh::Preferences::Use(std::move(opened.store));
}

} // namespace

/// The game's entry point: reads the command line, finds the data directory and the save, then runs the frame
/// loop on the chosen scene until the frame budget is spent or SIGINT/SIGTERM asks it to stop, and writes the
/// run report last so an interrupted run still leaves one.
int main(int argc, char** argv) {
    InstallStopHandlers();

    const rh::CommandLine command_line = rh::ParseCommandLine(argc, argv);
    if (!command_line.ShouldRun()) {
        std::fputs(command_line.out.c_str(), stdout);
        std::fputs(command_line.err.c_str(), stderr);
        return *command_line.exit_code;
    }
    const rh::Options& options = command_line.options;

    rh::DataDirResult data_dir = options.data_dir ? rh::DataDirResult{*options.data_dir, {}} : rh::DefaultDataDir();
    if (data_dir.ok()) {
        data_dir = rh::PrepareDataDir(data_dir.path);
    }
    if (!data_dir.ok()) {
        rh::Log::Error("{}", data_dir.error);
        return 1;
    }

    OpenPreferences(data_dir.path);

    const std::uint32_t seed = options.seed.value_or(SeedFromClock());
    rh::Log::Info("Railhaul {}", rh::Version());
    rh::Log::Info("Data directory: {}", data_dir.path.string());
    rh::Log::Info("Seed: {}", seed);
    if (!options.headless) {
        rh::Log::Warning("There is no window yet: running headless");
    }

    int exit_code = 0;
    rh::RunReport report;
    {
        rh::Engine engine(rh::EngineConfig{.seed = seed, .deterministic_loads = true});
        rh::RegisterScenes();
        if (!rh::SceneManager::IsRegistered(options.scene)) {
            rh::Log::Error("Unknown scene '{}'; the scenes are: {}", options.scene,
                           fmt::join(rh::SceneManager::RegisteredNames(), ", "));
            rh::Preferences::Reset();
            return 2;
        }
        rh::SceneManager::LoadScene(options.scene);
        rh::Log::Info("Running scene '{}'", options.scene);

        rh::FrameTimeSamples frame_ms;
        const Clock::time_point run_start = Clock::now();
        std::int64_t frames_run = 0;
        while (!g_stop_requested.load() && (!options.frames || frames_run < *options.frames)) {
            const Clock::time_point frame_start = Clock::now();
            engine.RunFrame(kHeadlessFrameTime);
            frame_ms.Add(MillisecondsBetween(frame_start, Clock::now()));
            ++frames_run;
        }
        const Clock::time_point run_end = Clock::now();
        if (g_stop_requested.load()) {
            rh::Log::Info("Stopped by a signal after {} frames", frames_run);
        }

        report.version = std::string(rh::Version());
        report.scene = options.scene;
        report.seed = seed;
        report.frames = frames_run;
        report.game_time_s = rh::Time::time();
        report.wall_time_s = MillisecondsBetween(run_start, run_end) / 1000.0;
        report.frame_ms = frame_ms.Summary();
        report.jobs_done = rh::Level::GetJobsDone();
        report.coins = rh::Level::GetTotalCoins();
        report.xp = rh::Level::GetTotalXP();
        rh::Log::Info("Ran {} frames in {:.3f} s (median frame {:.3g} ms)", report.frames, report.wall_time_s,
                      report.frame_ms.median);
    }
    rh::Preferences::Reset();

    if (options.report) {
        const std::string error = rh::WriteRunReport(report, *options.report);
        if (!error.empty()) {
            rh::Log::Error("{}", error);
            exit_code = 1;
        }
    }
    return exit_code;
}
