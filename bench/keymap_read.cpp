// What reading a key map file costs: the peak memory it takes beyond what
// the process held before, per byte of the file, and the time, for a
// game's key map and for 16 MB files a hostile key map could be (empty
// alternatives "||||...", actions without bindings, actions full of
// bindings). Beside each, the floor: the same file read as a data bag, the
// block every key map is, with nothing made of it.
//
// Each read runs in a process of its own (forked), with its peak resident
// set reset first, so that no heap a read before it left behind is reused.
// The memory figures do not depend on the machine's load; the times are
// medians of repetitions.
#include "ChildProcess.h"
#include "MedianMain.h"

#include "core/app/Application.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/DataBag.h"
#include "core/foundation/StringConversion.h"
#include "core/io/SaveFile.h"
#include "gui/input/InputKeyMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: there the files are small.
const bool kSmall = std::getenv("HALVANE_BENCH_SMALL") != nullptr;
const size_t kFileBytes = kSmall ? (64u << 10) : (16u << 20);
const int kIterations = kSmall ? 1 : 3;

const std::string kHeader = "KVOKEYMAP\r\nVersion{\r\n\t-Version 1030\r\n}\r\n\r\nData{\r\n";
// A line end first: the lines of the empty alternatives have none.
const std::string kFooter = "\r\n}\r\n";

std::string Folder()
{
    static const std::string folder = []
    {
        std::string made = (std::filesystem::temp_directory_path() / "halvane_bench_keymap_XXXXXX").string();
        if (mkdtemp(made.data()) == nullptr)
            std::abort();
        return made;
    }();
    return folder;
}

// Writes the file once: the header, lines from `line(index)` until the
// size is reached, the footer.
std::string File(const std::string& name, const std::function<std::string(size_t)>& line, size_t bytes)
{
    const std::string path = Folder() + "/" + name + ".kvokey";
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << kHeader;
    size_t written = kHeader.size();
    for (size_t index = 0; written < bytes; ++index)
    {
        const std::string text = line(index);
        out << text;
        written += text.size();
    }
    out << kFooter;
    return path;
}

std::string GameMap()
{
    // Forty actions, each with a key and a key with Shift.
    return File(
        "game",
        [](size_t index)
        {
            return "\t-action" + std::to_string(index) + " 0x" + std::to_string(41 + index % 20) + ":Key|0x" +
                   std::to_string(61 + index % 20) + "+0x10:Shifted|\r\n";
        },
        2000);
}

// One value just within the longest string an archive reads.
std::string EmptyAlternatives()
{
    return File(
        "pipes", [](size_t index) { return index == 0 ? std::string("\t-Fire ") : std::string(4096, '|'); },
        kFileBytes - (64u << 10));
}

std::string EmptyActions()
{
    return File(
        "actions", [](size_t index) { return "\t-a" + std::to_string(index) + " \r\n"; }, kFileBytes);
}

std::string FullActions()
{
    std::string bindings;
    for (size_t index = 0; index < 256; ++index)
        bindings += "0x41:A|";
    return File(
        "full", [&](size_t index) { return "\t-a" + std::to_string(index) + " " + bindings + "\r\n"; },
        kFileBytes);
}

// A field of /proc/self/status, in kB: "VmRSS" now, "VmHWM" at the peak.
long StatusKb(const char* field)
{
    long value = 0;
    const std::string format = std::string(field) + ": %ld";
    if (std::FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
        {
            if (std::sscanf(line, format.c_str(), &value) == 1)
                break;
        }
        std::fclose(status);
    }
    return value;
}

struct SFigures
{
    double peakBytes = 0;
    double seconds = 0;
};

// Runs the read in a child process; its peak resident set beyond what it
// held before, and the time the read took.
bool Measure(const std::function<void()>& read, SFigures& figures)
{
    return RunInChild(
        [&]
        {
            // "5" resets the peak resident set to the current one.
            if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w"))
            {
                std::fputs("5", clear);
                std::fclose(clear);
            }
            const long before = StatusKb("VmRSS");
            const auto start = std::chrono::steady_clock::now();
            read();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            return SFigures{double(StatusKb("VmHWM") - before) * 1024.0, took.count()};
        },
        figures);
}

// Made before the children are forked: what it holds is no part of a read.
CApplication& Application()
{
    static CApplication application;
    return application;
}

void ReadKeyMap(const std::string& path)
{
    Graphics::GUI::CInputKeyMap keys(&Application());
    benchmark::DoNotOptimize(keys.Load(Misc::Text::Utf8ToWide(path)));
}

// The floor: the file's data bag, read and let go.
void ReadDataBag(const std::string& path)
{
    const CFilePtr file(Application().OpenFile(Misc::Text::Utf8ToWide(path)));
    Misc::Serialization::CArchiveHandle archive(file.get(), false, "KVOKEYMAP", 1);
    CDataBag bag;
    bag.Read(archive);
    benchmark::DoNotOptimize(bag.GetCount());
}

void Run(benchmark::State& state, const std::string& path, void (*read)(const std::string&))
{
    Application();
    SFigures figures;
    for (auto _ : state)
    {
        if (!Measure([&] { read(path); }, figures))
        {
            state.SkipWithError("the read failed");
            return;
        }
        state.SetIterationTime(figures.seconds);
    }
    const double bytes = double(std::filesystem::file_size(path));
    state.counters["file_mb"] = bytes / (1 << 20);
    state.counters["peak_mb"] = figures.peakBytes / (1 << 20);
    state.counters["peak_per_file_byte"] = figures.peakBytes / bytes;
}

#define HALVANE_KEYMAP_ROWS(Name, File)                                                                      \
    void BM_KeyMap_##Name(benchmark::State& state)                                                           \
    {                                                                                                        \
        Run(state, File(), &ReadKeyMap);                                                                     \
    }                                                                                                        \
    void BM_DataBagFloor_##Name(benchmark::State& state)                                                     \
    {                                                                                                        \
        Run(state, File(), &ReadDataBag);                                                                    \
    }                                                                                                        \
    BENCHMARK(BM_KeyMap_##Name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kIterations);    \
    BENCHMARK(BM_DataBagFloor_##Name)                                                                        \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(kIterations);

HALVANE_KEYMAP_ROWS(GameMap, GameMap)
HALVANE_KEYMAP_ROWS(EmptyAlternatives16MB, EmptyAlternatives)
HALVANE_KEYMAP_ROWS(EmptyActions16MB, EmptyActions)
HALVANE_KEYMAP_ROWS(FullActions16MB, FullActions)

} // namespace

int main(int argc, char** argv)
{
    const int status = RunBenchmarksWithMedians(argc, argv);
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
    return status;
}
