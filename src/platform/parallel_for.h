#pragma once
// Work shared out among a few threads for the length of one call, such as the files a job
// reads and counts: each item goes to whichever thread is free next. The calling thread takes
// part, and every other thread has ended when the call returns, so the work stays within the
// job that asked for it.
#include <cstddef>
#include <functional>

namespace platform {

// The threads the hardware runs at once; at least one.
unsigned hardware_lanes();

// Runs body(item, lane) once for each item from 0 to count - 1 on up to `lanes` threads: lane
// 0 is the calling thread, and no more lanes than items are started. body answers false to
// end the work: no item starts after that on any lane, while the items other lanes hold
// already finish. An exception from body ends the work the same way and is raised here once
// every lane has stopped. Gives the number of items whose body ran.
std::size_t parallel_for(std::size_t count, unsigned lanes,
                         const std::function<bool(std::size_t item, unsigned lane)>& body);

} // namespace platform
