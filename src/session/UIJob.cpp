/*
 * Fills one job row with texts prepared by the caller and remembers the job behind them, so that a
 * press of the button hands that job to the session.
 */
#include "session/UIJob.h"

#include "platform/core/Log.h"
#include "session/Job.h"
#include "session/MainGameplay.h"

namespace rh {

void UIJob::SetValues(Job* j, const std::string& j_cargo, const std::string& d_station, const std::string& dst,
                      const std::string& rw, int cargo_id) {
    (void)cargo_id;
    // Kept whatever labels the row has, so a row with some labels unset can still take its job.
    job = j;
    if (Label* label = job_cargo.Get()) {
        label->SetText(j_cargo);
    }
    if (Label* label = dest_city.Get()) {
        label->SetText(d_station);
    }
    if (Label* label = distance.Get()) {
        label->SetText(dst);
    }
    if (Label* label = reward.Get()) {
        label->SetText(rw + " $");
    }
}

void UIJob::TakeJob() {
    MainGameplay* session = main.Get();
    if (session == nullptr) {
        Log::Warning("UIJob: no session to take the job");
        return;
    }
    session->TakeJob(job.Get());
}

} // namespace rh
