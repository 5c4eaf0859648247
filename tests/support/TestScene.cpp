/*
 * Drives its own engine one frame at a time, each with the same frame time.
 */
#include "support/TestScene.h"

namespace rh {

TestScene::TestScene(std::uint32_t seed, float frame_time)
    : engine_(std::make_unique<Engine>(EngineConfig{.seed = seed, .deterministic_loads = true})),
      frame_time_(frame_time) {}

TestScene::~TestScene() = default;

GameObject& TestScene::Create(std::string name, Transform* parent) {
    return GameObject::Create(std::move(name), parent);
}

void TestScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_->RunFrame(frame_time_);
    }
}

// The predicate is first asked after a frame has run, so a condition that already holds still
// costs one; with max_frames 0 it is never asked.
bool TestScene::RunUntil(const std::function<bool()>& predicate, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        engine_->RunFrame(frame_time_);
        if (predicate()) {
            return true;
        }
    }
    return false;
}

} // namespace rh
