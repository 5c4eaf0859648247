#include "content/RenderDemo.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TestScene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlShaders.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/render/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// Read by the leak sanitizer when the tests run under it; unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return rh::test::GlLeakSuppressionText();
}

namespace rh {
namespace {

// One X server for the whole process: the window system stays connected once used, so the server must outlive every
// test and goes only at exit.
test::XvfbDisplay& SharedDisplay() {
    static test::XvfbDisplay display;
    return display;
}

/// A hidden window with a GL context on a private X server; the test skips when either cannot be had.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override { Open(false); }

    void Open(bool gles) {
        if (!SharedDisplay().ok()) {
            GTEST_SKIP() << "no X server for render tests: " << SharedDisplay().reason();
        }
        WindowConfig config;
        config.hidden = true;
        config.resizable = false;
        config.width = 320;
        config.height = 180;
        config.gles = gles;
        WindowOpenResult opened = Window::Open(config);
        if (!opened.window) {
            GTEST_SKIP() << "no GL context: " << opened.error;
        }
        window_ = std::move(opened.window);
    }

    /// Renders one frame of the engine's scene and returns what reached the output.
    MeshLibrary::Image Frame(TestScene& scene, GlRenderer& renderer) {
        renderer.SetOutputSize(window_->drawableWidth(), window_->drawableHeight());
        scene.engine().AddSystem(&renderer);
        scene.Step(1);
        scene.engine().RemoveSystem(&renderer);
        return renderer.ReadOutput();
    }

    static int DistinctColours(const MeshLibrary::Image& image) {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7) {
            colours.insert(static_cast<std::uint32_t>(image.rgba[i]) | image.rgba[i + 1] << 8 |
                           image.rgba[i + 2] << 16);
        }
        return static_cast<int>(colours.size());
    }

    std::unique_ptr<Window> window_;
};

TEST_F(GlTest, DemoSceneDrawsAFullFrameAtEveryQuality) {
    std::map<int, std::int64_t> instances;
    for (int quality : {0, 2, 3, 4}) {
        TestScene scene;
        QualitySettings::SetQualityLevel(quality);
        SceneManager::Register("Demo", [](Scene& s, const std::shared_ptr<const void>&) { BuildRenderDemo(s, 300); });
        SceneManager::LoadScene("Demo");
        scene.Step(1);
        GlRenderer renderer;
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        const MeshLibrary::Image image = Frame(scene, renderer);
        ASSERT_EQ(image.width, window_->drawableWidth());
        EXPECT_GT(DistinctColours(image), 50) << "quality " << quality << ": a blank or flat frame";
        // The fastest preset draws a shorter distance, so fewer of the buildings.
        EXPECT_GT(renderer.stats().instances, quality == 0 ? 40 : 100) << "quality " << quality;
        instances[quality] = renderer.stats().instances;
        EXPECT_EQ(renderer.stats().cameras, 2) << "the main and the map camera";

        // The map camera looks straight down on the terrain and the yellow route line.
        const MeshLibrary::Image map = renderer.ReadTarget("Minimap");
        ASSERT_EQ(map.width, 256);
        EXPECT_GT(DistinctColours(map), 20) << "quality " << quality << ": the map texture is blank";
        int route = 0;
        for (std::size_t i = 0; i + 3 < map.rgba.size(); i += 4) {
            route += map.rgba[i] > 200 && map.rgba[i + 1] > 150 && map.rgba[i + 2] < 80 ? 1 : 0;
        }
        EXPECT_GT(route, 50) << "quality " << quality << ": the route line is missing from the map";
        EXPECT_NE(RenderWorld::Get().TargetHandle("Minimap"), 0u);
    }
    EXPECT_LT(instances[0], instances[2]) << "the fastest preset's draw distance is not applied";
}

TEST_F(GlTest, ObjectsOutsideTheViewOrBeyondTheirLayerDistanceAreNotDrawn) {
    TestScene scene;
    QualitySettings::SetQualityLevel(2);
    MeshLibrary::Get().AddMesh("cube", ProceduralMesh::Box(Vector3(1.0f)));
    GameObject& eye = scene.Create("Main Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    camera.layerCullDistances[5] = 50.0f;
    auto add_boxes = [&](int count, const Vector3& from, bool is_static, int layer) {
        for (int i = 0; i < count; ++i) {
            GameObject& box = scene.Create("box");
            box.SetLayer(layer);
            box.transform().SetPosition(
                from + Vector3(static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f));
            auto& renderer = box.AddComponent<MeshRenderer>();
            renderer.mesh = "cube";
            renderer.isStatic = is_static;
        }
    };
    add_boxes(40, Vector3(-30, 0, 40), true, 0);
    add_boxes(10, Vector3(-15, 0, 30), false, 0);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    Frame(scene, renderer);
    const RenderStats visible_only = renderer.stats();
    EXPECT_EQ(visible_only.instances, 50);

    struct Case {
        const char* what;
        Vector3 from;
        bool is_static;
        int layer;
    };
    const Case hidden[] = {
        {"static, behind the camera", {-30, 0, -400}, true, 0},
        {"moving, behind the camera", {-30, 0, -200}, false, 0},
        {"static, beyond the far plane", {-30, 0, 1500}, true, 0},
        {"static, beyond the layer's distance", {-30, 0, 200}, true, 5},
        {"moving, beyond the layer's distance", {-30, 0, 200}, false, 5},
    };
    for (const Case& c : hidden) {
        add_boxes(400, c.from, c.is_static, c.layer);
        Frame(scene, renderer);
        EXPECT_EQ(renderer.stats().instances, visible_only.instances) << c.what;
        EXPECT_LE(renderer.stats().draw_calls, visible_only.draw_calls + 0) << c.what;
        EXPECT_GT(renderer.stats().culled, 0) << c.what;
    }
    // Turning round brings the boxes behind into view: culling followed the camera, not a fixed list.
    eye.transform().SetEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    Frame(scene, renderer);
    EXPECT_GT(renderer.stats().instances, 400);
}

TEST_F(GlTest, ShadersCompileAsGlslEs) {
    window_.reset();
    Open(true);
    if (IsSkipped()) {
        return;
    }
    for (const ShaderSource& source : ShaderSources()) {
        std::string error;
        const unsigned program = CompileProgram(source, true, error);
        EXPECT_NE(program, 0u) << error;
    }
    GlRenderer renderer(true);
    EXPECT_TRUE(renderer.ok()) << renderer.error();
}

} // namespace
} // namespace rh
