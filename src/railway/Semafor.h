#pragma once

#include "platform/core/Component.h"
#include "railway/SemaforPart.h"

#include <cstdint>
#include <vector>

namespace rh {

/// The traffic lights of one junction: each head in turn shows yellow for a second, green, then yellow for two
/// seconds, while every other head shows red. Uses Start and LateUpdate.
class Semafor : public Component {
public:
    /// One head per approach, in the order they take their turn.
    std::vector<Ref<SemaforPart>> semafoare;
    /// The head that has the right of way.
    std::int32_t semOn = 0;
    /// Seconds per head.
    std::int32_t greenTime = 11;
    /// Whole second of game time at which the current head's turn began.
    std::int32_t startTime = 0;

    /// Gives the current head 5 more seconds.
    void LungesteTimp();

    void Start() override;
    void LateUpdate() override;

private:
    void ShowLights();
};

} // namespace rh
