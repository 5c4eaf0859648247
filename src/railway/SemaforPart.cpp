#include "railway/SemaforPart.h"

namespace rh {

namespace {

void Switch(const std::vector<Ref<GameObject>>& lamps, bool on) {
    for (const Ref<GameObject>& lamp : lamps) {
        if (lamp) {
            lamp->SetActive(on);
        }
    }
}

} // namespace

void SemaforPart::SetGreen() {
    Show(Shown::Green);
}

void SemaforPart::SetYellow() {
    Show(Shown::Yellow);
}

void SemaforPart::SetRed() {
    Show(Shown::Red);
}

void SemaforPart::Show(Shown colour) {
    // The signal asks for its colour every frame; only a change touches the lamps and the tag.
    if (colour == shown_) {
        return;
    }
    shown_ = colour;
    isOn = colour != Shown::Red;
    Switch(greens, colour == Shown::Green);
    Switch(yellows, colour == Shown::Yellow);
    Switch(reds, colour == Shown::Red);
    gameObject().SetTag(isOn ? "semaforOn" : "semaforOff");
}

} // namespace rh
