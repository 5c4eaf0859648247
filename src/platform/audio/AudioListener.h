#pragma once

#include "platform/core/Component.h"

namespace rh {

/// The ears of the scene, usually on a camera. The most recently enabled listener that is active and enabled is
/// the one that hears; with none, everything is silent (sources still run). The global volume and pause apply to
/// every source and belong to the engine, not to one listener.
class AudioListener : public Component {
public:
    /// Master volume, 0..1.
    static float volume();
    static void SetVolume(float volume);
    /// While set, sources hold their playback (except those that ignore the listener's pause).
    static bool pause();
    static void SetPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rh
