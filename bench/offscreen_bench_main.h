#pragma once
// The main of a benchmark that makes windows: Qt's offscreen platform, an application object,
// then the benchmarks.
#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

inline int run_benchmarks_offscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
