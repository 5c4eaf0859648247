/*
 * Sends passengers along their paths and checks where they start, what they play and where they
 * vanish. The first test places ready-made boarding and unloading markers from the templates,
 * while the second adds people to a hand-made halt and runs it through two jobs. In both, the
 * Station gives the order to walk, the scene is stepped until the people have become inactive, and
 * positions are judged in the marker's frame or against recorded places.
 */
#include "content/traffic/HaltPassengers.h"
#include "content/traffic/MarkerTemplates.h"
#include "content/traffic/StopPeople.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/anim/Animation.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "support/TestScene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

constexpr int kFramesPerSecond = 60;

// Wherever the marker stands and however it is turned, its people walk between its platform side and its door
// line, play their walk while they go, and vanish at the end of their paths.
TEST(StopMarkers, PassengersWalkTheirPathsAndVanishAtTheEnd) {
    // Across the track, boarding people go from 5.2 in to 1.8, while alighting people go from 1.8
    // out to 6.0.
    const struct {
        const char* path;
        bool alighting;
        float from_x; // across the track in the marker's frame
        float to_x;
    } cases[] = {
        {kPassagersPointPath, false, 5.2f, 1.8f},
        {kPointUnloadPath, true, 1.8f, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestScene scene;
        RegisterTrafficTemplates();
        // The turn and the offset expose any mix-up of local and world space: a local x of 5.2
        // lies at world z -25.2, since the quarter turn maps +X to -Z and the marker stands at z
        // -20.
        const Quaternion turned = glm::angleAxis(glm::radians(90.0f), Vector3(0.0f, 1.0f, 0.0f));
        GameObject* marker = Templates::Instantiate(c.path, Vector3(40.0f, 1.0f, -20.0f), turned);
        ASSERT_NE(marker, nullptr);
        Station* stop = marker->GetComponent<Station>();
        ASSERT_NE(stop, nullptr);
        std::vector<Pasager*> people;
        // The two lists differ in type and state: pasageri_out holds game objects that start
        // inactive, pasageri holds the Pasager components themselves.
        if (c.alighting) {
            for (const Ref<GameObject>& person : stop->pasageri_out) {
                EXPECT_FALSE(person->activeSelf());
                people.push_back(person->GetComponent<Pasager>());
            }
        } else {
            for (const Ref<Pasager>& pasager : stop->pasageri) {
                people.push_back(pasager.Get());
            }
        }
        ASSERT_FALSE(people.empty());
        scene.Step(2);
        if (c.alighting) {
            stop->PassengersExit();
        } else {
            stop->PassengersGo(nullptr);
        }
        std::vector<Vector3> starts;
        for (Pasager* person : people) {
            ASSERT_TRUE(person->gameObject().activeSelf());
            starts.push_back(marker->transform().InverseTransformPoint(person->transform().Position()));
            EXPECT_NEAR(starts.back().x, c.from_x, 0.5f);
        }
        // Half a second in, nobody should have arrived, so both the walk clip and the path must
        // still be running.
        scene.Step(kFramesPerSecond / 2);
        for (Pasager* person : people) {
            EXPECT_TRUE(person->anim->IsPlaying(person->anim_name));
            EXPECT_TRUE(person->path_follow->running());
        }
        // Walkers may finish at different times, so the wait ends when the last one is inactive;
        // it fails after 900 frames.
        ASSERT_TRUE(scene.RunUntil(
            [&] {
                for (Pasager* person : people) {
                    if (person->gameObject().activeSelf()) {
                        return false;
                    }
                }
                return true;
            },
            15 * kFramesPerSecond));
        for (Pasager* person : people) {
            // Read after the person was switched off, so this is the spot where they vanished.
            const Vector3 end = marker->transform().InverseTransformPoint(person->transform().Position());
            EXPECT_NEAR(end.x, c.to_x, 0.3f);
            // On the platform, not sunk into it.
            EXPECT_NEAR(end.y, stop_people::kPlatformHeight, 0.05f);
            EXPECT_LT(glm::length(person->transform().Position() - person->lastWaypoint->transform().Position()), 0.3f);
        }
    }
}

// An empty list also counts as gone, so the caller first asserts that three passengers were added.
bool AllGone(const Station& stop) {
    for (const Ref<Pasager>& pasager : stop.pasageri) {
        if (pasager->gameObject().activeSelf()) {
            return false;
        }
    }
    return true;
}

// A halt's people board at every passenger job: switched off after one stop and on again for the next job, they
// stand back on the platform and board again.
TEST(HaltPassengers, BoardAgainEachTimeTheHaltIsSwitchedOn) {
    TestScene scene;
    GameObject& halt = scene.Create("Halta3");
    halt.transform().SetPosition(Vector3(-30.0f, 0.0f, 200.0f));
    halt.SetTag("Station");
    halt.AddComponent<BoxCollider>().isTrigger = true;
    auto& stop = halt.AddComponent<Station>();
    stop.isHalta = true;
    stop.temporaryLoadPassagersStation = true;
    ASSERT_TRUE(AddHaltPassengers(halt, 3, 0.5f));
    ASSERT_EQ(stop.pasageri.size(), 3u);
    // The halt is switched off before it has been stepped, so the places recorded next are the
    // original ones.
    halt.SetActive(false);
    std::vector<Vector3> places;
    for (const Ref<Pasager>& pasager : stop.pasageri) {
        places.push_back(pasager->transform().Position());
        // The 0.5 handed to AddHaltPassengers comes back as the height of the people in the halt's
        // own frame.
        EXPECT_NEAR(halt.transform().InverseTransformPoint(places.back()).y, 0.5f, 1e-4f);
    }

    // The second pass is the real test: by then everyone has walked off and been deactivated, and
    // must be back at the recorded place.
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        halt.SetActive(true);
        scene.Step(2);
        for (std::size_t i = 0; i < places.size(); ++i) {
            ASSERT_TRUE(stop.pasageri[i]->gameObject().activeSelf());
            EXPECT_LT(glm::length(stop.pasageri[i]->transform().Position() - places[i]), 1e-3f);
            EXPECT_TRUE(stop.pasageri[i]->anim->IsPlaying(stop_people::kIdleClip));
        }
        stop.PassengersGo(nullptr);
        ASSERT_TRUE(scene.RunUntil([&] { return AllGone(stop); }, 10 * kFramesPerSecond));
        // Switching the halt off and stepping once ends the job, so the next SetActive(true) is a
        // genuine change of state.
        halt.SetActive(false);
        scene.Step(1);
    }
    EXPECT_FALSE(AddHaltPassengers(scene.Create("NoStop"), 2)) << "a halt without a Station takes no people";
}

} // namespace
} // namespace rh
