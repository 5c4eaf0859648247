/*
 * Works out a widget's opacity, rectangle and visibility from the object hierarchy at each call,
 * so moving it under another parent needs no refresh.
 */
#include "platform/ui/Widget.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiRoot.h"

namespace rh {

void Widget::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

float Widget::EffectiveAlpha() const {
    float alpha = alpha_;
    // Stops early once the product is zero; a 0.5 widget in a 0.5 panel gives 0.25.
    for (const Widget* parent = ParentWidget(); parent != nullptr && alpha > 0.0f; parent = parent->ParentWidget()) {
        alpha *= parent->alpha_;
    }
    return alpha;
}

Widget* Widget::ParentWidget() const {
    // Objects without a widget are passed over.
    for (const Transform* t = transform().Parent(); t != nullptr; t = t->Parent()) {
        if (Widget* widget = t->gameObject().GetComponent<Widget>()) {
            return widget;
        }
    }
    return nullptr;
}

UiRoot* Widget::Root() const {
    return gameObject().GetComponentInParent<UiRoot>();
}

UiRect Widget::LocalRect() const {
    UiRect rect;
    // A centred pivot on a 100×40 widget gives (-50, -20) to (50, 20).
    rect.min = Vector2(-pivot.x * width, -pivot.y * height);
    rect.max = rect.min + Vector2(width, height);
    return rect;
}

UiRect Widget::ScreenRect() const {
    const UiRoot* root = Root();
    return root != nullptr ? root->ScreenRectOf(*this) : UiRect{};
}

bool Widget::IsShown() const {
    return isActiveAndEnabled() && Root() != nullptr && EffectiveAlpha() > 0.0f;
}

} // namespace rh
