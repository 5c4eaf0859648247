#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "traffic/TrafficPlaces.h"

#include <cstdint>
#include <vector>

namespace rh {

/// One signal head of a junction's traffic lights. It sits on the object whose collider is the head's volume and
/// publishes its colour as that object's tag ("semaforOn" on green or yellow, "semaforOff" on red); bikes and the
/// tram read `isOn`. No hooks: its `Semafor` drives it.
class SemaforPart : public Component, public TrafficSignal {
public:
    std::vector<Ref<GameObject>> greens;
    std::vector<Ref<GameObject>> yellows;
    std::vector<Ref<GameObject>> reds;
    /// Green or yellow.
    bool isOn = false;

    bool IsOn() const override { return isOn; }

    void SetGreen();
    void SetYellow();
    void SetRed();

private:
    enum class Shown : std::uint8_t { None, Green, Yellow, Red };
    void Show(Shown colour);

    Shown shown_ = Shown::None;
};

} // namespace rh
