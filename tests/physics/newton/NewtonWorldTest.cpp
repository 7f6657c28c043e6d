// The world update: fixed steps whatever the updates, a box coming to rest.
#include "NewtonTestWorld.h"

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using namespace NewtonTest;

namespace
{

int g_forceCalls = 0;

void CountingGravity(const NewtonBody* body)
{
    ++g_forceCalls;
    Gravity(body);
}

class NewtonWorldTest : public World
{
};

} // namespace

TEST_F(NewtonWorldTest, BoxComesToRestOnATwoTriangleMesh)
{
    Ground();
    NewtonBody* box = Box(0.3f, 3, -0.2f);
    Run(240);
    const auto p = Position(box);
    EXPECT_NEAR(p[1], 0.5f, 0.01f);
    // It lands where it fell: no sliding off.
    EXPECT_NEAR(p[0], 0.3f, 0.05f);
    EXPECT_NEAR(p[2], -0.2f, 0.05f);
    float m[16];
    NewtonBodyGetMatrix(box, m);
    EXPECT_NEAR(m[5], 1.0f, 1e-3f) << "the box stays upright";
}

TEST_F(NewtonWorldTest, UpdatesAdvanceInWholeFixedStepsAndCarryTheRest)
{
    struct Case
    {
        const char* what;
        float minimumFrameRate;
        std::vector<float> updates;
        float expectedStep;
        int expectedSteps; // over all the updates, from rest under g = 9.8
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"nothing for 0 s", 30, {0.0f}, 0.016f, 0},
        {"nothing for a negative time", 30, {-1.0f}, 0.016f, 0},
        {"nothing for NaN", 30, {nan}, 0.016f, 0},
        {"nothing for less than a step", 30, {0.015f}, 0.016f, 0},
        {"one step at the engine's rate", 30, {0.016f}, 0.016f, 1},
        {"17 ms: one step, 1 ms kept", 30, {0.017f, 0.015f}, 0.016f, 2},
        {"short updates add up", 30, {0.005f, 0.005f, 0.005f, 0.005f}, 0.016f, 1},
        {"two steps a frame at 60", 60, {0.016f}, 0.008f, 2},
        {"a long pause is cut to 0.1 s", 30, {1000.0f}, 0.016f, 6},
        {"the rest of a cut pause is dropped", 30, {1000.0f, 0.012f}, 0.016f, 7},
        {"1 ms at the highest rate", 1e9f, {0.05f}, 0.001f, 50},
        {"50 ms at the lowest rate", 0.0f, {0.1f}, 0.05f, 2},
        {"NaN keeps the rate", nan, {0.016f}, 0.008f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewtonWorld* w = NewtonCreate(nullptr, nullptr);
        NewtonSetMinimumFrameRate(w, c.minimumFrameRate);
        NewtonCollision* sphere = NewtonCreateSphere(w, 0.5f, 0.5f, 0.5f, nullptr);
        NewtonBody* body = NewtonCreateBody(w, sphere);
        NewtonReleaseCollision(w, sphere);
        NewtonBodySetMassMatrix(body, 2, 1, 1, 1);
        NewtonBodySetLinearDamping(body, 0);
        NewtonBodySetForceAndTorqueCallback(body, CountingGravity);
        g_forceCalls = 0;
        for (float update : c.updates)
            NewtonUpdate(w, update);
        EXPECT_EQ(g_forceCalls, c.expectedSteps);
        EXPECT_FLOAT_EQ(NewtonGetTimeStep(w), c.expectedStep);
        const float speed = 9.8f * c.expectedStep * float(c.expectedSteps);
        EXPECT_NEAR(-Velocity(body)[1], speed, 1e-4f);
        NewtonDestroy(w);
    }
}

// Boxes tumbling onto a mesh and onto each other, a stack, bouncing balls
// and a swinging chain of ball joints, for five simulated seconds reached
// by updates of 16 and 17 ms, of 33 ms, of 1 ms and of 1 to 40 ms at
// random: every body ends bit for bit where the first run left it.
namespace
{

struct ChainLink
{
    const NewtonBody* child;
    const NewtonBody* parent;
    // The pivot in each body's frame (in the world without a parent).
    float childPivot[3];
    float parentPivot[3];
};

std::array<float, 3> Transformed(const NewtonBody* body, const float* point)
{
    if (body == nullptr)
        return {point[0], point[1], point[2]};
    Matrix m;
    NewtonBodyGetMatrix(body, m.data());
    std::array<float, 3> out;
    for (int k = 0; k < 3; ++k)
        out[k] = m[k] * point[0] + m[4 + k] * point[1] + m[8 + k] * point[2] + m[12 + k];
    return out;
}

void SubmitLink(const NewtonJoint* joint)
{
    const auto& link = *static_cast<const ChainLink*>(NewtonJointGetUserData(joint));
    const std::array<float, 3> p0 = Transformed(link.child, link.childPivot);
    const std::array<float, 3> p1 = Transformed(link.parent, link.parentPivot);
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const float* axis : axes)
        NewtonUserJointAddLinearRow(joint, p0.data(), p1.data(), axis);
}

// The state of every body after five seconds reached by the updates
// (whole milliseconds, as the engine gives them).
std::vector<Matrix> FiveSeconds(const std::vector<int>& updateMs)
{
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    NewtonSetMinimumFrameRate(world, kMinimumFrameRate);
    const int group = NewtonMaterialGetDefaultGroupID(world);
    NewtonMaterialSetDefaultElasticity(world, group, group, 0.7f);
    std::vector<NewtonBody*> bodies;
    auto add = [&](NewtonCollision* shape, float mass, const Matrix& where)
    {
        NewtonBody* body = NewtonCreateBody(world, shape);
        NewtonReleaseCollision(world, shape);
        if (mass > 0)
        {
            NewtonBodySetMassMatrix(body, mass, mass / 6, mass / 6, mass / 6);
            NewtonBodySetForceAndTorqueCallback(body, Gravity);
        }
        NewtonBodySetMatrix(body, where.data());
        bodies.push_back(body);
        return body;
    };
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    const float a[9] = {-30, 0, -30, -30, 0, 30, 30, 0, 30};
    const float b[9] = {-30, 0, -30, 30, 0, 30, 30, 0, -30};
    NewtonTreeCollisionAddFace(tree, 3, a, 12, 1);
    NewtonTreeCollisionAddFace(tree, 3, b, 12, 1);
    NewtonTreeCollisionEndBuild(tree, 1);
    add(tree, 0, Translation(0, 0, 0));
    for (int i = 0; i < 5; ++i)
        add(NewtonCreateBox(world, 1, 1, 1, nullptr), 1, Translation(0, 0.5f + 1.01f * float(i), 0));
    for (int i = 0; i < 6; ++i)
    {
        Matrix tumbling = Rotation(0.3f * float(i), 0.7f, 0.2f * float(i));
        tumbling[12] = 3.0f + 0.2f * float(i);
        tumbling[13] = 2.0f + 1.3f * float(i);
        tumbling[14] = 0.1f * float(i);
        add(NewtonCreateBox(world, 1, 0.5f, 0.8f, nullptr), 2, tumbling);
    }
    for (int i = 0; i < 4; ++i)
        add(NewtonCreateSphere(world, 0.4f, 0.4f, 0.4f, nullptr), 1,
            Translation(-4.0f, 1.0f + float(i), 2.0f * float(i)));
    std::vector<ChainLink> links(6);
    const NewtonBody* parent = nullptr;
    for (int i = 0; i < int(links.size()); ++i)
    {
        NewtonBody* body =
            add(NewtonCreateBox(world, 0.8f, 0.2f, 0.2f, nullptr), 1, Translation(0.5f + float(i), 8, 8));
        NewtonBodySetAutoFreeze(body, 0);
        links[i] = ChainLink{body, parent, {-0.5f, 0, 0}, {0.5f, 0, 0}};
        if (parent == nullptr)
            links[i].parentPivot[0] = 0, links[i].parentPivot[1] = 8, links[i].parentPivot[2] = 8;
        NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 3, SubmitLink, body, parent);
        NewtonJointSetUserData(joint, &links[i]);
        NewtonBodySetJointRecursiveCollision(body, 0);
        parent = body;
    }
    // A lattice laid out row by row, many enough to enter the broadphase
    // as one batch, dropped onto the ground.
    for (int i = 0; i < 100; ++i)
        add(NewtonCreateBox(world, 0.9f, 0.9f, 0.9f, nullptr), 1,
            Translation(10.0f + 1.0f * float(i % 10), 1.0f + 0.3f * float(i % 3),
                        10.0f + 1.0f * float(i / 10)));
    for (int ms : updateMs)
        NewtonUpdate(world, float(ms) * 0.001f);
    std::vector<Matrix> state;
    for (const NewtonBody* body : bodies)
    {
        Matrix m;
        NewtonBodyGetMatrix(body, m.data());
        state.push_back(m);
        Matrix motion{};
        NewtonBodyGetVelocity(body, motion.data());
        NewtonBodyGetOmega(body, motion.data() + 3);
        state.push_back(motion);
    }
    NewtonDestroy(world);
    return state;
}

// Updates of the lengths given in turn, the last cut so that all add up to
// five seconds.
std::vector<int> FiveSecondsOf(const std::function<int()>& next)
{
    std::vector<int> updates;
    int total = 0;
    while (total < 5000)
    {
        updates.push_back(std::min(next(), 5000 - total));
        total += updates.back();
    }
    return updates;
}

} // namespace

TEST_F(NewtonWorldTest, TheWorldAtATimeIsTheSameWhateverTheUpdatesThatReachedIt)
{
    int turn = 0;
    const std::vector<Matrix> first = FiveSeconds(FiveSecondsOf([&] { return 16 + (turn++ % 2); }));
    std::mt19937 random(74);
    const std::pair<const char*, std::function<int()>> patterns[] = {
        {"33 ms", [] { return 33; }},
        {"1 ms", [] { return 1; }},
        {"1 to 40 ms at random", [&] { return 1 + int(random() % 40); }},
    };
    for (const auto& [what, next] : patterns)
    {
        SCOPED_TRACE(what);
        const std::vector<Matrix> state = FiveSeconds(FiveSecondsOf(next));
        ASSERT_EQ(state.size(), first.size());
        for (size_t i = 0; i < state.size(); ++i)
            EXPECT_EQ(std::memcmp(state[i].data(), first[i].data(), sizeof(Matrix)), 0)
                << (i % 2 ? "motion" : "matrix") << " of body " << i / 2;
    }
    // They did move: the stack stands, the chain swings down.
    EXPECT_NEAR(first[2 * 5][13], 4.5f, 0.05f) << "the top of the stack";
    EXPECT_LT(first[2 * 21][13], 7.0f) << "the chain's last link";
}

TEST_F(NewtonWorldTest, ForceCallbackRunsOncePerSubStepForAwakeDynamicBodiesOnly)
{
    NewtonSetMinimumFrameRate(world, 60);
    NewtonBody* dynamic = Box(0, 5, 0);
    NewtonBodySetForceAndTorqueCallback(dynamic, CountingGravity);
    NewtonBody* fixed = StaticBox(5, 0, 0);
    NewtonBodySetForceAndTorqueCallback(fixed, CountingGravity);
    g_forceCalls = 0;
    NewtonUpdate(world, 0.016f);
    EXPECT_EQ(g_forceCalls, 2) << "two steps of 8 ms";
    NewtonWorldFreezeBody(world, dynamic);
    g_forceCalls = 0;
    NewtonUpdate(world, 0.016f);
    EXPECT_EQ(g_forceCalls, 0) << "a sleeping body gets no forces";
}

#if defined(__SSE2__)
namespace
{

// Flush to zero and denormals are zero.
constexpr unsigned kFlushBits = 0x8040;
unsigned g_flushInCallback = 0;

void NoteFlush(const NewtonBody* body)
{
    g_flushInCallback = _mm_getcsr() & kFlushBits;
    Gravity(body);
}

} // namespace

// The world steps with subnormal floats flushed to zero (a chain of joints
// or a pile that settles decays into them, and the solver works with them
// many times slower), and hands the caller back the setting it had.
TEST_F(NewtonWorldTest, StepsFlushSubnormalsAndGiveTheCallerItsSettingBack)
{
    NewtonBody* body = Box(0, 5, 0);
    NewtonBodySetAutoFreeze(body, 0);
    NewtonBodySetForceAndTorqueCallback(body, NoteFlush);
    const unsigned saved = _mm_getcsr();
    for (const unsigned caller : {0u, kFlushBits, 0x8000u, 0x0040u})
    {
        SCOPED_TRACE(caller);
        _mm_setcsr((saved & ~kFlushBits) | caller);
        g_flushInCallback = 0;
        Run(1);
        EXPECT_EQ(g_flushInCallback, kFlushBits) << "flushed while stepping";
        EXPECT_EQ(_mm_getcsr() & kFlushBits, caller) << "the caller's own setting after";
        NewtonUpdate(world, 0.001f);
        EXPECT_EQ(_mm_getcsr() & kFlushBits, caller) << "after an update of no step";
    }
    _mm_setcsr(saved);
}
#endif

TEST_F(NewtonWorldTest, SolverAndFrictionModelsAcceptAnyNumber)
{
    Ground();
    NewtonBody* box = Box(0, 1, 0);
    for (int model : {-5, 0, 1, 2, 8, 1000000})
    {
        NewtonSetSolverModel(world, model);
        NewtonSetFrictionModel(world, model);
        Run(20);
    }
    EXPECT_NEAR(Position(box)[1], 0.5f, 0.02f);
}

TEST_F(NewtonWorldTest, DestroyingTheWorldFreesWhatIsLeft)
{
    // Bodies and collisions still alive go with the world (LSan checks).
    Ground();
    Box(0, 1, 0);
    NewtonCreateBox(world, 1, 1, 1, nullptr);
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    Run(3);
}
