// 1,000 boxes falling onto a static triangle mesh for 300 steps of 16 ms,
// and 1,000 boxes standing in 100 towers of ten on a flat mesh: through our
// Newton-shaped layer, and the same scene built on Bullet directly (same
// shapes, margins, contact settings, solver passes, damping and friction)
// as the floor. Sleeping is off in both so that both do the same work; both
// copy every body's matrix out after each step, as the engine's transform
// callback does. The machine is shared: compare the two with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N.
#include "PhysicsBenchScene.h"
#include "physics/newton/Newton.h"

#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using PhysicsBenchScene::kBoxes;
using PhysicsBenchScene::kStep;
// Each iteration runs the same number of fixed steps in both paths, so their times compare step
// for step.
constexpr int kSteps = 300;

// A ground and where each box starts.
struct SScene
{
    // Nine floats per triangle (three vertices of x, y, z), read in both paths with a 12-byte
    // stride per vertex.
    std::vector<float> triangles;
    // One start per box, indexed by box number in both paths.
    std::vector<btVector3> starts;
};

// The boxes in a staggered lattice over the bumpy ground.
SScene Falling()
{
    SScene scene{PhysicsBenchScene::GroundTriangles(), {}};
    for (int i = 0; i < kBoxes; ++i)
    {
        const auto start = PhysicsBenchScene::BoxStart(i);
        scene.starts.emplace_back(start[0], start[1], start[2]);
    }
    return scene;
}

// Towers of ten boxes, 2.5 m apart, on flat ground.
SScene Towers()
{
    const float e = PhysicsBenchScene::kGroundHalf;
    // Two triangles covering the square from -e to e at height zero.
    SScene scene{{-e, 0, -e, -e, 0, e, e, 0, e, -e, 0, -e, e, 0, e, e, 0, -e}, {}};
    for (int i = 0; i < kBoxes; ++i)
    {
        // Boxes 0 to 9 form tower 0, and so on. Box 37 is in tower 3 at x = -12 + 7.5 = -4.5, y =
        // 0.5 + 7 = 7.5, z = -12. Its centre is 0.5 above the box below, so each unit box rests on
        // the next and the lowest touches the ground.
        const int tower = i / 10;
        scene.starts.emplace_back(-12.0f + 2.5f * float(tower % 10), 0.5f + float(i % 10),
                                  -12.0f + 2.5f * float(tower / 10));
    }
    return scene;
}

// Sixteen floats per box, written after every step by both paths and handed to DoNotOptimize, so
// the copies are not dropped.
std::vector<float> g_matrices(kBoxes * 16);

// With the mass of 1 set below, a force of -9.8 matches the gravity the Bullet world is given.
void LayerGravity(const NewtonBody* body)
{
    const float force[3] = {0, -9.8f, 0};
    NewtonBodyAddForce(body, force);
}

// The body's user data holds its box number as a pointer-sized integer, which picks its 16-float
// slot.
void LayerTransform(const NewtonBody* body, const float* matrix)
{
    const auto index = reinterpret_cast<size_t>(NewtonBodyGetUserData(body));
    std::copy(matrix, matrix + 16, &g_matrices[index * 16]);
}

// The world is built and destroyed with timing paused, so only the steps are measured.
void RunLayer(benchmark::State& state, const SScene& scene)
{
    const std::vector<float>& triangles = scene.triangles;
    for (auto _ : state)
    {
        state.PauseTiming();
        NewtonWorld* world = NewtonCreate(nullptr, nullptr);
        NewtonSetMinimumFrameRate(world, PhysicsBenchScene::kMinimumFrameRate);
        NewtonSetSolverModel(world, 1);
        // Bullet's default contact: friction 0.5 x 0.5, no bounce.
        NewtonMaterialSetDefaultFriction(world, 0, 0, 0.25f, 0.25f);
        NewtonMaterialSetDefaultElasticity(world, 0, 0, 0);
        const float low[3] = {-100, -100, -100};
        const float high[3] = {100, 100, 100};
        NewtonSetWorldSize(world, low, high);
        NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
        NewtonTreeCollisionBeginBuild(tree);
        // Each face takes nine floats: three vertices, 12 bytes apart.
        for (size_t t = 0; t < triangles.size(); t += 9)
            NewtonTreeCollisionAddFace(tree, 3, &triangles[t], 12, 1);
        NewtonTreeCollisionEndBuild(tree, 1);
        // The ground body gets no mass matrix, unlike the boxes.
        NewtonCreateBody(world, tree);
        NewtonReleaseCollision(world, tree);
        NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
        for (int i = 0; i < kBoxes; ++i)
        {
            NewtonBody* body = NewtonCreateBody(world, box);
            // For a unit cube of mass 1, each inertia is m(a² + b²) / 12 = (1 + 1) / 12 = 1/6, the
            // same as the Bullet boxes.
            NewtonBodySetMassMatrix(body, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
            // The start position goes into elements 12 to 14, the translation of this column-major
            // matrix.
            float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const btVector3& start = scene.starts[i];
            matrix[12] = start.x();
            matrix[13] = start.y();
            matrix[14] = start.z();
            NewtonBodySetMatrix(body, matrix);
            // LayerTransform reads this index back.
            NewtonBodySetUserData(body, reinterpret_cast<void*>(static_cast<size_t>(i)));
            // Keeps every box awake, as DISABLE_DEACTIVATION does on the Bullet side.
            NewtonBodySetAutoFreeze(body, 0);
            NewtonBodySetForceAndTorqueCallback(body, LayerGravity);
            NewtonBodySetTransformCallback(body, LayerTransform);
        }
        NewtonReleaseCollision(world, box);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            NewtonUpdate(world, kStep);
        state.PauseTiming();
        benchmark::DoNotOptimize(g_matrices.data());
        NewtonDestroy(world);
        state.ResumeTiming();
    }
}

// The configuration, dispatcher, broadphase and solver are declared before the world, so they are
// built before it takes their addresses and destroyed after it.
struct RawScene
{
    explicit RawScene(const SScene& scene)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        configuration.setConvexConvexMultipointIterations(3, 3);
        world.setGravity(btVector3(0, -9.8f, 0));
        // The triangle array points into these member vectors, so they must stay unchanged while
        // it lives.
        vertices = scene.triangles;
        // Each vertex is used once: 18 floats give 6 vertices, indices 0 to 5, and 2 triangles.
        for (size_t i = 0; i < vertices.size() / 3; ++i)
            indices.push_back(static_cast<int>(i));
        mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 12, static_cast<int>(vertices.size() / 3),
            vertices.data(), 12);
        groundShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
        // Mass 0 makes the ground static in Bullet.
        ground = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundShape.get()));
        world.addRigidBody(ground.get());
        boxShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        boxShape->setMargin(0.001f);
        for (int i = 0; i < kBoxes; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, boxShape.get(),
                                                          btVector3(1.0f / 6, 1.0f / 6, 1.0f / 6));
            info.m_startWorldTransform.setOrigin(scene.starts[i]);
            boxes.push_back(std::make_unique<btRigidBody>(info));
            boxes.back()->setDamping(0.1f, 0.1f);
            // Sleeping is off here, as in the layer, so both do the same work.
            boxes.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(boxes.back().get());
        }
    }
    // The world is declared before the bodies, so it outlives them. Removing the bodies first
    // keeps the world from holding pointers to destroyed bodies.
    ~RawScene()
    {
        for (auto& body : boxes)
            world.removeRigidBody(body.get());
        world.removeRigidBody(ground.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> ground;
    std::unique_ptr<btBoxShape> boxShape;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
};

void RunRawBullet(benchmark::State& state, const SScene& built)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>(built);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
        {
            // A substep limit of 0 makes Bullet take one step of exactly kStep, with no fixed-step
            // interpolation.
            scene->world.stepSimulation(kStep, 0);
            for (int i = 0; i < kBoxes; ++i)
                scene->boxes[i]->getWorldTransform().getOpenGLMatrix(&g_matrices[i * 16]);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(g_matrices.data());
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_BoxesOnMesh_RawBullet(benchmark::State& state)
{
    RunRawBullet(state, Falling());
}

void BM_BoxesOnMesh_Layer(benchmark::State& state)
{
    RunLayer(state, Falling());
}

void BM_Towers_RawBullet(benchmark::State& state)
{
    RunRawBullet(state, Towers());
}

void BM_Towers_Layer(benchmark::State& state)
{
    RunLayer(state, Towers());
}

} // namespace

// Adds a "min" statistic over the repetitions, computed by PhysicsBenchScene::Fastest.
BENCHMARK(BM_BoxesOnMesh_RawBullet)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", PhysicsBenchScene::Fastest);
BENCHMARK(BM_BoxesOnMesh_Layer)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", PhysicsBenchScene::Fastest);
BENCHMARK(BM_Towers_RawBullet)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", PhysicsBenchScene::Fastest);
BENCHMARK(BM_Towers_Layer)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", PhysicsBenchScene::Fastest);
