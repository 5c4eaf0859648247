/*
 * Checks that a line stores its points and survives out-of-range indices, and that a copied
 * material keeps its values apart from its source. Each test builds its own objects, so neither
 * depends on the other.
 */
#include "platform/core/Assert.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

TEST(LineRenderer, HoldsItsPointsAndReportsBadIndices) {
    TestScene scene;
    GameObject& minimap = scene.Create("Minimap");
    LineRenderer& line = minimap.AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(0, {10, 1500, 20});
    line.SetPosition(1, {40, 1500, 60});
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), Vector3(40, 1500, 60));
    // The points differ by (30, 0, 40), so the length is sqrt(900 + 1600) = 50.
    EXPECT_FLOAT_EQ(line.Length(), 50.0f);

    int asserts = 0;
    // The handler captures a local by reference, so it must be reset before the test returns.
    SetAssertHandler([&asserts](std::string_view, std::string_view, const char*, int) { ++asserts; });
    // With two points, 2 and -1 fall just outside the valid range; each raises one assert, and the
    // count stays 2.
    line.SetPosition(2, {0, 0, 0});
    EXPECT_EQ(line.GetPosition(-1), Vector3(0.0f));
    SetAssertHandler(nullptr);
    EXPECT_EQ(asserts, 2);
    EXPECT_EQ(line.positionCount(), 2);

    // Points now follow the object's transform: x becomes 10 + 1 = 11.
    line.use_world_space = false;
    minimap.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(line.WorldPositions()[0], Vector3(11, 1500, 20));
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), Vector3(0.0f));
}

TEST(Material, CopyIsIndependentAndMissingValuesReadAsDefaults) {
    const Material line_renderer_mat("line_renderer_mat", "Dashed");
    auto material = line_renderer_mat.Copy();
    material->SetFloat("_RepeatCount", 12.5f);
    material->SetColor(Color(0.1f, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(material->GetFloat("_RepeatCount"), 12.5f);
    EXPECT_EQ(material->shader, "Dashed");
    EXPECT_EQ(material->color(), Color(0.1f, 0.1f, 0.1f, 1.0f));
    // An unset float reads as 0, an unset colour as white.
    EXPECT_FALSE(line_renderer_mat.HasFloat("_RepeatCount"));
    EXPECT_FLOAT_EQ(line_renderer_mat.GetFloat("_RepeatCount"), 0.0f);
    EXPECT_EQ(line_renderer_mat.color(), Color::White());

    material->SetFloat("_RepeatCount", 3.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_RepeatCount"), 3.0f);
    auto copy = material->Copy();
    EXPECT_FLOAT_EQ(copy->GetFloat("_RepeatCount"), 3.0f);
}

} // namespace
} // namespace rh
