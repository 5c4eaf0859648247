#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace rh {

class AsyncOperation;
class ProgressBar;

/// The controller of the loading scene between the menu and the game, both ways. At start it frees what the
/// scene it replaced left behind, then loads "Gameplay" when `Level::loadGame` is 1 and "MainMenu" otherwise,
/// in the background, showing the progress on its bar. A game that fails to load leads back to the menu instead
/// of leaving the player on the loading screen. Hooks: Start, Update.
class LoadGameplay : public Component {
public:
    Ref<ProgressBar> progress_bar;

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<AsyncOperation> loading_;
    bool loading_game_ = false;
    float shown_ = 0.0f;
};

} // namespace rh
