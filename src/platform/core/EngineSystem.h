#pragma once

#include <span>

namespace rh {

class GameObject;

/// A service that plugs into the frame loop (input, physics, rails, audio, renderer). Each hook runs at its
/// fixed place in the frame; see docs/frame_order.md.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    /// Systems run in ascending order (then in the order they were added): rails (-10) move trains before the
    /// physics step (0) detects what they touch.
    virtual int Order() const { return 0; }

    /// Step 1: gather input events for this frame.
    virtual void PollInput() {}
    /// Step 2, after every `FixedUpdate` of one fixed step; `dt` is the fixed step in game seconds.
    virtual void PhysicsStep(float dt) { (void)dt; }
    /// Step 2, after `PhysicsStep`: trigger and contact events of that step.
    virtual void DeliverEvents() {}
    /// Step 7.
    virtual void Render() {}
    /// Step 7, after `Render`.
    virtual void UpdateAudio() {}
    /// True while the system has work it spreads over frames still to do for what was just built (the renderer's
    /// uploads): a scene built over several frames waits for it before its objects wake.
    virtual bool CatchingUp() const { return false; }
    /// Called once a frame while a scene built behind a loading screen waits to wake, with its objects in the order
    /// they will wake: a system does now, unseen, the first-time work their waking would otherwise bring into the
    /// scene's first frame (the renderer batches their static meshes and draws them once). False while it still has
    /// such work; the scene wakes in the first frame where every system answers true.
    virtual bool PrepareWaking(std::span<GameObject* const> objects) {
        (void)objects;
        return true;
    }
};

} // namespace rh
