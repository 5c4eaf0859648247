#pragma once

namespace rh {

class GameObject;
class Path_choose;
class TrainController;

/// What the minimap reads of the gameplay session to draw the destination lines. The session implements it and
/// the minimap holds it as `main`.
class MinimapSession {
public:
    /// The player's locomotive; null when there is none.
    virtual TrainController* Train() const = 0;
    virtual bool JobUnderWay() const = 0;
    /// The markers of the job under way; each is null when it is not placed.
    virtual GameObject* LoadPoint() const = 0;
    virtual GameObject* PassengerPoint() const = 0;
    virtual GameObject* UnloadPoint() const = 0;
    /// The junction whose branch question is up or was asked last; null when there is none.
    virtual Path_choose* ChooseWay() const { return nullptr; }

protected:
    ~MinimapSession() = default;
};

} // namespace rh
