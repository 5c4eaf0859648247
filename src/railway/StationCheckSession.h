#pragma once

namespace rh {

class Transform;

/// What a station's horn check reads of the gameplay session and tells it. The session implements it and the
/// check holds it as `main`, so the railway knows neither the session nor the train.
class StationCheckSession {
public:
    /// The player's locomotive; null when there is none.
    virtual const Transform* LocomotivePose() const = 0;
    virtual bool WagonsCoupled() const = 0;
    /// The session's first horn sound is playing.
    virtual bool HornSounding() const = 0;
    /// The horn-bonus indicator.
    virtual void ShowHornUsed(bool shown) = 0;
    /// Adds to the job's XP and shows the new total.
    virtual void AddJobXp(int xp) = 0;

protected:
    ~StationCheckSession() = default;
};

} // namespace rh
