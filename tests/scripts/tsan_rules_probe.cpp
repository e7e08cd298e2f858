// A program for tsan_rules_test.sh, built under the thread sanitizer: what it does with a
// coalesced notice is either the notice's own use, which the sanitizer's rules must let pass,
// or a misuse they must leave to be reported.
//
//   tsan_rules_probe posted     a worker notifies and goes on running while the window thread
//                               runs the call it posted: Qt hands the call over under a mutex
//                               the sanitizer cannot see
//   tsan_rules_probe destroyed  the window thread destroys the notice while a worker has just
//                               notified it, nothing ordering the two
//   tsan_rules_probe called     the notice's call on the window thread reads what a worker
//                               writes meanwhile, nothing ordering the two
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/coalesced_notice.h"

namespace {

using namespace std::chrono_literals;

// Waits for a flag that the worker sets without ordering anything for the sanitizer.
void wait_for(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

int posted()
{
    std::atomic<bool> called{false};
    std::atomic<bool> done{false};
    platform::coalesced_notice notice(0ms, [&] { called.store(true, std::memory_order_relaxed); });
    std::thread worker([&] {
        notice.notify();
        wait_for(done);
    });
    while (!called.load(std::memory_order_relaxed))
        QCoreApplication::processEvents();
    done.store(true, std::memory_order_relaxed);
    worker.join();
    return 0;
}

int called()
{
    int shared = 0;  // written by the worker, read by the call: the misuse
    std::atomic<bool> read{false};
    platform::coalesced_notice notice(0ms, [&] {
        std::printf("the call read %d\n", shared);
        read.store(true, std::memory_order_relaxed);
    });
    std::thread worker([&] {
        notice.notify();
        while (!read.load(std::memory_order_relaxed))
            ++shared;
    });
    while (!read.load(std::memory_order_relaxed))
        QCoreApplication::processEvents();
    worker.join();
    return 0;
}

int destroyed()
{
    auto notice = std::make_unique<platform::coalesced_notice>(0ms, [] {});
    std::atomic<bool> sent{false};
    std::atomic<bool> gone{false};
    std::thread worker([&] {
        notice->notify();
        sent.store(true, std::memory_order_relaxed);
        wait_for(gone);
    });
    wait_for(sent);
    notice.reset();
    gone.store(true, std::memory_order_relaxed);
    worker.join();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "posted") == 0)
        return posted();
    if (argc == 2 && std::strcmp(argv[1], "destroyed") == 0)
        return destroyed();
    if (argc == 2 && std::strcmp(argv[1], "called") == 0)
        return called();
    std::fprintf(stderr, "usage: %s posted | destroyed | called\n", argv[0]);
    return 2;
}
