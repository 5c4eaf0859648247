#pragma once

#include "platform/core/Component.h"

#include <optional>
#include <string>
#include <string_view>

namespace rh {

/// The machine's figures the automatic quality choice reads.
struct QualityFigures {
    int ram = 0;         // system memory, MB
    int shaderLevel = 0; // shader model times ten
    int gpu_ram = 0;     // graphics memory, MB
    int cpus = 0;        // logged only
};

/// What the automatic quality choice stores: each value is absent when its manual flag keeps it.
struct QualityChoice {
    std::optional<int> devicerange;
    std::optional<int> resolution;
};

/// Memory band: 2 from 2800 MB, 1 from 1300 MB, else 0.
int MemoryBand(int ram);
/// The device range and resolution level a boot chooses for these figures and manual flags.
QualityChoice ChooseQuality(const QualityFigures& figures, bool devicerangemanual, bool resolutionmanual);

/// What a boot does with the language and unit: the interface language to switch to (absent: leave it), and the
/// speed unit for "speedmetrics" (1 miles per hour, 0 kilometres per hour).
struct LanguageChoice {
    std::optional<std::string> ui_language;
    int speedmetrics = 1;
};
/// `lang` is the stored choice of the settings (empty until the player picks one); `system_language` is the
/// system's language by English name.
LanguageChoice ChooseLanguageFor(std::string_view lang, std::string_view system_language);

/// The controller of the boot scene. At start it keeps the screen awake, chooses the device range and the
/// resolution level from the machine (unless the player set them by hand), stores the screen size and chooses
/// the language and speed unit. Its opening animation calls `LoadMainMenu` (the menu loads in the background,
/// held back) and `FinishedAllTrans` (the menu may appear); the menu replaces the boot scene once both happened.
/// Hooks: Start; the loading sequence.
class Intro : public Component {
public:
    bool done_transition = false;
    bool check_finished = true;

    void Start() override;
    void AutoChooseQualitySettings();
    void ChooseLanguage();
    void LoadMainMenu();
    void FinishedAllTrans();

    const InvokeTable* GetInvokeTable() const override;

private:
    Sequence Load();
};

} // namespace rh
