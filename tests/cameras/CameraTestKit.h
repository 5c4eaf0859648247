#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace rh::camera_test {

/// The session and the train the cameras read, kept on an inactive object so that only their fields matter (no
/// hooks run). Clears the process-wide flags the cameras read, before and after the test.
struct Session {
    GameObject& holder;
    MainGameplay& main;
    TrainController& train;

    explicit Session(TestScene& scene)
        : holder(Inactive(scene)), main(holder.AddComponent<MainGameplay>()),
          train(holder.AddComponent<TrainController>()) {
        main.train = &train;
        ClearFlags();
    }
    ~Session() { ClearFlags(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static void ClearFlags() {
        MainGameplay::paused = false;
        InputController::restrictPressed = false;
        InputController::sliderPressed = false;
        InputController::cameraPressed = false;
        InputController::lights_switchPressed = false;
        InputController::dirchangerPressed = false;
    }

private:
    static GameObject& Inactive(TestScene& scene) {
        GameObject& object = scene.Create("Session");
        object.SetActive(false);
        return object;
    }
};

/// A frame number `offset` frames after the one that ran last, for scripted input.
inline std::int64_t Frame(int offset) {
    return Time::frameCount() + offset;
}

/// One finger moved through `points`, one point per frame from the next frame on; it stays down afterwards.
inline void Slide(std::int64_t finger, std::initializer_list<Vector2> points) {
    int offset = 1;
    for (const Vector2& point : points) {
        if (offset == 1) {
            Input::Script().TouchDown(finger, point, Frame(offset));
        } else {
            Input::Script().TouchMove(finger, point, Frame(offset));
        }
        ++offset;
    }
}

/// Degrees between two rotations.
inline float AngleBetween(const Quaternion& a, const Quaternion& b) {
    const float dot = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::fmin(dot, 1.0f)) * Mathf::kRad2Deg;
}

inline testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    if (glm::length(actual - expected) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// Rotations equal within `tolerance` degrees.
inline testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                             float tolerance = 0.05f) {
    const float angle = AngleBetween(actual, expected);
    if (angle <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

} // namespace rh::camera_test
