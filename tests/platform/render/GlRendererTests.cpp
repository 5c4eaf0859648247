#include "content/RenderDemo.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/LsanSuppressions.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Window.h"
#include "platform/render/XvfbDisplay.h"
#include "platform/weather/WeatherSystem.h"
#include "support/TestScene.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Read by the leak sanitizer when the tests run under it; unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer finds this function by its exact name, so it needs external linkage, which the
    // unnamed namespace below would take away.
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

    // GTEST_SKIP() returns from this function alone. Called from SetUp() it keeps the test body
    // from running, but a body that calls Open() itself must check IsSkipped() afterwards, because
    // window_ is then not set by this call.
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
        // The renderer is attached for a single step. Detaching it lets a test step the scene
        // without drawing, and leaves no pointer in the engine to a renderer that is destroyed
        // before the scene.
        renderer.SetOutputSize(window_->drawableWidth(), window_->drawableHeight());
        scene.engine().AddSystem(&renderer);
        scene.Step(1);
        scene.engine().RemoveSystem(&renderer);
        return renderer.ReadOutput();
    }

    /// The unit cube, and a main camera at the origin looking along +Z that draws layer 5 to 50 m only.
    static Camera& CullingCamera(TestScene& scene) {
        // The level is fixed because presets differ in draw distance, which would change the
        // instance counts the culling tests compare.
        QualitySettings::SetQualityLevel(2);
        MeshLibrary::Get().AddMesh("cube", ProceduralMesh::Box(Vector3(1.0f)));
        GameObject& eye = scene.Create("Main Camera");
        eye.SetTag("MainCamera");
        auto& camera = eye.AddComponent<Camera>();
        camera.layerCullDistances[5] = 50.0f;
        return camera;
    }

    static void AddCube(TestScene& scene, const Vector3& at, bool is_static, int layer) {
        GameObject& box = scene.Create("box");
        box.SetLayer(layer);
        box.transform().SetPosition(at);
        auto& renderer = box.AddComponent<MeshRenderer>();
        // The mesh is referred to by name, so CullingCamera(), which registers the cube, has to
        // have run before the first frame is drawn.
        renderer.mesh = "cube";
        renderer.isStatic = is_static;
    }

    // Samples one pixel in seven, about 8200 of a 320 by 180 frame, and ignores alpha. A blank
    // frame gives 1, so the thresholds in the tests separate a drawn scene from a flat one.
    static int DistinctColours(const MeshLibrary::Image& image) {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7) {
            colours.insert(static_cast<std::uint32_t>(image.rgba[i]) | image.rgba[i + 1] << 8 |
                           image.rgba[i + 2] << 16);
        }
        return static_cast<int>(colours.size());
    }

    // A renderer on a test's stack is destroyed when the body ends, before this member, so the
    // context still exists when it goes.
    std::unique_ptr<Window> window_;
};

TEST_F(GlTest, DemoSceneDrawsAFullFrameAtEveryQuality) {
    std::map<int, std::int64_t> instances;
    for (int quality : {0, 2, 3, 4}) {
        TestScene scene;
        QualitySettings::SetQualityLevel(quality);
        SceneManager::Register("Demo", [](Scene& s, const std::shared_ptr<const void>&) { BuildRenderDemo(s, 300); });
        SceneManager::LoadScene("Demo");
        // One step passes before the renderer exists, so the frame judged below is not the scene's
        // first.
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
        // Looks at each pixel rather than one in seven, since the line is thin. Strong red and
        // green with little blue counts as yellow: (255, 210, 40) does, white does not because of
        // its blue.
        for (std::size_t i = 0; i + 3 < map.rgba.size(); i += 4) {
            route += map.rgba[i] > 200 && map.rgba[i + 1] > 150 && map.rgba[i + 2] < 80 ? 1 : 0;
        }
        EXPECT_GT(route, 50) << "quality " << quality << ": the route line is missing from the map";
        EXPECT_NE(RenderWorld::Get().TargetHandle("Minimap"), 0u);
    }
    // Both levels must be in the list looped over above; for a missing one, operator[] would add
    // an entry of 0 and the comparison would mean nothing.
    EXPECT_LT(instances[0], instances[2]) << "the fastest preset's draw distance is not applied";
}

TEST_F(GlTest, ObjectsOutsideTheViewOrBeyondTheirLayerDistanceAreNotDrawn) {
    TestScene scene;
    Transform& eye = CullingCamera(scene).transform();
    // Lays the boxes in rows of 20, 3 units apart both ways. Forty boxes from (-30, 0, 40) give
    // two rows at z = 40 and 43, with x from -30 to 27.
    auto add_boxes = [&](int count, const Vector3& from, bool is_static, int layer) {
        for (int i = 0; i < count; ++i) {
            AddCube(scene, from + Vector3(static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f),
                    is_static, layer);
        }
    };
    add_boxes(40, Vector3(-30, 0, 40), true, 0);
    add_boxes(10, Vector3(-15, 0, 30), false, 0);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    Frame(scene, renderer);
    // Copied, because the renderer is used again below and these numbers are the yardstick for the
    // later frames.
    const RenderStats visible_only = renderer.stats();
    EXPECT_EQ(visible_only.instances, 50);

    struct Case {
        const char* what;
        Vector3 from;
        bool is_static;
        int layer;
    };
    // A block of 400 boxes is 20 rows deep, 57 units, so each start point is chosen to keep the
    // whole block out of view: the one at -200 ends at -143, still well behind the camera.
    const Case hidden[] = {
        {"static, behind the camera", {-30, 0, -400}, true, 0},
        {"moving, behind the camera", {-30, 0, -200}, false, 0},
        {"static, beyond the far plane", {-30, 0, 1500}, true, 0},
        {"static, beyond the layer's distance", {-30, 0, 200}, true, 5},
        {"moving, beyond the layer's distance", {-30, 0, 200}, false, 5},
    };
    for (const Case& c : hidden) {
        // The boxes of earlier cases stay in the scene, so the hidden crowd grows from 400 to 2000
        // while the drawn count must stay at 50.
        add_boxes(400, c.from, c.is_static, c.layer);
        Frame(scene, renderer);
        EXPECT_EQ(renderer.stats().instances, visible_only.instances) << c.what;
        // Instances alone would not show a batch submitted with nothing left in it; the number of
        // draw calls does.
        EXPECT_LE(renderer.stats().draw_calls, visible_only.draw_calls + 0) << c.what;
        EXPECT_GT(renderer.stats().culled, 0) << c.what;
    }
    // Turning round brings the boxes behind into view: culling followed the camera, not a fixed list.
    eye.SetEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    Frame(scene, renderer);
    // The static and the moving block behind the camera hold 400 boxes each, so more than 400
    // instances means that both kinds have come back.
    EXPECT_GT(renderer.stats().instances, 400);
}

TEST_F(GlTest, PartsOfABatchPastItsDistanceAndWhatLiesPastTheFogAreLeftOut) {
    TestScene scene;
    Camera& camera = CullingCamera(scene);
    // One static batch (one square of the world, one mesh, one layer) from 20 m to 60 m ahead.
    for (int z = 20; z <= 60; z += 5) {
        AddCube(scene, Vector3(0.0f, 0.0f, static_cast<float>(z)), true, 5);
    }
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 7) << "the boxes at 55 and 60 m are past the layer's 50 m";

    // Boxes 150 m to 170 m ahead, wholly past the fog's end.
    for (int z = 150; z <= 170; z += 10) {
        AddCube(scene, Vector3(0.0f, 0.0f, static_cast<float>(z)), true, 0);
    }
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(10.0f);
    RenderSettings::SetFogEndDistance(100.0f);
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 10) << "a fog of another colour than the sky leaves them visible";
    // Leaving fogged boxes out is right only if they would blend into what lies behind them, so
    // the fog has to match the sky's colour before the count may drop.
    scene.engine().Service<RenderState>().fog_color = Color(0.55f, 0.7f, 0.9f); // the sky without a weather
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 7) << "past a fog of the sky's colour nothing can be seen";
    // The background is no longer the sky, so the match made above does not apply and the three
    // boxes must be drawn again.
    camera.clearToSky = false;
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 10) << "they stand out against a background of another colour";
}

// Trees and sleepers come as one object holding many places; each place is drawn and culled as a static
// renderer would be, and the object switched off takes them all away.
TEST_F(GlTest, EveryPlaceOfAMeshInstancesSetIsDrawnLikeAStaticRenderer) {
    TestScene scene;
    CullingCamera(scene);
    GameObject& row = scene.Create("trees");
    row.SetLayer(5);
    auto& trees = row.AddComponent<MeshInstances>();
    trees.mesh = "cube";
    for (int z = 20; z <= 60; z += 5) {
        trees.Add(Vector3(0.0f, 0.0f, static_cast<float>(z)), 45.0f);
    }
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    const MeshLibrary::Image drawn = Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 7) << "the places at 55 and 60 m are past the layer's 50 m";
    EXPECT_GT(DistinctColours(drawn), 1);

    row.SetActive(false);
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 0);
    row.SetActive(true);
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 7);
}

// Scenery added to a drawn world (the far half streaming in) joins the static batches over a few frames without a
// rebuild; something static leaving rebuilds them whole.
TEST_F(GlTest, StaticAdditionsJoinOverFramesAndARemovalRebuilds) {
    TestScene scene;
    CullingCamera(scene);
    for (int z = 20; z <= 40; z += 5) {
        AddCube(scene, Vector3(0.0f, 0.0f, static_cast<float>(z)), true, 0);
    }
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    Frame(scene, renderer);
    ASSERT_EQ(renderer.stats().instances, 5);

    GameObject& far = scene.Create("far");
    auto& trees = far.AddComponent<MeshInstances>();
    trees.mesh = "cube";
    constexpr int kPlaces = 20000;
    for (int i = 0; i < kPlaces; ++i) {
        trees.Add(Vector3(static_cast<float>(i % 200 - 100) * 0.5f, 0.0f, 30.0f + static_cast<float>(i / 200)), 0.0f);
    }
    int frames = 0;
    for (; frames < 200 && renderer.stats().instances < 5 + kPlaces; ++frames) {
        Frame(scene, renderer);
        EXPECT_GE(renderer.stats().instances, 5) << "what was drawn stays drawn while the rest joins";
    }
    EXPECT_EQ(renderer.stats().instances, 5 + kPlaces);

    GameObject::Find("box")->SetActive(false);
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 4 + kPlaces) << "a removal rebuilds in its frame";
}

// A component whose Awake moves its object, as game code may do to something static of its scene.
class MoveOnAwake : public Component {
public:
    void Awake() override { transform().SetPosition(Vector3(0.0f, 0.0f, -30.0f)); }
};

// A scene built behind a loading screen has its static batches made, and drawn once unseen, before it wakes: its
// first frame takes them over. When an Awake moved something static they are made again, and what moved is drawn
// where it went (here behind the camera).
TEST_F(GlTest, AStagedScenesStaticBatchesArePreparedBeforeItWakes) {
    for (const bool moved : {false, true}) {
        TestScene scene;
        LogCapture log;
        QualitySettings::SetQualityLevel(2);
        MeshLibrary::Get().AddMesh("cube", ProceduralMesh::Box(Vector3(1.0f)));
        SceneManager::Register("World", [moved](Scene& built, const std::shared_ptr<const void>&) {
            GameObject& eye = built.CreateGameObject("Main Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<Camera>();
            SceneManager::Later("building the cubes", [moved] {
                for (int z = 20; z <= 40; z += 5) {
                    GameObject& box = GameObject::Create("box");
                    box.transform().SetPosition(Vector3(0.0f, 0.0f, static_cast<float>(z)));
                    auto& renderer = box.AddComponent<MeshRenderer>();
                    renderer.mesh = "cube";
                    renderer.isStatic = true;
                    if (moved && z == 40) {
                        box.AddComponent<MoveOnAwake>();
                    }
                }
            });
        });
        GlRenderer renderer;
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        renderer.SetOutputSize(window_->drawableWidth(), window_->drawableHeight());
        scene.engine().AddSystem(&renderer);
        auto load = SceneManager::LoadSceneAsync("World");
        ASSERT_TRUE(scene.RunUntil([&load] { return load->isDone(); }, 30));
        EXPECT_EQ(renderer.stats().instances, moved ? 4 : 5) << "moved: " << moved;
        EXPECT_TRUE(log.Contains(moved ? "Static batches prepared ahead: built again"
                                       : "Static batches prepared ahead: taken over"))
            << "moved: " << moved;
        scene.engine().RemoveSystem(&renderer);
    }
}

// Once a mesh is on the GPU its vertices leave main memory; what the game still asks of it (that it exists, its
// box) stays, and a replaced mesh is uploaded anew.
TEST_F(GlTest, AnUploadedMeshKeepsOnlyItsGpuCopyAndAReplacementIsUploadedAgain) {
    TestScene scene;
    CullingCamera(scene);
    AddCube(scene, Vector3(0.0f, 0.0f, 20.0f), false, 0);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    MeshLibrary& library = MeshLibrary::Get();
    ASSERT_NE(library.FindMesh("cube"), nullptr);
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 1);
    EXPECT_EQ(library.FindMesh("cube"), nullptr) << "the vertices went to the GPU";
    ASSERT_TRUE(library.HasMesh("cube"));
    EXPECT_EQ(library.FindEntry("cube")->low, Vector3(-0.5f));
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 1) << "still drawn from the GPU copy";

    library.AddMesh("cube", ProceduralMesh::Box(Vector3(4.0f)));
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().instances, 1);
    EXPECT_EQ(library.FindMesh("cube"), nullptr);
    EXPECT_EQ(library.FindEntry("cube")->low, Vector3(-2.0f)) << "the replacement was uploaded";
}

// Pixels in the middle row, left and right of the middle, that differ from the same pixels of `empty` (the frame
// without the objects counted), so a sky that changes across the row is not counted.
std::pair<int, int> CoveredInMiddleRow(const MeshLibrary::Image& image, const MeshLibrary::Image& empty) {
    const int row = image.height / 2;
    std::pair<int, int> covered{0, 0};
    for (int x = 0; x < image.width; ++x) {
        const std::size_t at = (static_cast<std::size_t>(row) * image.width + x) * 4;
        int difference = 0;
        for (int channel = 0; channel < 3; ++channel) {
            difference = std::max(difference, std::abs(image.rgba[at + channel] - empty.rgba[at + channel]));
        }
        if (difference > 8) {
            (x < image.width / 2 ? covered.first : covered.second) += 1;
        }
    }
    return covered;
}

TEST_F(GlTest, MeshesSharingBuffersEachDrawTheirOwnShapeAndAReplacementDrawsItsNewOne) {
    TestScene scene;
    CullingCamera(scene);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    const MeshLibrary::Image empty = Frame(scene, renderer);
    MeshLibrary& library = MeshLibrary::Get();
    library.AddMesh("small", ProceduralMesh::Box(Vector3(1.0f)));
    library.AddMesh("large", ProceduralMesh::Box(Vector3(3.0f)));
    for (const auto& [mesh, x] : {std::pair{"small", -4.0f}, std::pair{"large", 4.0f}}) {
        GameObject& box = scene.Create(mesh);
        box.transform().SetPosition(Vector3(x, 0.0f, 20.0f));
        box.AddComponent<MeshRenderer>().mesh = mesh;
    }
    const auto [small, large] = CoveredInMiddleRow(Frame(scene, renderer), empty);
    ASSERT_GT(small, 5);
    EXPECT_NEAR(static_cast<float>(large) / static_cast<float>(small), 3.0f, 0.5f)
        << "each mesh is drawn from its own vertices";

    library.AddMesh("small", ProceduralMesh::Box(Vector3(2.0f)));
    const auto [grown, same] = CoveredInMiddleRow(Frame(scene, renderer), empty);
    EXPECT_NEAR(static_cast<float>(grown) / static_cast<float>(small), 2.0f, 0.4f) << "the replacement is drawn";
    EXPECT_EQ(same, large) << "the mesh beside it is untouched";
}

// Static renderers added to a drawn world go into the buffer after the batches already there, which stay as they
// are: one more of a mesh in a square that has it starts a batch of its own. Each is drawn where it stands.
TEST_F(GlTest, StaticAdditionsGoInAfterTheBatchesAlreadyDrawn) {
    TestScene scene;
    CullingCamera(scene);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    const MeshLibrary::Image empty = Frame(scene, renderer);
    AddCube(scene, Vector3(-6.0f, 0.0f, 20.0f), true, 0);
    const auto [one, none] = CoveredInMiddleRow(Frame(scene, renderer), empty);
    ASSERT_GT(one, 5);
    ASSERT_EQ(none, 0);

    AddCube(scene, Vector3(-2.0f, 0.0f, 20.0f), true, 0); // the same square and mesh
    Frame(scene, renderer);
    const auto [two, still_none] = CoveredInMiddleRow(Frame(scene, renderer), empty);
    EXPECT_NEAR(two, 2 * one, 2);
    EXPECT_EQ(still_none, 0);

    AddCube(scene, Vector3(4.0f, 0.0f, 20.0f), true, 0); // another square
    Frame(scene, renderer);
    const auto [left, right] = CoveredInMiddleRow(Frame(scene, renderer), empty);
    EXPECT_EQ(left, two) << "what was drawn stays where it was";
    EXPECT_NEAR(right, one, 1);
    EXPECT_EQ(renderer.stats().instances, 3);
}

TEST_F(GlTest, ARequestedScreenSizeDrawsTheSceneSmallerAndStretchesItOverTheWindow) {
    TestScene scene;
    QualitySettings::SetQualityLevel(2);
    SceneManager::Register("Demo", [](Scene& s, const std::shared_ptr<const void>&) { BuildRenderDemo(s, 300); });
    SceneManager::LoadScene("Demo");
    scene.Step(1);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    const int width = window_->drawableWidth();
    const int height = window_->drawableHeight();
    Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().scene_width, width);

    // Halves the scene while Frame() still passes the window's full size as output, so the two
    // sizes differ by exactly two each way.
    Screen::SetResolution(width / 2, height / 2, false);
    QualitySettings::SetQualityLevel(1); // the fast presets stretch by the nearest pixel
    const MeshLibrary::Image image = Frame(scene, renderer);
    EXPECT_EQ(renderer.stats().scene_width, width / 2);
    EXPECT_EQ(renderer.stats().scene_height, height / 2);
    ASSERT_EQ(image.width, width);
    EXPECT_GT(DistinctColours(image), 50) << "the stretched frame is blank or flat";
    // Packs the colour of one pixel into a number so that neighbours can be compared with a single
    // test; alpha is left out.
    auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        return static_cast<std::uint32_t>(image.rgba[at]) | image.rgba[at + 1] << 8 | image.rgba[at + 2] << 16;
    };
    int blocks = 0;
    int whole = 0;
    // Walks the image in two by two blocks, 160 by 90 of them in a 320 by 180 window, and counts
    // those of one colour. Blending between scene pixels while stretching would give neighbours
    // different values and break the equality.
    for (int y = 0; y + 1 < height; y += 2) {
        for (int x = 0; x + 1 < width; x += 2) {
            ++blocks;
            const std::uint32_t c = pixel(x, y);
            whole += c == pixel(x + 1, y) && c == pixel(x, y + 1) && c == pixel(x + 1, y + 1) ? 1 : 0;
        }
    }
    EXPECT_EQ(whole, blocks) << "each scene pixel should cover two by two window pixels";
}

// A grey ground seen from above with a slab hanging between it and a sun straight overhead: the middle of the view
// is the slab's shadow. The ground's shader decides what that pixel shows.
TEST_F(GlTest, MaterialsAreDrawnByTheirShadersLightingPath) {
    struct Case {
        const char* shader;
        std::vector<ShaderReplacement> replacements;
        float alpha;
    };
    const std::map<std::string, Case> cases = {
        {"shadowed", {"Standard", {}, 1.0f}},    {"diffuse", {"Mobile/Diffuse", {}, 1.0f}},
        {"unlit", {"Unlit/Color", {}, 1.0f}},    {"replaced", {"Standard", {{"Standard", "Unlit/Color"}}, 1.0f}},
        {"see-through", {"Standard", {}, 0.4f}},
    };
    // Colours by case name: the middle of the view and a spot on open ground, for the first frame
    // and for the one after the camera has moved. They are compared after the loop because the
    // checks set one case against another.
    std::map<std::string, std::array<int, 3>> centre;
    std::map<std::string, std::array<int, 3>> moved;
    std::map<std::string, std::array<int, 3>> sunlit;
    std::map<std::string, std::array<int, 3>> moved_sunlit;
    for (const auto& [name, c] : cases) {
        TestScene scene;
        QualitySettings::SetQualityLevel(3);
        RenderSettings::SetFog(false);
        // Set in each pass, even when empty. The map is walked in alphabetical order, so
        // "replaced" comes second and its list would otherwise still apply to the cases after it.
        ShaderLibrary::SetReplacements(c.replacements);
        MeshLibrary::Get().AddMesh("cube", ProceduralMesh::Box(Vector3(1.0f)));
        GameObject& eye = scene.Create("Main Camera");
        eye.SetTag("MainCamera");
        auto& camera = eye.AddComponent<Camera>();
        // A plain blue background gives the see-through case something recognisable behind the
        // grey ground.
        camera.clearToSky = false;
        camera.backgroundColor = Color(0.0f, 0.0f, 1.0f);
        eye.transform().SetPosition(Vector3(0.0f, 10.0f, -10.0f));
        eye.transform().LookAt(Vector3(0.0f));
        scene.Create("Sun").AddComponent<Light>().transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
        auto add_box = [&](const Vector3& position, const Vector3& size, std::shared_ptr<Material> material) {
            GameObject& box = scene.Create("box");
            box.transform().SetPosition(position);
            box.transform().SetLocalScale(size);
            auto& renderer = box.AddComponent<MeshRenderer>();
            renderer.mesh = "cube";
            renderer.SetSharedMaterial(std::move(material));
        };
        auto ground = std::make_shared<Material>("ground", c.shader);
        ground->SetColor(Color(0.5f, 0.5f, 0.5f, c.alpha));
        // The box is one unit high and centred at -0.5, so its top face lies at y = 0, where the
        // camera is aimed.
        add_box(Vector3(0.0f, -0.5f, 0.0f), Vector3(40.0f, 1.0f, 40.0f), ground);
        // The slab spans -3 to 3 in x and z, with its underside at 7.5. The line of sight from (0,
        // 10, -10) to the origin is down to height 3 at z = -3, so it passes beneath the slab and
        // lands in its shadow.
        add_box(Vector3(0.0f, 8.0f, 0.0f), Vector3(6.0f, 1.0f, 6.0f), std::make_shared<Material>("slab"));
        GlRenderer renderer;
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        // The middle of the view is the slab's shadow; a little above the bottom edge is open ground.
        auto at = [](const MeshLibrary::Image& image, int fraction_of_height) {
            // Byte offset of the pixel in the middle column of the chosen row. For 320 by 180 and
            // a fraction of 2 that is (90 * 320 + 160) * 4 = 115840.
            const std::size_t i =
                (static_cast<std::size_t>(image.height / fraction_of_height) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(image.width / 2)) *
                4;
            return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
        };
        const MeshLibrary::Image first = Frame(scene, renderer);
        centre[name] = at(first, 2);
        sunlit[name] = at(first, 8);
        // The next frame reuses the shadow map: it must be sampled with the sun's view it was drawn from, not the
        // one the moved camera would give.
        eye.transform().SetPosition(Vector3(6.0f, 10.0f, -10.0f));
        // Still aimed at the origin, so the middle pixel must again show the shadow although the
        // view has changed.
        eye.transform().LookAt(Vector3(0.0f));
        const MeshLibrary::Image second = Frame(scene, renderer);
        moved[name] = at(second, 2);
        moved_sunlit[name] = at(second, 8);
    }
    // The tint of 0.5 is 127.5 on the scale of 255, which no light or shadow may change.
    EXPECT_NEAR(centre["unlit"][0], 128, 2) << "unlit shows its tint as it is";
    EXPECT_EQ(centre["replaced"], centre["unlit"]) << "the replacement list was not applied";
    // The middle pixel lies in the slab's shadow, so the standard path must be at least 40 levels
    // darker there than the path that takes no shadow.
    EXPECT_LT(centre["shadowed"][0] + 40, centre["diffuse"][0]) << "the standard path shades, the diffuse one not";
    EXPECT_NEAR(sunlit["shadowed"][0], sunlit["diffuse"][0], 3) << "open ground is in the sun on either path";
    EXPECT_LT(moved["shadowed"][0] + 40, moved["diffuse"][0]) << "the shadow moved off its caster";
    EXPECT_NEAR(moved_sunlit["shadowed"][0], sunlit["shadowed"][0], 3) << "the reused shadow map darkened open ground";
    // Grey has as much red as blue, so any surplus of blue comes from the background. A plain
    // blend at alpha 0.4 keeps 0.6 of it, about 153 levels, well above the 60 asked for.
    EXPECT_GT(centre["see-through"][2], centre["see-through"][0] + 60) << "the blue behind does not show through";
}

// The map camera skips frames between refreshes, but a picture that would be stale (the camera was off, the
// texture changed size) is drawn at once.
TEST_F(GlTest, TextureCameraRedrawsEveryIntervalAndAtOnceWhenItsPictureIsStale) {
    TestScene scene;
    GameObject& eye = scene.Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    auto& map = scene.Create("MinimapCamera").AddComponent<Camera>();
    map.targetTexture = "Minimap";
    map.targetRefreshInterval = 3;
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    std::string drawn;
    // Adds one letter per frame: M when two cameras were drawn, the main one and the map's, and a
    // dot when the map kept its old picture.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Frame(scene, renderer);
            drawn += renderer.stats().cameras == 2 ? 'M' : '.';
        }
    };
    // Not recorded: it gives the map a first picture, which switching the camera off then makes
    // stale.
    Frame(scene, renderer);
    map.SetEnabled(false);
    frames(1);
    map.SetEnabled(true);
    frames(8);
    // With draws on the first, fourth and seventh of the eight frames, the next is due two frames
    // after the last one recorded. The M that follows directly is therefore caused by the new
    // size, not by the interval.
    map.targetWidth = 128;
    frames(1);
    EXPECT_EQ(drawn, "."
                     "M..M..M."
                     "M");
    EXPECT_EQ(renderer.ReadTarget("Minimap").width, 128);
}

TEST_F(GlTest, APictureBecomesATextureStoredBottomRowFirstAsTheHudSamplesIt) {
    TestScene scene;
    GlRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    // One column, two rows: red on top, blue below.
    const std::vector<std::uint8_t> picture = {255, 0, 0, 255, 0, 0, 255, 255};
    const std::uint64_t headless = RenderWorld::Get().UploadPicture(1, 2, picture);
    RenderWorld::Get().SetPictureUploader(&renderer);
    const std::uint64_t handle = RenderWorld::Get().UploadPicture(1, 2, picture);
    EXPECT_EQ(RenderWorld::Get().UploadPicture(2, 2, picture), 0u); // too few bytes for the size
    RenderWorld::Get().SetPictureUploader(nullptr);
    ASSERT_NE(handle, 0u);
    EXPECT_NE(handle, headless);
    ASSERT_TRUE(glIsTexture(static_cast<GLuint>(handle)));
    std::vector<std::uint8_t> stored(8);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
    renderer.ReleasePicture(handle);
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(handle)));
}

/// A cube on open ground under the weather system's sky at a given hour and weather, seen from above one corner
/// with the horizon across the upper part of the view.
struct SkyScene {
    SkyScene(int quality, float hour, int weather_type) {
        QualitySettings::SetQualityLevel(quality);
        MeshLibrary::Get().AddMesh("cube", ProceduralMesh::Box(Vector3(1.0f)));
        auto& weather = scene.Create("Weather").AddComponent<WeatherSystem>();
        weather.advance_time = false;
        weather.SetHour(hour);
        weather.SetWeatherInstant(weather_type);
        GameObject& eye = scene.Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        eye.transform().SetPosition(Vector3(-3.0f, 2.0f, -3.0f));
        eye.transform().LookAt(Vector3(0.0f, 0.8f, 0.0f));
        scene.Create("Sun").AddComponent<Light>();
        auto add_box = [&](const Vector3& position, const Vector3& size) {
            GameObject& box = scene.Create("box");
            box.transform().SetPosition(position);
            box.transform().SetLocalScale(size);
            auto& renderer = box.AddComponent<MeshRenderer>();
            renderer.mesh = "cube";
            auto grey = std::make_shared<Material>("grey", "Mobile/Diffuse");
            grey->SetColor(Color(0.45f, 0.45f, 0.45f));
            renderer.SetSharedMaterial(grey);
        };
        add_box(Vector3(0.0f, -0.5f, 0.0f), Vector3(60.0f, 1.0f, 60.0f));
        add_box(Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f));
    }
    TestScene scene;
};

std::array<int, 3> Pixel(const MeshLibrary::Image& image, float x, float y_from_top) {
    const auto row = static_cast<std::size_t>(static_cast<float>(image.height - 1) * (1.0f - y_from_top));
    const auto column = static_cast<std::size_t>(static_cast<float>(image.width - 1) * x);
    const std::size_t i = (row * static_cast<std::size_t>(image.width) + column) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(GlTest, SkyRunsFromHorizonToZenithAndEveryFaceOfABoxReadsApart) {
    for (int quality : {0, 1, 3}) {
        SCOPED_TRACE(quality);
        SkyScene sky(quality, 12.0f, static_cast<int>(WeatherType::Clear));
        GlRenderer renderer;
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        const MeshLibrary::Image image = Frame(sky.scene, renderer);
        const std::array<int, 3> top = Pixel(image, 0.1f, 0.02f);
        const std::array<int, 3> low = Pixel(image, 0.1f, 0.3f);
        EXPECT_GT(Difference(top, low), 20) << "the sky is one flat colour";
        EXPECT_LT(top[0], low[0]) << "the zenith is not deeper than the horizon";
        // The cube's top and its two walls toward the eye (left and right of its middle edge).
        const std::array<int, 3> lid = Pixel(image, 0.5f, 0.46f);
        const std::array<int, 3> left = Pixel(image, 0.46f, 0.62f);
        const std::array<int, 3> right = Pixel(image, 0.54f, 0.62f);
        EXPECT_GT(Difference(lid, left), 12);
        EXPECT_GT(Difference(lid, right), 12);
        EXPECT_GT(Difference(left, right), 12);
    }
}

TEST_F(GlTest, RainAndSnowFallAtEveryPresetAndTheFlashLightsTheSky) {
    // Overcast and rain share their cloud cover: what differs in the sky is the falling rain.
    const struct {
        WeatherType weather;
        WeatherType dry;
    } cases[] = {{WeatherType::Rain, WeatherType::Overcast}, {WeatherType::Snow, WeatherType::Overcast}};
    for (int quality : {0, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << " weather " << static_cast<int>(c.weather));
            auto sky_pixels = [&](WeatherType weather) {
                SkyScene sky(quality, 12.0f, static_cast<int>(weather));
                GlRenderer renderer;
                return Frame(sky.scene, renderer);
            };
            const MeshLibrary::Image wet = sky_pixels(c.weather);
            const MeshLibrary::Image dry = sky_pixels(c.dry);
            ASSERT_EQ(wet.rgba.size(), dry.rgba.size());
            int changed = 0;
            for (std::size_t i = 0; i + 3 < wet.rgba.size(); i += 4) {
                changed += std::abs(wet.rgba[i] - dry.rgba[i]) + std::abs(wet.rgba[i + 2] - dry.rgba[i + 2]) > 12;
            }
            EXPECT_GT(changed, 150) << "no drops or flakes were drawn";
        }
    }
    SkyScene storm(1, 12.0f, static_cast<int>(WeatherType::Thunderstorm));
    auto* weather = GameObject::Find("Weather")->GetComponent<WeatherSystem>();
    int strikes = 0;
    weather->on_lightning_strike = [&] { ++strikes; };
    GlRenderer renderer;
    const std::array<int, 3> before = Pixel(Frame(storm.scene, renderer), 0.1f, 0.02f);
    ASSERT_TRUE(storm.scene.RunUntil([&] { return strikes > 0; }, 60 * 12));
    const std::array<int, 3> flash = Pixel(Frame(storm.scene, renderer), 0.1f, 0.02f);
    EXPECT_GT(flash[0], before[0] + 40) << "a strike does not light the sky";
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
    for (const ShaderSource& source : SkyShaderSources()) {
        std::string error;
        EXPECT_NE(CompileProgram(source, true, error), 0u) << error;
    }
    GlRenderer renderer(true);
    EXPECT_TRUE(renderer.ok()) << renderer.error();
}

} // namespace
} // namespace rh
