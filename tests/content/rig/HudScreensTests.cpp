#include "app/Presentation.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/XvfbDisplay.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"
#include "railway/Path_choose.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "support/TempDir.h"
#include "support/TestLayout.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Read by the leak sanitizer when the tests run under it; unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return rh::test::GlLeakSuppressionText();
}

namespace rh {
namespace {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The picture is converted to three channels whatever the file holds, so 1280 by 720 gives
// 2,764,800 bytes. If it cannot be read, rgb stays empty.
Shot Load(const std::filesystem::path& file) {
    Shot shot;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3);
    if (pixels != nullptr) {
        shot.rgb.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 3);
        stbi_image_free(pixels);
    }
    return shot;
}

// Samples every 11th pixel, a step of 33 bytes, and packs each into 24 bits for the set; a 1280 by
// 720 picture gives 83,782 samples. An empty picture has 0 colours.
int DistinctColours(const Shot& shot) {
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3 * 11) {
        colours.insert(shot.rgb[i] | shot.rgb[i + 1] << 8 | shot.rgb[i + 2] << 16);
    }
    return static_cast<int>(colours.size());
}

// A pixel counts once, as soon as one channel differs by more than 24 out of 255, so slight
// shading changes are ignored. At 1280 by 720 the test's limit of 2 percent is 18,432 pixels. If
// either picture is empty the result is 0, which reads as alike.
double DifferingShare(const Shot& a, const Shot& b) {
    std::size_t differing = 0;
    const std::size_t pixels = std::min(a.rgb.size(), b.rgb.size()) / 3;
    for (std::size_t p = 0; p < pixels; ++p) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a.rgb[p * 3 + c] - b.rgb[p * 3 + c]) > 24) {
                ++differing;
                break;
            }
        }
    }
    return pixels > 0 ? static_cast<double>(differing) / static_cast<double>(pixels) : 0.0;
}

/// A windowed session on a private X server, driven by scripted taps and keys.
class WindowedSession {
public:
    WindowedSession(test::TestLayout& layout, std::unique_ptr<Presentation> presentation)
        : layout_(layout), presentation_(std::move(presentation)) {}
    // The layout is held by reference and must outlive the session: the presentation is detached
    // from that layout's engine here, before it is destroyed as a member.
    ~WindowedSession() { presentation_->Detach(layout_.Scene().engine()); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            presentation_->BeginFrame();
            layout_.Scene().Step(1);
            presentation_->EndFrame(nullptr);
        }
    }
    Shot Screenshot(const std::filesystem::path& file) {
        presentation_->BeginFrame();
        layout_.Scene().Step(1);
        const std::string error = presentation_->EndFrame(&file);
        EXPECT_TRUE(error.empty()) << error;
        return Load(file);
    }
    // The press and the release are set for the next two frames and three are run, so both lie
    // behind when this returns.
    void Key(KeyCode key) {
        Input::Script().KeyDown(key, Time::frameCount() + 1);
        Input::Script().KeyUp(key, Time::frameCount() + 2);
        Frames(3);
    }
    /// A finger on the middle of the control's button, as the player taps it.
    void Tap(std::string_view flag) {
        // The place is read from the laid-out widget at the moment of the tap, so the control's
        // panel must already be open and settled.
        InputController& control = layout_.Button(flag);
        const Vector2 centre = control.gameObject().GetComponent<Widget>()->ScreenRect().Center();
        Input::Script().Tap(0, centre, Time::frameCount() + 1);
        Frames(3);
    }

private:
    test::TestLayout& layout_;
    std::unique_ptr<Presentation> presentation_;
};

test::XvfbDisplay& SharedDisplay() {
    static test::XvfbDisplay display;
    return display;
}

/// The test layout in a 1280×720 window on a private X server; the test skips when either cannot be had.
class HudScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SharedDisplay().ok()) {
            GTEST_SKIP() << "no X server for render tests: " << SharedDisplay().reason();
        }
        test::UseGlLeakSuppressions();
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        std::unique_ptr<Presentation> presentation =
            Presentation::Open({.width = 1280, .height = 720, .resizable = false, .lang_dir = {}}, error);
        if (!presentation) {
            GTEST_SKIP() << "no window: " << error;
        }
        scene_.emplace();
        layout_.emplace(*scene_);
        ASSERT_TRUE(presentation->Attach(scene_->engine(), error)) << error;
        session_.emplace(*layout_, std::move(presentation));
    }

    // In this order: the session lets go of the window before the layout and the scene go.
    std::optional<TestScene> scene_;
    std::optional<test::TestLayout> layout_;
    std::optional<WindowedSession> session_;
};

TEST_F(HudScreens, PlayingThroughThePanelsShowsEachOnScreen) {
    test::TestLayout& layout = *layout_;
    WindowedSession& session = *session_;
    MainGameplay& main = layout.Main();
    test::TempDir dir;
    std::map<std::string, Shot> shots;

    // Past the opening fade.
    session.Frames(110);
    shots["dashboard"] = session.Screenshot(dir / "dashboard.png");

    session.Key(KeyCode::Escape);
    ASSERT_TRUE(MainGameplay::paused);
    shots["pause"] = session.Screenshot(dir / "pause.png");

    session.Tap("trains_garage");
    ASSERT_TRUE(main.Panel_Garage->active);
    shots["garage"] = session.Screenshot(dir / "garage.png");
    session.Key(KeyCode::Escape);
    session.Key(KeyCode::Escape);
    ASSERT_FALSE(MainGameplay::paused);

    session.Tap("radio_panel");
    session.Frames(25);
    ASSERT_TRUE(main.Panel_RadioStation->active);
    shots["radio"] = session.Screenshot(dir / "radio.png");
    session.Key(KeyCode::Escape);
    ASSERT_FALSE(main.Panel_RadioStation->active);

    // At a job point, as its zone would do: the station's offer, then the list.
    main.PointTrainStation(true, 0);
    main.Panel_StationPoint->Show(false);
    session.Frames(2);
    session.Tap("show_jobs");
    ASSERT_TRUE(main.Panel_StationJobs->active);
    shots["jobs"] = session.Screenshot(dir / "jobs.png");
    session.Key(KeyCode::Alpha1);
    ASSERT_TRUE(main.current_job);

    // A junction ahead asks, as its zone would.
    session.Frames(120);
    main.current_chooseway = layout.MainJunction().zone->GetComponent<Path_choose>();
    main.ChoosePath(true);
    shots["route choice"] = session.Screenshot(dir / "choice.png");
    session.Key(KeyCode::RightArrow);
    EXPECT_FALSE(main.Panel_Choose->active);
    EXPECT_TRUE(layout.MainJunction().right_guide->activeSelf());

    for (const auto& [name, shot] : shots) {
        ASSERT_EQ(shot.width, 1280) << name;
        ASSERT_EQ(shot.height, 720) << name;
        EXPECT_GT(DistinctColours(shot), 30) << name << " looks blank";
    }
    for (auto a = shots.begin(); a != shots.end(); ++a) {
        for (auto b = std::next(a); b != shots.end(); ++b) {
            EXPECT_GT(DifferingShare(a->second, b->second), 0.02) << a->first << " and " << b->first << " look alike";
        }
    }
}

// The capital T of the interface font keeps its bar at the caption size: "Time left" must not read "Iime left".
TEST_F(HudScreens, TheCapitalTKeepsItsTop) {
    test::TestLayout& layout = *layout_;
    WindowedSession& session = *session_;
    session.Frames(110);
    const GameObject* caption = layout.Object("hud_caption_time_txt");
    ASSERT_NE(caption, nullptr);
    const auto* label = caption->GetComponent<Label>();
    ASSERT_EQ(label->text().substr(0, 1), "T");
    test::TempDir dir;
    const Shot shot = session.Screenshot(dir / "t.png");
    ASSERT_EQ(shot.width, 1280);

    // Screen rectangles have y up; the picture's rows run down. The light text stands on a dark cell.
    const UiRect rect = label->ScreenRect();
    const int x0 = static_cast<int>(rect.min.x);
    const int x1 = static_cast<int>(rect.max.x);
    const int y0 = shot.height - static_cast<int>(rect.max.y);
    const int y1 = shot.height - static_cast<int>(rect.min.y);
    const auto red = [&](int x, int y) { return shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3]; };
    // Lit: a quarter of the way from the cell to the text's brightest pixel, as thin strokes are smoothed over two
    // rows.
    int brightest = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            brightest = std::max(brightest, static_cast<int>(red(x, y)));
        }
    }
    const int threshold = red(x0, y0) + (brightest - red(x0, y0)) / 4;
    const auto lit = [&](int x, int y) { return red(x, y) > threshold; };
    const auto column_lit = [&](int x) {
        for (int y = y0; y < y1; ++y) {
            if (lit(x, y)) {
                return true;
            }
        }
        return false;
    };
    // The T is the first glyph: the lit columns from the left up to the first dark one.
    int left = x0;
    while (left < x1 && !column_lit(left)) {
        ++left;
    }
    int right = left;
    while (right + 1 < x1 && column_lit(right + 1)) {
        ++right;
    }
    ASSERT_LT(left, x1) << "no text drawn";
    int top = y1;
    int bottom = y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = left; x <= right; ++x) {
            if (lit(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    std::string picture;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            picture += lit(x, y) ? '#' : '.';
        }
        picture += '\n';
    }
    EXPECT_GE(height, 8) << "a caption's capital is 8 pixels or more at 1280x720";
    EXPECT_GE(width, height / 2) << "the first glyph is as wide as a T, not a stem:\n" << picture;
    // The bar: across the glyph in its top rows.
    int widest = 0;
    for (int y = top; y <= top + 1; ++y) {
        int run = 0;
        for (int x = left; x <= right; ++x) {
            run = lit(x, y) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    EXPECT_GE(widest, width - 1) << "the top of the T spans " << widest << " of its " << width << " pixels:\n"
                                 << picture;
}

} // namespace
} // namespace rh
