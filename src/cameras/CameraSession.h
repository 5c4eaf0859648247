#pragma once

namespace rh {

class TrainController;
class Vagoane;

/// What the gameplay cameras read of the session they film. The session implements it and the cameras hold it as
/// `main`: the player's locomotive changes when it is swapped or rebuilt, so they ask for it each frame.
class CameraSession {
public:
    /// The player's locomotive; null when there is none.
    virtual TrainController* Train() const = 0;
    /// The job's wagon set, coupled or waiting on its siding; null when there is none. The cameras keep out of
    /// it.
    virtual Vagoane* WagonSet() const { return nullptr; }

protected:
    ~CameraSession() = default;
};

} // namespace rh
