#include "frontend/Minimap.h"
#include "platform/render/Camera.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// The corner map must look straight down on the locomotive from above the map-only lines, and reach the ground.
TEST(MinimapRig, SmallMapLooksDownOnTheTrainFromAboveItsLinesToTheGround) {
    TestScene scene;
    test::TestLayout layout(scene);
    layout.PlaceTrain(1200.0f);
    scene.Step(3);
    Minimap* map = layout.Main().minimap;
    ASSERT_NE(map, nullptr);
    Camera* camera = map->minimap_camera->gameObject().GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->transform().Position();
    const Vector3 train = layout.Train()->transform().Position();
    EXPECT_NEAR(eye.x, train.x, 0.5f);
    EXPECT_NEAR(eye.z, train.z, 0.5f);
    EXPECT_GT(eye.y, Minimap::kUnloadLineHeight);
    EXPECT_GT(camera->farClipPlane, eye.y);
    EXPECT_LT(camera->transform().Forward().y, -0.99f);
    // The way ahead (+Z for a train facing +Z) is the top of the map.
    EXPECT_GT(camera->transform().Up().z, 0.99f);
}

} // namespace
} // namespace rh
