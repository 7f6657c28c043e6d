// A benchmark program's main that reports medians of repetitions unless its
// command line asks otherwise (the command line's flags come after these and
// win): for the benchmarks whose single runs swing too much to compare.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

inline int RunBenchmarksWithMedians(int argc, char** argv)
{
    std::vector<char*> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(aggregates.data());
    for (int index = 1; index < argc; ++index)
        arguments.push_back(argv[index]);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
