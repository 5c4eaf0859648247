#include "platform/core/EngineSystem.h"
#include "platform/core/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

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

struct Rails : Recording {
    Rails() : Recording("rails", -10) {}
};

TEST(EngineSystem, HooksRunAtTheirPlaceInTheFrameAndByOrder) {
    TestScene scene(1, 0.02f);
    Recording physics("physics");
    scene.engine().AddSystem(&physics);
    Rails& rails = scene.engine().Service<Rails>();
    EXPECT_EQ(&scene.engine().Service<Rails>(), &rails) << "one instance per engine";
    scene.Create("train").AddComponent<Mover>();
    scene.Step(1); // Start pass first
    g_calls.clear();
    scene.Step(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"rails.PollInput", "physics.PollInput", "FixedUpdate", "rails.PhysicsStep",
                                        "physics.PhysicsStep", "rails.DeliverEvents", "physics.DeliverEvents", "Update",
                                        "LateUpdate", "rails.Render", "physics.Render"}));
    scene.engine().RemoveSystem(&physics);
}

} // namespace
} // namespace rh
