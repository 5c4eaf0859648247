#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiPressHandler.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rh::test {

/// A 1280×720 screen with a root of the same reference size, so one reference pixel is one screen pixel and the
/// root's origin is the screen point (640, 360).
struct UiFixture : ::testing::Test {
    TestScene scene;
    UiSystem& ui = Engine::Current().Service<UiSystem>();
    InputScript& script = Input::Script();
    GameObject& root_object = scene.Create("UI Root");
    UiRoot& root = root_object.AddComponent<UiRoot>();

    /// A widget of `size` whose centre is `position` reference pixels from its parent's (the root by default).
    template <typename T>
    T& Add(std::string name, Vector2 position, Vector2 size, Transform* parent = nullptr) {
        GameObject& object = scene.Create(std::move(name), parent != nullptr ? parent : &root_object.transform());
        object.transform().SetLocalPosition(Vector3(position, 0.0f));
        T& widget = object.AddComponent<T>();
        widget.width = size.x;
        widget.height = size.y;
        return widget;
    }

    static Vector2 CenterOf(const Widget& widget) { return widget.ScreenRect().Center(); }
    static std::int64_t Frame(int from_now = 1) { return Time::frameCount() + from_now; }
};

/// Writes what a widget's object hears through `UiPressHandler` into a shared journal.
class PressJournal : public Component, public UiPressHandler {
public:
    explicit PressJournal(std::vector<std::string>& journal) : journal_(journal) {}
    void OnPress(bool is_down) override { journal_.push_back(gameObject().Name() + (is_down ? ".press" : ".release")); }
    void OnClick() override { journal_.push_back(gameObject().Name() + ".click"); }

private:
    std::vector<std::string>& journal_;
};

} // namespace rh::test
