#pragma once
// Waiting in tests for something the window thread must do: runs its events and the
// synchronised calls of workers until the condition holds. Tests wait on conditions with a
// generous budget, never on a count of turns or on sleeps, so a loaded machine only makes
// them slower.
#include <chrono>
#include <functional>

namespace test_support {

// True once done() holds; false when the budget ran out first.
bool run_events_until(const std::function<bool()>& done,
                      std::chrono::milliseconds budget = std::chrono::seconds(20));

// Runs the window thread's events for the whole period (to see that nothing more comes).
void run_events_for(std::chrono::milliseconds period);

} // namespace test_support
