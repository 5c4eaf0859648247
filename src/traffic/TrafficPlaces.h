#pragma once

namespace rh {

class GameObject;

/// What a road user reads of a traffic signal's head (found on the head's volume object): green or yellow.
class TrafficSignal {
public:
    virtual bool IsOn() const = 0;

protected:
    ~TrafficSignal() = default;
};

/// What a road user reads of a level crossing (found on its stop volume's parent): open to road traffic.
class TrafficCrossing {
public:
    virtual bool TrafficGo() const = 0;

protected:
    ~TrafficCrossing() = default;
};

/// A give-way point (found on its volumes' parent): cars on the priority road register at its control volume;
/// a car on the minor road waits at its stop volume until the point reports busy.
class TrafficGiveWay {
public:
    virtual void CarEntered(GameObject& car) = 0;
    virtual bool IsBusy() const = 0;

protected:
    ~TrafficGiveWay() = default;
};

/// A crossing barrier a bike lifts as it rides through (found on its "barrier" volume's object or that object's
/// parent).
class TrafficBarrier {
public:
    virtual void Open() = 0;
    virtual void Close() = 0;

protected:
    ~TrafficBarrier() = default;
};

} // namespace rh
