/*
 * Checks how the root's scale, anchors, parent transforms and alpha turn widgets into screen
 * rectangles and an ordered draw list. Most tests set a screen size and read the results from the
 * widgets directly; where anchors or the root's scale must follow a new screen, they call Layout
 * first. The last test runs whole frames with a backend that records what it is given. Screen
 * coordinates start at the bottom left with y upwards.
 */
#include "UiFixture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace rh {
namespace {

struct LayoutTest : test::UiFixture {};

// Compares within a thousandth of a pixel, as the scales leave small rounding errors.
void ExpectRect(const UiRect& actual, Vector2 min, Vector2 max) {
    EXPECT_NEAR(actual.min.x, min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, max.y, 1e-3f);
}

TEST_F(LayoutTest, AnchoredWidgetsKeepTheirCornersOnEveryScreen) {
    // The coin counter: its top-left corner 20 px in from the screen's top-left corner.
    Sprite& coins = Add<Sprite>("coins", {0, 0}, {100, 50});
    coins.anchor = UiAnchor::TopLeft;
    coins.anchor_offset = {20, -20};
    // The pivot is the widget's own top-left corner, so the offset places that corner and not the
    // centre. At 1280×720 the counter covers (20, 650) to (120, 700).
    coins.pivot = {0, 1};
    // The horn: centred 80 px left of and 60 px above the bottom-right corner, inside a panel scaled by half.
    GameObject& panel = scene.Create("Panel_Dash", &root_object.transform());
    panel.transform().SetLocalPosition({300, 100, 0});
    // The scale halves the horn's size from 80 to 40, hence the 20 on each side of its centre
    // below. The anchor offset is still counted in whole reference pixels from the screen's
    // corner, so neither the panel's scale nor its position moves the horn.
    panel.transform().SetLocalScale(Vector3(0.5f));
    Sprite& horn = Add<Sprite>("horn", {0, 0}, {80, 80}, &panel.transform());
    horn.anchor = UiAnchor::BottomRight;
    horn.anchor_offset = {-80, 60};

    struct Screen {
        Vector2 size;
        float scale; // screen pixels per reference pixel
    };
    // 16:9 as designed; a 20:9 phone (height decides); a 4:3 tablet (width decides).
    for (const Screen& screen : {Screen{{1280, 720}, 1.0f}, Screen{{2400, 1080}, 1.5f}, Screen{{2048, 1536}, 1.6f}}) {
        SCOPED_TRACE(testing::Message() << screen.size.x << "x" << screen.size.y);
        ui.SetScreen(screen.size, 160.0f);
        // Applies the new screen to the root and the anchored widgets without running a frame.
        root.Layout();
        const float s = screen.scale;
        EXPECT_FLOAT_EQ(root.PixelScale(), s);
        ExpectRect(coins.ScreenRect(), {20 * s, screen.size.y - 70 * s}, {120 * s, screen.size.y - 20 * s});
        const Vector2 horn_centre = {screen.size.x - 80 * s, 60 * s};
        ExpectRect(horn.ScreenRect(), horn_centre - Vector2(20 * s), horn_centre + Vector2(20 * s));
    }
}

TEST_F(LayoutTest, RootWorldUnitsAreHalfScreenHeights) {
    Label& popup = Add<Label>("popup", {0, 0}, {200, 40});
    for (Vector2 screen : {Vector2(1280, 720), Vector2(2400, 1080)}) {
        ui.SetScreen(screen, 160.0f);
        root.Layout();
        // Set again after each layout, because the world position has to be turned into a local
        // one under the root's new scale.
        popup.transform().SetPosition({0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(popup.ScreenRect().Center().y, screen.y, 1e-3f) << "world y 1 is the top edge";
        EXPECT_NEAR(popup.ScreenRect().Center().x, screen.x / 2, 1e-3f);
    }
}

TEST_F(LayoutTest, PhysicalSizeScalesByDpi) {
    root.scale_mode = UiScaleMode::PhysicalSize;
    root.scale_factor = 1.25f;
    ui.SetScreen({2400, 1080}, 480.0f);
    EXPECT_FLOAT_EQ(root.PixelScale(), 3.75f) << "480 dpi is three times 160, times the player's 1.25";
    // The virtual size is the screen divided by the pixel scale: 1080 / 3.75 = 288.
    EXPECT_FLOAT_EQ(root.VirtualSize().y, 288.0f);
}

TEST_F(LayoutTest, AlphaIsInheritedAndAFullyTransparentBranchIsNotShown) {
    Widget& panel = Add<Widget>("Panel_Pause", {0, 0}, {600, 400});
    GameObject& plain = scene.Create("group", &panel.transform()); // no widget of its own
    Sprite& icon = Add<Sprite>("icon", {0, 0}, {50, 50}, &plain.transform());
    panel.SetAlpha(0.5f);
    icon.SetAlpha(0.5f);
    // The two alphas multiply, 0.5 × 0.5, and pass through the object between them that has no
    // widget.
    EXPECT_FLOAT_EQ(icon.EffectiveAlpha(), 0.25f);
    icon.SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(icon.alpha(), 1.0f) << "alpha is clamped";

    const auto shown = [this] {
        std::vector<std::string> names;
        for (const UiDrawItem& item : ui.CollectDrawList()) {
            names.push_back(item.widget->gameObject().Name());
        }
        return names;
    };
    // The plain object takes no place in the list, as it has nothing to draw.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Panel_Pause", "icon"}));
    // The icon's own alpha is 1 by now, so only the panel can hide it.
    panel.SetAlpha(0.0f);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(icon.IsShown());
}

// Keeps the names of every frame as strings, and the full items of the latest one for checks on
// scale and rectangle. The items point to live widgets, so they are read before the widgets go.
class RecordingBackend : public UiBackend {
public:
    std::vector<std::vector<std::string>> frames;
    std::vector<UiDrawItem> last;
    void Draw(const std::vector<UiDrawItem>& items) override {
        last = items;
        frames.emplace_back();
        for (const UiDrawItem& item : items) {
            frames.back().push_back(item.widget->gameObject().Name());
        }
    }
};

TEST_F(LayoutTest, BackendDrawsShownWidgetsByDepthThenHierarchyEachFrame) {
    RecordingBackend backend;
    ui.SetBackend(&backend);
    Widget& dash = Add<Widget>("dash", {0, 0}, {800, 200});
    Add<Sprite>("gauge", {-100, 0}, {100, 100}, &dash.transform());
    Label& speed = Add<Label>("speed", {-100, 0}, {100, 40}, &dash.transform());
    // Created before the map but drawn after it, as depth comes before creation order.
    Sprite& warning = Add<Sprite>("speed_warning", {0, 0}, {60, 60});
    warning.depth = 2;
    Add<Sprite>("map", {200, 0}, {100, 100}).depth = 1;
    dash.transform().SetLocalScale(Vector3(2.0f));

    scene.Step();
    ASSERT_EQ(backend.frames.size(), 1u);
    EXPECT_EQ(backend.frames[0], (std::vector<std::string>{"dash", "gauge", "speed", "map", "speed_warning"}));
    const UiDrawItem& speed_item = backend.last[2];
    EXPECT_FLOAT_EQ(speed_item.scale, 2.0f) << "labels drawn under a panel scaled by 2 use twice the font size";
    // The offset of -100 doubles to -200, which puts the centre at (440, 360); the size of 100×40
    // doubles to 200×80.
    ExpectRect(speed_item.rect, {340, 320}, {540, 400});

    // Two ways to leave the list: disabling the widget itself and deactivating its whole object.
    speed.SetEnabled(false);
    warning.gameObject().SetActive(false);
    scene.Step();
    EXPECT_EQ(backend.frames[1], (std::vector<std::string>{"dash", "gauge", "map"}));
    // The backend is a local variable, so the UI system must let go of it before the test returns.
    ui.SetBackend(nullptr);
}

} // namespace
} // namespace rh
