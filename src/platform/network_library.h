#pragma once
// libcurl's process-wide start, made once for every client of the program (HTTP, FTP, SMTP):
// curl_global_init must not run on two threads at once, so the clients share this one.

namespace platform {

// Starts the library the first time; raises std::runtime_error when it cannot start.
void start_network_library();

} // namespace platform
