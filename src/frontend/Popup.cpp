#include "frontend/Popup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <utility>

namespace rh {

void Popup::Go(std::string m, int c) {
    if (go) {
        // A queue of one: a later message replaces an earlier queued one.
        next_msg = std::move(m);
        next_col = c;
        isNext = true;
        return;
    }
    ShowMessage(std::move(m), c);
}

void Popup::ShowMessage(std::string m, int c) {
    if (Label* label = popup) {
        label->SetText(std::move(m));
        label->color = c == 1 ? green : (c == 0 ? red : blue);
        label->gameObject().SetActive(true);
    }
    go = true;
}

void Popup::LateUpdate() {
    Label* label = popup;
    if (label == nullptr) {
        return;
    }
    Transform& t = label->transform();
    // Real time: a message answering a button on a panel that holds the game still must still go away.
    const float dt = Time::unscaledDeltaTime();
    if (go) {
        Vector3 scale = t.LocalScale();
        scale.x = Mathf::Lerp(scale.x, target_scale, dt * scale_speed);
        scale.y = Mathf::Lerp(scale.y, target_scale, dt * scale_speed);
        t.SetLocalScale(scale);
        if (scale.x > target_scale - 0.5f) {
            go_up = true;
        }
    }
    if (go_up) {
        const float height = Mathf::Lerp(t.Position().y, 2.0f, dt);
        t.SetPosition(Vector3(0.0f, height, 0.0f));
        if (height >= 1.3f) {
            t.SetPosition(Vector3(0.0f));
            t.SetLocalScale(Vector3(1.2f, 1.2f, 0.0f));
            go = false;
            go_up = false;
            label->gameObject().SetActive(false);
        }
    }
    if (isNext && !go) {
        isNext = false;
        ShowMessage(std::move(next_msg), next_col);
    }
}

} // namespace rh
