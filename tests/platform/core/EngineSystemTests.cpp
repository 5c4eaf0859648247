/*
 * Checks when the engine calls the hooks of its systems, how they interleave with component hooks,
 * and what happens when a hook changes the system list or throws. The recording systems and the
 * Mover component append to one global list, g_calls; a test clears it after set-up, steps a
 * TestScene and compares what was added. Systems are passed to the engine by pointer and live on
 * the test's stack, so a test must have them out of the engine before it returns. The exception is
 * Rails, which is obtained from the engine through Service.
 */
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace rh {
namespace {

// Shared by the tests in this file and not reset between them, so a test clears it just before the
// steps it measures.
std::vector<std::string> g_calls;

class Mover : public Component {
public:
    void FixedUpdate() override { g_calls.push_back("FixedUpdate"); }
    void Update() override { g_calls.push_back("Update"); }
    void LateUpdate() override { g_calls.push_back("LateUpdate"); }
};

struct Recording : EngineSystem {
    explicit Recording(std::string n, int o = 0) : name(std::move(n)), order(o) {}
    std::string name;
    int order;
    int Order() const override { return order; }
    void PollInput() override { g_calls.push_back(name + ".PollInput"); }
    void PhysicsStep(float) override { g_calls.push_back(name + ".PhysicsStep"); }
    void DeliverEvents() override { g_calls.push_back(name + ".DeliverEvents"); }
    void Render() override { g_calls.push_back(name + ".Render"); }
};

// Needs a default constructor because Service<Rails>() is given no arguments. Order -10 places it
// ahead of a plain Recording, whose order is 0.
struct Rails : Recording {
    Rails() : Recording("rails", -10) {}
};

TEST(EngineSystem, HooksRunAtTheirPlaceInTheFrameAndByOrder) {
    // At 0.02 s a frame holds one fixed step, which is why FixedUpdate and PhysicsStep appear once
    // each in the expected list.
    TestScene scene(1, 0.02f);
    Recording physics("physics");
    scene.engine().AddSystem(&physics);
    Rails& rails = scene.engine().Service<Rails>();
    EXPECT_EQ(&scene.engine().Service<Rails>(), &rails) << "one instance per engine";
    scene.Create("train").AddComponent<Mover>();
    scene.Step(1); // Start pass first
    g_calls.clear();
    scene.Step(1);
    // Order decides, not registration: rails (-10) comes before physics (0) in each hook although
    // it was added second. Component FixedUpdate runs before the systems' PhysicsStep, and events
    // are delivered before Update.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"rails.PollInput", "physics.PollInput", "FixedUpdate", "rails.PhysicsStep",
                                        "physics.PhysicsStep", "rails.DeliverEvents", "physics.DeliverEvents", "Update",
                                        "LateUpdate", "rails.Render", "physics.Render"}));
    // physics is declared after the scene and so is destroyed before it; left registered, the
    // engine would hold a dangling pointer during teardown.
    scene.engine().RemoveSystem(&physics);
}

// A hook that adds a system placed before itself, or removes one after itself, must not make a system run twice or
// run a removed one.
TEST(EngineSystem, SystemsAddedOrRemovedInsideAHookRunOncePerHook) {
    TestScene scene(1, 0.02f);
    Recording early("early", -5);
    Recording late("late", 5);
    // Edits the system list while the engine is walking it. It does so in both frames, so the
    // second frame adds a system that is already listed and removes one that is already gone.
    struct Changer : Recording {
        Changer(Recording& add, Recording& drop) : Recording("changer", 0), to_add(add), to_drop(drop) {}
        Recording& to_add;
        Recording& to_drop;
        void Render() override {
            Recording::Render();
            Engine::Current().AddSystem(&to_add);
            Engine::Current().RemoveSystem(&to_drop);
        }
    } changer(early, late);
    scene.engine().AddSystem(&changer);
    scene.engine().AddSystem(&late);
    auto renders = [] {
        std::vector<std::string> found;
        for (const std::string& call : g_calls) {
            if (call.ends_with(".Render")) {
                found.push_back(call);
            }
        }
        // Clearing here makes each call return the Render entries of the frames since the last
        // call.
        g_calls.clear();
        return found;
    };
    g_calls.clear();
    scene.Step(1);
    // Putting early (-5) before changer (0) moves changer one place on, so a plain index walk
    // would call it a second time. late (5) is removed before its turn and must stay silent.
    EXPECT_EQ(renders(), (std::vector<std::string>{"changer.Render"})) << "the new system joins at the next hook";
    scene.Step(1);
    EXPECT_EQ(renders(), (std::vector<std::string>{"early.Render", "changer.Render"}));
    // changer has already removed late, so these two are the ones left to take out.
    scene.engine().RemoveSystem(&changer);
    scene.engine().RemoveSystem(&early);
}

// A system that throws in one hook is logged each time; the systems after it and the later frames still run.
TEST(EngineSystem, AThrowingSystemHookIsLoggedAndTheFrameGoesOn) {
    struct Faulty : EngineSystem {
        explicit Faulty(std::string h) : hook(std::move(h)) {}
        std::string hook;
        // Runs before the recording system at order 0, so a throw that escaped would show as
        // missing "after" entries.
        int Order() const override { return -1; }
        void Fail(const char* called) const {
            if (hook == called) {
                throw std::runtime_error("boom");
            }
        }
        void PollInput() override { Fail("PollInput"); }
        void PhysicsStep(float) override { Fail("PhysicsStep"); }
        void DeliverEvents() override { Fail("DeliverEvents"); }
        void Render() override { Fail("Render"); }
        void UpdateAudio() override { Fail("UpdateAudio"); }
    };
    for (const char* hook : {"PollInput", "PhysicsStep", "DeliverEvents", "Render", "UpdateAudio"}) {
        SCOPED_TRACE(hook);
        TestScene scene(1, 0.02f); // one fixed step a frame
        LogCapture log;
        Faulty faulty(hook);
        // Recording does not override UpdateAudio, so this adds the one hook of the five it would
        // miss.
        struct Listening : Recording {
            Listening() : Recording("after") {}
            void UpdateAudio() override { g_calls.push_back(name + ".UpdateAudio"); }
        } after;
        scene.engine().AddSystem(&faulty);
        scene.engine().AddSystem(&after);
        g_calls.clear();
        scene.Step(2);
        // Two frames with one throw each give two lines. The next check finds the same number
        // naming this hook, so no other hook failed.
        EXPECT_EQ(log.Count("failed"), 2);
        EXPECT_EQ(log.Count(std::string("Faulty.") + hook + " failed: boom"), 2);
        for (const char* step : {"PollInput", "PhysicsStep", "DeliverEvents", "Render", "UpdateAudio"}) {
            EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("after.") + step), 2) << step;
        }
        scene.engine().RemoveSystem(&faulty);
        scene.engine().RemoveSystem(&after);
    }
}

} // namespace
} // namespace rh
