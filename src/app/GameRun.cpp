#include "app/GameRun.h"

#include "app/DataDir.h"
#include "app/Presentation.h"
#include "app/RunReport.h"
#include "app/autopilot/Autopilot.h"
#include "content/GameClips.h"
#include "content/Scenes.h"
#include "content/menu/MainMenuScene.h"
#include "content/scene/ViewPoints.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipBank.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/OpenUrl.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiSystem.h"
#include "railway/ConflictCounters.h"
#include "railway/CrossingCounters.h"
#include "services/AdService.h"
#include "services/AnalyticsFile.h"
#include "store/Level.h"
#include "traffic/TrafficCounts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rh {

namespace {

using Clock = std::chrono::steady_clock;

// Headless frames all claim this much real time, whatever they took, so a run repeats exactly from its seed.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// The render benchmark lets caches, shader compiles and the first uploads settle before it measures.
constexpr std::int64_t kBenchWarmupFrames = 30;
constexpr std::int64_t kBenchFrames = 300;
// A scene that has shown neither a session nor the way to one (boot, menu, loading) for this many frames has
// nothing for the autopilot.
constexpr std::int64_t kAutopilotAttachFrames = 30;
// Frames a --view lets the gameplay session run before it takes the camera, so the scene has settled.
constexpr int kViewSettleFrames = 30;
// The gameplay benchmark drives for ten simulated minutes on the richest device range.
constexpr std::int64_t kGameplayBenchFrames = 10 * 60 * 60;
constexpr int kGameplayBenchDeviceRange = 3;

std::uint32_t SeedFromClock() {
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// What the options make of a run: the scene, how game time steps and how many frames run.
struct RunPlan {
    explicit RunPlan(const Options& options)
        : gameplay_bench(options.bench == "gameplay"), render_bench(options.bench == "render"),
          scene(render_bench ? std::string("RenderDemo") : options.scene),
          // Benchmarks and screenshots step the game by fixed frames like headless runs, so they repeat; play uses
          // the real frame time.
          fixed_steps(options.headless || options.bench || options.screenshot),
          warmup_frames(options.bench ? kBenchWarmupFrames : 0),
          frame_budget(
              options.bench
                  ? std::optional<std::int64_t>(
                        options.frames.value_or(gameplay_bench ? kGameplayBenchFrames : kBenchFrames) + warmup_frames)
                  : options.frames) {}

    bool gameplay_bench;
    bool render_bench;
    std::string scene;
    bool fixed_steps;
    std::int64_t warmup_frames;
    std::optional<std::int64_t> frame_budget;
};

/// What the part of a run with the engine leaves: its exit code, and the report once the frame loop ran (runs
/// that stop before it write none).
struct RunOutcome {
    int exit_code = 0;
    std::optional<RunReport> report;

    static RunOutcome EndedEarly(int exit_code) { return {exit_code, std::nullopt}; }
};

/// The frame loop's tally: frames run and the wall and CPU time measured from the end of the warm-up.
struct FrameTally {
    std::int64_t frames_run = 0;
    FrameTimeSamples frame_ms;
    HitchRecord hitches;
    Clock::time_point run_start;
    Clock::time_point run_end;
    std::clock_t cpu_start = 0;
    bool failed = false; // a screenshot could not be written
    std::vector<SceneActivation> scenes;
};

/// Notes the scene that became active during the frame just run, at the simulated time it happened.
void NoteActiveScene(std::vector<SceneActivation>& scenes) {
    const Scene* active = SceneManager::GetActiveScene();
    if (active == nullptr || (!scenes.empty() && scenes.back().name == active->Name())) {
        return;
    }
    scenes.push_back({active->Name(), static_cast<double>(Time::unscaledTime())});
}

/// The save the run plays on, in use while this lives, so it closes on every way out, after the window and the
/// engine are gone.
class SaveInUse {
public:
    SaveInUse(const std::filesystem::path& data_dir, bool gameplay_bench) {
        if (gameplay_bench) {
            // A benchmark starts from a fresh game and leaves the player's save alone.
            Preferences::Use(MakeMemoryStore());
            Level::SetDeviceRange(kGameplayBenchDeviceRange);
            return;
        }
        // Progress carries on in memory when the save file cannot be used: the game still runs, it only forgets.
        const std::filesystem::path file = data_dir / "prefs.sqlite3";
        StoreOpenResult opened = OpenSqliteStore(file);
        if (opened.store == nullptr) {
            Log::Error("Cannot open the save file {}: {}; progress is kept in memory only for this run", file.string(),
                       opened.error);
            Preferences::Use(MakeMemoryStore());
            return;
        }
        Preferences::Use(std::move(opened.store));
    }
    ~SaveInUse() { Preferences::Reset(); }
    SaveInUse(const SaveInUse&) = delete;
    SaveInUse& operator=(const SaveInUse&) = delete;
};

/// The command line's device range, read instead of the stored one while this lives.
class DeviceRangeForRun {
public:
    explicit DeviceRangeForRun(std::optional<int> range) { Level::device_range_for_run = range; }
    ~DeviceRangeForRun() { Level::device_range_for_run.reset(); }
    DeviceRangeForRun(const DeviceRangeForRun&) = delete;
    DeviceRangeForRun& operator=(const DeviceRangeForRun&) = delete;
};

/// The outside services of a real run while this lives: analytics go to a file in the data directory (a benchmark
/// keeps them in memory), and a headless run logs the pages it would open instead of starting a browser.
class OutsideServicesInUse {
public:
    OutsideServicesInUse(const std::filesystem::path& data_dir, bool gameplay_bench, bool headless) {
        if (!gameplay_bench) {
            Analytics::Use(std::make_unique<AnalyticsFile>(data_dir / "analytics.jsonl"));
        }
        if (headless) {
            SetUrlLauncher([](const std::vector<std::string>& argv) {
                Log::Info("Headless run: not opening {} in a browser", argv.back());
                return true;
            });
        }
    }
    ~OutsideServicesInUse() {
        Analytics::Reset();
        SetUrlLauncher(nullptr);
    }
    OutsideServicesInUse(const OutsideServicesInUse&) = delete;
    OutsideServicesInUse& operator=(const OutsideServicesInUse&) = delete;
};

/// Keeps the window's parts plugged into the engine while this lives; declared after the engine, so they are
/// unplugged before it goes whatever ends the run.
class AttachedPresentation {
public:
    AttachedPresentation(Presentation* presentation, Engine& engine) : presentation_(presentation), engine_(engine) {}
    ~AttachedPresentation() {
        if (presentation_ != nullptr) {
            presentation_->Detach(engine_);
        }
    }
    AttachedPresentation(const AttachedPresentation&) = delete;
    AttachedPresentation& operator=(const AttachedPresentation&) = delete;

    /// True without a window; else whether it could be plugged in (a one-line reason in `error` when not).
    bool Attach(std::string& error) { return presentation_ == nullptr || presentation_->Attach(engine_, error); }

private:
    Presentation* presentation_;
    Engine& engine_;
};

std::optional<std::filesystem::path> FindDataDir(const Options& options) {
    DataDirResult data_dir = options.data_dir ? DataDirResult{*options.data_dir, {}} : DefaultDataDir();
    if (data_dir.ok()) {
        data_dir = PrepareDataDir(data_dir.path);
    }
    if (!data_dir.ok()) {
        Log::Error("{}", data_dir.error);
        return std::nullopt;
    }
    return data_dir.path;
}

std::unique_ptr<Presentation> OpenWindow(const Options& options) {
    std::string error;
    std::unique_ptr<Presentation> presentation =
        Presentation::Open({.width = 1280, .height = 720, .resizable = !options.bench, .lang_dir = {}}, error);
    if (!presentation) {
        Log::Error("Cannot open the game window: {}; run with --headless (add --autopilot to watch the game play "
                   "itself) to play without one",
                   error);
    }
    return presentation;
}

void StartGameClips(Engine& engine, ClipBank& clips, const Options& options) {
    // Benchmarks keep the cores for what they measure.
    if (options.bench || !engine.Service<AudioMixer>().Backend().MakesSound()) {
        return;
    }
    // Synthesised on worker threads while the scene loads; a sound asked for earlier starts silent.
    AddGameClips(clips);
    clips.Start();
    engine.Service<AudioMixer>().SetClipResolver(
        [&clips](const AudioClip& placeholder) { return clips.TryGet(placeholder.name); });
}

/// The ad service of the run: the game's own adverts on screen unless the command line chose how videos end.
void UseAdService(const Options& options) {
    auto ads = std::make_unique<LocalAdService>();
    using Answer = LocalAdService::VideoAnswer;
    const std::string how = options.ads.value_or("show");
    ads->answer = how == "watch"     ? Answer::Watch
                  : how == "skip"    ? Answer::Skip
                  : how == "pending" ? Answer::Pending
                                     : Answer::OnScreen;
    AdService::Use(std::move(ads));
}

/// Runs frames until the budget is spent, the window closes, a stop is requested or the autopilot finds nothing
/// to drive. Between frames the view and then the autopilot take their step; a windowed frame ends with the HUD,
/// the screenshot and the swap.
FrameTally RunFrames(Engine& engine, Presentation* presentation, const Options& options, const RunPlan& plan,
                     std::optional<ViewDirector>& view, std::optional<Autopilot>& autopilot,
                     const std::atomic<bool>& stop_requested) {
    FrameTally tally;
    tally.run_start = Clock::now();
    tally.cpu_start = std::clock();
    Clock::time_point last_frame = tally.run_start;
    while (!stop_requested.load() && !engine.QuitRequested() &&
           (!plan.frame_budget || tally.frames_run < *plan.frame_budget)) {
        const Clock::time_point frame_start = Clock::now();
        if (presentation != nullptr) {
            if (!presentation->BeginFrame()) {
                break;
            }
            if (!plan.fixed_steps && presentation->suspended()) {
                presentation->Idle();
                last_frame = Clock::now();
                FrameCosts::TakeFrame(); // no frame ran
                continue;
            }
        }
        // The engine cuts a stall (a dragged window, a debugger) to its longest frame.
        const float real_dt = static_cast<float>(MillisecondsBetween(last_frame, frame_start) / 1000.0);
        last_frame = frame_start;
        engine.RunFrame(plan.fixed_steps ? kHeadlessFrameTime : real_dt);
        NoteActiveScene(tally.scenes);
        if (view) {
            view->Step();
        }
        if (autopilot) {
            const CostScope cost("autopilot");
            // Between frames, where a tap on the screen lands.
            autopilot->Step();
        }
        if (presentation != nullptr) {
            const CostScope cost("presenting");
            const bool shoot = options.screenshot && tally.frames_run + 1 == options.at_frame;
            const std::string error =
                presentation->EndFrame(shoot ? &*options.screenshot : nullptr, options.bench.has_value());
            if (!error.empty()) {
                Log::Error("{}", error);
                tally.failed = true;
            }
        }
        ++tally.frames_run;
        tally.hitches.Add(tally.frames_run, MillisecondsBetween(frame_start, Clock::now()), FrameCosts::TakeFrame());
        if (tally.frames_run == plan.warmup_frames) {
            tally.run_start = Clock::now();
            tally.cpu_start = std::clock();
        } else if (tally.frames_run > plan.warmup_frames) {
            tally.frame_ms.Add(MillisecondsBetween(frame_start, Clock::now()));
        }
        if (autopilot && autopilot->Lost(kAutopilotAttachFrames)) {
            break;
        }
        if (autopilot && autopilot->Attached() && autopilot->TourDone()) {
            Log::Info("Autopilot: the tour is done after {} frames", tally.frames_run);
            break;
        }
    }
    tally.run_end = Clock::now();
    return tally;
}

/// Says how the loop ended where that matters; false when the run failed at what it was asked for.
bool CheckEnding(const Options& options, const RunPlan& plan, const FrameTally& tally,
                 const std::optional<Autopilot>& autopilot, const std::atomic<bool>& stop_requested) {
    bool ok = !tally.failed;
    if (autopilot && autopilot->Lost(1)) {
        Log::Error("The autopilot found no gameplay session in scene '{}'; try --scene Gameplay", plan.scene);
        ok = false;
    }
    if (stop_requested.load()) {
        Log::Info("Stopped by a signal after {} frames", tally.frames_run);
    }
    if (Engine::Current().QuitRequested()) {
        Log::Info("The game quit after {} frames", tally.frames_run);
    }
    if (options.screenshot && tally.frames_run < options.at_frame) {
        Log::Error("No screenshot: the run ended after {} frames, before frame {}", tally.frames_run, options.at_frame);
        ok = false;
    }
    return ok;
}

/// The benchmark's one line on stdout.
void PrintBench(const RunPlan& plan, const FrameTally& tally, Presentation* presentation,
                const std::optional<Autopilot>& autopilot) {
    const FrameTimeSamples& frame_ms = tally.frame_ms;
    if (plan.gameplay_bench) {
        const FrameTimes times = frame_ms.Summary();
        std::printf("bench gameplay: device range %d, %zu frames (%.0f s simulated): median %.2f ms, p99 %.2f ms, "
                    "max %.2f ms per frame; %zu jobs finished\n",
                    kGameplayBenchDeviceRange, frame_ms.Kept(),
                    static_cast<double>(frame_ms.Kept()) * kHeadlessFrameTime, times.median, times.p99, times.max,
                    autopilot ? autopilot->Summary().jobs.size() : std::size_t{0});
    } else if (plan.render_bench) {
        const FrameTimes times = frame_ms.Summary();
        const RenderStats& stats = presentation->renderer().stats();
        // CPU time of every thread (the software rasteriser's too) per frame: steadier than wall time on a shared
        // machine.
        const double cpu_ms = frame_ms.Kept() > 0 ? static_cast<double>(std::clock() - tally.cpu_start) * 1000.0 /
                                                        CLOCKS_PER_SEC / static_cast<double>(frame_ms.Kept())
                                                  : 0.0;
        std::printf("bench render: quality %d, %dx%d (scene %dx%d), %zu frames: median %.2f ms, p99 %.2f ms, "
                    "cpu %.2f ms/frame (last frame: %lld draw calls, %lld instances, %lld triangles, %lld culled)\n",
                    QualitySettings::GetQualityLevel(), presentation->outputWidth(), presentation->outputHeight(),
                    stats.scene_width, stats.scene_height, frame_ms.Kept(), times.median, times.p99, cpu_ms,
                    static_cast<long long>(stats.draw_calls), static_cast<long long>(stats.instances),
                    static_cast<long long>(stats.triangles), static_cast<long long>(stats.culled));
    }
}

/// The report of the run as it stands now, while the engine and the save still hold its state.
RunReport MakeReport(const Options& options, std::uint32_t seed, const FrameTally& tally,
                     const std::optional<Autopilot>& autopilot) {
    RunReport report;
    report.version = std::string(Version());
    report.scene = options.scene;
    report.seed = seed;
    report.frames = tally.frames_run;
    report.game_time_s = Time::time();
    report.wall_time_s = MillisecondsBetween(tally.run_start, tally.run_end) / 1000.0;
    report.frame_ms = tally.frame_ms.Summary();
    report.hitches = tally.hitches;
    report.jobs_done = Level::GetJobsDone();
    report.coins = Level::GetTotalCoins();
    report.xp = Level::GetTotalXP();
    report.scenes = tally.scenes;
    const TrafficCounts& traffic = TrafficCounts::Current();
    auto kinds = [](const TrafficCounts::PerKind& kind) {
        return TrafficFigures::PerKind{kind.cars, kind.bikes, kind.walkers};
    };
    report.traffic = {
        kinds(traffic.spawned),  kinds(traffic.removed), kinds(traffic.max_alive),   traffic.stuck,
        traffic.overlaps,        traffic.train_hits,     CrossingCounters::closings, CrossingCounters::openings,
        CrossingCounters::trains};
    report.traffic.conflicts = ConflictCounters::conflicts;
    if (autopilot) {
        report.autopilot = autopilot->Summary();
        const AutopilotSummary& summary = report.autopilot;
        Log::Info("Autopilot: {} jobs finished, coins {} -> {}, XP {} -> {}, {} stalls", summary.jobs.size(),
                  summary.coins_before, summary.coins_after, summary.xp_before, summary.xp_after,
                  summary.stalls.size());
    }
    Log::Info("Ran {} frames in {:.3f} s (median frame {:.3g} ms)", report.frames, report.wall_time_s,
              report.frame_ms.median);
    return report;
}

/// The engine on the chosen scene, from its start to its end.
RunOutcome RunScene(const Options& options, const RunPlan& plan, std::uint32_t seed, Presentation* presentation,
                    const std::atomic<bool>& stop_requested) {
    // Outlives the engine: the mixer hands its clips to the sources.
    ClipBank clips;
    // Runs that must repeat wait for a scene's preparation; play lets it finish on its worker while frames go on.
    Engine engine(EngineConfig{.seed = seed, .deterministic_loads = plan.fixed_steps});
    RegisterScenes();
    if (!SceneManager::IsRegistered(plan.scene)) {
        Log::Error("Unknown scene '{}'; the scenes are: {}", plan.scene,
                   fmt::join(SceneManager::RegisteredNames(), ", "));
        return RunOutcome::EndedEarly(2);
    }
    // On the main menu a view is one of its pages.
    const bool menu_page = options.view && plan.scene == "MainMenu";
    if (menu_page) {
        if (!IsMenuPageName(*options.view)) {
            return RunOutcome::EndedEarly(2);
        }
        SetMenuOpeningPage(*options.view);
    } else if (options.view && !IsViewName(*options.view)) {
        return RunOutcome::EndedEarly(2);
    }
    if (options.quality) {
        QualitySettings::FixQualityLevel(*options.quality);
    }
    const DeviceRangeForRun device_range(options.device_range);
    AttachedPresentation attached(presentation, engine);
    if (std::string error; !attached.Attach(error)) {
        Log::Error("{}; run with --headless (add --autopilot to watch the game play itself) to play without a window",
                   error);
        return RunOutcome::EndedEarly(1);
    }
    UseAdService(options);
    StartGameClips(engine, clips, options);
    // The player's text size and music volume hold in every scene from the first frame.
    engine.Service<UiSystem>().SetTextScale(Level::GetTextSize());
    engine.Service<AudioMixer>().music_volume = Level::GetMusicVolume();
    SceneManager::LoadScene(plan.scene);
    Log::Info("Running scene '{}'", plan.scene);

    std::optional<Autopilot> autopilot;
    if (options.autopilot) {
        autopilot.emplace(AutopilotOptions{.job_city = options.autopilot_job.value_or(""),
                                           .cargo = AutopilotOptions::Cargo::Any,
                                           .pick = AutopilotOptions::Pick::BestReward,
                                           .stall_seconds = 120.0f,
                                           .menu_trips = options.autopilot_menu_trips,
                                           .start_city = options.autopilot_start.value_or(-1),
                                           .tour = options.autopilot_tour,
                                           .linger_s = options.headless ? 0.0f : 2.0f});
    }
    // The view waits for the session and then settles this many frames before it takes the camera.
    std::optional<ViewDirector> view;
    if (options.view && !menu_page) {
        view.emplace(*options.view, kViewSettleFrames);
    }

    const FrameTally tally = RunFrames(engine, presentation, options, plan, view, autopilot, stop_requested);
    const bool ok = CheckEnding(options, plan, tally, autopilot, stop_requested);
    PrintBench(plan, tally, presentation, autopilot);
    return {.exit_code = ok ? 0 : 1, .report = MakeReport(options, seed, tally, autopilot)};
}

/// The run on its save, with the window when it has one.
RunOutcome RunOnSave(const Options& options, const std::filesystem::path& data_dir,
                     const std::atomic<bool>& stop_requested) {
    const RunPlan plan(options);
    const SaveInUse save(data_dir, plan.gameplay_bench);
    const OutsideServicesInUse services(data_dir, plan.gameplay_bench, options.headless);
    const std::uint32_t seed = options.seed.value_or(SeedFromClock());
    Log::Info("Railhaul {}", Version());
    Log::Info("Data directory: {}", data_dir.string());
    Log::Info("Seed: {}", seed);

    std::unique_ptr<Presentation> presentation;
    if (!options.headless) {
        presentation = OpenWindow(options);
        if (!presentation) {
            return RunOutcome::EndedEarly(1);
        }
    }
    return RunScene(options, plan, seed, presentation.get(), stop_requested);
}

} // namespace

int RunGame(const Options& options, const std::atomic<bool>& stop_requested) {
    const std::optional<std::filesystem::path> data_dir = FindDataDir(options);
    if (!data_dir) {
        return 1;
    }
    const RunOutcome outcome = RunOnSave(options, *data_dir, stop_requested);
    if (outcome.report && options.report) {
        const std::string error = WriteRunReport(*outcome.report, *options.report);
        if (!error.empty()) {
            Log::Error("{}", error);
            return 1;
        }
    }
    return outcome.exit_code;
}

} // namespace rh
