#pragma once

namespace rh {

class TrainController;

/// What the gameplay cameras read of the session they film. The session implements it and the cameras hold it as
/// `main`: the player's locomotive changes when it is swapped or rebuilt, so they ask for it each frame.
class CameraSession {
public:
    /// The player's locomotive; null when there is none.
    virtual TrainController* Train() const = 0;

protected:
    ~CameraSession() = default;
};

} // namespace rh
