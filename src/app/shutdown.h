#pragma once
// The parts of the program's shutdown that need no window: running each step on its own so
// that one failing step neither stops the others nor leaves the close half done, and taking
// down the main window's registries.
//
// The order, which the main window's close keeps: timers stopped; the layout written; the
// Market Summary closed (its headline feed joined) and destroyed; the Task Processor closed
// (finished jobs handed back first, then the rest ended) and destroyed; the Data Capture window
// closed (its capture thread joined, its sources written) and destroyed; the start-up work
// stopped and joined; every job left on the job owner stopped and joined; the portfolio
// window closed; the entities, the company database and the portfolios destroyed; the last
// activity line written.
#include <functional>
#include <string>

class main_services;

// Counts the steps of one shutdown that failed.
class shutdown_sequence {
public:
    // Runs one step. An exception is caught and logged as
    // "Velmora Shutdown : <name> failed : <why>", and the sequence goes on.
    bool step(const std::string& name, const std::function<void()>& work);

    int failed_steps() const { return failed_; }
    // "Velmora Shutdown : Completed OK", or "Velmora Shutdown : Completed, <n> step(s)
    // failed", to the activity log.
    void finish() const;

private:
    int failed_ = 0;
};

// The grid's tick watch ended, the entities (each in key order, under the map lock), then
// the company database (under its lock). The start-up threads must have ended.
void destroy_registries(main_services& services);
