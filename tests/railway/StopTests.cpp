/*
 * Plays passenger walks and the station's horn bonus frame by frame on objects wired by hand. The
 * walking tests build people with MakePerson, send them off through a Station or directly through
 * Pasager, and step the scene until they are switched off. The horn tests share HornFixture: they
 * place the locomotive, play the horn source, let time pass, and read the outcome from the
 * session's XP, its label and the indicator. Time moves on only when the scene is stepped, at 60
 * frames to the second.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Label.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "railway/StationCheck.h"
#include "session/MainGameplay.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rh {
namespace {

// The track name must match the "Figure" child that MakePerson creates. The clip loops, so it does
// not run out during a walk, and a stopped animation means that something stopped it.
std::shared_ptr<const AnimationClip> Clip(const char* name) {
    auto clip = std::make_shared<AnimationClip>(name, WrapMode::Loop);
    clip->EulerAngles("Figure", {{0.0f, {0, 0, -3}}, {1.0f, {0, 0, 3}}});
    return clip;
}

// A person who walks along `path` at `speed`; the last waypoint is where the person vanishes.
struct Person {
    GameObject* object = nullptr;
    Pasager* pasager = nullptr;
    SplineFollower* follower = nullptr;
    Animation* anim = nullptr;
};

// `path` needs at least one point, since the person is placed on the first. `last_waypoint` is
// separate from the path's end, so a test can put the two apart.
Person MakePerson(TestScene& scene, const char* name, std::vector<Vector3> path, Vector3 last_waypoint,
                  float speed = 1.5f) {
    Person person;
    person.object = &scene.Create(name);
    person.object->transform().SetPosition(path.front());
    scene.Create("Figure", &person.object->transform());
    person.follower = &person.object->AddComponent<SplineFollower>();
    person.follower->speed = speed;
    // The path is moved away here, so its first point had to be read before this line.
    person.follower->SetPoints(std::move(path));
    person.anim = &person.object->AddComponent<Animation>();
    // Nothing plays by itself, so a playing clip shows that Pasager started it.
    person.anim->play_automatically = false;
    person.anim->AddClip(Clip("Michael"));
    person.anim->AddClip(Clip("Idle"));
    person.pasager = &person.object->AddComponent<Pasager>();
    person.pasager->path_follow = person.follower;
    person.pasager->anim = person.anim;
    person.pasager->human = person.object;
    // The waypoint is an object of its own, not a child of the person, so it stays put while the
    // person walks.
    person.pasager->lastWaypoint = &scene.Create(std::string(name) + "_end");
    person.pasager->lastWaypoint->transform().SetPosition(last_waypoint);
    return person;
}

TEST(Stops, BoardingPassengersWalkToTheTrainAndAlightingOnesComeOut) {
    TestScene scene;
    GameObject& locomotive = scene.Create("Locomotiva0");
    locomotive.SetActive(false);

    Station& stop = scene.Create("Station").AddComponent<Station>();
    Person boarding[] = {MakePerson(scene, "p0", {{5, 0, 0}, {2, 0, 0}}, {2, 0, 0}),
                         MakePerson(scene, "p1", {{5, 0, 4}, {2, 0, 4}}, {2, 0, 4})};
    // One walker gets another clip, which shows that boarding plays the one named in anim_name.
    boarding[1].pasager->anim_name = "Idle";
    for (const Person& person : boarding) {
        stop.pasageri.emplace_back(person.pasager);
    }
    // Both lists end in an empty entry, which the station has to step over.
    stop.pasageri.emplace_back(nullptr);
    Person alighting = MakePerson(scene, "out0", {{2, 0, 0}, {6, 0, 0}}, {6, 0, 0});
    alighting.object->SetActive(false);
    stop.pasageri_out.emplace_back(alighting.object);
    stop.pasageri_out.emplace_back(nullptr);
    scene.Step();

    stop.PassengersGo(&locomotive);
    for (const Person& person : boarding) {
        EXPECT_EQ(person.pasager->veh.Get(), &locomotive);
        EXPECT_TRUE(person.follower->running());
        EXPECT_TRUE(person.anim->IsPlaying(person.pasager->anim_name));
    }
    // Boarding must not bring out the people who are due to alight.
    EXPECT_FALSE(alighting.object->activeSelf());

    stop.PassengersExit();
    EXPECT_TRUE(alighting.object->activeSelf());
    EXPECT_TRUE(alighting.follower->running());
    EXPECT_TRUE(alighting.anim->IsPlaying("Michael"));
    // Only boarding hands over the vehicle; someone getting off has none.
    EXPECT_EQ(alighting.pasager->veh.Get(), nullptr);

    // Everyone reaches the end of the path and is gone.
    EXPECT_TRUE(scene.RunUntil(
        [&] {
            // 600 frames are ten seconds, while the longest walk, 4 units at 1.5 per second, takes
            // under three.
            return !boarding[0].object->activeSelf() && !boarding[1].object->activeSelf() &&
                   !alighting.object->activeSelf();
        },
        600));
}

// At speed 3 a frame covers 0.05 units, so the person comes within 0.25 of the waypoint at z = 3
// after about 55 frames. The path's end at z = 10 would take about 200, still inside the limit of
// 300, so a person vanishing only there fails on the distance and not on the timeout.
TEST(Stops, PassengerVanishesInTheFirstFrameCloseToTheLastWaypoint) {
    TestScene scene;
    // The path goes on past the last waypoint: arriving there, not the path's end, is what counts.
    Person person = MakePerson(scene, "p", {{0, 0, 0}, {0, 0, 10}}, {0, 0, 3}, 3.0f);
    scene.Step();
    person.pasager->ExitBus();
    float previous_distance = 3.0f;
    float distance = 3.0f;
    const bool vanished = scene.RunUntil(
        [&] {
            // Keeps the distance of the frame before, so that the checks below can show the limit
            // was crossed in the very frame the person vanished.
            previous_distance = distance;
            distance = glm::length(person.object->transform().Position() - Vector3(0, 0, 3));
            return !person.object->activeSelf();
        },
        300);
    ASSERT_TRUE(vanished);
    EXPECT_LT(distance, 0.25f);
    EXPECT_GE(previous_distance, 0.25f);
    EXPECT_FALSE(person.anim->isPlaying());
}

// The horn check beside a station, with a session and a locomotive that never start their own hooks.
struct HornFixture {
    // Owns every object that the pointers below refer to.
    TestScene scene;
    MainGameplay* main = nullptr;
    TrainController* train = nullptr;
    StationCheck* check = nullptr;
    GameObject* indicator = nullptr;
    Label* xp_label = nullptr;

    HornFixture() {
        GameObject& session = scene.Create("MainGameplay");
        // Deactivated before the component is added, as the locomotive is below, so that no hook
        // can run in between.
        session.SetActive(false);
        main = &session.AddComponent<MainGameplay>();
        GameObject& horn = scene.Create("sound_train_horn1");
        auto& source = horn.AddComponent<AudioSource>();
        source.clip = AudioClip::Create("horn", 1.0f);
        // The horn must stay silent until a test sounds it, or the bonus could start counting
        // during setup.
        source.play_on_awake = false;
        main->sound_train_horn1 = &source;
        indicator = &scene.Create("horn_used");
        indicator->SetActive(false);
        main->horn_used = indicator;
        xp_label = &scene.Create("xp_txt").AddComponent<Label>();
        main->xp_txt = xp_label;

        GameObject& locomotive = scene.Create("Locomotiva0");
        locomotive.SetActive(false);
        train = &locomotive.AddComponent<TrainController>();
        train->main = main;
        main->train = train;

        GameObject& check_object = scene.Create("StationCheck");
        // The station stands at z = 1000, and the distances in the tests are measured from there.
        check_object.transform().SetPosition({0, 0, 1000});
        check = &check_object.AddComponent<StationCheck>();
        check->main = main;
        // One frame for the check to start before a test moves the train.
        scene.Step();
    }

    // x and y match the check's, so the distance to the station is just the difference in z.
    void TrainAt(float z, bool wagons) {
        train->transform().SetPosition({0, 0, z});
        train->vagons_attached = wagons;
    }
    // Plays the source without any button, so the check has to react to the sound itself.
    void SoundHorn() { main->sound_train_horn1->Play(); }
    // The cast drops a part frame; 2.5 seconds give exactly 150 frames.
    void Seconds(float seconds) { scene.Step(static_cast<int>(seconds * 60.0f)); }
};

// The train stands 299 units away, just inside the range. Counted from the first horn, the XP is
// still 40 after 4.5 seconds and 140 after 5.5, so the payment falls between the two and the
// second horn at 2 seconds does not restart the count.
TEST(Stops, HornNearAStationWithWagonsPaysOnceAfterFiveSeconds) {
    HornFixture f;
    f.main->xp_per_job = 40;
    f.TrainAt(1000.0f - 299.0f, true);
    LogCapture log;
    f.SoundHorn();
    f.Seconds(2.0f);
    EXPECT_TRUE(f.indicator->activeSelf());
    EXPECT_TRUE(f.check->usedHorn);
    EXPECT_TRUE(log.Contains("true"));
    // A second press during the count pays nothing more.
    f.SoundHorn();
    f.Seconds(2.5f);
    EXPECT_EQ(f.main->xp_per_job, 40);
    f.Seconds(1.0f);
    EXPECT_EQ(f.main->xp_per_job, 140);
    EXPECT_EQ(f.xp_label->text(), "140");
    EXPECT_FALSE(f.indicator->activeSelf());

    // The check stays spent for the whole scene.
    f.SoundHorn();
    f.Seconds(7.0f);
    EXPECT_EQ(f.main->xp_per_job, 140);
}

TEST(Stops, HornWithoutWagonsOrOutOfRangePaysNothingAndKeepsTheBonus) {
    HornFixture f;
    struct Case {
        const char* what;
        float z;
        bool wagons;
    };
    // The cases lie 10, 300 and 301 units from the station: the first fails for want of wagons,
    // the second shows that exactly 300 is already too far, and the third that the range ends on
    // the far side too.
    for (const Case& c : {Case{"close, no wagons", 990.0f, false}, Case{"just out of range", 1000.0f - 300.0f, true},
                          Case{"beyond the station", 1301.0f, true}}) {
        f.TrainAt(c.z, c.wagons);
        f.SoundHorn();
        // Six seconds outlast the five-second count, so a bonus wrongly started would have been
        // paid by now.
        f.Seconds(6.0f);
        EXPECT_EQ(f.main->xp_per_job, 0) << c.what;
        EXPECT_FALSE(f.check->usedHorn) << c.what;
        EXPECT_FALSE(f.indicator->activeSelf()) << c.what;
    }
    // Coming back later with wagons still pays.
    f.TrainAt(1100.0f, true);
    // The same check, now 100 units away with wagons, pays in full, so the failed attempts did not
    // use it up.
    f.SoundHorn();
    f.Seconds(6.0f);
    EXPECT_EQ(f.main->xp_per_job, 100);
}

} // namespace
} // namespace rh
