#pragma once

namespace rh {

class CameraControl;
class GameObject;
class TrainController;
class Transform;
class Vagoane;
class Widget;

/// The panels a camera shot shows alone (every other listed panel is hidden).
enum class IntroPanel { None, Tutorial0, Tutorial1, LeftDoors };

/// What the cinematic shots read of the gameplay session and ask of it. The session implements it and the
/// cinematic holds it as `main`, so the front end knows none of the session's code.
class IntroSession {
public:
    /// The player's locomotive and its wagon set; null when there is none.
    virtual TrainController* Train() const = 0;
    virtual Vagoane* WagonSet() const = 0;
    /// The main camera's mode switcher.
    virtual CameraControl* MainCamera() const = 0;
    /// The full-screen black widget of the fades.
    virtual Widget* BlackTransition() const = 0;
    /// The marker over the first job point, and the load point of the job just taken.
    virtual Transform* LoadJobMarker() const = 0;
    virtual GameObject* LoadPoint() const = 0;

    virtual void HideLoadTransition() = 0;
    virtual void ShowOnlyPanel(IntroPanel panel) = 0;
    virtual void ResetPower() = 0;
    virtual void ShowGameplayDash() = 0;
    virtual void FinishJob() = 0;
    /// A freight set has no doors: the stop ends with them shut.
    virtual void DoorsClosed() = 0;
    /// The "stopped at a halt" message.
    virtual void ShowHaltMessage(bool shown) = 0;
    /// Adds to the job's XP and shows the new total.
    virtual void AddJobXp(int xp) = 0;

protected:
    ~IntroSession() = default;
};

} // namespace rh
