#include "content/Scenes.h"

#include "content/BootScenes.h"
#include "content/RenderDemo.h"
#include "content/menu/MainMenuScene.h"
#include "content/scene/GameplayScene.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <memory>

namespace rh {

namespace {

// "Test" holds no objects: it lets headless runs and the command-line tests drive the whole frame loop before
// the world exists.
void BuildTestScene(Scene&, const std::shared_ptr<const void>&) {}

} // namespace

void RegisterScenes() {
    // The gameplay scenes instantiate vehicles, road users and markers by template path.
    RegisterVehicleTemplates();
    RegisterTrafficTemplates();
    RegisterGameplayScenes();
    RegisterMainMenuScene();
    SceneManager::Register("Test", BuildTestScene);
    RegisterBootScenes();
    SceneManager::Register("RenderDemo",
                           [](Scene& scene, const std::shared_ptr<const void>&) { BuildRenderDemo(scene, 2000); });
}

} // namespace rh
