#pragma once

namespace rh {

/// Lowers the calling thread's scheduling priority for work that may take its time (preparing a scene, baking the
/// navigation mesh): on a phone's few cores the frame thread and the GPU driver's threads must win. Threads the
/// caller starts afterwards inherit it. Does nothing where the system does not allow it.
void RunThisThreadInTheBackground();

/// The calling thread's niceness: higher runs later (0 is the default).
int ThisThreadsNiceness();

} // namespace rh
