#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace rh {

class UiRoot;

/// A rectangle of the interface on its game object: panels, labels, sprites, bars and buttons are widgets, and a
/// panel is an object hierarchy the game shows, hides, fades and finds by name. A plain `Widget` is a container
/// (a panel) whose alpha fades everything below it. One widget per object.
///
/// Placement uses the object's Transform: its local position is in reference pixels from the parent's position
/// (x right, y up), its local scale scales the rectangle and everything below it; z is ignored. The widget is
/// shown while its object is active in the hierarchy, the component is enabled, it lies under a `UiRoot` and its
/// effective alpha is above 0; only shown widgets are drawn and touched.
class Widget : public Component {
public:
    /// Size in reference pixels, before the scales of the object and its parents.
    float width = 0.0f;
    float height = 0.0f;
    /// The point of the rectangle that sits at the object's position: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 pivot{0.5f, 0.5f};
    /// When set, every layout pass (each frame, before touches are routed and before drawing) moves the object so
    /// that its position lies `anchor_offset` reference pixels (x right, y up) from that edge or corner of the
    /// screen. It overwrites the local x and y, so move an anchored widget through its offset.
    UiAnchor anchor = UiAnchor::None;
    Vector2 anchor_offset{0.0f};
    /// Higher depths draw later, on top, and take presses first; equal depths draw in hierarchy order (a parent
    /// before its children, siblings in order).
    int depth = 0;
    /// The topmost shown widget under a finger that catches it gets the press. Buttons and sliders catch by
    /// default; a backdrop that sets it keeps presses from the controls beneath it.
    bool catches_pointer = false;

    float alpha() const { return alpha_; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha);
    /// Its alpha times the alphas of the widgets above it.
    float EffectiveAlpha() const;

    /// The widget on the nearest parent object that has one.
    Widget* ParentWidget() const;
    UiRoot* Root() const;
    /// The rectangle on the screen in pixels (the bounds of the turned rectangle when the object is rotated);
    /// empty when the widget is under no root.
    UiRect ScreenRect() const;
    /// The rectangle in the object's own space, in reference pixels around its position.
    UiRect LocalRect() const;
    bool IsShown() const;

    /// Whether a press on it is taken now.
    virtual bool TakesPresses() const { return catches_pointer; }
    /// A finger or the mouse is holding it.
    bool IsPressed() const { return pressed_; }

protected:
    friend class UiSystem;
    // Pointer steps, called by the UI in frame step 1, in screen pixels. The move and the release reach the
    // pressed widget wherever the pointer is.
    virtual void OnPointerDown(Vector2 screen_point) { (void)screen_point; }
    virtual void OnPointerMove(Vector2 screen_point) { (void)screen_point; }
    virtual void OnPointerUp(Vector2 screen_point) { (void)screen_point; }
    /// After a release over the widget while it still takes presses.
    virtual void OnPointerClick() {}

private:
    float alpha_ = 1.0f;
    bool pressed_ = false;
};

} // namespace rh
