#pragma once

namespace rh {

/// The gameplay session's process-wide flags, kept beside the store's routing flag so that the layers below the
/// session (cameras, panels, traffic, trains, crossings) read them without knowing the session. The session
/// exposes them under its own names (`MainGameplay::paused`, ...), which every caller above may keep using.
struct SessionFlags {
    SessionFlags() = delete;

    /// The game is paused: traffic, computer-driven trains, crossings and the gameplay cameras hold still.
    static inline bool paused = false;
    /// Lets the follow cameras move; nothing clears it.
    static inline bool global_go = true;
    /// The doors cycle at a halt has ended.
    static inline bool finish_open_doors = false;
};

} // namespace rh
