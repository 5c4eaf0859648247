/*
 * Rotates the right of way through the heads by comparing whole seconds of game time with the
 * start of the current turn. `ShowLights` sets every head when the turn changes; between changes
 * LateUpdate drives only the current one.
 */
#include "railway/Semafor.h"

#include "platform/core/Time.h"

#include <cmath>

namespace rh {

namespace {

std::int32_t WholeSeconds() {
    return static_cast<std::int32_t>(std::floor(Time::time()));
}

} // namespace

void Semafor::LungesteTimp() {
    // A later start shrinks the elapsed time: at 10 it drops to 5, so a closing yellow returns to
    // green.
    startTime += 5;
}

void Semafor::Start() {
    semOn = 0;
    ShowLights();
    startTime = WholeSeconds();
}

void Semafor::LateUpdate() {
    if (semafoare.empty()) {
        return;
    }
    // With `greenTime` 11: yellow at 0, green from 1 to 8, yellow at 9 and 10, next head at 11.
    const std::int32_t elapsed = WholeSeconds() - startTime;
    if (elapsed >= greenTime) {
        startTime = WholeSeconds();
        semOn = (semOn + 1) % static_cast<std::int32_t>(semafoare.size());
        ShowLights();
        return;
    }
    SemaforPart* head = semafoare[static_cast<std::size_t>(semOn) % semafoare.size()].Get();
    if (head == nullptr) {
        return;
    }
    if (elapsed >= greenTime - 2) {
        head->SetYellow();
    } else if (elapsed >= 1) {
        head->SetGreen();
    }
}

void Semafor::ShowLights() {
    for (std::size_t i = 0; i < semafoare.size(); ++i) {
        if (SemaforPart* head = semafoare[i].Get()) {
            if (static_cast<std::int32_t>(i) == semOn) {
                head->SetYellow();
            } else {
                head->SetRed();
            }
        }
    }
}

} // namespace rh
