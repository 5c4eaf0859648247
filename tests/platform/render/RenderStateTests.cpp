/*
 * Checks the state that drawing depends on: the main camera, layer masks, the lighting path for a
 * shader name, the lists of mesh renderers, materials, quality and screen settings, and picture
 * handles. Each test first builds a TestScene, which brings up a fresh engine, because static
 * calls such as Camera::main and RenderWorld::Get read that engine's state. Only one engine may
 * live at a time, so a test that compares two ends the first before building the second. Results
 * are read straight after each change, mostly without running a frame.
 */
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShaderLibrary.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace rh {
namespace {

TEST(RenderState, CameraLayersFallBackToTheFarPlaneAndMainNeedsTheTag) {
    TestScene scene;
    GameObject& object = scene.Create("Main Camera");
    auto& camera = object.AddComponent<Camera>();
    camera.farClipPlane = 4000.0f;
    camera.layerCullDistances[4] = 150.0f;
    EXPECT_FLOAT_EQ(camera.CullDistance(4), 150.0f);
    EXPECT_FLOAT_EQ(camera.CullDistance(5), 4000.0f) << "0 means: use the far plane";
    // Layer 40 is outside 0-31, so it has no distance of its own and gets the far plane as well.
    EXPECT_FLOAT_EQ(camera.CullDistance(40), 4000.0f);

    // The object's name is already "Main Camera" here, but only the tag counts.
    EXPECT_EQ(Camera::main(), nullptr);
    object.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// Main is the first enabled camera on an active, tagged object, taking objects in creation order
// and then the cameras on each in the order they were added. The test breaks and restores each
// condition in turn, so an answer remembered from an earlier call would show as stale.
TEST(RenderState, MainCameraMovesOnWhenTheFirstStopsQualifying) {
    TestScene scene;
    GameObject& cab = scene.Create("Cab");
    auto& cab_camera = cab.AddComponent<Camera>();
    GameObject& rig = scene.Create("Rig");
    GameObject& chase = scene.Create("Chase", &rig.transform());
    auto& chase_off = chase.AddComponent<Camera>();
    auto& chase_camera = chase.AddComponent<Camera>();
    chase_off.SetEnabled(false);
    chase.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &chase_camera) << "the first enabled camera on the object";
    // Chase was tagged first, yet Cab wins: the order of tagging plays no part.
    cab.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &cab_camera) << "the object created first wins";

    cab_camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &chase_camera);
    cab_camera.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &cab_camera);
    cab.SetTag("Untagged");
    EXPECT_EQ(Camera::main(), &chase_camera);
    cab.SetTag("MainCamera");
    cab.SetActive(false);
    EXPECT_EQ(Camera::main(), &chase_camera);
    cab.SetActive(true);
    // The object is still there until the frame runs, so main has to skip it in the meantime, and
    // its real removal in the next step must not change the answer.
    Destroy(&cab);
    EXPECT_EQ(Camera::main(), &chase_camera) << "destroy pending counts as gone";
    scene.Step(1);
    EXPECT_EQ(Camera::main(), &chase_camera);
    // Chase's own active flag stays set; only its parent is switched off.
    rig.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an inactive parent hides it";
    rig.SetActive(true);
    chase_camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    chase_off.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &chase_off);
}

TEST(RenderState, LayersLeaveTheMaskOneAtATime) {
    TestScene scene;
    auto& camera = scene.Create("Main Camera").AddComponent<Camera>();
    camera.SetLayerDrawn(16, false);
    // Repeated on purpose: code that flipped the bit instead of clearing it would bring the layer
    // back here.
    camera.SetLayerDrawn(16, false);
    camera.SetLayerDrawn(40, false);
    EXPECT_FALSE(camera.DrawsLayer(16));
    EXPECT_TRUE(camera.DrawsLayer(15));
    EXPECT_TRUE(camera.DrawsLayer(17));
    EXPECT_EQ(camera.cullingMask, ~Camera::LayerBit(16)) << "a layer outside 0-31 changes nothing";
    camera.SetLayerDrawn(16, true);
    EXPECT_EQ(camera.cullingMask, 0xFFFFFFFFu);
}

TEST(RenderState, ShaderNamesPickALightingPathAfterTheReplacementList) {
    // Held by pointer so that this engine can be ended midway through the test.
    auto scene = std::make_unique<TestScene>();
    ShaderLibrary::SetReplacements({{"Mobile/Diffuse", "Mobile/VertexLit"}, {"Mobile/Transparent", "Mobile/Diffuse"}});
    struct Case {
        const char* shader;
        int quality;
        float alpha;
        LightingPath path;
    };
    // Quality 0 and 1 bring the lit paths down to VertexLit, while unlit and transparent shaders
    // keep their path at those levels. The replacement list is applied to the name before the path
    // is picked.
    const Case cases[] = {
        {"Standard", 3, 1.0f, LightingPath::Standard},
        {"Standard", 1, 1.0f, LightingPath::VertexLit}, // the low presets light everything per vertex
        {"Glass", 4, 1.0f, LightingPath::Standard},     // unknown names are drawn as the default
        {"Mobile/Diffuse", 4, 1.0f, LightingPath::VertexLit},
        {"Mobile/Transparent", 4, 1.0f, LightingPath::Diffuse}, // swapped once, not on down the list
        {"Legacy Shaders/Diffuse", 2, 1.0f, LightingPath::Diffuse},
        {"Legacy Shaders/Diffuse", 0, 1.0f, LightingPath::VertexLit},
        {"Unlit/Texture", 0, 1.0f, LightingPath::Unlit},
        {"Legacy Shaders/Transparent/Diffuse", 1, 1.0f, LightingPath::Transparent},
        {"Standard", 3, 0.5f, LightingPath::Transparent}, // a see-through tint blends whatever the name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShaderLibrary::PathFor(c.shader, c.quality, c.alpha), c.path) << c.shader << " at " << c.quality;
    }
    // Resolve applies the replacement list and PathOf only classifies the name it is given, so the
    // two disagree for a replaced name. PathFor above gives the path after replacement.
    EXPECT_EQ(ShaderLibrary::Resolve("Mobile/Diffuse"), "Mobile/VertexLit");
    EXPECT_EQ(ShaderLibrary::PathOf("Mobile/Diffuse"), LightingPath::Diffuse) << "the name itself is not swapped";

    scene.reset(); // one engine at a time
    TestScene fresh;
    EXPECT_TRUE(ShaderLibrary::Replacements().empty()) << "the list is per engine";
}

// Renderers leave their list in any order (a scene's unload takes tens of thousands out at once); the lists hold
// exactly the enabled ones, each once, and every static change moves the version.
TEST(RenderState, MeshRenderersJoinAndLeaveTheirListsInAnyOrder) {
    TestScene scene;
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 12; ++i) {
        GameObject& object = scene.Create("r" + std::to_string(i));
        // Inactive before the renderer is added, so that nothing is listed yet and the test
        // decides the order of joining.
        object.SetActive(false);
        auto& renderer = object.AddComponent<MeshRenderer>();
        // Static are 1, 2, 4, 5, 7, 8, 10 and 11; the other four, 0, 3, 6 and 9, are not. The flag
        // is set before the object is activated because it decides which list the renderer joins.
        renderer.isStatic = i % 3 != 0;
        renderers.push_back(&renderer);
    }
    // Works out the expected members from the objects themselves. Both sides are sorted since list
    // order is not promised, and they are compared as vectors rather than sets so that a renderer
    // listed twice fails.
    const auto listed = [&renderers](const std::vector<Ref<MeshRenderer>>& list, bool is_static) {
        std::vector<MeshRenderer*> expected;
        for (MeshRenderer* renderer : renderers) {
            if (renderer->gameObject().activeSelf() && renderer->isStatic == is_static) {
                expected.push_back(renderer);
            }
        }
        std::vector<MeshRenderer*> got;
        for (const Ref<MeshRenderer>& entry : list) {
            got.push_back(entry.Get());
        }
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        return got == expected;
    };
    RenderWorld& world = RenderWorld::Get();
    // Taken before the first renderer joins, so that the check below measures only this test's
    // changes.
    const std::uint64_t version = world.static_version();
    for (int i : {5, 0, 11, 3, 7, 1, 9, 2, 10, 4, 8, 6}) {
        renderers[static_cast<std::size_t>(i)]->gameObject().SetActive(true);
    }
    EXPECT_TRUE(listed(world.static_mesh_renderers, true));
    EXPECT_TRUE(listed(world.mesh_renderers, false));
    // Eight static renderers joined, one version step each; the four others leave the version
    // alone.
    EXPECT_EQ(world.static_version(), version + 8);
    // Takes renderers out from scattered places and checks both lists after every removal, so a
    // wrong entry dropped shows at the step that dropped it.
    for (int i : {4, 10, 1, 2, 8, 0, 11}) {
        renderers[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
        EXPECT_TRUE(listed(world.static_mesh_renderers, true)) << i;
        EXPECT_TRUE(listed(world.mesh_renderers, false)) << i;
    }
    // Enabled again, a renderer is listed once.
    renderers[4]->gameObject().SetActive(true);
    renderers[4]->gameObject().SetActive(true);
    EXPECT_TRUE(listed(world.static_mesh_renderers, true));
    // One that stops being static moves over.
    renderers[5]->isStatic = false;
    // The flag is changed first and MoveMesh then carries the entry across. The checks take their
    // expectation from the flag, so the lists have to agree with it.
    world.MoveMesh(*renderers[5], false);
    EXPECT_TRUE(listed(world.static_mesh_renderers, true));
    EXPECT_TRUE(listed(world.mesh_renderers, false));
}

TEST(RenderState, RendererCopiesMaterialsBeforeChangingThem) {
    TestScene scene;
    auto lamp_on = std::make_shared<Material>("lamp_on");
    auto& first = scene.Create("lamp1").AddComponent<MeshRenderer>();
    auto& second = scene.Create("lamp2").AddComponent<MeshRenderer>();
    first.SetSharedMaterial(lamp_on);
    second.SetSharedMaterial(lamp_on);

    // The first call to material() gives this renderer its own copy, and later calls return that
    // same copy. A new copy on each call would lose the red set here. Reading sharedMaterial()
    // makes no copy.
    first.material()->SetColor(Color(1, 0, 0));
    EXPECT_EQ(first.material(), first.material()) << "one copy per renderer";
    EXPECT_EQ(second.sharedMaterial(), lamp_on);
    EXPECT_EQ(lamp_on->color(), Color::White()) << "the shared material is untouched";
    EXPECT_EQ(first.material()->color(), Color(1, 0, 0));
}

TEST(RenderState, SettingsArePerEngineAndAZeroScreenIsRefused) {
    {
        // The inner block ends this engine before the fresh one is built.
        TestScene scene;
        // A level above the highest is held to the highest: 9 becomes 4.
        QualitySettings::SetQualityLevel(9);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
        RenderSettings::SetFogStartDistance(80.0f);
        LogCapture log;
        Screen::SetResolution(810, 1755, true);
        // The refused call must leave the earlier 810 x 1755 in place.
        Screen::SetResolution(0, 0, true);
        EXPECT_EQ(Screen::width(), 810);
        EXPECT_EQ(Screen::height(), 1755);
        EXPECT_TRUE(log.Contains("refused"));
    }
    TestScene fresh;
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 0.0f);
    EXPECT_EQ(Screen::width(), 1280);
}

TEST(RenderState, SceneScaleIsThePresetsOrTheRequestedSizeWhicheverIsSmaller) {
    struct Case {
        int quality;
        int requested_width; // 0: the game asked for no size
        int requested_height;
        float scale;
    };
    // The scale is the smallest of the preset's factor, requested width / 1280 and requested
    // height / 720, with a floor of 0.25. For 1152 x 648 at quality 1 the request gives 0.9 and
    // the preset 0.75, so 0.75 wins. For 100 x 100 the width gives 0.078, which the floor lifts to
    // 0.25.
    const Case cases[] = {
        {2, 0, 0, 1.0f},       {1, 0, 0, 0.75f},
        {0, 0, 0, 0.5f},       {2, 960, 540, 0.75f}, // a medium resolution level on a 1280 x 720 screen
        {1, 1152, 648, 0.75f},                       // the preset draws fewer pixels than the level asks
        {3, 1920, 1080, 1.0f},                       // larger than the window: the window's size
        {3, 1280, 360, 0.5f},                        // one factor for both axes, the smaller
        {3, 100, 100, 0.25f},                        // never below a quarter
    };
    for (const Case& c : cases) {
        // A new engine for each case, so a size requested by one row cannot carry over into a row
        // that asks for none.
        TestScene scene;
        QualitySettings::SetQualityLevel(c.quality);
        if (c.requested_width > 0) {
            Screen::SetResolution(c.requested_width, c.requested_height, false);
        }
        EXPECT_FLOAT_EQ(QualitySettings::SceneScale(1280, 720), c.scale)
            << "quality " << c.quality << ", asked for " << c.requested_width << " x " << c.requested_height;
    }
}

TEST(RenderState, HeadlessPicturesGetDistinctHandlesAndMalformedOnesNone) {
    TestScene scene;
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    // Zero is the handle for failure. Uploading equal pixels twice still gives two handles, as
    // pictures are not matched by content.
    const std::uint64_t first = RenderWorld::Get().UploadPicture(1, 1, pixel);
    const std::uint64_t second = RenderWorld::Get().UploadPicture(1, 1, pixel);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(RenderWorld::Get().UploadPicture(0, 1, {}), 0u);
    // A 1 x 2 picture needs 8 bytes at 4 per pixel, and only 4 are given.
    EXPECT_EQ(RenderWorld::Get().UploadPicture(1, 2, pixel), 0u);
    RenderWorld::Get().ReleasePicture(first);
}

} // namespace
} // namespace rh
