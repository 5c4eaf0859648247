#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rh {

class Button;
class Label;
class MainGameplay;
class Sprite;

namespace hud {

/// The dashboard's switches show what they switched: a lamp on each lights up while its state is on (the
/// headlights by phase, the horn and bell while they sound) and the direction switch takes the colour of the way
/// the cab faces, green forward and orange in reverse, as the indicator above it. The rev gauge's figure follows its
/// fill. Hooks: LateUpdate.
class HudToggles : public Component {
public:
    Ref<MainGameplay> main;
    Ref<Button> lights;
    Ref<Button> horn;
    Ref<Button> bell;
    Ref<Button> direction;
    Ref<Sprite> lights_lamp;
    Ref<Sprite> horn_lamp;
    Ref<Sprite> bell_lamp;
    Ref<Label> lights_state;
    /// The rev gauge and the figure in its middle: the gauge's fill as a percentage of full revs.
    Ref<Sprite> rpm_gauge;
    Ref<Label> rpm_value;

    /// A small round-cornered lamp in the top right corner of `button`, unlit.
    static Sprite* AddLamp(Button& button);

    void LateUpdate() override;
};

} // namespace hud
} // namespace rh
