#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace rh {

/// A sliding panel of the gameplay scene (job list, pause panel, route choice, tutorial pages, dashboard parts).
/// Shows and hides its content object, sliding it through the content's animation controller. Hooks: Start.
class FlyPanel : public Component {
public:
    /// True while the panel counts as shown, including the second of a slide-out.
    bool active = false;
    /// Hide the content when the scene starts.
    bool start_hidden = false;
    /// The panel's content; showing and hiding activate and deactivate it.
    Ref<GameObject> main_obj;
    /// Slide from the bottom through two named states instead of the open and close triggers.
    bool bottom_slide = false;
    Ref<Animator> anim;
    /// Seconds of game time into a slide-out; 0 at rest.
    float timer = 0.0f;

    void Start() override;
    void Show(bool animated);
    void Hide(bool animated);

private:
    Sequence SlideOut();
};

} // namespace rh
