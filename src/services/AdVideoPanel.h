#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rh {

/// The local ad service's rewarded video: a full-screen panel over whatever scene is up, counting down in real
/// time (the game may be frozen behind it), with a "Skip" that gives the reward up. When the countdown ends it pays
/// the reward through `AdService::DeliverReward`, once, and closes. It belongs to the scene it was opened in, so a
/// scene change ends it unpaid. The keyboard and the gamepad press its one button (Enter, Space, Escape; the
/// gamepad's A, B or Start). Hooks: Update.
class AdVideoPanel : public Component {
public:
    static constexpr float kVideoSeconds = 5.0f;

    /// Opens the panel in the active scene for a video that pays `callback` on the object named `source`.
    static AdVideoPanel& Open(std::string_view source, std::string_view callback);

    std::string source;
    std::string callback;
    /// Real seconds until the reward.
    float seconds_left = kVideoSeconds;
    Ref<Label> countdown;
    Ref<ProgressBar> progress;
    Ref<Button> skip;

    /// Closes the panel without paying.
    void Skip();
    /// The reward is delivered or forfeited: nothing more happens.
    bool Ended() const { return ended_; }

    void Update() override;

private:
    void ShowCountdown();
    void End(bool watched);

    bool ended_ = false;
    std::int64_t opened_frame_ = 0;
};

} // namespace rh
