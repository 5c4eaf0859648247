/*
 * Loads the gameplay scene once per named view and lets a director take the camera while the scene
 * keeps running. After the run, the camera is compared with a shot computed separately from the
 * world description, and views with a particular subject get further checks on wagons, cars,
 * crossing, tram or weather. A second test makes sure that an unknown name is turned down by the
 * name check, the direct call and the director alike.
 */
#include "content/scene/GameplayScene.h"
#include "content/scene/ViewPoints.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferencesStore.h"
#include "platform/weather/WeatherSystem.h"
#include "railway/CaleFerata.h"
#include "store/Level.h"
#include "support/TestScene.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "train/Tram.h"
#include "train/Vagon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rh {
namespace {

constexpr int kSettleFrames = 30;

/// The real "Gameplay" scene from a fresh store on its first run, so the intro is what the views must take the
/// camera from.
class ViewPointsTest : public ::testing::Test {
protected:
    // Templates and scenes are registered here because the tests load "Gameplay" by name straight
    // away. The world is fetched as well, since expected shots and ground heights are computed
    // from it.
    void SetUp() override {
        Preferences::Use(MakeMemoryStore());
        Level::SetDeviceRange(0);
        ASSERT_TRUE(RegisterVehicleTemplates());
        RegisterTrafficTemplates();
        RegisterGameplayScenes();
        world_ = SharedWorld();
        ASSERT_NE(world_, nullptr);
    }
    void TearDown() override { Preferences::Reset(); }

    /// Wagons standing within `radius` of `at`, by their roots in the gameplay scene.
    int WagonSetsNear(const Vector3& at, float radius) const {
        int count = 0;
        for (GameObject* root : SceneManager::GetSceneByName("Gameplay")->GetRootGameObjects()) {
            if (root->GetComponentInChildren<Vagon>() != nullptr &&
                glm::length(root->transform().Position() - at) < radius) {
                ++count;
            }
        }
        return count;
    }

    TestScene scene_;
    std::shared_ptr<const WorldDescription> world_;
};

TEST_F(ViewPointsTest, EveryViewHoldsTheCameraNearItsSubjectAboveTheGround) {
    for (const std::string& name : ViewNames()) {
        SCOPED_TRACE(name);
        // Reloading for each view keeps one view's camera, traffic and weather from carrying over
        // into the next.
        SceneManager::LoadScene("Gameplay");
        ViewDirector director(name, kSettleFrames);
        // Well past the settling frames, while the intro runs, so the camera must stay where the view put it.
        for (int frame = 0; frame < kSettleFrames + 90; ++frame) {
            // The scene steps before the director, so in each frame the director acts after
            // whatever the intro has done.
            scene_.Step(1);
            ASSERT_TRUE(director.Step());
        }
        ASSERT_TRUE(director.applied());
        // Computed again from the name and world, so the director's result is held against the
        // intended shot and not against itself.
        const std::optional<ViewShot> shot = ComputeView(name, *world_);
        ASSERT_TRUE(shot);
        const Camera* camera = director.camera();
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->enabled() && camera->gameObject().activeInHierarchy());

        const Vector3 eye = camera->transform().Position();
        EXPECT_LT(glm::length(eye - shot->eye), 0.5f);
        EXPECT_LT(glm::length(shot->subject - eye), 300.0f);
        // The ground height is sampled directly below the eye, so the check holds on slopes as
        // well.
        EXPECT_GT(eye.y, TerrainHeightAt(world_->scenery, eye.x, eye.z));
        // A dot product of 0.98 allows the view direction to miss the subject by about 11.5
        // degrees.
        EXPECT_GT(glm::dot(camera->transform().Forward(), glm::normalize(shot->subject - eye)), 0.98f);

        if (name == "station") {
            // Exactly one set: zero would mean an empty platform, two would mean trains standing
            // on top of or beside one another.
            EXPECT_EQ(WagonSetsNear(shot->subject, 40.0f), 1);
        }
        if (name == "traffic" || name == "night-traffic") {
            const auto* traffic = GameObject::Find("AI_Traffic")->GetComponent<AI_Traffic>();
            int driving = 0;
            for (const AI_Car* car : traffic->LiveCars()) {
                driving += glm::length(car->transform().Position() - shot->subject) < 80.0f ? 1 : 0;
            }
            EXPECT_GE(driving, 3);
            for (const AI_Car* car : traffic->LiveCars()) {
                // The comparison works both ways: lamps must be on for "night-traffic" and off for
                // "traffic".
                EXPECT_EQ(car->lights, name == "night-traffic") << "the lamps follow the hour from the start";
            }
        }
        if (name == "crossing") {
            // Closed, its train coming along the line towards the road, and cars let go towards it.
            const auto* crossing = GameObject::Find("CaleFerata_0")->GetComponent<CaleFerata>();
            EXPECT_FALSE(crossing->traffic_go);
            // The train reference is asserted before the next line follows it.
            ASSERT_TRUE(crossing->train);
            EXPECT_LT(glm::length(crossing->train->transform().Position() - shot->subject), 70.0f);
            const auto* traffic = GameObject::Find("AI_Traffic")->GetComponent<AI_Traffic>();
            int near = 0;
            for (const AI_Car* car : traffic->LiveCars()) {
                near += glm::length(car->transform().Position() - shot->subject) < 50.0f ? 1 : 0;
            }
            EXPECT_GE(near, 1);
        }
        if (name == "tram") {
            const Tram* tram = GameObject::Find("TramLine_0")->GetComponentInChildren<Tram>();
            ASSERT_NE(tram, nullptr);
            EXPECT_LT(glm::length(tram->transform().Position() - shot->subject), 25.0f);
        }
        if (name == "night" || name == "night-traffic") {
            ASSERT_NE(WeatherSystem::Active(), nullptr);
            EXPECT_FALSE(WeatherSystem::Active()->IsDaytime());
        }
        // The weather views set their weather and hold their clock through the settling frames.
        const struct {
            const char* view;
            int weather;
        } kWeatherViews[] = {{"rain", static_cast<int>(WeatherType::Rain)},
                             {"snow-weather", static_cast<int>(WeatherType::Snow)}};
        for (const auto& view : kWeatherViews) {
            if (name == view.view) {
                ASSERT_NE(WeatherSystem::Active(), nullptr);
                EXPECT_EQ(WeatherSystem::Active()->weatherType(), view.weather);
                EXPECT_TRUE(WeatherSystem::Active()->IsDaytime());
            }
        }
        if (name == "dusk") {
            ASSERT_NE(WeatherSystem::Active(), nullptr);
            const float elevation = WeatherSystem::Active()->SunElevation();
            // Above zero the sun is still over the horizon, so the view shows dusk and not night.
            EXPECT_GT(elevation, 0.0f);
            EXPECT_LT(elevation, 12.0f) << "a dusk sun stands low";
        }
    }
}

TEST_F(ViewPointsTest, AnUnknownNameIsRefused) {
    SceneManager::LoadScene("Gameplay");
    // The scene is live before the refusals are tested, so a null camera from ApplyView comes from
    // the name and not from an empty scene.
    scene_.Step(2);
    EXPECT_FALSE(IsViewName("downtown"));
    EXPECT_EQ(ApplyView("downtown"), nullptr);
    // With no settling frames asked for, the first Step has nothing to wait for and must refuse at
    // once.
    ViewDirector director("downtown", 0);
    EXPECT_FALSE(director.Step());
    EXPECT_FALSE(director.applied());
}

} // namespace
} // namespace rh
