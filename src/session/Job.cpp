/*
 * Fills in a job's cargo, destination, reward and unload point in one call.
 */
#include "session/Job.h"

namespace rh {

void Job::CreateJob(std::int32_t j_c, std::int32_t d_station_id, std::int32_t r, Transform* t) {
    job_cargo = j_c;
    dest_station_id = d_station_id;
    reward = r;
    destination_transform = t;
}

} // namespace rh
