#pragma once

namespace rh {

class AudioSource;
class DeviceRangeShaderSwitch;
class LastPosSpawnPoint;
class Path_choose;
class Path_close;
class Point;
class TrainAISpawnPoint;
class Transform;

/// What the player's locomotive asks of the gameplay session it drives in, and what it tells it. The session
/// implements it and the locomotive holds it as `main`, so the train knows none of the session's code. The zone
/// calls are made after the locomotive has checked its latch and direction; the session does the rest.
class TrainSession {
public:
    // What the locomotive reads.
    /// The power slider, 0..1 with the neutral notch at 0.15.
    virtual float PowerSliderValue() const = 0;
    /// The session's first horn sound is playing.
    virtual bool HornSounding() const = 0;
    virtual bool JobUnderWay() const = 0;
    virtual bool TrainAIRunning() const = 0;
    /// Where the horn tutorial pays its bonus (the first station's boarding point); null without one.
    virtual const Transform* HornBonusPoint() const = 0;
    /// The shader swaps for locomotive bodies; null when the session has none.
    virtual const DeviceRangeShaderSwitch* ShaderSwitch() const = 0;
    virtual AudioSource* JunctionSound() const = 0;
    virtual AudioSource* BridgeSound() const = 0;

    // What the locomotive tells.
    /// Adds to the job's XP and shows the new total.
    virtual void AddJobXp(int xp) = 0;
    virtual void UpdateInterestPoints() = 0;
    virtual void ResetPower() = 0;
    virtual void SetSpeedLimit(int mph) = 0;
    /// A "Choose_Way" (or, reversing, "Choose_WayReverse") junction zone.
    virtual void ChooseWayZone(Path_choose* junction, bool reverse) = 0;
    /// A "Close_Left_Way" or "Close_Right_Way" zone behind a junction.
    virtual void CloseWayZone(Path_close* close, bool left) = 0;
    virtual void ActiveChooseWayZone(Path_close* close) = 0;
    /// A junction that is always taken to the right; the locomotive has already set it.
    virtual void OnlyRightWayZone(Path_choose* junction) = 0;
    virtual void JobPointZone(Point& point) = 0;
    /// A save checkpoint; null when the zone carries none.
    virtual void CheckpointZone(LastPosSpawnPoint* checkpoint) = 0;
    virtual void TrainAIZone(TrainAISpawnPoint* launch) = 0;
    virtual void InteriorCameraZone(bool inside) = 0;
    virtual void HornTutorial(bool show) = 0;
    /// A halt was entered with a job under way.
    virtual void PlayRandomStationAudio() = 0;
    /// The train came to rest at a halt or station: the stop sequence starts.
    virtual void StationStop() = 0;
    virtual void DoorsOpened() = 0;
    /// The wagon set of the job under way was coupled.
    virtual void WagonSetCoupled() = 0;
    /// First run: the wagons were coupled and the game holds on the coupling tutorial.
    virtual void ShowCouplingTutorial() = 0;
    virtual void RemoveUnloadPoint() = 0;
    virtual void CancelJob() = 0;
    virtual void ActivateLoadJobPoint(bool ok) = 0;

protected:
    ~TrainSession() = default;
};

} // namespace rh
