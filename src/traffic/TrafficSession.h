#pragma once

namespace rh {

/// What road users read of the gameplay session: the cars switch their lights on at night. The session implements
/// it and the spawners hand it to what they place.
class TrafficSession {
public:
    virtual bool IsNight() const = 0;

protected:
    ~TrafficSession() = default;
};

} // namespace rh
