// Memory per entity: 100,000 units built by a script (each at its place on
// a grid, added to the scene, where no model is named: the placeholder
// cube), with the NULL graphics device running, without and with box
// bodies (a mass of 1 and physics running), beside raw Irrlicht cube nodes
// and, with bodies, raw Bullet boxes in a dynamics world. Each figure is
// measured once when built and once after running half a second of frames
// (drawn and stepped).
//
// The level (BM_LevelMemory_*) is a world as a level script makes it, of
// 100,000 and 1,000,000 entities: every entity named ("unit<i>",
// "light<i>"), a light among every ten, and with bodies a box body on
// every fourth unit; beside it raw Irrlicht cube and light nodes with the
// same names and, with bodies, raw Bullet boxes for the same units.
//
// Each measurement runs in a process of its own (forked), so that no heap a
// measurement before it left behind is reused: the counters are the growth
// of the resident set (rss_per_entity) and of the heap in use as malloc
// sees it (heap_per_entity, which leaves out the script VM's own memory),
// divided by the number of entities. The figures when built do not depend
// on the machine's load (those after running a little: how many frames fit
// in the half second); the timings do not matter.
#include "app/EngineComposition.h"
#include "core/script/ScriptManager.h"
#include "core/script/lua/LuaState.h"

#include <btBulletDynamicsCommon.h>
#include <irrlicht.h>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: there the worlds are small.
const bool kSmall = std::getenv("HALVANE_BENCH_SMALL") != nullptr;
const int kEntities = kSmall ? 1000 : 100000;

// The entities of a measurement: `count` of them; a level names every
// entity and makes every tenth a light, and with bodies gives every fourth
// unit a box body (bodies alone: every unit).
struct SLayout
{
    int count = kEntities;
    bool bodies = false;
    bool level = false;

    bool IsLight(int i) const { return level && i % 10 == 0; }
    bool HasBody(int i) const { return bodies && !IsLight(i) && (!level || i % 4 == 1); }
    std::string Name(int i) const { return (IsLight(i) ? "light" : "unit") + std::to_string(i); }
};
constexpr int kRunMs = 500;

struct SUsage
{
    double resident = 0;
    double heap = 0;
};

SUsage Usage()
{
    SUsage usage;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        long size = 0;
        long resident = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &resident) == 2)
            usage.resident = double(resident) * double(sysconf(_SC_PAGESIZE));
        std::fclose(statm);
    }
    const struct mallinfo2 info = mallinfo2();
    usage.heap = double(info.uordblks + info.hblkhd);
    return usage;
}

// What a measurement reports: the growth per entity when built and after
// running.
struct SFigures
{
    double builtResident = 0;
    double builtHeap = 0;
    double ranResident = 0;
    double ranHeap = 0;
};

// Builds and runs the entities in a child process; `build` and `run` are
// called there, the usage taken before, between and after.
template <class Build, class Run> bool Measure(SFigures& figures, Build build, Run run)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(ends[0]);
        auto owner = build.Prepare();
        const SUsage before = Usage();
        build(*owner);
        const SUsage built = Usage();
        run(*owner);
        const SUsage ran = Usage();
        const SFigures measured{(built.resident - before.resident) / build.layout.count,
                                (built.heap - before.heap) / build.layout.count,
                                (ran.resident - before.resident) / build.layout.count,
                                (ran.heap - before.heap) / build.layout.count};
        const bool written = write(ends[1], &measured, sizeof measured) == ssize_t(sizeof measured);
        // Nothing is torn down: the figures are taken.
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    const bool read = ::read(ends[0], &figures, sizeof figures) == ssize_t(sizeof figures);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(benchmark::State& state, const SFigures& figures)
{
    state.counters["rss_per_entity"] = figures.builtResident;
    state.counters["heap_per_entity"] = figures.builtHeap;
    state.counters["rss_per_entity_ran"] = figures.ranResident;
    state.counters["heap_per_entity_ran"] = figures.ranHeap;
}

// The program's engine object with the NULL device (and physics for
// bodies), its units built by a script as a level builds them.
struct SEngineBuild
{
    SLayout layout;

    struct SOwner
    {
        std::unique_ptr<CScriptManager> engine;
        void Run(const std::string& code)
        {
            LuaPlus::LuaState* state = engine->GetMainState();
            if (state->LoadBuffer(code.data(), code.size(), "=bench") != 0 || state->PCall(0, 0) != 0)
            {
                std::fprintf(stderr, "%s\n", lua_tostring(state->GetCState(), -1));
                _exit(1);
            }
        }
    };

    std::unique_ptr<SOwner> Prepare() const
    {
        auto owner = std::make_unique<SOwner>();
        owner->engine = std::make_unique<CScriptManager>(Halvane::EngineComposition());
        CScriptManager::SetInstance(owner->engine.get());
        owner->Run(R"(
            IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false)
            IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false)
            function build(n, bodies, level)
                local W, P, M = IWorld, IPhysics, IMisc
                for i = 1, n do
                    local light = level and i % 10 == 0
                    local id = light and W:createLight() or W:createUnit()
                    if level then
                        W:setEntityName(id, (light and "light" or "unit") .. i)
                    end
                    W:setEntityPosition(id, M:vectorCreate((i % 100) * 2, math.floor(i / 100) * 2, 0))
                    if light then
                        W:addLight(id, "", "")
                    else
                        W:addUnit(id, "", "")
                    end
                    if bodies and not light and (not level or i % 4 == 1) then
                        P:setEntityMass(id, 1)
                        P:refreshEntity(id)
                    end
                end
            end
            collectgarbage()
        )");
        return owner;
    }
    void operator()(SOwner& owner) const
    {
        owner.Run("build(" + std::to_string(layout.count) + ", " + (layout.bodies ? "true" : "false") + ", " +
                  (layout.level ? "true" : "false") + ") collectgarbage()");
    }
};

void RunEngine(SEngineBuild::SOwner& owner)
{
    owner.Run("IApp:run(" + std::to_string(kRunMs) + ") collectgarbage()");
}

// Irrlicht's NULL device with a cube node per entity, and for bodies a
// Bullet world with a box and a body per entity, as a program using both
// directly makes them.
struct SRawBuild
{
    SLayout layout;

    struct SOwner
    {
        SOwner() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {}
        irr::IrrlichtDevice* device = nullptr;
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher;
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world;
    };

    std::unique_ptr<SOwner> Prepare() const
    {
        auto owner = std::make_unique<SOwner>();
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.WindowSize = irr::core::dimension2du(64, 64);
        owner->device = irr::createDeviceEx(parameters);
        owner->world.setGravity(btVector3(0, -9.8f, 0));
        return owner;
    }
    void operator()(SOwner& owner) const
    {
        irr::scene::ISceneManager* scene = owner.device->getSceneManager();
        for (int i = 1; i <= layout.count; ++i)
        {
            const float x = float(i % 100) * 2;
            const float y = float(i / 100) * 2;
            irr::scene::ISceneNode* node =
                layout.IsLight(i) ? static_cast<irr::scene::ISceneNode*>(
                                        scene->addLightSceneNode(nullptr, irr::core::vector3df(x, y, 0)))
                                  : scene->addCubeSceneNode(1.0f, nullptr, -1, irr::core::vector3df(x, y, 0));
            if (layout.level)
                node->setName(layout.Name(i).c_str());
            if (!layout.HasBody(i))
                continue;
            auto* shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            shape->setMargin(0.001f);
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(x, y, 0));
            owner.world.addRigidBody(new btRigidBody(info));
        }
    }
};

// Frames of the same half second: the scene drawn and the world stepped.
void RunRaw(SRawBuild::SOwner& owner)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunMs);
    irr::video::IVideoDriver* driver = owner.device->getVideoDriver();
    while (std::chrono::steady_clock::now() < end && owner.device->run())
    {
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        owner.device->getSceneManager()->drawAll();
        driver->endScene();
        owner.world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    }
}

template <class Build, class Run> void MeasureOnce(benchmark::State& state, Build build, Run run)
{
    SFigures figures;
    for (auto _ : state)
    {
        if (!Measure(figures, build, run))
            state.SkipWithError("the measuring process failed");
    }
    Report(state, figures);
}

void BM_EntityMemory_Engine(benchmark::State& state)
{
    MeasureOnce(state, SEngineBuild{{kEntities, state.range(0) != 0, false}}, RunEngine);
}

void BM_EntityMemory_Raw(benchmark::State& state)
{
    MeasureOnce(state, SRawBuild{{kEntities, state.range(0) != 0, false}}, RunRaw);
}

SLayout Level(const benchmark::State& state)
{
    return {kSmall ? 1000 : int(state.range(1)), state.range(0) != 0, true};
}

void BM_LevelMemory_Engine(benchmark::State& state)
{
    MeasureOnce(state, SEngineBuild{Level(state)}, RunEngine);
}

void BM_LevelMemory_Raw(benchmark::State& state)
{
    MeasureOnce(state, SRawBuild{Level(state)}, RunRaw);
}

void LevelSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"bodies", "entities"});
    for (int bodies = 0; bodies < 2; ++bodies)
        benchmark->Args({bodies, 100000})->Args({bodies, 1000000});
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_EntityMemory_Raw)
    ->ArgName("bodies")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityMemory_Engine)
    ->ArgName("bodies")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMemory_Raw)->Apply(LevelSizes);
BENCHMARK(BM_LevelMemory_Engine)->Apply(LevelSizes);
