#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "railway/ConflictCounters.h"
#include "railway/RedLightWatch.h"
#include "railway/SemaforPart.h"
#include "railway/TrackArea.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rh {
namespace {

/// A kinematic body with one box (two for `boxes` = 2; none but a car's probing trigger for 0), tagged, standing
/// far from everything until moved.
GameObject& Mover(TestScene& scene, const char* name, const char* tag, int boxes = 1) {
    GameObject& object = scene.Create(name);
    object.SetTag(tag);
    object.transform().SetPosition(Vector3(0.0f, 1.0f, -100.0f));
    auto& body = object.AddComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    for (int b = 0; b < std::max(boxes, 1); ++b) {
        GameObject& part = scene.Create("box" + std::to_string(b), &object.transform());
        part.transform().SetLocalPosition(Vector3(0.0f, 0.0f, static_cast<float>(b) * 2.0f));
        auto& box = part.AddComponent<BoxCollider>();
        box.size = Vector3(1.5f, 1.0f, 1.8f);
        box.isTrigger = boxes == 0;
    }
    return object;
}

void Trigger(GameObject& object, const Vector3& size) {
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
}

// The track area counts a road user inside it together with a train, once per stay and once per user however
// many boxes it has, and nothing else.
TEST(TrackArea, CountsARoadUserInsideWithATrainOncePerStay) {
    enum class Step { CarIn, CarOut, TrainIn, TrainOut };
    struct Case {
        const char* name;
        const char* user_tag;
        int boxes;
        std::vector<Step> steps;
        int conflicts;
    };
    const Case cases[] = {
        {"car then train", "Car", 1, {Step::CarIn, Step::TrainIn}, 1},
        {"train then bike", "Traffic", 1, {Step::TrainIn, Step::CarIn}, 1},
        {"walker, train passes twice",
         "TrafficHuman",
         1,
         {Step::CarIn, Step::TrainIn, Step::TrainOut, Step::TrainIn},
         1},
        {"car of two boxes", "Car", 2, {Step::TrainIn, Step::CarIn}, 1},
        {"car gone before the train", "Car", 1, {Step::CarIn, Step::CarOut, Step::TrainIn}, 0},
        {"car after the train", "Car", 1, {Step::TrainIn, Step::TrainOut, Step::CarIn}, 0},
        {"not a road user", "Untagged", 1, {Step::CarIn, Step::TrainIn}, 0},
        {"only a car's probe", "Car", 0, {Step::CarIn, Step::TrainIn}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        ConflictCounters::Reset();
        GameObject& area = scene.Create("track_area");
        Trigger(area, Vector3(4.0f, 6.0f, 10.0f));
        area.AddComponent<TrackArea>();
        GameObject& train = Mover(scene, "train", "train");
        GameObject& user = Mover(scene, "user", c.user_tag, c.boxes);
        scene.Step(2);
        for (Step step : c.steps) {
            GameObject& moved = step == Step::CarIn || step == Step::CarOut ? user : train;
            const bool in = step == Step::CarIn || step == Step::TrainIn;
            // The car waits on the road beside the track; the train runs along it.
            moved.transform().SetPosition(in ? Vector3(0.0f, 1.0f, &moved == &user ? -1.0f : 1.0f)
                                             : Vector3(0.0f, 1.0f, 100.0f));
            scene.Step(2);
        }
        EXPECT_EQ(ConflictCounters::conflicts, c.conflicts);
    }
}

// A car that drives through a head's volume while it shows red is counted; one that waited for green, or met
// green or yellow while inside, is not.
TEST(RedLightWatch, CountsACarThatRanTheRed) {
    struct Case {
        const char* name;
        bool red_on_entry;
        bool green_while_inside;
        bool red_on_exit;
        int boxes;
        int conflicts;
    };
    const Case cases[] = {
        {"ran the red", true, false, true, 1, 1},
        {"waited for green", true, true, false, 1, 0},
        {"green, then red as it left", false, false, true, 1, 0},
        {"red, green, red again before leaving", true, true, true, 1, 0},
        // A car waiting at the line pokes its probing trigger in and out of the volume: that is no car passing.
        {"only the probe passed", true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        ConflictCounters::Reset();
        GameObject& volume = scene.Create("SemaforPart_0");
        Trigger(volume, Vector3(4.0f, 3.0f, 6.0f));
        auto& head = volume.AddComponent<SemaforPart>();
        volume.AddComponent<RedLightWatch>();
        c.red_on_entry ? head.SetRed() : head.SetGreen();
        GameObject& car = Mover(scene, "car", "Car", c.boxes);
        scene.Step(2);
        car.transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        scene.Step(2);
        if (c.green_while_inside) {
            head.SetGreen();
            scene.Step(2);
        }
        c.red_on_exit ? head.SetRed() : head.SetGreen();
        scene.Step(1);
        car.transform().SetPosition(Vector3(0.0f, 1.0f, 100.0f));
        scene.Step(2);
        EXPECT_EQ(ConflictCounters::conflicts, c.conflicts);
    }
}

} // namespace
} // namespace rh
