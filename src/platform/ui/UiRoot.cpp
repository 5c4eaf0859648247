/*
 * Converts between screen pixels and a root's reference pixels, and moves anchored widgets to
 * their place on the current screen. The conversions all go through PixelScale, which is worked
 * out afresh from the screen held by UiSystem, so a resize shows at the next call. Layout writes
 * transforms and ScreenRectOf reads them, so anchored widgets have up-to-date rectangles only
 * after Layout has run. Enabling a root registers it with UiSystem and disabling it removes it
 * again.
 */
#include "platform/ui/UiRoot.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <array>

namespace rh {

namespace {

UiSystem& System() {
    return Engine::Current().Service<UiSystem>();
}

// The anchor's point on a screen of `size` reference pixels centred on the origin.
Vector2 AnchorPoint(UiAnchor anchor, Vector2 size) {
    const Vector2 half = size * 0.5f;
    switch (anchor) {
    case UiAnchor::TopLeft:
        return {-half.x, half.y};
    case UiAnchor::Top:
        return {0.0f, half.y};
    case UiAnchor::TopRight:
        return {half.x, half.y};
    case UiAnchor::Left:
        return {-half.x, 0.0f};
    case UiAnchor::Right:
        return {half.x, 0.0f};
    case UiAnchor::BottomLeft:
        return {-half.x, -half.y};
    case UiAnchor::Bottom:
        return {0.0f, -half.y};
    case UiAnchor::BottomRight:
        return {half.x, -half.y};
    case UiAnchor::None:
    case UiAnchor::Center:
        break;
    }
    return {0.0f, 0.0f};
}

} // namespace

// A reference size that is not positive leaves the Fit scale at 1, and `scale_factor` multiplies
// the result of either mode.
float UiRoot::PixelScale() const {
    const UiSystem& system = System();
    const Vector2 screen = system.ScreenSize();
    float scale = 1.0f;
    if (scale_mode == UiScaleMode::PhysicalSize) {
        scale = reference_dpi > 0.0f ? system.Dpi() / reference_dpi : 1.0f;
    } else if (reference_resolution.x > 0.0f && reference_resolution.y > 0.0f) {
        // The smaller ratio wins so that the whole reference area fits: a 2400×1080 screen with a
        // 1280×720 reference gives min(1.875, 1.5) = 1.5, and so a virtual size of 1600×720.
        scale = std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    }
    scale *= scale_factor;
    // A zero scale (a minimised window) would make every rectangle a point and every division infinite.
    return scale > 1e-6f ? scale : 1e-6f;
}

Vector2 UiRoot::VirtualSize() const {
    return System().ScreenSize() / PixelScale();
}

Vector2 UiRoot::ScreenToRoot(Vector2 screen_point) const {
    return (screen_point - System().ScreenSize() * 0.5f) / PixelScale();
}

Vector2 UiRoot::RootToScreen(Vector2 root_point) const {
    return root_point * PixelScale() + System().ScreenSize() * 0.5f;
}

UiRect UiRoot::ScreenRectOf(const Widget& widget) const {
    const UiRect local = widget.LocalRect();
    const std::array<Vector2, 4> corners = {local.min, Vector2(local.max.x, local.min.y), local.max,
                                            Vector2(local.min.x, local.max.y)};
    UiRect rect;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 world = widget.transform().TransformPoint(Vector3(corners[i], 0.0f));
        // Going back through the root's inverse transform cancels the root's own position and
        // scale, leaving reference pixels from the screen's centre.
        const Vector2 screen = RootToScreen(Vector2(transform().InverseTransformPoint(world)));
        rect.min = i == 0 ? screen : glm::min(rect.min, screen);
        rect.max = i == 0 ? screen : glm::max(rect.max, screen);
    }
    return rect;
}

void UiRoot::Layout() {
    const Vector2 virtual_size = VirtualSize();
    // With a virtual height of 720 the scale is 2/720, so a widget 360 reference pixels up lands
    // one unit above the root.
    const Vector3 root_scale(2.0f / virtual_size.y);
    if (transform().LocalScale() != root_scale) {
        transform().SetLocalScale(root_scale);
    }
    // Parents come before their children, so a nested anchored widget is placed under its parent's new place.
    for (Widget* widget : gameObject().GetComponentsInChildren<Widget>()) {
        // A widget that belongs to another root is left to that root's own Layout.
        if (widget->anchor == UiAnchor::None || widget->Root() != this) {
            continue;
        }
        // On a 1280×720 virtual screen, TopRight with offset (-20, -10) gives (620, 350).
        const Vector2 target = AnchorPoint(widget->anchor, virtual_size) + widget->anchor_offset;
        const Vector3 world = transform().TransformPoint(Vector3(target, 0.0f));
        const Transform* parent = widget->transform().Parent();
        // Passing through world space makes the place independent of the parent's own offset and
        // scale.
        Vector3 local = parent != nullptr ? parent->InverseTransformPoint(world) : world;
        const Vector3 current = widget->transform().LocalPosition();
        local.z = current.z;
        // Tolerate float noise so an unchanged layout does not dirty the transforms every frame.
        if (glm::any(glm::greaterThan(glm::abs(local - current), Vector3(1e-4f)))) {
            widget->transform().SetLocalPosition(local);
        }
    }
}

GameObject* UiRoot::selectedObject() {
    return System().SelectedObject();
}

void UiRoot::SetSelectedObject(GameObject* object) {
    System().SetSelectedObject(object);
}

void UiRoot::OnEnable() {
    System().AddRoot(*this);
}

void UiRoot::OnDisable() {
    System().RemoveRoot(*this);
}

} // namespace rh
