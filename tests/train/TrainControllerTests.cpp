/*
 * Checks how a locomotive turns its commands into wheel torque, drag and speed, and when it starts
 * sounds and particles, opens doors or pays the horn bonus. The traction tests use `TrainRig`,
 * where physics moves the train and the speed is measured. The remaining train tests use
 * `BenchTrain`, which has no chassis body, so the test itself dictates the speed. Table tests
 * build a fresh scene for each row, so one case cannot colour the next. Inputs are usually written
 * first and read back after a step, because many rules take effect during a frame; a few tests
 * call the controller directly.
 */
#include "TrainTestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Label.h"
#include "railway/Station.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "train/DeviceRangeShaderSwitch.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::kStep;
using test::TrainRig;

// Rounds to the nearest frame, since plain truncation could lose one when the division lands just
// below a whole number.
int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds / kStep));
}

// A wheel outside a locomotive keeps its own tuning: 2 × 200 per second of ramp.
TEST(DriveWheel, TorqueRampsUpGraduallyAndFallsBackAtOnce) {
    struct Case {
        const char* name;
        float from;
        float to;
        float after_half_second;
    };
    // Half a second at 400 per second allows a change of 200: 200 reaches 400 on its way to 800,
    // and 500 reaches 300 on its way to -300. A smaller target of the same sign is taken at once.
    // A change of sign always ramps, even while the torque is still shrinking towards zero.
    const Case cases[] = {
        {"rising forward ramps", 200.0f, 800.0f, 400.0f},
        {"falling forward is immediate", 800.0f, 200.0f, 200.0f},
        {"rising reverse ramps", -200.0f, -800.0f, -400.0f},
        {"falling reverse is immediate", -800.0f, -200.0f, -200.0f},
        {"forward to reverse ramps through zero", 500.0f, -300.0f, 300.0f},
        {"reverse to forward ramps through zero", -500.0f, 300.0f, -300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene(1, kStep);
        GameObject& object = scene.Create("wheel");
        object.AddComponent<RigidBody>().useGravity = false;
        Drive_Wheel& wheel = object.AddComponent<Drive_Wheel>();
        // The first step gets the wheel's start-up out of the way, so the half second below
        // measures ramping alone.
        scene.Step();
        wheel.Current_Torque = c.from;
        wheel.Target_Torque = c.to;
        scene.Step(Frames(0.5f));
        EXPECT_NEAR(wheel.Current_Torque, c.after_half_second, 1e-2f);
    }
}

TEST(DriveWheel, StartsOnItsOwnLayerWithTheWheelLimits) {
    TestScene scene(1, kStep);
    GameObject& object = scene.Create("wheel");
    RigidBody& body = object.AddComponent<RigidBody>();
    // The drag is set before the first step and differs from the 0.1 a locomotive hands out, so
    // finding 0.3 on the body shows that the wheel passes on its own value.
    object.AddComponent<Drive_Wheel>().Idle_Drag = 0.3f;
    scene.Step();
    EXPECT_EQ(object.Layer(), Drive_Wheel::kWheelLayer);
    EXPECT_FLOAT_EQ(body.maxAngularVelocity, 100.0f);
    EXPECT_FLOAT_EQ(body.angularDrag, 0.3f);
    // Wheels pass through layer 0 but still collide with each other. The setting belongs to the
    // pair of layers, not to this one object.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, Drive_Wheel::kWheelLayer));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Drive_Wheel::kWheelLayer, Drive_Wheel::kWheelLayer));
}

// The loose wheel above ramps from its own rate of 200, so the 400 found here has to come from the
// locomotive. One step is enough for the copy.
TEST(TrainTraction, LocomotiveCopiesItsTuningIntoEveryWheel) {
    TrainRig rig;
    rig.scene.Step();
    for (const Ref<Drive_Wheel>& wheel : rig.train->wheels) {
        EXPECT_FLOAT_EQ(wheel->Max_Torque, 1100.0f);
        EXPECT_FLOAT_EQ(wheel->Accelerate_Rate, 400.0f);
        EXPECT_FLOAT_EQ(wheel->Brake_Drag, 10.0f);
        EXPECT_FLOAT_EQ(wheel->Idle_Drag, 0.1f);
    }
}

// Full throttle moves the train along its heading, and back against it in reverse; the speed reads in mph.
TEST(TrainTraction, ThrottleDrivesTheTrainInItsDirectionAndSpeedIsInMph) {
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        TrainRig rig;
        const float start_z = rig.train->transform().Position().z;
        rig.train->direction = direction;
        rig.Throttle(1.0f);
        rig.scene.Step(Frames(10.0f));
        // Multiplying by the direction makes a move along the commanded heading positive both
        // ways: -8 in reverse becomes 8. The speed itself carries no sign, so the same lower limit
        // serves both runs.
        const float moved = rig.train->transform().Position().z - start_z;
        EXPECT_GT(moved * direction, 5.0f);
        EXPECT_GT(rig.train->speed, 5.0f);
        EXPECT_NEAR(rig.train->speed, rig.Mph(), 1e-3f);
        EXPECT_NEAR(rig.train->torque, 1100.0f * direction, 1e-3f);
    }
}

TEST(TrainTraction, TorqueFollowsTheSliderShareOfFullTraction) {
    TrainRig rig;
    rig.Throttle(0.5f);
    rig.scene.Step();
    // Half the slider gives 0.5 × 1100 = 550. Each wheel receives the whole figure as its target,
    // not a share of it. Only the target is checked, because the wheel's current torque still has
    // to ramp up.
    EXPECT_NEAR(rig.train->torque, 550.0f, 1e-3f);
    for (const Ref<Drive_Wheel>& wheel : rig.train->wheels) {
        EXPECT_NEAR(wheel->Target_Torque, 550.0f, 1e-3f);
    }
}

// The command value decides the wheels' drag: braking scales with the command, driving and idling keep the idle drag.
TEST(TrainTraction, CommandSetsTheWheelDrag) {
    struct Case {
        float power;
        float wheel_drag;
        bool brake_or_idle;
    };
    // The braking drag is five times the size of the command: 0.15 gives 0.75, 0.6 gives 3 and 1
    // gives 5. Zero counts as idle, so it sets `brake_or_idle` but leaves the drag at 0.1.
    const Case cases[] = {
        {-0.15f, 0.75f, true}, // slider below neutral without wagons
        {-0.6f, 3.0f, true},   // the dashboard's brake
        {-1.0f, 5.0f, true},   // slider below neutral with wagons
        {0.0f, 0.1f, true},    {300.0f, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        TrainRig rig;
        rig.scene.Step();
        // The command is written after the start-up frame, and a single further frame has to carry
        // it through to the wheels' bodies.
        rig.train->power = c.power;
        rig.scene.Step();
        EXPECT_EQ(rig.train->brake_or_idle, c.brake_or_idle);
        for (const Ref<Drive_Wheel>& wheel : rig.train->wheels) {
            EXPECT_NEAR(wheel->This_RigidBody->angularDrag, c.wheel_drag, 1e-5f);
        }
    }
}

TEST(TrainTraction, BrakeBringsAMovingTrainToRestAndKeepsItThere) {
    TrainRig rig;
    rig.Throttle(1.0f);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.train->speed > 15.0f; }, 60.0f));
    rig.power_slider->SetValue(0.0f);
    rig.train->power = -1.0f;
    // Drag alone would only bring the speed ever closer to zero. The velocity can be compared with
    // exactly zero because the train is stopped outright once it creeps below 1 mph.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.chassis->velocity() == Vector3(0.0f); }, 60.0f));
    const Vector3 stood_at = rig.train->transform().Position();
    rig.scene.Step(Frames(2.0f));
    EXPECT_EQ(rig.train->speed, 0.0f);
    EXPECT_LT(glm::length(rig.train->transform().Position() - stood_at), 1e-3f);
}

// In neutral the train is brought to rest as soon as it falls below 1 mph; under traction it is not.
TEST(TrainTraction, CreepBelowOneMphStopsOnlyWithoutTraction) {
    struct Case {
        const char* name;
        float power;
        bool stops;
    };
    for (const Case& c : {Case{"neutral", 0.0f, true}, Case{"braking", -0.15f, true}, Case{"pulling", 1.0f, false}}) {
        SCOPED_TRACE(c.name);
        TrainRig rig;
        rig.scene.Step();
        rig.vehicle->SetSpeed(0.4f); // 0.9 mph
        rig.train->power = c.power;
        // Torque follows the slider, so the pulling case needs it raised along with the command.
        rig.power_slider->SetValue(c.power > 0.0f ? 0.5f : 0.15f);
        rig.scene.Step(3);
        EXPECT_EQ(rig.chassis->velocity() == Vector3(0.0f), c.stops);
    }
}

TEST(TrainTraction, ReversingWithWagonsLimitsFullTractionFromTheNextFrame) {
    TrainRig rig;
    // This is the full value that the later checks expect back, both after turning forward and
    // after the wagons are gone.
    rig.train->Max_Torque = 1100.0f;
    rig.scene.Step();
    rig.train->vagons_attached = true;
    rig.train->direction = -1.0f;
    rig.Throttle(1.0f);
    // The frame works out its torque before it lowers `Max_Torque`. The field therefore reads 300
    // at once, while the torque falls from 1100 to 300 only in the next frame.
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.train->Max_Torque, 300.0f);
    EXPECT_NEAR(rig.train->torque, -1100.0f, 1e-3f) << "this frame still pulled with the old value";
    rig.scene.Step();
    EXPECT_NEAR(rig.train->torque, -300.0f, 1e-3f);
    rig.train->direction = 1.0f;
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.train->Max_Torque, 1100.0f);
    rig.train->vagons_attached = false;
    rig.train->direction = -1.0f;
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.train->Max_Torque, 1100.0f) << "reversing alone keeps full traction";
}

TEST(TrainTraction, HoldThenReleaseInOneFrameStopsTheTrainDead) {
    TrainRig rig;
    rig.Throttle(1.0f);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.train->speed > 15.0f; }, 60.0f));
    // With the throttle closed, nothing pulls the train away again after the release, so any later
    // movement would be left-over speed.
    rig.Throttle(0.0f);
    rig.train->StopTrain(true);
    // The hold pins all three position axes, and the release leaves only the height pinned.
    // Tilting about X and Z is barred in both states, and turning about Y stays free.
    EXPECT_EQ(rig.chassis->constraints, RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                                            RigidbodyConstraints::FreezeRotationZ);
    // No frame runs between hold and release, so physics never steps with the train pinned. The
    // two calls themselves have to take its speed away.
    rig.train->StopTrain(false);
    EXPECT_EQ(rig.chassis->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                                            RigidbodyConstraints::FreezeRotationZ);
    const Vector3 stood_at = rig.train->transform().Position();
    rig.scene.Step(Frames(1.0f));
    EXPECT_EQ(rig.train->speed, 0.0f);
    EXPECT_LT(glm::length(rig.train->transform().Position() - stood_at), 1e-3f);
}

TEST(TrainTraction, HoldAloneKeepsTheTrainPinnedUnderThrottle) {
    TrainRig rig;
    rig.scene.Step();
    rig.train->StopTrain(true);
    rig.Throttle(1.0f);
    const Vector3 stood_at = rig.train->transform().Position();
    rig.scene.Step(Frames(3.0f));
    EXPECT_LT(glm::length(rig.train->transform().Position() - stood_at), 1e-3f);
    // The throttle is still fully open, so the train moving off now shows that the hold kept it in
    // place and not a missing command.
    rig.train->StopTrain(false);
    rig.scene.Step(Frames(3.0f));
    EXPECT_GT(rig.train->speed, 1.0f);
}

/// A locomotive without a chassis body: its `speed` stays what a test sets, so the late-step rules can be driven
/// by speed alone.
struct BenchTrain {
    // Both objects are inactive while they are put together. The session stays that way and serves
    // as a holder of fields; the locomotive is switched on last, so its start-up finds the
    // session, sounds and emitters already wired.
    BenchTrain() {
        Preferences::Use(MakeMemoryStore());
        GameObject& session_object = scene.Create("MainGameplay");
        session_object.SetActive(false);
        session = &session_object.AddComponent<MainGameplay>();
        session->power_slider = &scene.Create("PowerSlider").AddComponent<Slider>();
        GameObject& loco = scene.Create("Locomotiva0");
        loco.SetActive(false);
        train = &loco.AddComponent<TrainController>();
        train->main = session;
        brakes = &Sound(loco, "brakes");
        train->sound_brakes = brakes;
        engine = &Sound(loco, "engine");
        train->engineSound = engine;
        for (auto* list : {&train->wheel_dust, &train->wheel_snow}) {
            ParticleSystem& emitter = scene.Create("effect", &loco.transform()).AddComponent<ParticleSystem>();
            // The emitters stay quiet by themselves, so one that plays was started by the
            // controller. Each list holds exactly one, which lets the tests read `front()`.
            emitter.play_on_awake = false;
            list->push_back(&emitter);
        }
        loco.SetActive(true);
    }
    ~BenchTrain() { Preferences::Reset(); }

    // The source loops, so its two-second clip cannot run out during a test, and it does not start
    // by itself. `isPlaying` therefore changes only when someone plays or stops it.
    AudioSource& Sound(GameObject& parent, const std::string& name) {
        AudioSource& source = scene.Create(name, &parent.transform()).AddComponent<AudioSource>();
        source.play_on_awake = false;
        source.loop = true;
        source.clip = AudioClip::Create(name, 2.0f);
        return source;
    }

    // The scene is initialised before the constructor body runs, so objects can be created in it
    // there. The pointers below refer to those objects and own nothing.
    TestScene scene{1, kStep};
    MainGameplay* session = nullptr;
    TrainController* train = nullptr;
    AudioSource* brakes = nullptr;
    AudioSource* engine = nullptr;
};

TEST(TrainSounds, BrakeSquealsOnlyAboveThreeMph) {
    struct Case {
        float speed;
        bool playing_before;
        bool playing_after;
    };
    // The limit itself counts as too slow: exactly 3.0 starts no squeal and ends one that is
    // already playing, while 3.1 starts it.
    const Case cases[] = {{3.0f, false, false}, {3.1f, false, true}, {3.0f, true, false}, {50.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.playing_before ? " already squealing" : ""));
        BenchTrain bench;
        bench.scene.Step();
        if (c.playing_before) {
            bench.brakes->Play();
        }
        bench.train->speed = c.speed;
        bench.train->power = -0.6f;
        // `Update` is called directly, so it works on the speed and power just written, with no
        // other frame work in between.
        bench.train->Update();
        EXPECT_EQ(bench.brakes->isPlaying(), c.playing_after);
    }
}

TEST(TrainSounds, ReleasingTheBrakeSilencesIt) {
    // Covers both ways of letting go, into neutral and into traction. At 30 mph the speed limit
    // for the squeal cannot be what silences it.
    for (const float power : {0.0f, 200.0f}) {
        BenchTrain bench;
        bench.scene.Step();
        bench.brakes->Play();
        bench.train->speed = 30.0f;
        bench.train->power = power;
        bench.train->Update();
        EXPECT_FALSE(bench.brakes->isPlaying()) << power;
    }
}

TEST(TrainSounds, EnginePitchFollowsTheSliderSmoothlyWithinItsRange) {
    BenchTrain bench;
    bench.session->power_slider->SetValue(1.0f);
    bench.scene.Step(Frames(1.0f));
    // p starts at 0.1 and moves a hundredth of the way to 1.7 each frame: still clamped up to 0.9.
    EXPECT_FLOAT_EQ(bench.engine->pitch, 0.9f);
    // The gap to 1.7 starts at 1.6 and loses a hundredth each frame, so it needs about 505 frames
    // to fall below 0.01. The long run leaves room for that.
    bench.scene.Step(Frames(60.0f));
    EXPECT_NEAR(bench.train->p, 1.7f, 0.01f);
    EXPECT_NEAR(bench.engine->pitch, 1.7f, 0.01f);
}

TEST(TrainEffects, WheelDustOrSnowRunAboveTwentyMphInTheirZones) {
    struct Case {
        const char* name;
        bool dust_zone;
        bool snow_zone;
        float speed;
        bool dust;
        bool snow;
    };
    // Exactly 20 mph is not enough. When both zones are marked, only the dust runs, so the two
    // effects never play together.
    const Case cases[] = {
        {"dust at 20", true, false, 20.0f, false, false},   {"dust above 20", true, false, 20.5f, true, false},
        {"snow above 20", false, true, 25.0f, false, true}, {"dust wins over snow", true, true, 25.0f, true, false},
        {"no zone", false, false, 60.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchTrain bench;
        bench.train->start_dust_smoke = c.dust_zone;
        bench.train->start_snow_smoke = c.snow_zone;
        bench.train->speed = c.speed;
        bench.scene.Step();
        EXPECT_EQ(bench.train->wheel_dust.front()->isPlaying(), c.dust);
        EXPECT_EQ(bench.train->wheel_snow.front()->isPlaying(), c.snow);
        EXPECT_EQ(bench.train->smoking, c.dust || c.snow);
    }
}

TEST(TrainEffects, WheelEffectsStopWhenTheTrainSlowsOrLeavesTheZone) {
    BenchTrain bench;
    bench.train->start_dust_smoke = true;
    bench.train->speed = 30.0f;
    bench.scene.Step();
    ASSERT_TRUE(bench.train->wheel_dust.front()->isPlaying());
    // The zone mark stays set, so the drop in speed alone has to stop the emitter and clear
    // `smoking`.
    bench.train->speed = 10.0f;
    bench.scene.Step();
    EXPECT_FALSE(bench.train->wheel_dust.front()->isPlaying());
    EXPECT_FALSE(bench.train->smoking);
}

// The three emitter values that together make up one steam setting, gathered so that a table row
// can state them as one.
struct SteamRates {
    float over_time;
    float over_distance;
    float size;
};

SteamRates RatesOf(const ParticleSystem& steam) {
    return {steam.emission.rate_over_time, steam.emission.rate_over_distance, steam.start_size};
}

// The steam takes the setting of the power at which it started and keeps it; only the full brake with wagons
// puts it out.
TEST(TrainEffects, SteamStartsAtItsPowerSettingAndKeepsIt) {
    struct Case {
        const char* name;
        std::vector<float> powers;
        bool playing;
        SteamRates rates;
    };
    // Powers of 50, 250 and 560 start the light, medium and heavy settings, with 50 and 560
    // already inside their bands. Going from 60 to 900 stays light because the steam is already
    // running. After -1.0 the old values remain on the stopped emitter, and the next start at 600
    // picks heavy afresh.
    const Case cases[] = {
        {"light at exactly 50", {50.0f}, true, {5.0f, 0.5f, 3.0f}},
        {"medium at 250", {250.0f}, true, {10.0f, 1.0f, 5.0f}},
        {"heavy at exactly 560", {560.0f}, true, {100.0f, 0.0f, 10.0f}},
        {"light stays light when the power rises", {60.0f, 900.0f}, true, {5.0f, 0.5f, 3.0f}},
        {"below 50 starts nothing", {49.0f}, false, {1.0f, 2.0f, 7.0f}},
        {"braking without wagons keeps it", {300.0f, -0.15f}, true, {10.0f, 1.0f, 5.0f}},
        {"full brake with wagons puts it out", {300.0f, -1.0f}, false, {10.0f, 1.0f, 5.0f}},
        {"restarts after it was put out", {300.0f, -1.0f, 600.0f}, true, {100.0f, 0.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchTrain bench;
        ParticleSystem& steam = bench.scene.Create("steam").AddComponent<ParticleSystem>();
        steam.play_on_awake = false;
        // These values belong to none of the settings, so the row that stays below 50 can show
        // that nothing was written.
        steam.emission.rate_over_time = 1.0f;
        steam.emission.rate_over_distance = 2.0f;
        steam.start_size = 7.0f;
        bench.train->steamSmoke = &steam;
        // Each power gets one frame of its own, so a row plays out as a sequence and the checks
        // see only its end.
        for (const float power : c.powers) {
            bench.train->power = power;
            bench.scene.Step();
        }
        EXPECT_EQ(steam.isPlaying(), c.playing);
        EXPECT_EQ(bench.train->steamSmoking, c.playing);
        const SteamRates rates = RatesOf(steam);
        EXPECT_FLOAT_EQ(rates.over_time, c.rates.over_time);
        EXPECT_FLOAT_EQ(rates.over_distance, c.rates.over_distance);
        EXPECT_FLOAT_EQ(rates.size, c.rates.size);
    }
}

TEST(TrainEffects, SteamTemplateIsMountedOnTheChimneyAndWaitsForThePower) {
    BenchTrain bench;
    // The template is registered before the first step, so that the controller can find it by name
    // when it mounts the steam.
    Templates::Register("Test/Steam", []() -> GameObject& {
        GameObject& smoke = GameObject::Create("steam");
        smoke.AddComponent<ParticleSystem>();
        return smoke;
    });
    GameObject& loco = bench.train->gameObject();
    GameObject& chimney = bench.scene.Create("chimney", &loco.transform());
    // The offset keeps the chimney away from the locomotive's origin, so steam placed at the
    // origin would fail the position check.
    chimney.transform().SetLocalPosition({0.0f, 4.0f, 5.0f});
    bench.train->smokeTemplate = "Test/Steam";
    bench.train->smokeTransform = chimney.transform();
    bench.scene.Step(3);
    ASSERT_TRUE(bench.train->steamSmoke);
    EXPECT_EQ(bench.train->steamSmoke->transform().Parent(), &chimney.transform());
    EXPECT_LT(glm::length(bench.train->steamSmoke->transform().Position() - chimney.transform().Position()), 1e-4f);
    EXPECT_FALSE(bench.train->steamSmoke->isPlaying());
    // 100 lies above the starting limit of 50, so one frame is enough to light the steam.
    bench.train->power = 100.0f;
    bench.scene.Step();
    EXPECT_TRUE(bench.train->steamSmoke->isPlaying());
}

TEST(TrainEffects, LocomotiveWithoutSteamStillRuns) {
    BenchTrain bench;
    bench.train->power = 600.0f;
    bench.scene.Step(3);
    EXPECT_FALSE(bench.train->steamSmoke);
    // The flag follows the power even when there is no emitter to play, so `steamSmoking` does not
    // prove that `steamSmoke` is set.
    EXPECT_TRUE(bench.train->steamSmoking);
}

// The body's materials get the device range's shader swaps; slots that shared a material share its copy, and the
// template's own materials are never changed.
TEST(TrainShaders, BodyTakesTheShaderSwapsOfTheDeviceRange) {
    struct Case {
        int device_range;
        const char* paint_shader;
        const char* glass_shader;
    };
    // Range 0 uses the first list and changes only the paint; ranges 2 and -1 use the high list
    // and change only the glass. An unset range of -1 is thus treated like a high one.
    for (const Case& c : {Case{0, "Mobile/Diffuse", "Glass"}, Case{2, "Standard", "Mobile/Glass"},
                          Case{-1, "Standard", "Mobile/Glass"}}) {
        SCOPED_TRACE(c.device_range);
        BenchTrain bench;
        // The range is set after the bench is built, because its constructor installs a new
        // preferences store.
        Level::SetDeviceRange(c.device_range);
        DeviceRangeShaderSwitch& swaps = bench.session->gameObject().AddComponent<DeviceRangeShaderSwitch>();
        swaps.m_ReplacementList.items = {{"Standard", "Mobile/Diffuse"}};
        // No material uses the shader "Missing", so that entry must pass without effect.
        swaps.m_HighReplacementList.items = {{"Glass", "Mobile/Glass"}, {"Missing", "Other"}};
        const auto paint = std::make_shared<Material>("paint", "Standard");
        const auto glass = std::make_shared<Material>("glass", "Glass");
        GameObject& body = bench.scene.Create("Body", &bench.train->transform());
        MeshRenderer& renderer = body.AddComponent<MeshRenderer>();
        // The paint fills slots 0 and 2, which lets the check below compare the two copies by
        // pointer.
        renderer.SetSharedMaterials({paint, glass, paint});
        bench.train->mainBody = &body;
        bench.train->ReplaceTrainShader();

        const auto& slots = renderer.sharedMaterials();
        ASSERT_EQ(slots.size(), 3u);
        EXPECT_EQ(slots[0]->shader, c.paint_shader);
        EXPECT_EQ(slots[1]->shader, c.glass_shader);
        EXPECT_EQ(slots[0], slots[2]) << "one copy per source material";
        EXPECT_EQ(paint->shader, "Standard");
        EXPECT_EQ(glass->shader, "Glass");
    }
}

TEST(TrainDoors, DoorsOpenAtTheStopLastEntered) {
    BenchTrain bench;
    // Letting some time pass first gives the opening a time stamp that differs from the start of
    // the clock.
    bench.scene.Step(10);
    GameObject& stop_object = bench.scene.Create("Station");
    bench.train->station = &stop_object;
    stop_object.AddComponent<Station>().final_stop = true;
    bench.train->Doors();
    EXPECT_TRUE(bench.session->doors_open);
    EXPECT_FLOAT_EQ(bench.session->last_update_status, Time::time());

    // The stop is served: pressing again after its doors closed, or anywhere before the next stop, opens nothing.
    const float opened_at = bench.session->last_update_status;
    bench.session->doors_open = false;
    // The clock moves on, so a second press that wrongly wrote the time again would show up as a
    // different value.
    bench.scene.Step(10);
    bench.train->Doors();
    EXPECT_FALSE(bench.session->doors_open);
    EXPECT_FLOAT_EQ(bench.session->last_update_status, opened_at);
}

TEST(TrainHorn, BonusIsPaidOnceNearTheFirstStationAfterTheTutorial) {
    struct Case {
        const char* name;
        bool tutorial_shown;
        float distance;
        bool horn;
        int xp_after;
    };
    // The locomotive stands at the origin, so 299 and 301 fall on either side of a limit of about
    // 300. A paid bonus adds 100 to the 50 already there.
    const Case cases[] = {
        {"paid", true, 299.0f, true, 150},
        {"too far", true, 301.0f, true, 50},
        {"no horn", true, 10.0f, false, 50},
        {"tutorial not shown", false, 10.0f, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchTrain bench;
        GameObject& station_object = bench.scene.Create("TrainStation0");
        station_object.SetActive(false);
        TrainStation& station = station_object.AddComponent<TrainStation>();
        GameObject& point = bench.scene.Create("passagers_point");
        point.transform().SetPosition({c.distance, 0.0f, 0.0f});
        // The distance is taken to this point and not to the station object, which stays at the
        // origin and would be near in every row.
        station.passagers_point = point.transform();
        bench.session->train_stations = {&station};
        bench.session->xp_per_job = 50;
        Label& xp_label = bench.scene.Create("xp").AddComponent<Label>();
        bench.session->xp_txt = &xp_label;
        bench.session->sound_train_horn1 = &bench.Sound(station_object, "horn1");
        bench.train->doneHornTutorialOnce = c.tutorial_shown;
        bench.scene.Step();
        if (c.horn) {
            // The horn's source is a child of the station object, so the station is switched on
            // before the horn is played.
            station_object.SetActive(true);
            bench.session->sound_train_horn1->Play();
        }
        EXPECT_EQ(bench.train->isHornPressed(), c.horn);
        // The horn loops through all five frames. Paying on each of them would give 550, so 150
        // shows that `gotHornBonus` limits it to one payment.
        bench.scene.Step(5);
        EXPECT_EQ(bench.session->xp_per_job, c.xp_after);
        EXPECT_EQ(bench.train->gotHornBonus, c.xp_after != 50);
        // The label is checked only in the paid row, where the new total has to reach it as text.
        if (c.xp_after != 50) {
            EXPECT_EQ(xp_label.text(), std::to_string(c.xp_after));
        }
    }
}

} // namespace
} // namespace rh
