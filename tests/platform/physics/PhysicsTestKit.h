#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace rh::physics_test {

/// Writes the trigger and contact events its object receives into a log: "enter Zone (Untagged)", "hit Ground".
class EventRecorder : public Component {
public:
    std::vector<std::string> log;
    /// When set, lines also go here, prefixed with the receiver's name, to check the order across objects.
    std::vector<std::string>* shared = nullptr;

    void OnTriggerEnter(Collider& other) override { Write("enter " + Describe(other)); }
    void OnTriggerExit(Collider& other) override { Write("exit " + Describe(other)); }
    void OnCollisionEnter(Collision& collision) override {
        last_collision = collision;
        Write("hit " + collision.collider->gameObject().Name());
    }

    int Count(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
    }

    Collision last_collision;

private:
    static std::string Describe(Collider& other) {
        return other.gameObject().Name() + " (" + other.gameObject().Tag() + ")";
    }
    void Write(const std::string& line) {
        log.push_back(line);
        if (shared != nullptr) {
            shared->push_back(gameObject().Name() + ": " + line);
        }
    }
};

/// Runs a function every fixed step, before the physics step: the scripts that drive bodies in these tests.
class FixedStepScript : public Component {
public:
    std::function<void(FixedStepScript&)> step;
    void FixedUpdate() override {
        if (step) {
            step(*this);
        }
    }
};

inline PhysicsWorld& World() {
    return Engine::Current().Service<PhysicsWorld>();
}

inline GameObject& MakeBox(TestScene& scene, const std::string& name, const Vector3& position, const Vector3& size,
                           bool trigger = false) {
    GameObject& object = scene.Create(name);
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return object;
}

inline GameObject& MakeBall(TestScene& scene, const std::string& name, const Vector3& position, float radius) {
    GameObject& object = scene.Create(name);
    object.transform().SetPosition(position);
    object.AddComponent<SphereCollider>().radius = radius;
    return object;
}

inline RigidBody& AddBody(GameObject& object, float mass = 1.0f, bool kinematic = false, bool gravity = true) {
    auto& body = object.AddComponent<RigidBody>();
    body.mass = mass;
    body.isKinematic = kinematic;
    body.useGravity = gravity;
    return body;
}

/// A flat static floor whose top is at y = 0.
inline GameObject& MakeGround(TestScene& scene, float size = 400.0f) {
    return MakeBox(scene, "Ground", Vector3(0.0f, -0.5f, 0.0f), Vector3(size, 1.0f, size));
}

/// Frames of the default 1/60 s that hold this many seconds of fixed steps.
inline int Seconds(float seconds) {
    return static_cast<int>(seconds * 60.0f + 0.5f);
}

} // namespace rh::physics_test
