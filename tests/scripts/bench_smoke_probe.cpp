// A benchmark program for the test of scripts/bench-smoke.sh, doing what
// VELMORA_BENCH_PROBE asks: "error" (a benchmark stops on its own check), "crash" (a benchmark
// aborts the program), "fewer" (the program lists both its benchmarks but runs only one of
// them, exiting 0) or nothing (every benchmark passes). A run that reaches a size above the smallest stops with an
// error too, so the runner is seen to choose the smallest of each benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string probe_mode()
{
    const char* mode = std::getenv("VELMORA_BENCH_PROBE");
    return mode ? mode : "";
}

void BM_Sized(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0));
    if (state.range(0) > 10)
        state.SkipWithError("ran above its smallest size");
}
BENCHMARK(BM_Sized)->Arg(1000000)->Arg(10);

void BM_Checked(benchmark::State& state)
{
    for (auto _ : state) {
        if (probe_mode() == "crash")
            std::abort();
    }
    if (probe_mode() == "error")
        state.SkipWithError("its own check failed");
}
BENCHMARK(BM_Checked)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string(argv[i]).rfind("--benchmark_list_tests", 0) == 0;
    benchmark::Initialize(&argc, argv);
    if (probe_mode() == "fewer" && !listing)
        benchmark::SetBenchmarkFilter("^BM_Sized/10$");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
