/*
 * Builds small scenes around the level crossing, traffic lights, give-way, zebra and gate
 * components, then steps them frame by frame and checks tags, lamps, animations, sounds and
 * counters. The helpers at the top make the volumes, sounds, barriers and a whole crossing with
 * its train; the tests take it from there. A scene is stepped once after wiring, before the
 * component is asked to do anything. The counters and the pause flag are static and outlive a
 * scene, so tests that check counts reset them first and the pause test clears its flag. Waits
 * have a frame limit, at 60 frames to the second, so a state that is never reached fails the test.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Barrier.h"
#include "railway/CaleFerata.h"
#include "railway/CedeazaTrecerea.h"
#include "railway/CrossingCounters.h"
#include "railway/Semafor.h"
#include "railway/SemaforPart.h"
#include "railway/TrecerePietoni.h"
#include "store/SessionFlags.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rh {
namespace {

// Sets the tag even when none is passed, so an object tagged earlier goes back to "Untagged". The
// tag sits on the collider's object, which is where the tests read it.
BoxCollider& Volume(GameObject& object, const Vector3& size, const char* tag = "Untagged") {
    object.SetTag(tag);
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return box;
}

// The clip is a minute long and loops, so isPlaying tells whether the component started or stopped
// the sound, not whether the clip ran out.
AudioSource& Sound(GameObject& object, const char* name) {
    auto& source = object.AddComponent<AudioSource>();
    source.clip = AudioClip::Create(name, 60.0f);
    source.loop = true;
    return source;
}

// One second long and moving the child named "leaf", so 90 frames are enough for it to play to its
// end.
std::shared_ptr<const AnimationClip> Clip(const char* name) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->Position("leaf", {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, -1}}});
    return clip;
}

// Gate and boom get the same five clips, so is_gate alone decides which of them the barrier plays.
Barrier& MakeBarrier(TestScene& scene, const char* name, bool is_gate) {
    GameObject& object = scene.Create(name);
    scene.Create("leaf", &object.transform());
    auto& animation = object.AddComponent<Animation>();
    // Nothing may play by itself, or the IsPlaying checks would not show what the barrier started.
    animation.play_automatically = false;
    for (const char* clip : {"sliding_gate", "sliding_gate_close", "closing", "open fast", "close fast"}) {
        animation.AddClip(Clip(clip));
    }
    auto& barrier = object.AddComponent<Barrier>();
    barrier.anim = &animation;
    barrier.sound = &Sound(object, "gate_motor");
    barrier.is_gate = is_gate;
    return barrier;
}

// A crossing at the origin on a road along Z; its own train runs along +X from x = -60 to x = 60, and its trigger
// volume stands at x = 20 on the run. The train is 20 long, so its head enters the trigger 70 after the start
// and its tail leaves it 95 after.
struct Crossing {
    CaleFerata* crossing = nullptr;
    // The crossing destroys the train at the end of its run. Tests that wait for that hold a Ref,
    // which turns false, and must not use this pointer afterwards.
    GameObject* train = nullptr;
    GameObject* stop0 = nullptr;
    GameObject* stop1 = nullptr;
    GameObject* halo0 = nullptr;
    Barrier* boom = nullptr;
};

Crossing MakeCrossing(TestScene& scene, bool simple) {
    Crossing made;
    GameObject& object = scene.Create("CaleFerata");
    auto& trigger = object.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    // With a size of 5 along x the volume spans 17.5 to 22.5, so the train's head meets it at x =
    // 17.5.
    trigger.center = Vector3(20.0f, 2.0f, 0.0f);
    trigger.size = Vector3(5.0f, 4.0f, 5.0f);
    // The stop volumes reach from 8 to 12 either side of the track, clear of the train's hull,
    // which is 1.5 to each side.
    made.stop0 = &scene.Create("dont_cross0", &object.transform());
    made.stop0->transform().SetPosition(Vector3(0.0f, 1.0f, -10.0f));
    made.stop1 = &scene.Create("dont_cross1", &object.transform());
    made.stop1->transform().SetPosition(Vector3(0.0f, 1.0f, 10.0f));
    made.halo0 = &scene.Create("halo_0", &object.transform());
    GameObject& halo1 = scene.Create("halo_1", &object.transform());
    // A simple crossing's lights are never touched: they stand as the scene left them, dark.
    made.halo0->SetActive(!simple);
    // The end of the run lies beyond x = 42.5, where the tail of the 20-long train clears the
    // trigger's far face at 22.5.
    GameObject& target = scene.Create("target_train_pos", &object.transform());
    target.transform().SetPosition(Vector3(60.0f, 0.0f, 0.0f));

    made.train = &scene.Create("train");
    made.train->SetTag("train");
    made.train->transform().SetPosition(Vector3(-60.0f, 0.0f, 0.0f));
    auto& body = made.train->AddComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& hull = made.train->AddComponent<BoxCollider>();
    hull.size = Vector3(20.0f, 3.0f, 3.0f);
    // The box reaches from 20 behind the transform up to it, so the train's position is the
    // position of its head.
    hull.center = Vector3(-10.0f, 1.5f, 0.0f);

    auto& crossing = object.AddComponent<CaleFerata>();
    crossing.simple = simple;
    // Volume leaves both stops "Untagged", the state of an open crossing.
    crossing.dont_cross0 = &Volume(*made.stop0, Vector3(3.0f, 3.0f, 4.0f));
    crossing.dont_cross1 = &Volume(*made.stop1, Vector3(3.0f, 3.0f, 4.0f));
    crossing.bell = &Sound(object, "bell");
    crossing.train_sound = &Sound(*made.train, "train");
    crossing.train = made.train;
    crossing.target_train_pos = &target.transform();
    crossing.halo_0 = made.halo0;
    crossing.halo_1 = &halo1;
    made.boom = &MakeBarrier(scene, "boom", false);
    crossing.booms.emplace_back(made.boom);
    made.crossing = &crossing;
    return made;
}

bool BothStopsTagged(const Crossing& c, const char* tag) {
    return c.stop0->CompareTag(tag) && c.stop1->CompareTag(tag);
}

// Closes on Initiate, blinks half a second dark and half lit while the train runs, opens once the train's head
// reaches the trigger volume, and is done (train gone, lights off) when its tail has left it.
TEST(LevelCrossing, ClosesBlinksLetsItsTrainPassAndOpens) {
    TestScene scene;
    CrossingCounters::Reset();
    const Crossing c = MakeCrossing(scene, false);
    scene.Step();
    // MakeCrossing left this halo lit, so finding it dark shows that the crossing switched it off
    // when it started.
    EXPECT_FALSE(c.halo0->activeSelf());
    EXPECT_TRUE(c.crossing->traffic_go);
    EXPECT_TRUE(BothStopsTagged(c, "Untagged"));

    c.crossing->Initiate();
    c.crossing->Initiate();
    EXPECT_EQ(CrossingCounters::closings, 1) << "a second Initiate starts nothing";
    EXPECT_FALSE(c.crossing->traffic_go);
    EXPECT_TRUE(BothStopsTagged(c, "caleferata_stop"));
    EXPECT_TRUE(c.crossing->bell->isPlaying());
    EXPECT_TRUE(c.crossing->train_sound->isPlaying());
    EXPECT_TRUE(c.boom->anim->IsPlaying("close fast"));

    // Sampled every frame for three seconds: lit only in the second half of each one-second period.
    const float started = Time::time();
    int lit_frames = 0, dark_frames = 0, changes = 0;
    bool was_lit = false;
    while (Time::time() - started < 3.0f) {
        scene.Step();
        // Position within the one-second blink, from 0 up to 1; at 2.7 s it is 0.7, in the lit
        // half.
        const float into_period = std::fmod(Time::time() - started, 1.0f);
        const bool lit = c.halo0->activeSelf();
        changes += lit != was_lit ? 1 : 0;
        was_lit = lit;
        // The frames around each switch are left out, because the change may land a frame to
        // either side of the exact half second.
        if (into_period > 0.1f && into_period < 0.45f) {
            EXPECT_FALSE(lit) << "at " << Time::time() - started << " s";
        } else if (into_period > 0.6f && into_period < 0.95f) {
            EXPECT_TRUE(lit) << "at " << Time::time() - started << " s";
        }
        (lit ? lit_frames : dark_frames)++;
    }
    // Lit at 0.5, 1.5 and 2.5 s and dark again at 1 and 2 s make five; the switch due at 3 s is
    // not among them.
    EXPECT_EQ(changes, 5);
    // About 180 frames are sampled, some 90 of each kind.
    EXPECT_NEAR(lit_frames, dark_frames, 4);
    // 10 units a second.
    EXPECT_NEAR(c.train->transform().Position().x, -60.0f + 10.0f * (Time::time() - started), 0.5f);

    // The head is near x = -30 after three seconds and has 47.5 units to go, about 4.75 s at 10 a
    // second, well inside the limit.
    ASSERT_TRUE(scene.RunUntil([&] { return c.crossing->traffic_go; }, 60 * 10));
    EXPECT_NEAR(c.train->transform().Position().x, 17.5f, 1.0f) << "the head reaches the trigger volume";
    EXPECT_TRUE(BothStopsTagged(c, "Untagged"));
    EXPECT_FALSE(c.crossing->bell->isPlaying());
    EXPECT_TRUE(c.boom->anim->IsPlaying("open fast"));
    EXPECT_TRUE(c.crossing->train_go) << "the train runs on until its tail has left";

    const Ref<GameObject> train = c.train;
    // The head moves from 17.5 to 42.5 before the tail is out, 25 units or 2.5 s.
    ASSERT_TRUE(scene.RunUntil([&] { return !train; }, 60 * 5));
    EXPECT_FALSE(c.crossing->train_go);
    EXPECT_FALSE(c.halo0->activeSelf());
    EXPECT_EQ(CrossingCounters::closings, 1);
    EXPECT_EQ(CrossingCounters::openings, 1);
    EXPECT_EQ(CrossingCounters::trains, 1);
}

// Initiate on a simple crossing only sends the train: no stop is tagged and no bell rings, yet the
// train is still counted.
TEST(LevelCrossing, SimpleCrossingNeverClosesAndItsTrainRunsFaster) {
    TestScene scene;
    CrossingCounters::Reset();
    const Crossing c = MakeCrossing(scene, true);
    scene.Step();
    c.crossing->Initiate();
    EXPECT_TRUE(BothStopsTagged(c, "Untagged"));
    EXPECT_FALSE(c.crossing->bell->isPlaying());
    const float started = Time::time();
    scene.Step(60);
    EXPECT_NEAR(c.train->transform().Position().x, -60.0f + 25.0f * (Time::time() - started), 0.5f);
    const Ref<GameObject> train = c.train;
    // Even the whole run of 120 units takes 4.8 s at 25 a second, so five more seconds are enough.
    ASSERT_TRUE(scene.RunUntil([&] { return !train; }, 60 * 5));
    EXPECT_TRUE(c.crossing->traffic_go);
    EXPECT_FALSE(c.halo0->activeSelf());
    EXPECT_EQ(CrossingCounters::closings, 0);
    EXPECT_EQ(CrossingCounters::trains, 1);
}

TEST(LevelCrossing, PauseHoldsTheTrainAndTheLights) {
    TestScene scene;
    const Crossing c = MakeCrossing(scene, false);
    scene.Step();
    c.crossing->Initiate();
    // 45 frames are 0.75 s, inside the lit half of the blink. Were the blink to run on through the
    // 90 paused frames it would stand at 2.25 s, in a dark half, so the comparison below would
    // catch it.
    scene.Step(45);
    SessionFlags::paused = true;
    const Vector3 held = c.train->transform().Position();
    const bool lit = c.halo0->activeSelf();
    scene.Step(90);
    EXPECT_EQ(c.train->transform().Position(), held);
    EXPECT_EQ(c.halo0->activeSelf(), lit);
    // The checks before this are EXPECT, not ASSERT, so the flag is cleared even when one fails
    // and later tests do not start paused.
    SessionFlags::paused = false;
    scene.Step(10);
    EXPECT_GT(c.train->transform().Position().x, held.x);
}

// Two heads with greenTime 11: head 0 yellow in second 0, green in 1-8, yellow in 9-10, then head 1 takes over;
// the other head is red meanwhile, and each head's volume carries its colour's tag.
TEST(TrafficLights, HeadsTakeTurnsWithGreenTimeAndLungesteTimpAddsFiveSeconds) {
    TestScene scene;
    GameObject& junction = scene.Create("Semafor");
    auto& semafor = junction.AddComponent<Semafor>();
    std::vector<SemaforPart*> heads;
    for (int h = 0; h < 2; ++h) {
        GameObject& part_object = scene.Create("SemaforPart_" + std::to_string(h), &junction.transform());
        Volume(part_object, Vector3(3.0f), "semaforOff");
        auto& part = part_object.AddComponent<SemaforPart>();
        for (auto* lamps : {&part.greens, &part.yellows, &part.reds}) {
            lamps->emplace_back(&scene.Create("lamp", &part_object.transform()));
        }
        // The order of adding is the order of turns: heads[0] goes first, and semOn is an index
        // into this list.
        semafor.semafoare.emplace_back(&part);
        heads.push_back(&part);
    }
    scene.Step();
    // Turns are counted in whole seconds of game time from the one the signal started in.
    const float begun = static_cast<float>(semafor.startTime);

    enum Colour { Red, Yellow, Green };
    // Besides naming the colour it checks that isOn, the volume's tag and the red lamp agree.
    // Yellow counts as on, since isOn must be true whenever red is dark.
    const auto colour_of = [](const SemaforPart& part) {
        EXPECT_EQ(part.isOn, part.gameObject().CompareTag("semaforOn"));
        EXPECT_EQ(part.isOn, !part.reds[0]->activeSelf());
        return part.greens[0]->activeSelf() ? Green : part.yellows[0]->activeSelf() ? Yellow : Red;
    };
    struct Row {
        float second;
        Colour head0;
        Colour head1;
    };
    // Samples fall on half seconds, away from the switches at whole ones. A turn lasts 11 s, so
    // head 1 starts at 11 and head 0 again at 22. Rows must stay in rising order, as time cannot
    // be run back.
    const Row rows[] = {{0.5f, Yellow, Red},  {1.5f, Green, Red},   {8.5f, Green, Red},  {9.5f, Yellow, Red},
                        {10.5f, Yellow, Red}, {11.5f, Red, Yellow}, {12.5f, Red, Green}, {21.5f, Red, Yellow},
                        {22.5f, Yellow, Red}, {23.5f, Green, Red}};
    for (const Row& row : rows) {
        ASSERT_TRUE(scene.RunUntil([&] { return Time::time() - begun >= row.second; }, 60 * 30));
        SCOPED_TRACE(row.second);
        EXPECT_EQ(colour_of(*heads[0]), row.head0);
        EXPECT_EQ(colour_of(*heads[1]), row.head1);
    }
    // At 23.5 s head 0 is green in its second turn, due to go yellow at 31 s; five more seconds make it 36 s.
    semafor.LungesteTimp();
    // Without the extra time head 0 would be yellow in seconds 31 and 32 and red from 33, so green
    // at 35.5 s proves the extension.
    ASSERT_TRUE(scene.RunUntil([&] { return Time::time() - begun >= 35.5f; }, 60 * 30));
    EXPECT_EQ(colour_of(*heads[0]), Green);
    ASSERT_TRUE(scene.RunUntil([&] { return Time::time() - begun >= 36.5f; }, 60 * 30));
    EXPECT_EQ(colour_of(*heads[0]), Yellow);
    // The yellow of seconds 36 and 37 ends the longer turn, and head 1 begins its own at 38, five
    // seconds later than the usual 33.
    ASSERT_TRUE(scene.RunUntil([&] { return Time::time() - begun >= 38.5f; }, 60 * 30));
    EXPECT_EQ(colour_of(*heads[1]), Yellow);
    EXPECT_EQ(semafor.semOn, 1);
}

// A give-way is busy from a car's registering until a check (every 3 s) finds no registered car in the watched area.
TEST(GiveWay, BusyWhileARegisteredCarIsInTheWatchedArea) {
    TestScene scene;
    GameObject& junction = scene.Create("CedeazaTrecerea");
    auto& give_way = junction.AddComponent<CedeazaTrecerea>();
    GameObject& area = scene.Create("control_trigger", &junction.transform());
    // The area reaches 10 from the origin along x and z: the car at z = -5 is inside, the one at x
    // = 80 is registered but outside.
    give_way.control_trigger = &Volume(area, Vector3(20.0f, 4.0f, 20.0f));
    GameObject& car = scene.Create("car");
    car.transform().SetPosition(Vector3(0.0f, 0.5f, -5.0f));
    GameObject& passer_by = scene.Create("car_elsewhere");
    passer_by.transform().SetPosition(Vector3(80.0f, 0.5f, 0.0f));
    scene.Step();

    // Three calls leave two entries, because a car already registered is not added again.
    give_way.CarEntered(&car);
    give_way.CarEntered(&car);
    give_way.CarEntered(&passer_by);
    EXPECT_TRUE(give_way.isBusy);
    EXPECT_EQ(give_way.traffic_cars.size(), 2u);
    scene.Step(60 * 7);
    EXPECT_TRUE(give_way.isBusy) << "checks at 3 s and 6 s found the car inside";
    EXPECT_EQ(give_way.cars_inside, 1);

    car.transform().SetPosition(Vector3(0.0f, 0.5f, 40.0f));
    // The car has left, but the junction stays busy until the next check. That is at most 3 s
    // away, so 4 s of frames cover it.
    ASSERT_TRUE(scene.RunUntil([&] { return !give_way.isBusy; }, 60 * 4));
    EXPECT_EQ(give_way.cars_inside, 0);
    give_way.Busy(true);
    EXPECT_TRUE(give_way.isBusy);
}

// The zebra's walker paces from one kerb to the other and back; the stop volume it stands in and the walker
// volume (while it is on the crossing) carry their tags; a hit stops it and makes its parts fall.
TEST(Zebra, WalkerPacesBackAndForthTaggingTheVolumesAndAHitDropsIt) {
    TestScene scene;
    GameObject& zebra = scene.Create("TrecerePietoni");
    auto& crossing = zebra.AddComponent<TrecerePietoni>();
    GameObject& area = scene.Create("trigger_masini", &zebra.transform());
    crossing.trigger_masini = &Volume(area, Vector3(8.0f, 3.0f, 4.0f), "Untagged");
    GameObject& walker_volume = scene.Create("trigger_om", &zebra.transform());
    crossing.trigger_om = &Volume(walker_volume, Vector3(8.0f, 3.0f, 4.0f));
    GameObject& stop0 = scene.Create("traffic_stop_0", &zebra.transform());
    stop0.transform().SetPosition(Vector3(-3.0f, 0.0f, 0.0f));
    // Two wide around x = -3, this covers -4 to -2; its twin covers 2 to 4, and the walker volume
    // covers -4 to 4. The tag checks below rest on these edges.
    crossing.traffic_stop_0 = &Volume(stop0, Vector3(2.0f, 3.0f, 4.0f));
    GameObject& stop1 = scene.Create("traffic_stop_1", &zebra.transform());
    stop1.transform().SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    crossing.traffic_stop_1 = &Volume(stop1, Vector3(2.0f, 3.0f, 4.0f));

    GameObject& walker = scene.Create("walker");
    walker.transform().SetPosition(Vector3(-6.0f, 0.0f, 0.0f));
    auto& root_body = walker.AddComponent<RigidBody>();
    root_body.isKinematic = true;
    root_body.constraints = RigidbodyConstraints::FreezeAll;
    auto& capsule = walker.AddComponent<CapsuleCollider>();
    capsule.height = 1.7f;
    std::vector<RigidBody*> parts;
    for (const char* name : {"pelvis", "torso"}) {
        GameObject& part = scene.Create(name, &walker.transform());
        part.transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        auto& body = part.AddComponent<RigidBody>();
        body.isKinematic = true;
        part.AddComponent<BoxCollider>().size = Vector3(0.3f);
        parts.push_back(&body);
    }
    auto& follower = walker.AddComponent<SplineFollower>();
    // 12 units at 3 a second take 4 s each way, so the 8 s loop below sees the walker go over and
    // come back.
    follower.SetPoints({Vector3(-6.0f, 0.0f, 0.0f), Vector3(6.0f, 0.0f, 0.0f)});
    follower.mode = FollowMode::PingPong;
    follower.shape = SplineShape::Polyline;
    follower.speed = 3.0f;
    follower.follow_on_start = true;
    crossing.human = &walker;
    crossing.path_script = &follower;
    crossing.main_human_collider = &capsule;
    scene.Step();
    // The part boxes were not disabled above, so finding them off shows that the crossing did it
    // at the start. The capsule stands for the whole walker until a hit.
    for (RigidBody* part : parts) {
        EXPECT_TRUE(part->isKinematic);
        EXPECT_FALSE(part->gameObject().GetComponent<BoxCollider>()->enabled());
    }

    // Over two crossings (there and back) the tags follow the walker's x exactly.
    float min_x = 0.0f, max_x = 0.0f;
    bool turned_back = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        scene.Step();
        const float x = walker.transform().Position().x;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        // True once the walker has been at the far kerb and is then seen on the near half, which
        // it can reach only by walking back.
        turned_back = turned_back || (max_x > 5.9f && x < 0.0f);
        const auto expect_tag = [&](const GameObject& volume, bool inside, const char* tag) {
            EXPECT_TRUE(volume.CompareTag(inside ? tag : "Untagged")) << volume.Name() << " at x = " << x;
        };
        // Positions within 0.1 of an edge are skipped: the walker moves 0.05 a frame, and a tag
        // may change a frame or so from the exact crossing.
        if (std::abs(std::abs(x) - 4.0f) > 0.1f && std::abs(std::abs(x) - 2.0f) > 0.1f) {
            expect_tag(walker_volume, std::abs(x) < 4.0f, "trecere_pietoni");
            expect_tag(stop0, x > -4.0f && x < -2.0f, "traffic_stop_trecere");
            expect_tag(stop1, x > 2.0f && x < 4.0f, "traffic_stop_trecere");
        }
    }
    EXPECT_TRUE(turned_back);
    EXPECT_LT(min_x, -5.9f);

    // A hit swaps the capsule for the parts: it goes off, the boxes go on, the part bodies stop
    // being kinematic and the follower halts.
    crossing.Hit();
    EXPECT_FALSE(capsule.enabled());
    EXPECT_FALSE(follower.running());
    for (RigidBody* part : parts) {
        EXPECT_FALSE(part->isKinematic);
        EXPECT_TRUE(part->gameObject().GetComponent<BoxCollider>()->enabled());
    }
    // This follows the walker's root object, not its parts, which are free to fall.
    const Vector3 down_at = walker.transform().Position();
    scene.Step(60);
    EXPECT_EQ(walker.transform().Position(), down_at) << "a knocked-down walker stays where it fell";
}

TEST(Gate, OpensOnOpenAndATrailerUnderItHoldsTheClose) {
    TestScene scene;
    Barrier& gate = MakeBarrier(scene, "gate", true);
    scene.Step();
    gate.Open();
    EXPECT_TRUE(gate.anim->IsPlaying("sliding_gate"));
    EXPECT_TRUE(gate.sound->isPlaying());
    // Lets the one-second opening clip finish before the trailer comes into play.
    scene.Step(90);

    gate.HoldTrailer();
    // The motor is silenced by hand so that hearing it after Close proves Close started it, rather
    // than the earlier Open.
    gate.sound->Stop();
    gate.Close();
    EXPECT_FALSE(gate.anim->IsPlaying("sliding_gate_close"));
    EXPECT_TRUE(gate.sound->isPlaying()) << "the motor is heard while the trailer holds the gate";
    // Releasing the trailer performs the close that was held back. A gate plays "closing" for this
    // and not its usual "sliding_gate_close".
    gate.CloseTrailer();
    EXPECT_FALSE(gate.trailer_inside);
    EXPECT_TRUE(gate.anim->IsPlaying("closing"));
    scene.Step(90);
    // With the trailer flag cleared, an ordinary Close plays the ordinary clip again.
    gate.Close();
    EXPECT_TRUE(gate.anim->IsPlaying("sliding_gate_close"));

    // A boom is held and released in the same way, but it uses "close fast" for the delayed close
    // too.
    Barrier& boom = MakeBarrier(scene, "boom", false);
    scene.Step();
    boom.Open();
    EXPECT_TRUE(boom.anim->IsPlaying("open fast"));
    EXPECT_FALSE(boom.sound->isPlaying()) << "a boom has no motor sound";
    boom.HoldTrailer();
    boom.Close();
    EXPECT_FALSE(boom.anim->IsPlaying("close fast"));
    boom.CloseTrailer();
    EXPECT_TRUE(boom.anim->IsPlaying("close fast"));
}

} // namespace
} // namespace rh
