#pragma once
// The size of what a benchmark generates or repeats: `full`, the size its figures are measured
// at, or `quick` in a quick run (VELMORA_BENCH_QUICK set and not 0, as scripts/bench-smoke.sh
// sets it), which only shows that every benchmark runs and passes its own checks.
#include <cstdlib>
#include <string_view>

inline bool bench_quick_run()
{
    const char* quick = std::getenv("VELMORA_BENCH_QUICK");
    return quick && *quick && std::string_view(quick) != "0";
}

template <typename T>
T bench_size(T full, T quick)
{
    return bench_quick_run() ? quick : full;
}
