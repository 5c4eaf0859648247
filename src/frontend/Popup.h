#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

#include <string>

namespace rh {

/// A short message label that swells, rises and vanishes; one message that arrives meanwhile waits its turn.
/// Hooks: LateUpdate.
class Popup : public Component {
public:
    Ref<Label> popup;
    /// The one queued message.
    std::string next_msg;
    int next_col = 0;
    bool isNext = false;
    /// A message is showing.
    bool go = false;
    /// The message has swollen and is rising.
    bool go_up = false;
    float target_scale = 2.0f;
    float scale_speed = 0.6f;
    Color green;
    Color red;
    Color blue;

    /// Shows `m` in green for `c` 1, red for 0, blue for anything else.
    void Go(std::string m, int c);
    void LateUpdate() override;

private:
    void ShowMessage(std::string m, int c);
};

} // namespace rh
