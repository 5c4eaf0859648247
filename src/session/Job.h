#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <cstdint>

namespace rh {

class TrainStation;

/// One job: a wagon set to haul from the offering station to a destination city for a coin reward. Lives on its
/// own scene object, under the station while it is on offer (or on "Job" when restored from a save).
class Job : public Component {
public:
    Ref<TrainStation> train_station;
    /// 0 to 7 freight, 8 to 13 passengers; also the number of the wagon-set template.
    std::int32_t job_cargo = 0;
    std::int32_t dest_station_id = 0;
    std::int32_t reward = 0;
    /// From the offering city to the destination; set when the job list is shown.
    float distance = 0.0f;
    /// The destination station's unload point.
    Ref<Transform> destination_transform;

    void CreateJob(std::int32_t j_c, std::int32_t d_station_id, std::int32_t r, Transform* t);

    static bool IsPassengerCargo(std::int32_t cargo) { return cargo > 7; }
};

} // namespace rh
