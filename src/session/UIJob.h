#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

#include <string>

namespace rh {

class Job;
class MainGameplay;

/// One row of a station's job list: shows a job and takes it when its button is pressed.
class UIJob : public Component {
public:
    Ref<MainGameplay> main;
    Ref<Job> job;
    Ref<Label> job_cargo;
    Ref<Label> dest_city;
    Ref<Label> distance;
    Ref<Label> reward;

    /// `cargo_id` is not shown.
    void SetValues(Job* j, const std::string& j_cargo, const std::string& d_station, const std::string& dst,
                   const std::string& rw, int cargo_id);
    void TakeJob();
};

} // namespace rh
