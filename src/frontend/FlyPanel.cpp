#include "frontend/FlyPanel.h"

#include "platform/core/Time.h"
#include "store/SessionFlags.h"

namespace rh {

void FlyPanel::Start() {
    if (GameObject* content = main_obj) {
        anim = content->GetComponent<Animator>();
        if (start_hidden) {
            content->SetActive(false);
        }
    }
}

void FlyPanel::Show(bool animated) {
    GameObject* content = main_obj;
    if (content != nullptr) {
        content->SetActive(true);
    }
    if (animated && content != nullptr) {
        content->transform().SetLocalPosition(Vector3(0.0f));
        if (Animator* animator = anim) {
            if (bottom_slide) {
                animator->Play("bottom_slide");
            } else {
                animator->SetTrigger("OpenPanel");
            }
        }
    }
    active = true;
}

void FlyPanel::Hide(bool animated) {
    // A slide-out counts game time, so while the game is frozen it would never end: hide at once instead. A
    // panel whose own object is inactive cannot run the slide-out either.
    if (animated && !SessionFlags::paused) {
        if (Animator* animator = anim) {
            if (bottom_slide) {
                animator->Play("bottom_slide_out");
            } else {
                animator->SetTrigger("ClosePanel");
            }
        }
        if (StartSequence(SlideOut())) {
            return;
        }
    }
    if (GameObject* content = main_obj) {
        content->SetActive(false);
    }
    active = false;
}

Sequence FlyPanel::SlideOut() {
    // Time is added before the first test, so the content stays visible for at least one frame.
    do {
        timer += Time::deltaTime();
        co_await NextFrame{};
    } while (timer < 1.0f);
    timer = 0.0f;
    active = false;
    if (GameObject* content = main_obj) {
        content->SetActive(false);
    }
}

} // namespace rh
