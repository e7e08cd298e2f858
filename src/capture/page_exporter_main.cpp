// velmora_page_exporter: writes demonstration teletext pages for the Data Capture window's
// teletext sources (capture/page_exporter.h), in place of a TV-card teletext decoder.
//
//   velmora_page_exporter /s<script> [--parent <pid>]    as the Data Capture window starts it
//   velmora_page_exporter --script <script> [--once] [--interval <seconds>] [--seed <n>]
//                         [--parent <pid>]
//
// The script names the pages and their files; it is read again before every round, so a
// rewritten script takes effect within a minute. The page lists of the other installations
// that share the script's folder are read with it (capture/page_exporter.h). The share list is the installation's
// "stockslist.csv", one folder above the script's. The exporter ends on SIGTERM or SIGINT,
// by itself when the program that started it has gone (the program given by --parent, else
// whichever process started the exporter), and when a newer exporter has taken over the
// script's folder.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <sys/prctl.h>
#include <unistd.h>

#include "capture/demo_start_prices.h"
#include "capture/page_exporter.h"
#include "text/file_text.h"
#include "text/text_tables.h"

namespace {

std::atomic<bool> stop_requested{false};

void on_signal(int)
{
    stop_requested = true;
}

// The program whose end ends the exporter.
std::atomic<pid_t> watched_parent{0};

bool parent_gone()
{
    return ::getppid() != watched_parent.load();
}

// The kernel's word that the thread which started the exporter has ended. Only the end of
// the whole program ends the exporter: another of its threads takes the ended one's place.
void on_parent_death(int)
{
    if (parent_gone())
        stop_requested = true;
}

std::string parent_folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: velmora_page_exporter /s<script> | --script <script> [--once] "
                 "[--interval <seconds>] [--seed <n>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else, so that a program killed while the exporter starts up cannot
    // leave it running: from here the kernel reports the end of the starting process, and an
    // end before this point shows as a parent other than the one given (or taken) here.
    watched_parent = ::getppid();
    struct sigaction death {};
    death.sa_handler = on_parent_death;
    death.sa_flags = SA_RESTART;
    sigemptyset(&death.sa_mask);
    sigaction(SIGHUP, &death, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);

    std::string script;
    bool once = false;
    long interval = 60;
    std::uint64_t seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("/s", 0) == 0 && arg.size() > 2)
            script = arg.substr(2);
        else if (arg == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (arg == "--once")
            once = true;
        else if (arg == "--interval" && i + 1 < argc)
            interval = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--parent" && i + 1 < argc)
            watched_parent = static_cast<pid_t>(std::strtol(argv[++i], nullptr, 10));
        else
            return usage();
    }
    if (script.empty())
        return usage();
    if (parent_gone())
        return 0;

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const std::string folder = parent_folder(script);
    const std::string share_list = parent_folder(folder) + "/stockslist.csv";
    const auto table = read_comma_separated_file(share_list, csv_trim_set);
    if (!table) {
        std::fprintf(stderr, "velmora_page_exporter: cannot read %s\n", share_list.c_str());
        return 1;
    }
    // The walks carry on from the installation's archive, so the first captured price of a
    // share follows the history its chart already shows.
    std::vector<demo_share> shares = demo_shares_from_table(*table);
    start_from_archive_prices(shares, *table, parent_folder(folder));
    page_exporter exporter(std::move(shares), seed);

    // The reading above may take a while: the program may have ended meanwhile.
    if (stop_requested || parent_gone())
        return 0;
    const page_folder_claim claim(folder, static_cast<long>(::getpid()));
    claim.claim();
    for (;;) {
        const bool held = claim.while_held([&] {
            // The pages of every installation on the folder, not only of the one that
            // started this exporter: while it holds the folder, no other exporter writes them.
            const auto requests = read_folder_requests(script, folder);
            exporter.write_pages(requests, platform::Now());
        });
        if (!held || once)
            return 0;
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(interval);
        while (std::chrono::steady_clock::now() < next) {
            if (stop_requested || parent_gone())
                return 0;
            // A newer exporter's claim ends this one at once, not at its next round.
            const long holder = page_folder_claim::holder(folder);
            if (holder != 0 && holder != static_cast<long>(::getpid()))
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        exporter.step();
    }
}
