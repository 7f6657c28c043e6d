// Quake 3 maps in a pk3 through the engine beside Irrlicht's direct load of
// the same pk3 entry, in one run. The engine's path is a game's:
// CGraphicsEngine::LoadMesh reads the entry through the engine's file
// access (the zip mounted as a search entry), the mesh gate checks the map
// and Irrlicht's loader builds it, and the built buffers are checked. The
// direct load is Irrlicht alone: its own zip reader and the same loader.
// Two maps, generated: "large" has 22,500 quads (90,000 vertices) of 48
// textures in 16 brush models, 400 lightmaps (of noise: they compress as
// little as shipped ones) and 2,000 entities, about 24 MB (15 MB packed),
// as large as the largest shipped map tried; "lightgrid" is the same map
// with a light grid of 24 MB and visibility of 8 MB beside (lumps Irrlicht
// never reads), as a large outdoor map has them. Their textures (small
// PNGs) lie beside them in the pk3. The benchmarks' argument: 0 and 1 load
// the maps from the pk3, 2 and 3 the same maps as files of their own (the
// pk3 mounted for the textures). Each load is let go of (mesh, textures)
// before the next.
//
// The same loads are measured in processes of their own too: halvane
// running bench/lua/map_load.lua beside a program of Irrlicht alone
// (bench/programs/irrlicht_map.cpp); each iteration's time is the whole
// process's (wall), and the load call's CPU time is the counter load_ms.
//
// The machine is shared: each figure is the median of several repetitions
// (9 unless the command line says otherwise), reported with its spread.
#include "app/EngineComposition.h"
#include "core/app/Application.h"
#include "core/script/ScriptManager.h"
#include "graphics/engine/GraphicsEngine.h"
#include "tests/core/io/ZipTestWriter.h"
#include "bench/ChildProcess.h"
#include "bench/MedianMain.h"
#include "tests/support/ModelFixtures.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace irr;

constexpr int kSide = 150;
constexpr int kTextures = 48;
constexpr int kModels = 16;
constexpr int kLightmaps = 400;
constexpr int kEntities = 2000;

// The map; with a light grid and visibility of the given sizes.
std::string LargeMap(size_t lightGridBytes, size_t visibilityBytes)
{
    using ModelFixtures::CBytes;
    CBytes vertices;
    std::string faces;
    CBytes corners;
    for (int32_t index : {0, 1, 2, 0, 2, 3})
        corners.I32(index);
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
        {
            const float x = static_cast<float>(column) * 64, y = static_cast<float>(row) * 64;
            const float z = static_cast<float>((row * 7 + column * 13) % 32);
            for (int corner = 0; corner < 4; ++corner)
            {
                const float dx = corner == 1 || corner == 2 ? 64.0f : 0.0f;
                const float dy = corner >= 2 ? 64.0f : 0.0f;
                vertices.Floats({x + dx, y + dy, z, dx / 64, dy / 64, dx / 128, dy / 128, 0, 0, 1}).I32(-1);
            }
            const int32_t face = row * kSide + column;
            std::string record = ModelFixtures::BspFace(face % kTextures, 1, 4 * face, 4, 0, 6);
            // Its lightmap.
            const int32_t lightmap = face % kLightmaps;
            for (int k = 0; k < 4; ++k)
                record[28 + static_cast<size_t>(k)] = static_cast<char>((lightmap >> (8 * k)) & 0xff);
            faces += record;
        }
    }
    CBytes textures;
    for (int texture = 0; texture < kTextures; ++texture)
        textures.Field("textures/large/wall" + std::to_string(texture), 64).I32(0).I32(1);
    CBytes models;
    const int32_t perModel = kSide * kSide / kModels;
    for (int model = 0; model < kModels; ++model)
        models.Floats({0, 0, 0, 64 * kSide, 64 * kSide, 64})
            .I32(model * perModel)
            .I32(perModel)
            .I32(0)
            .I32(0);
    // Lightmaps as shipped ones are: they do not compress much.
    uint32_t noise = 2463534242u;
    const auto noiseOf = [&noise](size_t size)
    {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            byte = static_cast<char>(96 + (noise & 63));
        }
        return bytes;
    };
    const std::string lightmaps = noiseOf(static_cast<size_t>(kLightmaps) * 128 * 128 * 3);
    // Visibility: the cluster count and bytes per cluster, then the bits.
    ModelFixtures::CBytes visibility;
    if (visibilityBytes > 8)
        visibility.I32(1).I32(static_cast<int32_t>(visibilityBytes - 8)).Raw(noiseOf(visibilityBytes - 8));
    std::string entities = "{\n\"classname\" \"worldspawn\"\n\"message\" \"large\"\n}\n";
    for (int entity = 0; entity < kEntities; ++entity)
        entities += "{\n\"classname\" \"info_null\"\n\"origin\" \"" + std::to_string(entity) +
                    " 0 0\"\n\"model\" \"*" + std::to_string(1 + entity % (kModels - 1)) + "\"\n}\n";
    return ModelFixtures::BspOfLumps({{0, entities},
                                      {1, textures.Bytes()},
                                      {7, models.Bytes()},
                                      {10, vertices.Bytes()},
                                      {11, corners.Bytes()},
                                      {13, faces},
                                      {14, lightmaps},
                                      {15, noiseOf(lightGridBytes / 8 * 8)},
                                      {16, visibility.Bytes()}});
}

// The maps by the benchmarks' argument: 0 and 1 in the pk3, 2 and 3 the
// same maps as files of their own beside it (their textures still in the
// pk3, mounted).
const char* const kMapsInPk3[] = {"maps/large.bsp", "maps/lightgrid.bsp"};

// The pk3 of the maps, and the maps beside it, made once in a folder of
// this run.
const std::string& Pk3()
{
    static const std::string path = []
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("halvane-bench-map-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "maps");
        const std::string archive = (folder / "large.pk3").string();
        // The test run keeps the light grid small.
        const size_t grid = std::getenv("HALVANE_BENCH_SMALL") != nullptr ? 1u << 20 : 24u << 20;
        std::vector<SZipTestEntry> entries{SZipTestEntry(kMapsInPk3[0], LargeMap(0, 0)),
                                           SZipTestEntry(kMapsInPk3[1], LargeMap(grid, grid / 3))};
        for (int index = 0; index < 2; ++index)
        {
            std::ofstream loose(folder / kMapsInPk3[index], std::ios::binary);
            loose.write(entries[static_cast<size_t>(index)].data.data(),
                        static_cast<std::streamsize>(entries[static_cast<size_t>(index)].data.size()));
        }
        for (int texture = 0; texture < kTextures; ++texture)
            entries.emplace_back("textures/large/wall" + std::to_string(texture) + ".png",
                                 ModelFixtures::Png());
        WriteTestZip(archive, entries);
        return archive;
    }();
    return path;
}

std::string MapName(int64_t index)
{
    if (index < 2)
        return kMapsInPk3[index];
    return (std::filesystem::path(Pk3()).parent_path() / kMapsInPk3[index - 2]).string();
}

void RemovePk3()
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(Pk3()).parent_path(), error);
}

void BM_MapIrrlichtDirect(benchmark::State& state)
{
    const std::string map = MapName(state.range(0));
    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    scene::ISceneManager* scene = device->getSceneManager();
    // With its paths: a map named by its path on the disk is not one of the
    // pk3's by its file name.
    device->getFileSystem()->addFileArchive(Pk3().c_str(), true, false);
    for (auto _ : state)
    {
        scene::IAnimatedMesh* mesh = scene->getMesh(map.c_str());
        if (mesh == nullptr || mesh->getMesh(0)->getMeshBufferCount() == 0)
        {
            state.SkipWithError("Irrlicht did not load the map");
            break;
        }
        scene->getMeshCache()->removeMesh(mesh);
        device->getVideoDriver()->removeAllTextures();
    }
    device->drop();
}

void BM_MapEngine(benchmark::State& state)
{
    const std::string map = MapName(state.range(0));
    CScriptManager manager(Halvane::EngineComposition());
    CScriptManager::SetInstance(&manager);
    auto* graphics = manager.GetPart<Graphics::CGraphicsEngine>();
    if (!graphics->Init("NULL", 640, 480, false, 32, false, false, false, 60, 0, 0, -1, -1, true) ||
        !manager.GetApplication()->AddSearchZip(std::wstring(Pk3().begin(), Pk3().end()), false, 0, ""))
        state.SkipWithError("the engine did not start");
    scene::ISceneManager* scene = graphics->GetDevice()->getSceneManager();
    for (auto _ : state)
    {
        scene::IAnimatedMesh* mesh = graphics->LoadMesh(std::wstring(map.begin(), map.end()));
        if (mesh == nullptr || mesh->getMesh(0)->getMeshBufferCount() == 0)
        {
            state.SkipWithError("the engine did not load the map");
            break;
        }
        scene->getMeshCache()->removeMesh(mesh);
        graphics->GetDevice()->getVideoDriver()->removeAllTextures();
    }
    CScriptManager::SetInstance(nullptr);
}

// One load in a process of its own: the process's wall time, and the load
// call's CPU time that the program prints.
void RunMapProcess(benchmark::State& state, std::vector<const char*> arguments)
{
    const std::string map = MapName(state.range(0));
    arguments.push_back(Pk3().c_str());
    arguments.push_back(map.c_str());
    double loadSeconds = 0;
    for (auto _ : state)
    {
        std::string output;
        const auto start = std::chrono::steady_clock::now();
        if (RunProgram(arguments, &output) != 0 || output.empty())
        {
            state.SkipWithError("the program failed or could not start");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loadSeconds += std::strtod(output.c_str(), nullptr);
    }
    state.counters["load_ms"] = benchmark::Counter(loadSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void BM_MapProcessIrrlicht(benchmark::State& state)
{
    RunMapProcess(state, {IRRLICHT_MAP_PROGRAM});
}

void BM_MapProcessHalvane(benchmark::State& state)
{
    RunMapProcess(state, {HALVANE_PROGRAM, HALVANE_SOURCE_DIR "/bench/lua/map_load.lua"});
}

BENCHMARK(BM_MapIrrlichtDirect)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapEngine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapProcessIrrlicht)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapProcessHalvane)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunBenchmarksWithMedians(argc, argv);
    RemovePk3();
    return status;
}
