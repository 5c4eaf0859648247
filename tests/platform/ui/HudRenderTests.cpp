/*
 * Draws HUD widgets through the ImGui backend into a real OpenGL window on a virtual X display and
 * judges the result by the pixels read back. HudScreen opens the display and window once per
 * process, while the fixture gives each test its own backend and scene and connects them through
 * UiSystem. A test adds widgets, calls Render() to run a frame and fill `pixels`, then asks At()
 * for single points or InkOf() for where light fell. `pixels` holds the latest frame only, so a
 * test that compares two frames must copy the first.
 */
#include "XvfbDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/ImGuiUiBackend.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "support/TestScene.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rh {
namespace {

// Window, UI screen, reference resolution and viewport all use this size, so one UI unit is one
// pixel and At() needs no scaling. The tests' fixed positions rely on it.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

/// One Xvfb, window and GL 3.3 context per test process; every test skips with the reason when they cannot be had.
class HudScreen {
public:
    static HudScreen& Get() {
        // Never destroyed: closing the context unloads the GL driver before the leak checker runs, and what the
        // driver keeps for good would then show as leaks of no known library. The server still stops at exit.
        static HudScreen* screen = new HudScreen;
        return *screen;
    }
    // Check this before calling window(): after a failure `window_` is null. The constructor runs
    // once, so a failure is kept and every later test sees the same reason.
    const std::string& error() const { return error_; }
    Window& window() const { return *window_; }

private:
    // The order matters: the display must be running before its name goes into DISPLAY, and both
    // variables must be set before the window opens, since SDL reads them when its video part
    // starts. They overwrite existing values, so a developer's own desktop is not used.
    HudScreen() {
        const test::XvfbDisplay& display = Display();
        if (!display.ok()) {
            error_ = display.error();
            return;
        }
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        WindowConfig config;
        config.title = "hud test";
        config.width = kWidth;
        config.height = kHeight;
        config.resizable = false;
        config.hidden = true;
        WindowOpenResult opened = Window::Open(config);
        if (!opened.window) {
            error_ = opened.error;
            return;
        }
        window_ = std::move(opened.window);
    }
    // A static object, not a leaked pointer as in Get(), so its destructor does run at exit.
    static test::XvfbDisplay& Display() {
        static test::XvfbDisplay display;
        return display;
    }

    std::string error_;
    std::unique_ptr<Window> window_;
};

using Pixels = std::vector<std::array<std::uint8_t, 4>>;

struct HudRenderTest : ::testing::Test {
    std::unique_ptr<TestScene> scene;
    std::unique_ptr<ImGuiUiBackend> hud;
    // Owned by `scene`; it dangles once the scene is reset.
    GameObject* root_object = nullptr;
    Pixels pixels;

    // GoogleTest skips the test body after a skip or a fatal failure here but still runs TearDown,
    // which can therefore find `scene` and `hud` null.
    void SetUp() override {
        HudScreen& screen = HudScreen::Get();
        if (!screen.error().empty()) {
            GTEST_SKIP() << "no display for the HUD test: " << screen.error();
        }
        std::string error;
        hud = ImGuiUiBackend::Create(screen.window(), {}, error);
        ASSERT_NE(hud, nullptr) << error;
        scene = std::make_unique<TestScene>();
        UiSystem& ui = Engine::Current().Service<UiSystem>();
        ui.SetScreen({kWidth, kHeight}, 160);
        ui.SetBackend(hud.get());
        root_object = &scene->Create("HUD");
        root_object->AddComponent<UiRoot>().reference_resolution = {kWidth, kHeight};
    }
    void TearDown() override {
        if (scene) {
            // UiSystem was given a plain pointer to `hud`, so it has to let go before the backend
            // is destroyed. The widgets go next, with the scene, and the backend last.
            Engine::Current().Service<UiSystem>().SetBackend(nullptr);
        }
        scene.reset();
        hud.reset();
    }

    /// A widget whose centre is `position` pixels from the screen's centre.
    template <typename T>
    T& Add(Vector2 position, Vector2 size) {
        // Being a child of the root, the widget takes `position` as an offset from the screen's
        // centre. The returned reference is valid as long as the scene.
        GameObject& object = scene->Create("widget", &root_object->transform());
        object.transform().SetLocalPosition(Vector3(position, 0.0f));
        T& widget = object.AddComponent<T>();
        widget.width = size.x;
        widget.height = size.y;
        return widget;
    }

    /// Runs a frame, draws the HUD over black and reads the screen back (rows from the bottom, as the UI's y).
    void Render() {
        // The scene has to step first, so that Present() draws the widgets as they are now. The
        // read comes from the back buffer with no swap in between, because a swap leaves that
        // buffer's contents undefined.
        scene->Step();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        hud->Present();
        pixels.assign(static_cast<std::size_t>(kWidth * kHeight), {});
        glReadBuffer(GL_BACK);
        // GL pads rows to a multiple of 4 bytes by default; at 4 bytes a pixel there is nothing to
        // pad, so the rows lie end to end as At() expects.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    /// The pixel at a point given from the screen's centre.
    std::array<std::uint8_t, 4> At(Vector2 from_centre) const {
        // The point {25, 10} becomes x 345, y 190 and index 190 * 640 + 345 = 121945. There is no
        // range check, so points must lie on the screen.
        const int x = kWidth / 2 + static_cast<int>(from_centre.x);
        const int y = kHeight / 2 + static_cast<int>(from_centre.y);
        return pixels[static_cast<std::size_t>(y * kWidth + x)];
    }
    static bool Lit(const std::array<std::uint8_t, 4>& pixel) {
        // The threshold leaves out the faint edge pixels of smoothed shapes.
        return pixel[0] > 64 || pixel[1] > 64 || pixel[2] > 64;
    }
    /// Lit pixels inside and outside a screen rectangle, and the lit columns' span.
    struct Ink {
        int inside = 0;
        int outside = 0;
        // The starting values are reversed, so a black screen ends with `right` below `left`.
        int left = kWidth;
        int right = -1;
    };
    Ink InkOf(const UiRect& rect) const {
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Lit(pixels[static_cast<std::size_t>(y * kWidth + x)])) {
                    continue;
                }
                // Tests the pixel's centre: for a rectangle starting at x = 200, column 200 counts
                // as inside and column 199 as outside.
                const bool inside = rect.Contains({x + 0.5f, y + 0.5f});
                ++(inside ? ink.inside : ink.outside);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }
};

TEST_F(HudRenderTest, ChineseLabelIsDrawnWhereItStandsWithItsOwnGlyphs) {
    hud->PreloadText("西图");
    // Off centre on purpose: the rectangle covers x 80 to 320 and y 200 to 280 of the screen, so
    // text placed by a flipped y or from the wrong origin shows up as ink outside.
    Label& label = Add<Label>({-120, 60}, {240, 80});
    label.font_size = 32; // the size of the first bake, so only the preloaded glyphs call for a rebake
    label.SetText("西");
    Render();
    const Ink ink = InkOf(label.ScreenRect());
    EXPECT_GT(ink.inside, 80) << "the label left the screen black";
    EXPECT_EQ(ink.outside, 0) << "text drawn outside its rectangle";
    const Pixels first = pixels;
    const int builds = hud->AtlasBuilds();

    label.SetText("图");
    Render();
    EXPECT_EQ(hud->AtlasBuilds(), builds) << "a preloaded text does not rebake";
    // Counts pixels that are lit in one frame and dark in the other; the same fallback box drawn
    // twice would give 0.
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        differing += Lit(pixels[i]) != Lit(first[i]) ? 1 : 0;
    }
    EXPECT_GT(differing, 60) << "two characters drew alike: the font's fallback glyph, not the characters";

    label.SetText("湖");
    Render();
    EXPECT_EQ(hud->AtlasBuilds(), builds + 1) << "a character the atlas lacked rebakes it";
    EXPECT_TRUE(hud->Glyphs().Contains(U'湖'));
    EXPECT_GT(InkOf(label.ScreenRect()).inside, 80);
    const Vector2 atlas = hud->AtlasSize();
    EXPECT_LE(atlas.x * atlas.y, 1024.0f * 1024.0f) << "only the used glyphs are baked";
}

// The font file is read again for every bake; when it has gone, the text baked before stays on screen and the
// failure is told once, not on every frame.
TEST_F(HudRenderTest, FontFileGoneAfterABakeKeepsTheTextAndSaysSoOnce) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side from sharing a link.
    const fs::path link = fs::temp_directory_path() / ("railhaul_hud_font_" + std::to_string(::getpid()) + ".ttc");
    fs::remove(link);
    // A link lets the font vanish without touching the installed file: fs::remove deletes the
    // link, not its target. create_symlink throws if the name exists, hence the removal just
    // before.
    fs::create_symlink(ImGuiUiBackendConfig{}.font_file, link);
    UiSystem& ui = Engine::Current().Service<UiSystem>();
    // Assigning to `hud` destroys the old backend, so UiSystem must drop its pointer first.
    ui.SetBackend(nullptr);
    std::string error;
    hud = ImGuiUiBackend::Create(HudScreen::Get().window(), {.font_file = link}, error);
    ASSERT_NE(hud, nullptr) << error;
    ui.SetBackend(hud.get());
    Label& label = Add<Label>({0, 0}, {240, 80});
    label.font_size = 32;
    label.SetText("西");
    Render();
    const int builds = hud->AtlasBuilds();

    fs::remove(link);
    LogCapture log;
    label.SetText("西湖"); // a character the atlas lacks
    // Every frame asks again for the character that cannot be baked, yet neither the build count
    // nor the message may grow with the frames.
    for (int frame = 0; frame < 3; ++frame) {
        Render();
    }
    EXPECT_EQ(hud->AtlasBuilds(), builds);
    EXPECT_EQ(log.Count("is missing"), 1);
    EXPECT_GT(InkOf(label.ScreenRect()).inside, 80) << "the glyph baked before is still drawn";
}

TEST_F(HudRenderTest, TextSizeSettingScalesLabels) {
    Label& label = Add<Label>({0, 0}, {600, 200});
    label.font_size = 24;
    label.alignment = TextAlignment::Left;
    label.SetText("Città 盐湖");
    hud->SetTextScale(1.0f);
    Render();
    const Ink normal = InkOf(label.ScreenRect());
    // Asks for more than the backend allows: 5.0 is cut to 1.6, and the widths below are measured
    // against 1.6.
    hud->SetTextScale(5.0f);
    EXPECT_FLOAT_EQ(hud->TextScale(), 1.6f);
    Render();
    const Ink large = InkOf(label.ScreenRect());
    // Rules out an empty frame, and a division by zero in the next line.
    ASSERT_GT(normal.right, normal.left);
    const float ratio = static_cast<float>(large.right - large.left) / static_cast<float>(normal.right - normal.left);
    // Glyphs land on whole pixels, so the ratio is only near 1.6: a text 100 pixels wide may grow
    // to between 148 and 172.
    EXPECT_NEAR(ratio, 1.6f, 0.12f);
    EXPECT_LT(std::abs(large.left - normal.left), 3) << "left-aligned text grows to the right";
}

TEST_F(HudRenderTest, SpritesBarsAndTexturesAreDrawnInPlace) {
    // Anchored to the top-left corner, half transparent.
    Sprite& corner = Add<Sprite>({0, 0}, {80, 80});
    corner.anchor = UiAnchor::TopLeft;
    // From the screen's centre this is (-320 + 60, 180 - 60) = (-260, 120). The test also looks at
    // the mirrored point near the bottom, where a flipped y would put the sprite.
    corner.anchor_offset = {60, -60};
    corner.SetAlpha(0.5f);
    // Half a gauge: clockwise from the top, so the right half.
    Sprite& gauge = Add<Sprite>({0, 0}, {100, 100});
    gauge.fill_method = SpriteFillMethod::Radial360;
    // The gauge reaches 50 pixels each way from the centre. The samples at x = 25 and x = -25 lie
    // both above and below the middle, so a fill of the top or bottom half would fail.
    gauge.SetFillAmount(0.5f);
    ProgressBar& bar = Add<ProgressBar>({0, -130}, {200, 20});
    bar.color = Color(0, 1, 0, 1);
    // The bar spans x -100 to 100, so half full ends at 0, between the two samples at -50 and 50.
    bar.SetValue(0.5f);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    // GL's default minifying filter wants mipmaps, and a texture without them counts as incomplete
    // and would not show its red.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    TextureWidget& map = Add<TextureWidget>({200, -100}, {80, 60});
    map.texture_id = texture;

    Render();
    // The test made the texture and deletes it; by now the frame has been read into `pixels`, so
    // the checks no longer need it.
    glDeleteTextures(1, &texture);

    const auto corner_pixel = At(Vector2(60, -60) + Vector2(-kWidth / 2.0f, kHeight / 2.0f));
    EXPECT_NEAR(corner_pixel[0], 128, 16) << "half alpha over black";
    EXPECT_FALSE(Lit(At({-kWidth / 2.0f + 60, -kHeight / 2.0f + 60}))) << "the top-left sprite drawn at the bottom";

    EXPECT_TRUE(Lit(At({25, 10})));
    EXPECT_TRUE(Lit(At({25, -30})));
    EXPECT_FALSE(Lit(At({-25, 10})));
    EXPECT_FALSE(Lit(At({-25, -30})));

    EXPECT_GT(At({-50, -130})[1], 200) << "the filled half of the bar";
    EXPECT_LT(At({50, -130})[1], 64) << "the empty half of the bar";

    const auto map_pixel = At({200, -100});
    EXPECT_GT(map_pixel[0], 200);
    EXPECT_LT(map_pixel[1], 32);
}

} // namespace
} // namespace rh
