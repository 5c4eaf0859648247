/*
 * Zooms and fades a panel in and out. Open and Close only set a pair of flags that exclude each
 * other, and Update moves scale and alpha from their present values, so reversing midway causes no
 * jump. Without `animated`, Open just activates the object and Close has no visible effect here.
 */
#include "frontend/CustomPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace rh {

// An animated panel starts at nothing, ready to grow on the first Open.
void CustomPanel::Awake() {
    panel = gameObject().GetComponent<Widget>();
    if (animated) {
        transform().SetLocalScale(Vector3(0.0f));
        if (Widget* widget = panel) {
            widget->SetAlpha(0.0f);
        }
    }
}

void CustomPanel::Open() {
    gameObject().SetActive(true);
    animate_close = false;
    animate_open = true;
}

void CustomPanel::Close() {
    animate_close = true;
    animate_open = false;
}

void CustomPanel::Update() {
    if (!animated) {
        return;
    }
    // Each frame covers a fixed fraction of the remaining way, so the zoom eases out; the thresholds end it.
    const float step = Time::deltaTime() * anim_speed;
    Widget* widget = panel;
    if (animate_open) {
        transform().SetLocalScale(glm::mix(transform().LocalScale(), Vector3(1.0f), Mathf::Clamp01(step)));
        if (widget != nullptr) {
            widget->SetAlpha(Mathf::Lerp(widget->alpha(), 1.0f, step));
        }
        if (transform().LocalScale().x >= 0.99f) {
            if (widget != nullptr) {
                widget->SetAlpha(1.0f);
            }
            transform().SetLocalScale(Vector3(1.0f));
            animate_open = false;
        }
    } else if (animate_close) {
        // Closing shrinks twice as fast as it fades.
        transform().SetLocalScale(glm::mix(transform().LocalScale(), Vector3(0.0f), Mathf::Clamp01(step * 2.0f)));
        if (widget != nullptr) {
            widget->SetAlpha(Mathf::Lerp(widget->alpha(), 0.0f, step));
        }
        // With a step of 0.1 the scale shrinks by a fifth each frame and passes 0.2 on the eighth,
        // when alpha is still about 0.43; both then snap to zero. The object stays active.
        if (transform().LocalScale().x <= 0.2f) {
            if (widget != nullptr) {
                widget->SetAlpha(0.0f);
            }
            transform().SetLocalScale(Vector3(0.0f));
            animate_close = false;
        }
    }
}

} // namespace rh
