#include "support/event_wait.h"

#include <QCoreApplication>
#include <thread>

#include "platform/thread.h"

namespace test_support {

bool run_events_until(const std::function<bool()>& done, std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        platform::process_synchronised_calls();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void run_events_for(std::chrono::milliseconds period)
{
    run_events_until([] { return false; }, period);
}

} // namespace test_support
