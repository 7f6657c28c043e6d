// Start-up: halvane running an empty script, beside a bare Irrlicht NULL
// device program and the stock Lua interpreter on an empty chunk, each
// without a display and, when one is reachable ($DISPLAY, e.g. under
// xvfb-run), with it. Each iteration starts the program and waits for it
// to end (wall time; the CPU time of the children is reported as a
// counter). Compare with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N.
//
// The benchmark keeps a connection of its own to the display while it
// runs, as the other clients of a desktop do: an X server that loses its
// last client starts afresh, and a program started then waits for that,
// whatever the program itself asks of the server.
#include "bench/ChildProcess.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The display the benchmark was started with ("" without one), and the
// connection held to it.
const std::string& DisplayName()
{
    static const std::string name = []
    {
        const char* value = std::getenv("DISPLAY");
        return std::string(value != nullptr ? value : "");
    }();
    return name;
}

bool HoldDisplay()
{
    static Display* const held = DisplayName().empty() ? nullptr : XOpenDisplay(DisplayName().c_str());
    return held != nullptr;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunStartups(benchmark::State& state, const std::vector<const char*>& arguments, bool withDisplay)
{
    // Held from the first run on, whichever runs first.
    const bool displayHeld = HoldDisplay();
    if (withDisplay && !displayHeld)
    {
        state.SkipWithError("no display: run under xvfb-run or with DISPLAY set");
        return;
    }
    if (withDisplay)
        setenv("DISPLAY", DisplayName().c_str(), 1);
    else
        unsetenv("DISPLAY");
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (RunProgram(arguments) != 0)
        {
            state.SkipWithError("the program failed or could not start");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["cpu_ms"] =
        benchmark::Counter((ChildrenCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
}

const std::vector<const char*> kHalvane = {HALVANE_PROGRAM, HALVANE_SOURCE_DIR "/bench/lua/empty.lua"};
const std::vector<const char*> kIrrlichtNull = {IRRLICHT_NULL_PROGRAM};
const std::vector<const char*> kLua51 = {"lua5.1", "-e", ""};

void BM_Startup_Halvane(benchmark::State& state)
{
    RunStartups(state, kHalvane, false);
}
BENCHMARK(BM_Startup_Halvane)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_HalvaneDisplay(benchmark::State& state)
{
    RunStartups(state, kHalvane, true);
}
BENCHMARK(BM_Startup_HalvaneDisplay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_IrrlichtNull(benchmark::State& state)
{
    RunStartups(state, kIrrlichtNull, false);
}
BENCHMARK(BM_Startup_IrrlichtNull)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_IrrlichtNullDisplay(benchmark::State& state)
{
    RunStartups(state, kIrrlichtNull, true);
}
BENCHMARK(BM_Startup_IrrlichtNullDisplay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_Lua51(benchmark::State& state)
{
    RunStartups(state, kLua51, false);
}
BENCHMARK(BM_Startup_Lua51)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
