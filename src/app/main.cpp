#include "app/CommandLine.h"
#include "app/DataDir.h"
#include "app/Presentation.h"
#include "app/RunReport.h"
#include "app/autopilot/Autopilot.h"
#include "content/GameClips.h"
#include "content/Scenes.h"
#include "content/scene/ViewPoints.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Headless frames all claim this much real time, whatever they took, so a run repeats exactly from its seed.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// A stall (a dragged window, a debugger) counts as this much game time at most, so the game does not leap.
constexpr float kLongestFrameTime = 0.1f;
// The render benchmark lets caches, shader compiles and the first uploads settle before it measures.
constexpr std::int64_t kBenchWarmupFrames = 30;
constexpr std::int64_t kBenchFrames = 300;
// A scene that has shown no session after this many frames has none for the autopilot.
constexpr std::int64_t kAutopilotAttachFrames = 30;
// Frames a --view lets the gameplay session run before it takes the camera, so the scene has settled.
constexpr int kViewSettleFrames = 30;
// The gameplay benchmark drives for ten simulated minutes on the richest device range.
constexpr std::int64_t kGameplayBenchFrames = 10 * 60 * 60;
constexpr int kGameplayBenchDeviceRange = 3;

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

    const bool gameplay_bench = options.bench == "gameplay";
    if (gameplay_bench) {
        // A benchmark starts from a fresh game and leaves the player's save alone.
        rh::Preferences::Use(rh::MakeMemoryStore());
        rh::Level::SetDeviceRange(kGameplayBenchDeviceRange);
    } else {
        OpenPreferences(data_dir.path);
    }

    const std::uint32_t seed = options.seed.value_or(SeedFromClock());
    rh::Log::Info("Railhaul {}", rh::Version());
    rh::Log::Info("Data directory: {}", data_dir.path.string());
    rh::Log::Info("Seed: {}", seed);

    std::unique_ptr<rh::Presentation> presentation;
    if (!options.headless) {
        std::string error;
        presentation =
            rh::Presentation::Open({.width = 1280, .height = 720, .resizable = !options.bench, .lang_dir = {}}, error);
        if (!presentation) {
            rh::Log::Error("Cannot open the game window: {}; run with --headless (add --autopilot to watch the game "
                           "play itself) to play without one",
                           error);
            rh::Preferences::Reset();
            return 1;
        }
    }

    const bool render_bench = options.bench == "render";
    const std::string scene = render_bench ? std::string("RenderDemo") : options.scene;
    // Benchmarks and screenshots step the game by fixed frames like headless runs, so they repeat; play uses the
    // real frame time.
    const bool fixed_steps = options.headless || options.bench || options.screenshot;
    const std::int64_t warmup_frames = options.bench ? kBenchWarmupFrames : 0;
    const std::int64_t bench_frames = gameplay_bench ? kGameplayBenchFrames : kBenchFrames;
    const std::optional<std::int64_t> frame_budget =
        options.bench ? std::optional<std::int64_t>(options.frames.value_or(bench_frames) + warmup_frames)
                      : options.frames;

    int exit_code = 0;
    rh::RunReport report;
    // Outlives the engine: the mixer hands its clips to the sources.
    rh::ClipBank clips;
    {
        rh::Engine engine(rh::EngineConfig{.seed = seed, .deterministic_loads = true});
        rh::RegisterScenes();
        if (!rh::SceneManager::IsRegistered(scene)) {
            rh::Log::Error("Unknown scene '{}'; the scenes are: {}", scene,
                           fmt::join(rh::SceneManager::RegisteredNames(), ", "));
            presentation.reset();
            rh::Preferences::Reset();
            return 2;
        }
        if (options.view && !rh::IsViewName(*options.view)) {
            presentation.reset();
            rh::Preferences::Reset();
            return 2;
        }
        if (options.quality) {
            rh::QualitySettings::SetQualityLevel(*options.quality);
        }
        if (presentation) {
            std::string error;
            if (!presentation->Attach(engine, error)) {
                rh::Log::Error(
                    "{}; run with --headless (add --autopilot to watch the game play itself) to play without a window",
                    error);
                presentation->Detach(engine);
                presentation.reset();
                rh::Preferences::Reset();
                return 1;
            }
        }
        // Benchmarks keep the cores for what they measure.
        if (!options.bench && engine.Service<rh::AudioMixer>().Backend().MakesSound()) {
            // Synthesised on worker threads while the scene loads; a sound asked for earlier starts silent.
            rh::AddGameClips(clips);
            clips.Start();
            engine.Service<rh::AudioMixer>().SetClipResolver(
                [&clips](const rh::AudioClip& placeholder) { return clips.TryGet(placeholder.name); });
        }
        rh::SceneManager::LoadScene(scene);
        rh::Log::Info("Running scene '{}'", scene);
        std::optional<rh::Autopilot> autopilot;
        if (options.autopilot) {
            autopilot.emplace(rh::AutopilotOptions{.job_city = options.autopilot_job.value_or(""),
                                                   .cargo = rh::AutopilotOptions::Cargo::Any,
                                                   .pick = rh::AutopilotOptions::Pick::BestReward,
                                                   .stall_seconds = 120.0f});
        }

        // The view waits for the session and then settles this many frames before it takes the camera.
        std::optional<rh::ViewDirector> view;
        if (options.view) {
            view.emplace(*options.view, kViewSettleFrames);
        }
        rh::FrameTimeSamples frame_ms;
        Clock::time_point run_start = Clock::now();
        Clock::time_point last_frame = run_start;
        std::clock_t cpu_start = std::clock();
        std::int64_t frames_run = 0;
        while (!g_stop_requested.load() && (!frame_budget || frames_run < *frame_budget)) {
            const Clock::time_point frame_start = Clock::now();
            if (presentation) {
                if (!presentation->BeginFrame()) {
                    break;
                }
                if (!fixed_steps && presentation->suspended()) {
                    presentation->Idle();
                    last_frame = Clock::now();
                    continue;
                }
            }
            const float real_dt = static_cast<float>(MillisecondsBetween(last_frame, frame_start) / 1000.0);
            last_frame = frame_start;
            engine.RunFrame(fixed_steps ? kHeadlessFrameTime : std::clamp(real_dt, 0.0f, kLongestFrameTime));
            if (view) {
                view->Step();
            }
            if (autopilot) {
                // Between frames, where a tap on the screen lands.
                autopilot->Step();
            }
            if (presentation) {
                const bool shoot = options.screenshot && frames_run + 1 == options.at_frame;
                const std::string error =
                    presentation->EndFrame(shoot ? &*options.screenshot : nullptr, options.bench.has_value());
                if (!error.empty()) {
                    rh::Log::Error("{}", error);
                    exit_code = 1;
                }
            }
            ++frames_run;
            if (frames_run == warmup_frames) {
                run_start = Clock::now();
                cpu_start = std::clock();
            } else if (frames_run > warmup_frames) {
                frame_ms.Add(MillisecondsBetween(frame_start, Clock::now()));
            }
            if (autopilot && !autopilot->Attached() && frames_run >= kAutopilotAttachFrames) {
                break;
            }
        }
        const Clock::time_point run_end = Clock::now();
        if (autopilot && !autopilot->Attached() && frames_run > 0) {
            rh::Log::Error("The autopilot found no gameplay session in scene '{}'; try --scene Gameplay", scene);
            exit_code = 1;
        }
        if (g_stop_requested.load()) {
            rh::Log::Info("Stopped by a signal after {} frames", frames_run);
        }
        if (options.screenshot && frames_run < options.at_frame) {
            rh::Log::Error("No screenshot: the run ended after {} frames, before frame {}", frames_run,
                           options.at_frame);
            exit_code = 1;
        }
        if (gameplay_bench) {
            const rh::FrameTimes times = frame_ms.Summary();
            std::printf("bench gameplay: device range %d, %zu frames (%.0f s simulated): median %.2f ms, p99 %.2f ms, "
                        "max %.2f ms per frame; %zu jobs finished\n",
                        kGameplayBenchDeviceRange, frame_ms.Kept(),
                        static_cast<double>(frame_ms.Kept()) * kHeadlessFrameTime, times.median, times.p99, times.max,
                        autopilot ? autopilot->Summary().jobs.size() : std::size_t{0});
        } else if (render_bench) {
            const rh::FrameTimes times = frame_ms.Summary();
            const rh::RenderStats& stats = presentation->renderer().stats();
            // CPU time of every thread (the software rasteriser's too) per frame: steadier than wall time on a
            // shared machine.
            const double cpu_ms = frame_ms.Kept() > 0 ? static_cast<double>(std::clock() - cpu_start) * 1000.0 /
                                                            CLOCKS_PER_SEC / static_cast<double>(frame_ms.Kept())
                                                      : 0.0;
            std::printf(
                "bench render: quality %d, %dx%d (scene %dx%d), %zu frames: median %.2f ms, p99 %.2f ms, "
                "cpu %.2f ms/frame (last frame: %lld draw calls, %lld instances, %lld triangles, %lld culled)\n",
                rh::QualitySettings::GetQualityLevel(), presentation->outputWidth(), presentation->outputHeight(),
                stats.scene_width, stats.scene_height, frame_ms.Kept(), times.median, times.p99, cpu_ms,
                static_cast<long long>(stats.draw_calls), static_cast<long long>(stats.instances),
                static_cast<long long>(stats.triangles), static_cast<long long>(stats.culled));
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
        if (autopilot) {
            report.autopilot = autopilot->Summary();
            const rh::AutopilotSummary& summary = report.autopilot;
            rh::Log::Info("Autopilot: {} jobs finished, coins {} -> {}, XP {} -> {}, {} stalls", summary.jobs.size(),
                          summary.coins_before, summary.coins_after, summary.xp_before, summary.xp_after,
                          summary.stalls.size());
        }
        rh::Log::Info("Ran {} frames in {:.3f} s (median frame {:.3g} ms)", report.frames, report.wall_time_s,
                      report.frame_ms.median);
        if (presentation) {
            presentation->Detach(engine);
        }
    }
    presentation.reset();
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
