/*
 * Checks the small parts of a train in isolation: lamps and headlight phases, the audio fade, the
 * marker that comes back after a delay, the hinge that breaks on a roll, and the wheel that just
 * looks driven. Each test builds a scene, sets the component's fields by hand, advances by fixed
 * steps of kStep or calls the method directly, and then reads the result from the renderer, source
 * or transform. Timed rules are tested shortly before and shortly after their limit, so a change
 * of kStep shifts the margins.
 */
#include "TrainTestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Joint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "train/AudioFadeOut.h"
#include "train/Break_Joint.h"
#include "train/FakeWheel.h"
#include "train/Point.h"
#include "train/VehicleLight.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::kStep;

TEST(VehicleLight, TurnLightSwapsTintsOrLeavesTheMaterial) {
    const auto on = std::make_shared<Material>("lamp_on");
    const auto off = std::make_shared<Material>("lamp_off");
    const auto original = std::make_shared<Material>("lamp");
    // A grey that differs from the lit cab colour, so a tint applied to the shared material would
    // show.
    original->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
    struct Case {
        const char* name;
        bool interior;
        bool double_mat;
        bool halo;
    };
    for (const Case& c : {Case{"single", false, false, false}, Case{"double", false, true, false},
                          Case{"halo", false, false, true}, Case{"interior", true, false, false}}) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, kStep);
        GameObject& lamp_object = scene.Create("lamp");
        MeshRenderer& renderer = lamp_object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(original);
        GameObject& flare = scene.Create("flare");
        // Hidden by hand, because TurnLight(true) has to be what reveals it.
        flare.SetActive(false);
        VehicleLight& lamp = lamp_object.AddComponent<VehicleLight>();
        lamp.matOn = on;
        lamp.matOff = off;
        lamp.interior_light = c.interior;
        lamp.doubleMat = c.double_mat;
        lamp.halo = c.halo;
        lamp.has_flares = true;
        lamp.flares = {&flare};
        lamp.interior_color_on = Color(1.0f, 0.9f, 0.6f, 1.0f);

        lamp.TurnLight(true);
        const auto& slots = renderer.sharedMaterials();
        if (c.interior) {
            ASSERT_EQ(slots.size(), 1u);
            // The cab lamp tints instead of swapping. The renderer must end up with a material of
            // its own, because the colour changes here while the original keeps its grey.
            EXPECT_EQ(slots[0]->color(), lamp.interior_color_on);
            EXPECT_EQ(original->color(), Color(0.5f, 0.5f, 0.5f, 1.0f)) << "the shared material is not tinted";
            EXPECT_FALSE(flare.activeSelf()) << "a cab lamp has no flares to show";
        } else if (c.double_mat) {
            // A double lamp fills two slots with the lit material although the renderer started
            // with one.
            EXPECT_EQ(slots, (std::vector<std::shared_ptr<Material>>{on, on}));
        } else if (c.halo) {
            // A halo lamp leaves the lens alone, so its flare is the sole sign that it is lit.
            EXPECT_EQ(slots, (std::vector<std::shared_ptr<Material>>{original}));
        } else {
            EXPECT_EQ(slots, (std::vector<std::shared_ptr<Material>>{on}));
        }
        if (!c.interior) {
            EXPECT_TRUE(flare.activeSelf());
        }
        lamp.TurnLight(false);
        if (c.interior) {
            EXPECT_EQ(renderer.sharedMaterials()[0]->color(), lamp.interior_color_normal);
        } else if (!c.halo) {
            // Checking the first slot covers the single and the double lamp alike. The halo lamp
            // is left out because its material was not swapped in the first place.
            EXPECT_EQ(renderer.sharedMaterials().front(), off);
        }
        EXPECT_FALSE(flare.activeSelf());
    }
}

TEST(Headlights, PhasesAimTheLightPoolAndLightTheirLamps) {
    test::TrainRig rig;
    GameObject& pool = rig.scene.Create("projection_light", &rig.train->transform());
    Projector& projector = pool.AddComponent<Projector>();
    // The yaw of 30 is there to be preserved: the checks below expect Headlights to change the
    // pitch and keep this heading.
    pool.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    rig.train->projection_light = &pool;
    std::vector<GameObject*> flares;
    // Makes a halo lamp without a renderer, so its flare alone tells whether it is lit. The flares
    // are collected in the order of the calls.
    auto lamp = [&](const char* name) {
        GameObject& object = rig.scene.Create(name, &rig.train->transform());
        GameObject& flare = rig.scene.Create("flare", &object.transform());
        flares.push_back(&flare);
        VehicleLight& light = object.AddComponent<VehicleLight>();
        light.halo = true;
        light.has_flares = true;
        light.flares = {&flare};
        return Ref<VehicleLight>(light);
    };
    // Low has to be made before high, since flares[0] and flares[1] are read below as low and
    // high.
    rig.train->low_beam = {lamp("low")};
    rig.train->high_beam = {lamp("high")};
    GameObject& low_flare = *flares[0];
    GameObject& high_flare = *flares[1];

    struct Step {
        int phase;
        float pitch;
        float far_clip;
        bool low;
        bool high;
    };
    // The dashboard cycles 0, 1, 2, 0: at 2 the low beam is still on.
    for (const Step& s : {Step{0, 0.0f, 0.0f, false, false}, Step{1, 10.0f, 15.0f, true, false},
                          Step{2, 5.0f, 50.0f, true, true}, Step{0, 0.0f, 0.0f, false, false}}) {
        SCOPED_TRACE(s.phase);
        // All steps run on one rig, so the last one checks that phase 0 undoes what phase 2
        // switched on.
        rig.train->Headlights(s.phase);
        EXPECT_EQ(rig.train->headlight_phase, s.phase);
        EXPECT_EQ(pool.activeSelf(), s.phase != 0);
        // The aim is not compared at phase 0, where the pool is hidden.
        if (s.phase != 0) {
            EXPECT_NEAR(pool.transform().EulerAngles().x, s.pitch, 1e-3f);
            EXPECT_NEAR(pool.transform().EulerAngles().y, 30.0f, 1e-3f);
            EXPECT_FLOAT_EQ(projector.farClipPlane, s.far_clip);
        }
        EXPECT_EQ(low_flare.activeSelf(), s.low);
        EXPECT_EQ(high_flare.activeSelf(), s.high);
    }
}

TEST(AudioFadeOut, FadesLinearlyThenStopsAndRestoresTheVolume) {
    TestScene scene(1, kStep);
    GameObject& object = scene.Create("bridge");
    AudioSource& sound = object.AddComponent<AudioSource>();
    sound.play_on_awake = false;
    // A looping source does not end by itself, so the stop checked below must come from the fade.
    sound.loop = true;
    sound.clip = AudioClip::Create("bridge", 5.0f);
    sound.volume = 0.4f;
    sound.Play();
    // The Vagon has no part in the fade; it is a component that can run the sequence.
    object.AddComponent<Vagon>().StartSequence(AudioFadeOut::FadeOut(&sound, 1.0f));
    scene.Step(static_cast<int>(0.5f / kStep));
    // Halfway through a one-second fade the volume is 0.4 × 0.5 = 0.2. The tolerance of 0.02
    // allows for 0.05 seconds of fade.
    EXPECT_NEAR(sound.volume, 0.2f, 0.02f);
    EXPECT_TRUE(sound.isPlaying());
    // Brings the total to about 1.1 seconds, just past the end of the fade.
    scene.Step(static_cast<int>(0.6f / kStep));
    EXPECT_FALSE(sound.isPlaying());
    // The volume has to come back after the stop, or the next Play would be silent.
    EXPECT_FLOAT_EQ(sound.volume, 0.4f);
}

TEST(Point, MarkerReappearsOnlyAfterThreeSecondsOfGameTime) {
    TestScene scene(1, kStep);
    GameObject& marker = scene.Create("marker");
    // The component sits on a different object from the marker it hides, so its own object stays
    // active to count the delay.
    Point& point = scene.Create("TrainStationLoadJob").AddComponent<Point>();
    point.to_hide = &marker;
    point.Hide();
    EXPECT_FALSE(marker.activeSelf());
    point.Unhide();
    // 2.9 seconds and then 0.2 more put the two checks on either side of the three-second limit.
    scene.Step(static_cast<int>(2.9f / kStep));
    EXPECT_FALSE(marker.activeSelf());
    scene.Step(static_cast<int>(0.2f / kStep));
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_FALSE(point.unhide);
}

TEST(BreakJoint, RollPastOneHundredDegreesCutsTheHinge) {
    struct Case {
        float roll;
        bool keeps;
    };
    for (const Case& c : {Case{90.0f, true}, Case{-90.0f, true}, Case{101.0f, false}, Case{-101.0f, false}}) {
        SCOPED_TRACE(c.roll);
        TestScene scene(1, kStep);
        GameObject& body = scene.Create("door");
        // Kinematic, so that forces cannot turn the door and its roll is exactly what the test
        // sets.
        body.AddComponent<RigidBody>().isKinematic = true;
        body.AddComponent<HingeJoint>();
        body.AddComponent<Break_Joint>();
        scene.Step();
        // The yaw of 20 must not count towards the limit. The negative rolls check that the angle
        // is taken as signed: -90 is the same turn as 270, far above 100 if read unsigned, yet it
        // must keep the hinge.
        body.transform().SetEulerAngles({0.0f, 20.0f, c.roll});
        scene.Step(2);
        EXPECT_EQ(body.GetComponent<HingeJoint>() != nullptr, c.keeps);
        // The component goes together with the hinge it watched.
        EXPECT_EQ(body.GetComponent<Break_Joint>() != nullptr, c.keeps);
    }
}

TEST(FakeWheel, TurnsOneDegreePerUnitOfSpeedEachFrame) {
    TestScene scene(1, kStep);
    GameObject& vehicle = scene.Create("vehicle");
    RigidBody& body = vehicle.AddComponent<RigidBody>();
    // Without gravity the velocity stays at 3 along z, with no falling speed added to it.
    body.useGravity = false;
    body.SetVelocity({0.0f, 0.0f, 3.0f});
    FakeWheel& wheel = scene.Create("wheel").AddComponent<FakeWheel>();
    wheel.vehicle = &vehicle;
    scene.Step(10);
    // Ten frames at speed 3 make 10 × 3 = 30 degrees. The speed is taken in the body's own units,
    // not in mph.
    EXPECT_NEAR(wheel.transform().LocalEulerAngles().x, 30.0f, 1e-2f);
}

} // namespace
} // namespace rh
