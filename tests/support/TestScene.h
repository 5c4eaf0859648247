#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rh {

/// A fresh engine for one test: a fixed frame time (so runs repeat exactly) and a fixed seed. Objects made with
/// `Create` live in an untitled scene; registered scenes can be loaded as in the game.
class TestScene {
public:
    explicit TestScene(std::uint32_t seed = 1, float frame_time = 1.0f / 60.0f);
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    Engine& engine() { return *engine_; }
    float FrameTime() const { return frame_time_; }

    GameObject& Create(std::string name, Transform* parent = nullptr);
    /// Runs `frames` whole frames.
    void Step(int frames = 1);
    /// Runs frames until `predicate` holds after one, at most `max_frames`; true when it held.
    bool RunUntil(const std::function<bool()>& predicate, int max_frames);

private:
    std::unique_ptr<Engine> engine_;
    float frame_time_;
};

} // namespace rh
