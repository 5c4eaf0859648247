#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rh {

class Job;
class MainGameplay;

/// A city station: offers eight jobs, generated once per session, and holds the poses where a delivered job's
/// marker, a passenger job's boarding marker and a saved train go. `minimap_unload` is lifted out of sight on
/// `Awake`.
class TrainStation : public Component {
public:
    static constexpr int kJobsPerStation = 8;

    /// The city id.
    std::int32_t id = 0;
    Ref<MainGameplay> main;
    std::vector<Ref<Job>> train_jobs;
    std::int32_t total_cargos = 14;
    std::int32_t last_random = -1;
    Ref<Transform> unload_point;
    Ref<Transform> passagers_point;
    Ref<Transform> train_last_pos;
    Ref<Transform> vagon_last_pos;
    Ref<Transform> minimap_unload;
    /// Metres along the main line of the job point, in the direction of travel; -1 where no line was measured.
    float line_position = -1.0f;

    void Awake() override;

    void GenerateAllJobs(int current_station);
    void GenerateJobs(int current_station);
    /// Uniform in [min, max), never the previous draw of this station.
    int UniqueRandomInt(int min, int max);
    /// The interface text of "Freight" for cargo 0 to 7, of "Passenger" otherwise.
    static std::string GetCargoName(int c);
};

} // namespace rh
