// A 50-link chain hanging from the world, 300 steps of 16 ms: hinges made
// of five user-joint rows through our Newton-shaped layer, against the same
// chain held by Bullet's own btHingeConstraint (the floor). Same links,
// solver passes, damping and gravity; sleeping is off in both.
#include "PhysicsBenchScene.h"
#include "physics/newton/Newton.h"

#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

constexpr int kLinks = 50;
constexpr int kSteps = 300;
constexpr float kSpacing = 1.0f;
// The two extra hinge rows act at points this far along each body's z axis. At 50 m, a tilt of
// 0.001 rad between the axes already opens a 0.05 m gap, so the rows hold the axes parallel.
constexpr float kPinLength = 50;
using PhysicsBenchScene::kStep;

// Link i spans x from i to i + 1 (a 0.8 m box centred at i + 0.5), hinged
// about z at its left end to the previous link or, for link 0, the world.
btVector3 LinkCentre(int i)
{
    // Link 2, for example, is centred at x = 2.5, so its left end at 2.0 meets link 1's right end.
    return btVector3((i + 0.5f) * kSpacing, 0, 0);
}

// The joint's user data points at one of these, so it must stay at a fixed address while the world
// runs.
struct Hinge
{
    const NewtonBody* child;
    const NewtonBody* parent;
    btVector3 childPivot;  // in the child's frame
    btVector3 parentPivot; // in the parent's frame (world without a parent)
};

// A null body gives the identity, so link 0's parent pivot is read as a point in the world.
btTransform MatrixOf(const NewtonBody* body)
{
    if (!body)
        return btTransform::getIdentity();
    float m[16];
    NewtonBodyGetMatrix(body, m);
    btTransform t;
    t.setFromOpenGLMatrix(m);
    return t;
}

// Adds one linear row that drives p0 and p1 together along dir, with the stiffness set to 1 after
// the row is added.
void Row(const NewtonJoint* joint, const btVector3& p0, const btVector3& p1, const btVector3& dir)
{
    const float a[3] = {p0.x(), p0.y(), p0.z()};
    const float b[3] = {p1.x(), p1.y(), p1.z()};
    const float d[3] = {dir.x(), dir.y(), dir.z()};
    NewtonUserJointAddLinearRow(joint, a, b, d);
    NewtonUserJointSetRowStiffness(joint, 1);
}

// Three rows join the pivots along the parent's three axes. Two rows at the far pin points, along
// the parent's y and x, keep the child's z axis on the parent's, which leaves turning about z
// free. That is five rows, within the six given when the joint was made.
void SubmitHinge(const NewtonJoint* joint)
{
    const auto& h = *static_cast<const Hinge*>(NewtonJointGetUserData(joint));
    const btTransform c = MatrixOf(h.child);
    const btTransform p = MatrixOf(h.parent);
    // The pivots start in the same place: for link 1 (centre 1.5), 1.5 - 0.5 = 1.0, and for link 0
    // (centre 0.5), 0.5 + 0.5 = 1.0.
    const btVector3 p0 = c * h.childPivot;
    const btVector3 p1 = p * h.parentPivot;
    const btVector3 f0 = c.getBasis().getColumn(2);
    const btVector3 f1 = p.getBasis().getColumn(2);
    const btVector3 u1 = p.getBasis().getColumn(1);
    const btVector3 r1 = p.getBasis().getColumn(0);
    Row(joint, p0, p1, f1);
    Row(joint, p0, p1, u1);
    Row(joint, p0, p1, r1);
    Row(joint, p0 + f0 * kPinLength, p1 + f1 * kPinLength, u1);
    Row(joint, p0 + f0 * kPinLength, p1 + f1 * kPinLength, r1);
}

// With a mass of 1 this force equals the gravity set on the Bullet world.
void Gravity(const NewtonBody* body)
{
    const float force[3] = {0, -9.8f, 0};
    NewtonBodyAddForce(body, force);
}

void BM_Chain_UserJointHinges(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        NewtonWorld* world = NewtonCreate(nullptr, nullptr);
        NewtonSetMinimumFrameRate(world, PhysicsBenchScene::kMinimumFrameRate);
        NewtonSetSolverModel(world, 1);
        NewtonCollision* box = NewtonCreateBox(world, 0.8f, 0.2f, 0.2f, nullptr);
        std::vector<NewtonBody*> links;
        // Sized up front and filled by index, so no reallocation moves a Hinge after its address
        // is handed to a joint.
        std::vector<Hinge> hinges(kLinks);
        for (int i = 0; i < kLinks; ++i)
        {
            NewtonBody* link = NewtonCreateBody(world, box);
            // The same mass and inertia as the Bullet links.
            NewtonBodySetMassMatrix(link, 1, 0.0067f, 0.0567f, 0.0567f);
            float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            matrix[12] = LinkCentre(i).x();
            NewtonBodySetMatrix(link, matrix);
            // Kept awake, as DISABLE_DEACTIVATION keeps the Bullet links awake.
            NewtonBodySetAutoFreeze(link, 0);
            NewtonBodySetJointRecursiveCollision(link, 0);
            NewtonBodySetForceAndTorqueCallback(link, Gravity);
            // Each link hangs from the one made before it. Link 0 has no parent and is hinged to
            // the world.
            NewtonBody* parent = i ? links.back() : nullptr;
            hinges[i] = Hinge{link, parent, btVector3(-0.5f * kSpacing, 0, 0),
                              i ? btVector3(0.5f * kSpacing, 0, 0) : btVector3(0, 0, 0)};
            NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 6, SubmitHinge, link, parent);
            NewtonJointSetUserData(joint, &hinges[i]);
            links.push_back(link);
        }
        // Released once all the bodies have been made with it.
        NewtonReleaseCollision(world, box);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            NewtonUpdate(world, kStep);
        state.PauseTiming();
        // Reads the last link so the stepping cannot be optimised away. The timer is paused, so
        // the read is not timed.
        benchmark::DoNotOptimize(MatrixOf(links.back()));
        NewtonDestroy(world);
        state.ResumeTiming();
    }
}

// The members the world is built from are declared before it, because the constructor hands their
// addresses to it.
struct RawChain
{
    RawChain() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        configuration.setConvexConvexMultipointIterations(3, 3);
        world.setGravity(btVector3(0, -9.8f, 0));
        // Half extents, so the box is 0.8 × 0.2 × 0.2, the same size as the Newton box.
        shape = std::make_unique<btBoxShape>(btVector3(0.4f, 0.1f, 0.1f));
        shape->setMargin(0.001f);
        for (int i = 0; i < kLinks; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get(),
                                                          btVector3(0.0067f, 0.0567f, 0.0567f));
            info.m_startWorldTransform.setOrigin(LinkCentre(i));
            links.push_back(std::make_unique<btRigidBody>(info));
            links.back()->setDamping(0.1f, 0.1f);
            links.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(links.back().get());
            const btVector3 axis(0, 0, 1);
            // The single-body hinge pins link 0's left end to the world.
            if (i == 0)
                hinges.push_back(
                    std::make_unique<btHingeConstraint>(*links[0], btVector3(-0.5f * kSpacing, 0, 0), axis));
            else
                hinges.push_back(std::make_unique<btHingeConstraint>(
                    *links[i], *links[i - 1], btVector3(-0.5f * kSpacing, 0, 0),
                    btVector3(0.5f * kSpacing, 0, 0), axis, axis));
            // true turns off collision between the two linked bodies.
            world.addConstraint(hinges.back().get(), true);
        }
    }
    // Takes the constraints and then the bodies out of the world before the members holding them
    // are destroyed.
    ~RawChain()
    {
        for (auto& hinge : hinges)
            world.removeConstraint(hinge.get());
        for (auto& link : links)
            world.removeRigidBody(link.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btBoxShape> shape;
    std::vector<std::unique_ptr<btRigidBody>> links;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;
};

void BM_Chain_BulletHinges(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto chain = std::make_unique<RawChain>();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            chain->world.stepSimulation(kStep, 0);
        state.PauseTiming();
        benchmark::DoNotOptimize(chain->links.back()->getWorldTransform());
        chain.reset();
        state.ResumeTiming();
    }
}

using PhysicsBenchScene::Fastest;

} // namespace

// Adds the fastest repetition as a "min" statistic beside the usual ones.
BENCHMARK(BM_Chain_BulletHinges)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Chain_UserJointHinges)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
