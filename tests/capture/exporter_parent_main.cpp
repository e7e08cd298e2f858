// Stands in for the program in the exporter tests: starts the page exporter the way the Data
// Capture window does (decoder_control) and then waits to be killed.
//
//   velmora_exporter_parent <temp folder> <exporter> <pid file> <test's process id>
//
// The exporter's process id goes to the pid file once it has been started. This process ends
// with the test that started it.
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

#include "capture/decoder_control.h"
#include "platform/files.h"

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::strtol(argv[4], nullptr, 10)))
        return 1;
    const std::string folder = argv[1];
    decoder_control decoder(folder, argv[2]);
    if (!decoder.restart_with_script(
            {"VTPLUS SCRIPT", "GET DEMO220", "EXPORT DEMO220 FILE=" + folder + "/DEMO_220.txt"}))
        return 1;
    if (!platform::replace_file_contents(argv[3], std::to_string(decoder.process_id()) + "\n"))
        return 1;
    for (;;)
        ::pause();
}
