#include "session/TrainStation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Localization.h"
#include "session/Job.h"
#include "session/MainGameplay.h"

namespace rh {

void TrainStation::Awake() {
    // The minimap marker waits far above the map until the job's destination line needs it.
    if (Transform* marker = minimap_unload.Get()) {
        const Vector3 position = marker->Position();
        marker->SetPosition(Vector3(position.x, 1000.0f, position.z));
    }
}

void TrainStation::GenerateAllJobs(int current_station) {
    GenerateJobs(current_station);
}

void TrainStation::GenerateJobs(int current_station) {
    train_jobs.assign(kJobsPerStation, Ref<Job>());
    for (int i = 0; i < kJobsPerStation; ++i) {
        const int job_reward = UniqueRandomInt(3500, 7500);
        GameObject& job_object = GameObject::Create("job", &transform());
        Job& job = job_object.AddComponent<Job>();
        train_jobs[i] = &job;

        // Every draw differs from the previous draw of this station, so a redraw here needs at most one more.
        int destination = UniqueRandomInt(0, kJobsPerStation);
        while (destination == current_station) {
            destination = UniqueRandomInt(0, kJobsPerStation);
        }
        const int cargo = UniqueRandomInt(0, total_cargos);

        TrainStation* dest = nullptr;
        if (MainGameplay* session = main.Get();
            session != nullptr && destination < int(session->train_stations.size())) {
            dest = session->train_stations[destination].Get();
        }
        if (dest == nullptr) {
            Log::Warning("TrainStation {}: no station at index {}", id, destination);
            job.CreateJob(cargo, destination, job_reward, nullptr);
        } else {
            job.CreateJob(cargo, dest->id, job_reward, dest->unload_point.Get());
        }
        job.train_station = this;
    }
}

int TrainStation::UniqueRandomInt(int min, int max) {
    // A range that holds nothing but the previous draw could never give a new number; it gives that number
    // instead of hanging the game.
    if (max - min <= 1) {
        last_random = min;
        return min;
    }
    int drawn = Random::Range(min, max);
    while (drawn == last_random) {
        drawn = Random::Range(min, max);
    }
    last_random = drawn;
    return drawn;
}

std::string TrainStation::GetCargoName(int c) {
    return Localization::Get(c >= 0 && c <= 7 ? "Freight" : "Passenger");
}

} // namespace rh
