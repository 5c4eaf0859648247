#include "content/RenderDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"
#include "platform/render/XvfbDisplay.h"
#include "platform/ui/ImGuiUiBackend.h"
#include "platform/ui/UiSystem.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>

extern "C" const char* __lsan_default_suppressions() {
    return rh::test::GlLeakSuppressionText();
}

namespace rh {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Pixels of `rect` (x, y from the bottom-left, as GL reads) that differ between two frames of one size.
int Changed(const MeshLibrary::Image& a, const MeshLibrary::Image& b, int x0, int y0, int width, int height) {
    int changed = 0;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + x) * 4u;
            changed += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        }
    }
    return changed;
}

// The phone build's drawing: the renderer and the HUD (ImGui's backend compiled for OpenGL ES 3) in an ES 3
// context. The demo's HUD puts the map texture in the top-right corner and a Chinese label at the top left.
TEST(GlesHud, SceneAndHudDrawInAnOpenGlEsContext) {
    static test::XvfbDisplay display;
    if (!display.ok()) {
        GTEST_SKIP() << "no X server for render tests: " << display.reason();
    }
    WindowConfig config;
    config.hidden = true;
    config.resizable = false;
    config.width = kWidth;
    config.height = kHeight;
    config.gles = true;
    WindowOpenResult opened = Window::Open(config);
    if (!opened.window) {
        GTEST_SKIP() << "no OpenGL ES context: " << opened.error;
    }
    Window& window = *opened.window;
    ASSERT_EQ(window.drawableWidth(), kWidth);

    TestScene scene;
    QualitySettings::SetQualityLevel(1);
    SceneManager::Register("Demo", [](Scene& s, const std::shared_ptr<const void>&) { BuildRenderDemo(s, 200); });
    SceneManager::LoadScene("Demo");
    GlRenderer renderer(true);
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    renderer.SetOutputSize(kWidth, kHeight);
    std::string error;
    std::unique_ptr<ImGuiUiBackend> hud = ImGuiUiBackend::Create(window, {.glsl_version = window.glslVersion()}, error);
    ASSERT_NE(hud, nullptr) << error;
    UiSystem& ui = Engine::Current().Service<UiSystem>();
    ui.SetScreen(Vector2(kWidth, kHeight), 96.0f);
    ui.SetBackend(hud.get());
    scene.engine().AddSystem(&renderer);
    scene.Step(2); // the map texture exists from the first frame; the HUD shows it from the second
    const MeshLibrary::Image bare = renderer.ReadOutput();
    hud->Present();
    const MeshLibrary::Image with_hud = renderer.ReadOutput();
    scene.engine().RemoveSystem(&renderer);
    ui.SetBackend(nullptr);

    EXPECT_GT(Changed(bare, with_hud, kWidth - 120, kHeight - 120, 100, 100), 5000) << "no map in the corner";
    EXPECT_GT(Changed(bare, with_hud, 60, kHeight - 60, 200, 40), 100) << "no label at the top left";
    EXPECT_EQ(Changed(bare, with_hud, 100, 40, 400, 120), 0) << "the HUD drew over the middle of the view";
}

} // namespace
} // namespace rh
