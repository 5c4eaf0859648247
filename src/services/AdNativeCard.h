#pragma once

#include "platform/core/Component.h"

namespace rh {

/// The local ad service's native ad: a small card for the game itself at the top of the screen, over whatever
/// scene is up. Only its close button takes presses, so it never stands in the way of the controls around it, and
/// it goes by itself after a few seconds of real time; another ad while it shows keeps it up longer. It belongs to
/// the scene it was opened in. Hooks: Update.
class AdNativeCard : public Component {
public:
    static constexpr float kShownSeconds = 4.0f;

    /// Opens the card in the active scene.
    static AdNativeCard& Open();

    /// Real seconds until it goes.
    float seconds_left = kShownSeconds;

    /// Shows it for the full time again.
    void Renew() { seconds_left = kShownSeconds; }
    void Close();

    void Update() override;

private:
    bool closed_ = false;
};

} // namespace rh
