#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

#include <vector>

namespace rh {

/// The UI service: knows the screen and the roots, routes this frame's touches (and the mouse) to widgets in frame
/// step 1, right after the input service, and hands the shown widgets to the drawing backend in frame step 7.
///
/// Routing: a finger that goes down presses the topmost shown widget under it that takes presses (roots by
/// depth, then widgets in draw order); the widget gets every move of that finger and its release wherever the
/// finger is then, so a held horn hears its release even after the finger slid off. The click follows only a
/// release over the widget. A widget held by one finger ignores other fingers. A held widget that is hidden or
/// disabled gets its release at once (no click), so held flags never stick; one that is destroyed gets nothing.
class UiSystem final : public EngineSystem {
public:
    static constexpr int kOrder = InputState::kOrder + 10;
    /// The pointer number of the mouse when it does not act as a finger.
    static constexpr int kMousePointer = -1;

    /// Makes sure the input and localisation services exist, so no service is first made inside the frame loop.
    UiSystem();

    int Order() const override { return kOrder; }
    void PollInput() override;
    void Render() override;

    /// The screen in pixels and its dots per inch; the window layer sets them (headless: 1280×720 at 160 dpi).
    void SetScreen(Vector2 size_pixels, float dpi);
    Vector2 ScreenSize() const { return screen_size_; }
    float Dpi() const { return dpi_; }

    void SetBackend(UiBackend* backend);
    /// The player's text size, 1.0–1.6 (clamped): multiplies the size of every label. Kept here so it holds headless
    /// and is handed to every backend that is set.
    void SetTextScale(float scale);
    float TextScale() const { return text_scale_; }

    /// Lays out every root and lists the shown widgets, bottom first.
    std::vector<UiDrawItem> CollectDrawList();
    /// The topmost shown widget at the point that takes presses, or null.
    Widget* HitTest(Vector2 screen_point);

    GameObject* SelectedObject() const;
    void SetSelectedObject(GameObject* object);

private:
    friend class UiRoot;
    struct Press {
        int pointer;
        Ref<Widget> widget;
    };

    void AddRoot(UiRoot& root);
    void RemoveRoot(UiRoot& root);
    void PressAt(int pointer, Vector2 point);
    void MoveTo(int pointer, Vector2 point);
    void Release(int pointer, Vector2 point, bool canceled);
    void ReleaseHidden();
    static void NotifyHandlers(Widget& widget, bool is_down, bool click);

    InputState& input_;
    std::vector<Ref<UiRoot>> roots_;
    std::vector<Press> presses_;
    Ref<GameObject> selected_;
    Vector2 screen_size_{1280.0f, 720.0f};
    float dpi_ = 160.0f;
    UiBackend* backend_ = nullptr;
    float text_scale_ = 1.0f;
};

} // namespace rh
