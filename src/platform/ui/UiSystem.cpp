/*
 * Collects the visible widgets of the active roots into one list ordered bottom to top, which both
 * drawing and hit testing use, so presses land on what is seen on top. Input polling turns touches
 * and the mouse into presses, each tying a pointer to the widget it went down on until that
 * pointer is released. Moves and the release go to that widget wherever the pointer is by then.
 * The widget's own methods run first, then the press handlers on its object.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/ui/LocalizationState.h"
#include "platform/ui/UiPressHandler.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace rh {

UiSystem::UiSystem() : input_(Engine::Current().Service<InputState>()) {
    Engine::Current().Service<LocalizationState>();
}

void UiSystem::SetScreen(Vector2 size_pixels, float dpi) {
    screen_size_ = glm::max(size_pixels, Vector2(1.0f));
    // A dpi that is zero, negative or NaN falls back to 160, the default `reference_dpi` of a
    // UiRoot, so a PhysicalSize root with default settings gets a factor of 1.
    dpi_ = dpi > 0.0f ? dpi : 160.0f;
}

void UiSystem::SetBackend(UiBackend* backend) {
    backend_ = backend;
    // A new backend is given the present text scale at once, so it does not matter whether the
    // scale or the backend is set first.
    if (backend_ != nullptr) {
        backend_->SetTextScale(text_scale_);
    }
}

void UiSystem::SetTextScale(float scale) {
    // The finite check comes first because clamp would let NaN through. Infinity therefore becomes
    // 1 and not the upper limit, while 0.5 becomes 1 and 2 becomes 1.6.
    text_scale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, 1.0f, 1.6f);
    if (backend_ != nullptr) {
        backend_->SetTextScale(text_scale_);
    }
}

void UiSystem::AddRoot(UiRoot& root) {
    // A root listed twice would have its widgets collected and drawn twice.
    if (std::find(roots_.begin(), roots_.end(), Ref<UiRoot>(root)) == roots_.end()) {
        roots_.emplace_back(root);
    }
}

void UiSystem::RemoveRoot(UiRoot& root) {
    std::erase(roots_, Ref<UiRoot>(root));
}

GameObject* UiSystem::SelectedObject() const {
    return selected_.Get();
}

void UiSystem::SetSelectedObject(GameObject* object) {
    selected_ = object;
}

std::vector<UiDrawItem> UiSystem::CollectDrawList() {
    std::erase_if(roots_, [](const Ref<UiRoot>& root) { return !root; });
    std::vector<UiRoot*> roots;
    for (const Ref<UiRoot>& root : roots_) {
        if (root->isActiveAndEnabled()) {
            roots.push_back(root.Get());
        }
    }
    // Root depth outranks widget depth: a widget of depth 100 under a root of depth 0 still lies
    // below a widget of depth 0 under a root of depth 1. Equal depths keep their listed order
    // because the sort is stable.
    std::stable_sort(roots.begin(), roots.end(), [](const UiRoot* a, const UiRoot* b) { return a->depth < b->depth; });

    std::vector<UiDrawItem> items;
    for (UiRoot* root : roots) {
        // Layout sets the root's scale and places the anchored widgets, so it has to run before
        // any scale or rectangle is read.
        root->Layout();
        const float root_scale = root->transform().LossyScale().y;
        const std::size_t first = items.size();
        for (Widget* widget : root->gameObject().GetComponentsInChildren<Widget>()) {
            // Widgets below a nested root are found here too, but they belong to that root and are
            // collected in its own turn.
            if (!widget->enabled() || widget->Root() != root) {
                continue;
            }
            const float alpha = widget->EffectiveAlpha();
            const UiRect rect = root->ScreenRectOf(*widget);
            if (alpha <= 0.0f || rect.Empty()) {
                continue;
            }
            // Dividing by the root's scale takes out what Layout applied and leaves the scales of
            // the objects below it. With a pixel scale of 1.5 and a widget object scaled by 2, the
            // result is 3.
            const float scale = root->PixelScale() * widget->transform().LossyScale().y / root_scale;
            items.push_back({widget, rect, alpha, scale});
        }
        // Sorts only the items this root added, so the order between roots stays as it is.
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(first), items.end(),
                         [](const UiDrawItem& a, const UiDrawItem& b) { return a.widget->depth < b.widget->depth; });
    }
    return items;
}

Widget* UiSystem::HitTest(Vector2 screen_point) {
    const std::vector<UiDrawItem> items = CollectDrawList();
    // Walks from the top down. Widgets that take no presses are looked through, so a label lying
    // over a button does not block it unless it takes presses itself.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->widget->TakesPresses() && item->rect.Contains(screen_point)) {
            return item->widget;
        }
    }
    return nullptr;
}

void UiSystem::PollInput() {
    // Runs before the new input, so a widget hidden since the last poll gets its release first and
    // its pointer no longer holds a press.
    ReleaseHidden();
    for (int i = 0; i < input_.TouchCount(); ++i) {
        const Touch touch = input_.GetTouch(i);
        switch (touch.phase) {
        case TouchPhase::Began:
            PressAt(touch.fingerId, touch.position);
            break;
        case TouchPhase::Moved:
            MoveTo(touch.fingerId, touch.position);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Release(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
            break;
        }
    }
    if (!input_.mouse_as_touch) {
        const Vector2 mouse = input_.MousePosition();
        if (input_.GetKeyDown(KeyCode::Mouse0)) {
            PressAt(kMousePointer, mouse);
        } else if (input_.GetKeyUp(KeyCode::Mouse0)) {
            Release(kMousePointer, mouse, false);
        } else if (input_.GetKey(KeyCode::Mouse0) && input_.MouseDelta() != Vector2(0.0f)) {
            MoveTo(kMousePointer, mouse);
        }
    }
}

void UiSystem::Render() {
    if (backend_ != nullptr) {
        backend_->Draw(CollectDrawList());
    }
}

void UiSystem::PressAt(int pointer, Vector2 point) {
    // A pointer that still holds a press cannot start a second one; its entry must be released
    // first.
    if (std::any_of(presses_.begin(), presses_.end(), [pointer](const Press& p) { return p.pointer == pointer; })) {
        return;
    }
    Widget* hit = HitTest(point);
    // The selection changes even when the press goes no further: it is cleared by a press on
    // nothing, and it is set when another pointer already holds the widget. In the latter case the
    // second pointer is not recorded, so its moves and release do nothing.
    selected_ = hit != nullptr ? &hit->gameObject() : nullptr;
    if (hit == nullptr || hit->pressed_) {
        return;
    }
    presses_.push_back({pointer, Ref<Widget>(hit)});
    hit->pressed_ = true;
    hit->OnPointerDown(point);
    NotifyHandlers(*hit, true, false);
}

void UiSystem::MoveTo(int pointer, Vector2 point) {
    auto found = std::find_if(presses_.begin(), presses_.end(),
                              [pointer](const Press& press) { return press.pointer == pointer; });
    if (found == presses_.end()) {
        return;
    }
    // No check against the rectangle: a dragged slider goes on following a finger that has left
    // it.
    if (Widget* widget = found->widget.Get()) {
        widget->OnPointerMove(point);
    }
}

void UiSystem::Release(int pointer, Vector2 point, bool canceled) {
    auto found = std::find_if(presses_.begin(), presses_.end(),
                              [pointer](const Press& press) { return press.pointer == pointer; });
    if (found == presses_.end()) {
        return;
    }
    Widget* widget = found->widget.Get();
    // The entry goes before any callback runs, so a callback that gets back here finds no press to
    // release twice. The widget pointer was taken first because erasing invalidates `found`.
    presses_.erase(found);
    if (widget == nullptr) {
        return;
    }
    widget->pressed_ = false;
    // Judged before the release runs, which may move or hide the widget.
    const bool click = !canceled && widget->IsShown() && widget->TakesPresses() && widget->ScreenRect().Contains(point);
    widget->OnPointerUp(point);
    NotifyHandlers(*widget, false, false);
    if (click) {
        widget->OnPointerClick();
        NotifyHandlers(*widget, false, true);
    }
}

void UiSystem::ReleaseHidden() {
    // Works on a copy because Release erases from `presses_` during the loop.
    const std::vector<Press> presses = presses_;
    for (const Press& press : presses) {
        Widget* widget = press.widget.Get();
        if (widget == nullptr) {
            std::erase_if(presses_, [&press](const Press& p) { return p.pointer == press.pointer; });
        } else if (!widget->isActiveAndEnabled()) {
            // Passing true for canceled means the widget and its handlers hear the release but no
            // click. The widget's centre stands in for the pointer's position.
            Release(press.pointer, widget->ScreenRect().Center(), true);
        }
    }
}

void UiSystem::NotifyHandlers(Widget& widget, bool is_down, bool click) {
    // Copied first: a handler may add components to the object.
    std::vector<Component*> components;
    for (const auto& component : widget.gameObject().Components()) {
        components.push_back(component.get());
    }
    for (Component* component : components) {
        auto* handler = dynamic_cast<UiPressHandler*>(component);
        if (handler == nullptr) {
            continue;
        }
        // Each handler runs in its own guarded call, and `is_down` has no effect when `click` is
        // set.
        GuardedCall(component, click ? "OnClick" : "OnPress", [handler, click, is_down] {
            if (click) {
                handler->OnClick();
            } else {
                handler->OnPress(is_down);
            }
        });
    }
}

} // namespace rh
