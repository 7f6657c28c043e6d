// A world naming one model (a flat grid of 64 x 64 quads: 4,225 vertices,
// 24,576 indices, 200 kB of mesh) many times: as plain units (the floor:
// nodes that draw the model's mesh itself), as water surfaces, as octree
// units and as units with a normal-map material (a tangent copy). Each
// iteration loads the world file with IWorld:load on the NULL device and
// counts the time of the load (the model is read once, before) and what
// the heap grew by, per unit and in all (heap_mb), with the nodes that
// copy the mesh (water surfaces, octrees) and the distinct tangent meshes
// the units draw.
//
// Each load runs in a process of its own (forked), so that no heap a load
// before it left behind is reused. The program only uses the script
// interface and Irrlicht's scene, so the same file builds against an
// older engine for figures before a change.
#include "ChildProcess.h"
#include "MedianMain.h"

#include "EngineUnits.h"
#include "graphics/engine/GraphicsEngine.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <lua.hpp>

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace irr;

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: there the worlds are small.
const bool kSmall = std::getenv("HALVANE_BENCH_SMALL") != nullptr;
constexpr int kSide = 64;

double Heap()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The benchmark's own folder, with the model: made before any process is
// forked, and removed at the end.
const std::string& Folder()
{
    static const std::string folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::ofstream file(pattern + "/grid.obj");
        for (int z = 0; z <= kSide; ++z)
        {
            for (int x = 0; x <= kSide; ++x)
                file << "v " << x << " 0 " << z << "\nvt " << x / double(kSide) << " " << z / double(kSide)
                     << "\n";
        }
        const auto at = [](int x, int z) { return std::to_string(z * (kSide + 1) + x + 1); };
        const auto corner = [&at](int x, int z) { return at(x, z) + "/" + at(x, z); };
        for (int z = 0; z < kSide; ++z)
        {
            for (int x = 0; x < kSide; ++x)
            {
                file << "f " << corner(x, z) << " " << corner(x, z + 1) << " " << corner(x + 1, z + 1)
                     << "\n";
                file << "f " << corner(x, z) << " " << corner(x + 1, z + 1) << " " << corner(x + 1, z)
                     << "\n";
            }
        }
        return pattern;
    }();
    return folder;
}

// The program's engine object with the NULL device, and the model's and
// the folder's names in Lua; a script error ends the program.
struct SEngine : SEngineUnits
{
    SEngine() : SEngineUnits(0)
    {
        Run("assert(IGraphics:init('NULL', 64, 64, false, 32, false, false, false, 60, false))\n"
            "model = [[" +
            Folder() + "/grid.obj]]\nwork = [[" + Folder() + "]]");
    }

    void Run(const std::string& code)
    {
        if (state->LoadBuffer(code.data(), code.size(), "=bench") == 0 && state->PCall(0, 0) == 0)
            return;
        std::fprintf(stderr, "%s\n", lua_tostring(state->GetCState(), -1));
        std::abort();
    }
};

struct SKind
{
    const char* name;
    // The Lua that makes one entity `id` of the kind (before it is added).
    const char* make;
    const char* add;
    int count;
};

const SKind kKinds[] = {
    {"plain units", "local id = IWorld:createUnit()", "IWorld:addUnit(id, '', '')", 4000},
    {"water surfaces", "local id = IWorld:createWater()", "IWorld:addWater(id, '', '')", 4000},
    {"octree units", "local id = IWorld:createUnit() IWorld:setUnitOctree(id, true)",
     "IWorld:addUnit(id, '', '')", 1500},
    {"tangent units", "local id = IWorld:createUnit() IGraphics:setEntityMaterialType(id, 0, 17)",
     "IWorld:addUnit(id, '', '')", 600},
};

int CountOf(const SKind& kind)
{
    return kSmall ? 20 : kind.count;
}

std::string WorldFile(const SKind& kind)
{
    return "world-" + std::to_string(&kind - kKinds) + ".UTF8";
}

// Forks: the world of the kind, saved.
bool Save(const SKind& kind)
{
    bool saved = false;
    return RunInChild(
               [&kind]
               {
                   SEngine engine;
                   engine.Run("for _ = 1, " + std::to_string(CountOf(kind)) + " do " + kind.make +
                              " IWorld:setEntityModelName(id, model) " + kind.add + " end\n" +
                              "assert(IWorld:save(work, '" + WorldFile(kind) + "', 'UTF8', true))");
                   return true;
               },
               saved) &&
           saved;
}

struct SLoad
{
    double seconds = 0;
    double heap = 0;
    double copyingNodes = 0;
    double tangentMeshes = 0;
};

// The nodes that copy the mesh and the tangent meshes the scene draws.
void CountNodes(scene::ISceneNode* root, SLoad& load)
{
    std::set<const scene::IMesh*> tangents;
    std::vector<scene::ISceneNode*> open{root};
    while (!open.empty())
    {
        scene::ISceneNode* node = open.back();
        open.pop_back();
        for (scene::ISceneNode* child : node->getChildren())
            open.push_back(child);
        if (node->getType() == scene::ESNT_WATER_SURFACE || node->getType() == scene::ESNT_OCTREE)
            ++load.copyingNodes;
        if (node->getType() == scene::ESNT_MESH || node->getType() == scene::ESNT_OCTREE)
        {
            const scene::IMesh* mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
            if (mesh != nullptr && mesh->getMeshBufferCount() != 0 &&
                mesh->getMeshBuffer(0)->getVertexType() == video::EVT_TANGENTS)
                tangents.insert(mesh);
        }
    }
    load.tangentMeshes = double(tangents.size());
}

// Forks: one load of the world, its time and what it took.
bool Load(const SKind& kind, SLoad& load)
{
    return RunInChild(
        [&kind]
        {
            SEngine engine;
            // The model is read once, before the load is timed.
            engine.Run("assert(IGraphics:getMeshId(model, 0) ~= 0)");
            SLoad measured;
            const double heap = Heap();
            const auto start = std::chrono::steady_clock::now();
            engine.Run("assert(IWorld:load(work, '" + WorldFile(kind) + "', nil, true, false))");
            measured.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            measured.heap = Heap() - heap;
            auto* graphics = engine.engine->GetPart<Graphics::CGraphicsEngine>();
            CountNodes(graphics->GetDevice()->getSceneManager()->getRootSceneNode(), measured);
            return measured;
        },
        load);
}

void BM_WorldOfOneModel(benchmark::State& state)
{
    const SKind& kind = kKinds[state.range(0)];
    if (!Save(kind))
    {
        state.SkipWithError("the world was not saved");
        return;
    }
    SLoad load;
    for (auto _ : state)
    {
        if (!Load(kind, load))
        {
            state.SkipWithError("the load failed");
            return;
        }
        state.SetIterationTime(load.seconds);
    }
    const int count = CountOf(kind);
    state.SetLabel(std::to_string(count) + " " + kind.name);
    state.counters["heap_per_unit"] = load.heap / count;
    state.counters["heap_mb"] = load.heap / (1 << 20);
    state.counters["copying_nodes"] = load.copyingNodes;
    state.counters["tangent_meshes"] = load.tangentMeshes;
}
BENCHMARK(BM_WorldOfOneModel)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Folder();
    const int result = RunBenchmarksWithMedians(argc, argv);
    std::filesystem::remove_all(Folder());
    return result;
}
