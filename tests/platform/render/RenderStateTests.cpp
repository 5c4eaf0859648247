#include "platform/core/Log.h"
#include "platform/core/TestScene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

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
    EXPECT_FLOAT_EQ(camera.CullDistance(40), 4000.0f);

    EXPECT_EQ(Camera::main(), nullptr);
    object.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderState, RendererCopiesMaterialsBeforeChangingThem) {
    TestScene scene;
    auto lamp_on = std::make_shared<Material>("lamp_on");
    auto& first = scene.Create("lamp1").AddComponent<MeshRenderer>();
    auto& second = scene.Create("lamp2").AddComponent<MeshRenderer>();
    first.SetSharedMaterial(lamp_on);
    second.SetSharedMaterial(lamp_on);

    first.material()->SetColor(Color(1, 0, 0));
    EXPECT_EQ(first.material(), first.material()) << "one copy per renderer";
    EXPECT_EQ(second.sharedMaterial(), lamp_on);
    EXPECT_EQ(lamp_on->color(), Color::White()) << "the shared material is untouched";
    EXPECT_EQ(first.material()->color(), Color(1, 0, 0));
}

TEST(RenderState, SettingsArePerEngineAndAZeroScreenIsRefused) {
    {
        TestScene scene;
        QualitySettings::SetQualityLevel(9);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
        RenderSettings::SetFogStartDistance(80.0f);
        LogCapture log;
        Screen::SetResolution(810, 1755, true);
        Screen::SetResolution(0, 0, true);
        EXPECT_EQ(Screen::width(), 810);
        EXPECT_EQ(Screen::height(), 1755);
        EXPECT_TRUE(log.Contains("refused"));
    }
    TestScene fresh;
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 0.0f);
    EXPECT_EQ(Screen::width(), 1280);
}

} // namespace
} // namespace rh
