// A script moving 100 playing sources by name (ISound:setPosition, the
// vector made once), beside the floor: bare alSource3f on the same 100
// sources from C, the same position each call. Between them, the engine's
// own CSound::SetPosition found by name from C, which shows what the
// script call adds. Medians of repetitions (MedianMain.h).
#include "EngineUnits.h"
#include "MedianMain.h"
#include "ScriptLoop.h"

#include "sound/Sound.h"
#include "sound/SoundEngine.h"
#include "tests/sound/WaveBuilder.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Each timed iteration makes kSteps calls spread round-robin over these kSources sounds.
constexpr int kSources = 100;
constexpr int kSteps = 100000;

// The engine object with 100 looping sounds playing, named "hum1" to
// "hum100" (the global `names` in the main state).
struct SPlayingSounds
{
    SPlayingSounds() : units(0)
    {
        // The process id keeps concurrent runs from sharing a folder, and the destructor removes
        // the folder with everything in it.
        folder = std::filesystem::temp_directory_path() / ("halvane-bench-sound-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "hum.wav";
        std::ofstream(file.string(), std::ios::binary)
            << Riff({Chunk("fmt ", PcmHeader(1, 22050, 16)), Chunk("data", CountingSamples(44100))});
        // Each `assert` turns a failed init, load or play into a script error, so `luaL_dostring`
        // below fails and the benchmark aborts rather than timing fewer sources. The `[[...]]`
        // long bracket passes the path to Lua without escape processing.
        const std::string script = "assert(ISound:init('', 60, false)) names = {} for i = 1, " +
                                   std::to_string(kSources) +
                                   " do names[i] = assert(ISound:load('hum' .. i, [[" + file.string() +
                                   "]], false, 1, 1)) assert(ISound:play(names[i], 0, 0)) end";
        lua_State* L = units.state->GetCState();
        if (luaL_dostring(L, script.c_str()) != 0)
        {
            // On failure `luaL_dostring` leaves the error message on top of the stack.
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        engine = units.engine->GetPart<CSoundEngine>();
        // The names and source ids are stored so that the C benchmarks can skip the script layer;
        // index 0 holds "hum1".
        for (int i = 1; i <= kSources; ++i)
        {
            CSound* sound = nullptr;
            // The null check comes first because `GetSound` and `IsPlaying` dereference `engine`
            // and `sound`.
            if (engine == nullptr || !engine->GetSound("hum" + std::to_string(i), sound) ||
                !sound->IsPlaying())
                std::abort();
            names.push_back("hum" + std::to_string(i));
            sources.push_back(sound->GetSource());
        }
    }
    ~SPlayingSounds()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    SEngineUnits units;
    std::filesystem::path folder;
    CSoundEngine* engine = nullptr;
    std::vector<std::string> names;
    std::vector<ALuint> sources;
};

SPlayingSounds& Sounds()
{
    // A function-local static is built on its first call and shared by all three benchmarks, so
    // the sounds load only once. It is destroyed at exit, which removes the folder.
    static SPlayingSounds sounds;
    return sounds;
}

void BM_ScriptSetPosition(benchmark::State& run)
{
    SPlayingSounds& sounds = Sounds();
    // The setup chunk copies the globals into locals and creates the vector once. The loop body
    // then only costs the call itself.
    RunScriptLoop(run, sounds.units.state,
                  "local S, names, count = ISound, names, #names local v = IMisc:vectorCreate(1, 2, 3)",
                  "S:setPosition(names[i % count + 1], v)", kSteps);
}
BENCHMARK(BM_ScriptSetPosition);

void BM_EngineSetPositionByName(benchmark::State& run)
{
    SPlayingSounds& sounds = Sounds();
    const CVector position(1, 2, 3);
    for (auto _ : run)
    {
        for (int i = 1; i <= kSteps; ++i)
        {
            CSound* sound = nullptr;
            // `i % kSources` cycles the names: i = 1 picks "hum2", and i = 100 wraps back to index
            // 0, "hum1".
            if (sounds.engine->GetSound(sounds.names[size_t(i % kSources)], sound))
                sound->SetPosition(position);
        }
    }
    run.SetItemsProcessed(run.iterations() * kSteps);
}
BENCHMARK(BM_EngineSetPositionByName);

void BM_BareAlSource3f(benchmark::State& run)
{
    SPlayingSounds& sounds = Sounds();
    const SOpenALFunctions& al = sounds.engine->GetAL();
    for (auto _ : run)
    {
        for (int i = 1; i <= kSteps; ++i)
            al.alSource3f(sounds.sources[size_t(i % kSources)], AL_POSITION, 1.0f, 2.0f, -3.0f);
    }
    run.SetItemsProcessed(run.iterations() * kSteps);
}
BENCHMARK(BM_BareAlSource3f);

} // namespace

int main(int argc, char** argv)
{
    // Reports medians of repetitions (see MedianMain.h).
    return RunBenchmarksWithMedians(argc, argv);
}
