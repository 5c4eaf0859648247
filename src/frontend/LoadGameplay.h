#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace rh {

class AsyncOperation;
class ProgressBar;

/// The controller of the loading scene between the menu and the game, both ways. At start it frees what the
/// scene it replaced left behind, then loads "Gameplay" when `Level::loadGame` is 1 and "MainMenu" otherwise,
/// in the background, showing the progress on its bar. Hooks: Start, Update.
class LoadGameplay : public Component {
public:
    Ref<ProgressBar> progress_bar;

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<AsyncOperation> loading_;
    float shown_ = 0.0f;
};

} // namespace rh
