/*
 * Prepares the game at boot from the machine's own figures, then brings in the menu behind the
 * opening animation. The free functions only compute choices from their arguments; the component
 * reads the device and the store, passes the values in and writes back what the choice holds. The
 * menu load is a sequence that polls `done_transition`, so the animation's two calls meet through
 * that flag.
 */
#include "frontend/Intro.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Localization.h"
#include "store/Level.h"

#include <array>
#include <memory>
#include <utility>

namespace rh {

int MemoryBand(int ram) {
    if (ram >= 2800) {
        return 2;
    }
    return ram >= 1300 ? 1 : 0;
}

QualityChoice ChooseQuality(const QualityFigures& figures, bool devicerangemanual, bool resolutionmanual) {
    QualityChoice choice;
    const int band = MemoryBand(figures.ram);
    if (!resolutionmanual) {
        // The resolution follows memory alone and is not lowered with the range. With 3000 MB and
        // shader level 35, the band is 2: the resolution becomes 2, while the range falls to 1 and
        // then to 0.
        choice.resolution = band;
    }
    if (devicerangemanual) {
        return choice;
    }
    // The shader and graphics-memory tests only lower the range, and a range lowered to 1 can fall on to 0.
    int range = band;
    if (range == 2 && (figures.shaderLevel < 50 || figures.gpu_ram < 900)) {
        range = 1;
    }
    if (range == 1 && figures.shaderLevel < 40) {
        range = 0;
    }
    choice.devicerange = range;
    return choice;
}

LanguageChoice ChooseLanguageFor(std::string_view lang, std::string_view system_language) {
    LanguageChoice choice;
    if (!lang.empty()) {
        return choice;
    }
    // The languages the interface has, by the system language; each of them also measures in kilometres.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kInterfaceLanguages{{
        {"Italian", "Italian"},
        {"French", "French"},
        {"German", "German"},
        {"Spanish", "Spanish"},
        {"Portuguese", "Brazilian"},
    }};
    for (const auto& [system, ui] : kInterfaceLanguages) {
        if (system_language == system) {
            choice.ui_language = std::string(ui);
            choice.speedmetrics = 0;
        }
    }
    // A system language outside the table, such as English, leaves the interface language absent
    // and the unit at miles per hour.
    return choice;
}

void Intro::Start() {
    SystemInfo::SetScreenNeverSleeps();
    AutoChooseQualitySettings();
    // Rewritten on every boot: the window may have been resized or the device turned since the last one.
    Level::SetDeviceResolutionX(Screen::width());
    Level::SetDeviceResolutionY(Screen::height());
    ChooseLanguage();
}

void Intro::AutoChooseQualitySettings() {
    const QualityFigures figures{.ram = SystemInfo::systemMemorySize(),
                                 .shaderLevel = SystemInfo::graphicsShaderLevel(),
                                 .gpu_ram = SystemInfo::graphicsMemorySize(),
                                 .cpus = SystemInfo::processorCount()};
    const QualityChoice choice =
        ChooseQuality(figures, Level::GetDeviceRangeManual() != 0, Level::GetResolutionManual() != 0);
    // An absent value is skipped, so what the player set by hand stays in the store.
    if (choice.devicerange) {
        Level::SetDeviceRange(*choice.devicerange);
    }
    if (choice.resolution) {
        Level::SetResolution(*choice.resolution);
    }
    Log::Info("ram: {}", figures.ram);
    Log::Info("shaderLevel: {}", figures.shaderLevel);
    Log::Info("gpu_ram: {}", figures.gpu_ram);
    Log::Info("cpus: {}", figures.cpus);
}

void Intro::ChooseLanguage() {
    const LanguageChoice choice = ChooseLanguageFor(Level::GetLang(), SystemInfo::systemLanguage());
    if (choice.ui_language) {
        Localization::SetLanguage(*choice.ui_language);
    }
    if (Level::GetMetricsManual() == 0) {
        Level::SetSpeedMetrics(choice.speedmetrics);
    }
}

void Intro::LoadMainMenu() {
    StartSequence(Load());
}

void Intro::FinishedAllTrans() {
    done_transition = true;
}

Sequence Intro::Load() {
    const std::shared_ptr<AsyncOperation> loading = SceneManager::LoadSceneAsync("MainMenu");
    if (!loading) {
        co_return;
    }
    // This must come before the first wait, or the menu could replace the boot scene as soon as it
    // is loaded, in the middle of the animation.
    loading->allowSceneActivation = false;
    co_await NextFrame();
    // The flag is tested every 0.1 s, so the menu is let in up to about that long after the
    // transition ends. `FinishedAllTrans` may also come before `LoadMainMenu`: the flag is kept
    // and the first test finds it.
    while (check_finished) {
        co_await WaitForSeconds(0.1f);
        if (done_transition) {
            check_finished = false;
            loading->allowSceneActivation = true;
        }
    }
}

const InvokeTable* Intro::GetInvokeTable() const {
    static const InvokeTable table = InvokeTable::Of<Intro>({
        {"LoadMainMenu", &Intro::LoadMainMenu},
        {"FinishedAllTrans", &Intro::FinishedAllTrans},
    });
    return &table;
}

} // namespace rh
