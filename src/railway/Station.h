#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace rh {

class Pasager;

/// A place where the player's train must come to rest: a passenger platform, an intermediate halt or a job's
/// final stop. Its object is the "Station" trigger volume the locomotive enters; the flags tell the stop sequence
/// what to do with the passengers and with the stop itself once it is over. No hooks of its own.
class Station : public Component {
public:
    /// The stop ends the job: passengers get off here and the job is finished when the stop is over.
    bool final_stop = false;
    bool isHalta = false;
    /// The stop exists only for the job under way (a boarding platform placed for it).
    bool temporaryLoadPassagersStation = false;
    /// The people who board here.
    std::vector<Ref<Pasager>> pasageri;
    /// The people who get off here, each object carrying a `Pasager`; inactive until they get off.
    std::vector<Ref<GameObject>> pasageri_out;

    /// Sends every boarding passenger, in order, walking to `train` (the locomotive's object).
    void PassengersGo(GameObject* train);
    /// Brings out every alighting passenger, in order, and sends them walking away.
    void PassengersExit();
};

} // namespace rh
