// A world idling at 60 updates a second: 1,000 boxes asleep on a flat mesh
// (put to sleep before the timing starts), then 600 updates of 16 and 17
// ms in turn, ten seconds of a loop that keeps its pace, as the engine's
// loop hands its time to the world. What the world's update costs when
// nothing moves. The machine is shared: compare with
// --benchmark_repetitions=N.
#include "PhysicsBenchScene.h"
#include "physics/newton/Newton.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int kUpdates = 600;

void Gravity(const NewtonBody* body)
{
    const float force[3] = {0, -9.8f, 0};
    NewtonBodyAddForce(body, force);
}

void BM_IdleWorld_Layer(benchmark::State& state)
{
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    NewtonSetMinimumFrameRate(world, PhysicsBenchScene::kMinimumFrameRate);
    const float low[3] = {-100, -100, -100};
    const float high[3] = {100, 100, 100};
    NewtonSetWorldSize(world, low, high);
    const float e = PhysicsBenchScene::kGroundHalf;
    const float a[9] = {-e, 0, -e, -e, 0, e, e, 0, e};
    const float b[9] = {-e, 0, -e, e, 0, e, e, 0, -e};
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    NewtonTreeCollisionAddFace(tree, 3, a, 12, 1);
    NewtonTreeCollisionAddFace(tree, 3, b, 12, 1);
    NewtonTreeCollisionEndBuild(tree, 1);
    NewtonCreateBody(world, tree);
    NewtonReleaseCollision(world, tree);
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
    std::vector<NewtonBody*> boxes;
    for (int i = 0; i < PhysicsBenchScene::kBoxes; ++i)
    {
        NewtonBody* body = NewtonCreateBody(world, box);
        boxes.push_back(body);
        NewtonBodySetMassMatrix(body, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
        matrix[12] = -24.0f + 1.5f * float(i % 32);
        matrix[14] = -24.0f + 1.5f * float(i / 32);
        NewtonBodySetMatrix(body, matrix);
        NewtonBodySetForceAndTorqueCallback(body, Gravity);
    }
    NewtonReleaseCollision(world, box);
    // Settled and asleep.
    for (int update = 0; update < 300; ++update)
        NewtonUpdate(world, 0.016f + 0.001f * float(update % 2));
    int awake = 0;
    for (const NewtonBody* body : boxes)
        awake += NewtonBodyGetSleepingState(body) != 0 ? 1 : 0;
    state.counters["awake"] = awake;
    for (auto _ : state)
        for (int update = 0; update < kUpdates; ++update)
            NewtonUpdate(world, 0.016f + 0.001f * float(update % 2));
    NewtonDestroy(world);
}

} // namespace

BENCHMARK(BM_IdleWorld_Layer)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", PhysicsBenchScene::Fastest);
