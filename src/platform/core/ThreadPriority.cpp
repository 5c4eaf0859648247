#include "platform/core/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rh {

namespace {

// Well below the frame thread, still above idle work.
constexpr int kBackgroundNiceness = 10;

} // namespace

void RunThisThreadInTheBackground() {
    // On Linux the niceness belongs to each thread: PRIO_PROCESS with a thread id sets that thread only.
    const int now = ThisThreadsNiceness();
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::max(now, kBackgroundNiceness));
}

int ThisThreadsNiceness() {
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return errno == 0 ? niceness : 0;
}

} // namespace rh
