// The first step of a world just filled with bodies: a level of boxes laid
// out row by row (100 to a row, the rows stacked up a wall), made through
// the layer in that order, beside the same boxes made in a shuffled order,
// and raw Bullet given the shuffled boxes (the floor). Each iteration
// builds the world with the timer paused, then times the one update that
// puts the bodies into the broadphase, pairs them and steps. Sizes: 100,000
// and 1,000,000 boxes (the larger once). Beside them, 100,000 still boxes
// (mass 0) in both orders: the first three updates, in which they also move
// into the broadphase's tree of still boxes. Medians of repetitions (the
// program's main); the machine is shared: compare with
// --benchmark_enable_random_interleaving=true.
#include "MedianMain.h"
#include "physics/newton/Newton.h"

#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: a thousandth of the bodies.
const int kScale = std::getenv("HALVANE_BENCH_SMALL") != nullptr ? 1000 : 1;

constexpr float kStep = 0.016f;

// Where the boxes stand, in the order they are made: row by row, or the
// same places shuffled (a fixed seed, the same order every run).
std::vector<std::array<float, 3>> Places(int count, bool shuffled)
{
    std::vector<std::array<float, 3>> places;
    places.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        places.push_back({float(i % 100) * 2.0f, float(i / 100) * 2.0f, 0.0f});
    if (shuffled)
        std::shuffle(places.begin(), places.end(), std::mt19937(12345));
    return places;
}

int Count(const benchmark::State& state)
{
    return static_cast<int>(state.range(0) / kScale);
}

void Gravity(const NewtonBody* body)
{
    const float force[3] = {0, -9.8f, 0};
    NewtonBodyAddForce(body, force);
}

// Dynamic boxes fall from their places; still ones (mass 0) stay.
NewtonWorld* LayerWorld(const std::vector<std::array<float, 3>>& places, bool still)
{
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    NewtonSetMinimumFrameRate(world, 30);
    const float low[3] = {-1000, -1000, -1000};
    const float high[3] = {1000, 30000, 1000};
    NewtonSetWorldSize(world, low, high);
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
    for (const auto& place : places)
    {
        NewtonBody* body = NewtonCreateBody(world, box);
        if (!still)
        {
            NewtonBodySetMassMatrix(body, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
            NewtonBodySetForceAndTorqueCallback(body, Gravity);
        }
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, place[0], place[1], place[2], 1};
        NewtonBodySetMatrix(body, matrix);
    }
    NewtonReleaseCollision(world, box);
    return world;
}

// The first updates of a world just filled: one for falling boxes; for
// still ones, the three in which they enter and then move from the tree of
// moving boxes into the tree of still ones.
void FirstStepsOfLayer(benchmark::State& state, bool shuffled, bool still)
{
    const std::vector<std::array<float, 3>> places = Places(Count(state), shuffled);
    const int updates = still ? 3 : 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        NewtonWorld* world = LayerWorld(places, still);
        state.ResumeTiming();
        for (int update = 0; update < updates; ++update)
            NewtonUpdate(world, kStep);
        state.PauseTiming();
        NewtonDestroy(world);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Count(state));
}

void BM_FirstStep_RowOrder(benchmark::State& state)
{
    FirstStepsOfLayer(state, false, false);
}

void BM_FirstStep_Shuffled(benchmark::State& state)
{
    FirstStepsOfLayer(state, true, false);
}

void BM_FirstSteps_StillRowOrder(benchmark::State& state)
{
    FirstStepsOfLayer(state, false, true);
}

void BM_FirstSteps_StillShuffled(benchmark::State& state)
{
    FirstStepsOfLayer(state, true, true);
}

// Raw Bullet: the same boxes, in the shuffled order, each entering the
// world as it is made; one step of the same length with gravity.
struct SRawWorld
{
    explicit SRawWorld(const std::vector<std::array<float, 3>>& places)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, -9.8f, 0));
        box.setMargin(0.001f);
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        bodies.reserve(places.size());
        for (const auto& place : places)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(place[0], place[1], place[2]));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    SRawWorld(const SRawWorld&) = delete;
    SRawWorld& operator=(const SRawWorld&) = delete;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    // The bodies outlive the world, which lets go of them as it goes
    // (removing them one by one searches Bullet's list of moving bodies).
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDiscreteDynamicsWorld world;
};

void BM_FirstStep_RawBulletShuffled(benchmark::State& state)
{
    const std::vector<std::array<float, 3>> places = Places(Count(state), true);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<SRawWorld>(places);
        state.ResumeTiming();
        world->world.stepSimulation(kStep, 0, kStep);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Count(state));
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond);
    benchmark->Arg(100000);
}

void LargeSize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->Arg(1000000)->Iterations(1)->Repetitions(1);
}

} // namespace

BENCHMARK(BM_FirstStep_RowOrder)->Apply(Sizes);
BENCHMARK(BM_FirstStep_Shuffled)->Apply(Sizes);
BENCHMARK(BM_FirstStep_RawBulletShuffled)->Apply(Sizes);
BENCHMARK(BM_FirstSteps_StillRowOrder)->Apply(Sizes);
BENCHMARK(BM_FirstSteps_StillShuffled)->Apply(Sizes);
BENCHMARK(BM_FirstStep_RowOrder)->Apply(LargeSize);
BENCHMARK(BM_FirstStep_Shuffled)->Apply(LargeSize);
BENCHMARK(BM_FirstStep_RawBulletShuffled)->Apply(LargeSize);

int main(int argc, char** argv)
{
    return RunBenchmarksWithMedians(argc, argv);
}
