#pragma once
// The entry of a benchmark program that needs widgets: an offscreen
// application around the benchmark run.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

#define TL_QT_BENCHMARK_MAIN()                       \
    int main(int argc, char** argv) {                \
        setenv("QT_QPA_PLATFORM", "offscreen", 0);   \
        QApplication app(argc, argv);                \
        benchmark::Initialize(&argc, argv);          \
        benchmark::RunSpecifiedBenchmarks();         \
        benchmark::Shutdown();                       \
        return 0;                                    \
    }
