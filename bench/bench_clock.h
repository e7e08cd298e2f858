#pragma once
// The clocks the benchmarks time a path and its reference by, in one run, and the best of a
// few timed runs.
#include <time.h>

#include <algorithm>
#include <chrono>

// Processor time of this thread, in seconds: on a busy machine the time waited for a
// processor is not the work's.
struct thread_cpu_clock {
    using time_point = double;
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

inline double seconds_between(double start, double end) { return end - start; }

inline double seconds_between(std::chrono::steady_clock::time_point start,
                              std::chrono::steady_clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Seconds on `Clock` (thread_cpu_clock or std::chrono::steady_clock) since `start`.
template <class Clock>
double seconds_since(typename Clock::time_point start)
{
    return seconds_between(start, Clock::now());
}

// The least time of `runs` runs of `work` on `Clock`, in seconds.
template <class Clock, class Work>
double best_of(int runs, Work&& work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, seconds_since<Clock>(start));
    }
    return best;
}
