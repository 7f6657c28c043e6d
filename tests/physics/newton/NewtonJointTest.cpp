// User joints: rows of every kind, their settings, forces and lifetime.
#include "NewtonTestWorld.h"

#include "physics/newton/UserJointRows.h"

#include <LinearMath/btTransform.h>

#include <vector>

using namespace NewtonTest;

namespace
{

// The distance along the pin to the second pair of rows; the long lever lets those two rows stop
// any tilt of the pin.
constexpr float kPinLength = 50;

// A null body gives the identity, so a joint with no parent uses the world frame as its parent
// frame; the 16 floats are read in the column-major layout of setFromOpenGLMatrix.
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

// Adds one linear row joining two world points along dir, then sets its stiffness; the setting
// must follow the add, since settings apply to the row added last.
void Row(const NewtonJoint* joint, const btVector3& p0, const btVector3& p1, const btVector3& dir,
         float stiffness = 1)
{
    const float a[3] = {p0.x(), p0.y(), p0.z()};
    const float b[3] = {p1.x(), p1.y(), p1.z()};
    const float d[3] = {dir.x(), dir.y(), dir.z()};
    NewtonUserJointAddLinearRow(joint, a, b, d);
    NewtonUserJointSetRowStiffness(joint, stiffness);
}

// A hinge about a pin, built from five linear rows, with optional limits on
// the angle about the pin, a motor and a spring-held pendulum.
struct HingeJoint
{
    const NewtonBody* child = nullptr;
    const NewtonBody* parent = nullptr;
    btVector3 childPivot, parentPivot; // in each body's frame
    // Pins and up vectors in each body's frame; the angle is measured about the pin from up to up.
    btVector3 childPin, parentPin, childUp, parentUp;
    bool limited = false;
    // Angle limits in radians, used only while limited is set and the motor is off.
    float minimum = 0;
    float maximum = 0;
    bool motor = false;
    // The motor drives toward motorAcceleration / motorDamping rad/s about the pin.
    float motorAcceleration = 0;
    float motorDamping = 0;
    // The number of Submit calls, one per solver pass that asks this joint for rows.
    int submits = 0;

    // The child's turn about the pin, from the parent's up to the child's.
    float Angle() const
    {
        // The cross product's part along the pin gives the sine, the dot product the cosine, so
        // atan2 returns a signed angle in (-π, π].
        const btTransform c = MatrixOf(child);
        const btTransform p = MatrixOf(parent);
        const btVector3 pin = p.getBasis() * parentPin;
        const btVector3 u0 = c.getBasis() * childUp;
        const btVector3 u1 = p.getBasis() * parentUp;
        return std::atan2(u1.cross(u0).dot(pin), u1.dot(u0));
    }

    // Reads the HingeJoint back from the joint's user data, so that data must be set before the
    // first step. The three rows at the pivot along the pin, up and r1 = pin × up join the pivot
    // points; the two rows 50 along the pin, along up and r1, stop the pin tilting; turning about
    // the pin stays free for the motor or limit row, the sixth reserved.
    static void Submit(const NewtonJoint* joint)
    {
        auto& h = *static_cast<HingeJoint*>(NewtonJointGetUserData(joint));
        ++h.submits;
        const btTransform c = MatrixOf(h.child);
        const btTransform p = MatrixOf(h.parent);
        const btVector3 p0 = c * h.childPivot;
        const btVector3 p1 = p * h.parentPivot;
        const btVector3 f0 = c.getBasis() * h.childPin;
        const btVector3 f1 = p.getBasis() * h.parentPin;
        btVector3 u1 = p.getBasis() * h.parentUp;
        const btVector3 r1 = f1.cross(u1);
        Row(joint, p0, p1, f1);
        Row(joint, p0, p1, u1);
        Row(joint, p0, p1, r1);
        Row(joint, p0 + f0 * kPinLength, p1 + f1 * kPinLength, u1);
        Row(joint, p0 + f0 * kPinLength, p1 + f1 * kPinLength, r1);
        const float pin[3] = {f1.x(), f1.y(), f1.z()};
        // The motor row comes before any limit row, so a motor hinge ignores its limits.
        if (h.motor)
        {
            float w0[3] = {0, 0, 0}, w1[3] = {0, 0, 0};
            NewtonBodyGetOmega(h.child, w0);
            if (h.parent)
                NewtonBodyGetOmega(h.parent, w1);
            // The child's spin relative to the parent along the pin; the world parent counts as
            // zero.
            const float relative =
                (w0[0] - w1[0]) * pin[0] + (w0[1] - w1[1]) * pin[1] + (w0[2] - w1[2]) * pin[2];
            NewtonUserJointAddAngularRow(joint, 0, pin);
            // The target acceleration shrinks as the spin rises and reaches zero at relative = 2 /
            // 1 = 2 rad/s for the motor test below.
            NewtonUserJointSetRowAcceleration(joint, h.motorAcceleration - relative * h.motorDamping);
        }
        else if (h.limited)
        {
            const float angle = h.Angle();
            // No row is added while the angle is inside the range, so the hinge swings freely
            // there.
            if (angle < h.minimum)
            {
                NewtonUserJointAddAngularRow(joint, h.minimum - angle, pin);
                NewtonUserJointSetRowStiffness(joint, 1);
                // The zero friction bound makes the row push one way only, back toward the range;
                // the maximum case below zeroes the other bound.
                NewtonUserJointSetRowMinimumFriction(joint, 0);
            }
            else if (angle > h.maximum)
            {
                NewtonUserJointAddAngularRow(joint, h.maximum - angle, pin);
                NewtonUserJointSetRowStiffness(joint, 1);
                NewtonUserJointSetRowMaximumFriction(joint, 0);
            }
        }
    }
};

// Three rows holding a point of the child on a point of the world.
struct BallJoint
{
    const NewtonBody* child = nullptr;
    btVector3 childPivot{0, 0, 0};
    btVector3 worldPivot{0, 0, 0};
    bool springY = false;
    float springK = 0;
    float springD = 0;

    // Rows are added along x, y and z in that order, so row forces 0, 1 and 2 read back those
    // axes; the spring setting follows the y row and applies to it alone.
    static void Submit(const NewtonJoint* joint)
    {
        auto& b = *static_cast<BallJoint*>(NewtonJointGetUserData(joint));
        const btVector3 p0 = MatrixOf(b.child) * b.childPivot;
        Row(joint, p0, b.worldPivot, btVector3(1, 0, 0));
        Row(joint, p0, b.worldPivot, btVector3(0, 1, 0));
        if (b.springY)
            NewtonUserJointSetRowSpringDamperAcceleration(joint, b.springK, b.springD);
        Row(joint, p0, b.worldPivot, btVector3(0, 0, 1));
    }
};

class NewtonJointTest : public World
{
protected:
    // Turns off auto freeze and both dampings, so only gravity and joints move the box.
    NewtonBody* FreeBox(float x, float y, float z, float mass = 1)
    {
        NewtonBody* body = Box(x, y, z, 1, mass);
        NewtonBodySetAutoFreeze(body, 0);
        NewtonBodySetLinearDamping(body, 0);
        const float none[3] = {0, 0, 0};
        NewtonBodySetAngularDamping(body, none);
        return body;
    }

    // A pendulum: a box whose centre is 1 from a pivot at the origin, turning
    // about the world's z axis.
    NewtonJoint* Pendulum(HingeJoint& hinge, NewtonBody*& body)
    {
        // The box's centre at x = 1 with pivot -1 in its own frame puts the pivot at the world
        // origin; with a null parent the hinge joins the box to the world.
        body = FreeBox(1, 0, 0);
        hinge.child = body;
        hinge.childPivot = btVector3(-1, 0, 0);
        hinge.parentPivot = btVector3(0, 0, 0);
        hinge.childPin = hinge.parentPin = btVector3(0, 0, 1);
        hinge.childUp = hinge.parentUp = btVector3(0, 1, 0);
        // Six rows reserved: five for the hinge and one for a motor or limit; hinge must outlive
        // the joint, since its address is the user data.
        NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 6, HingeJoint::Submit, body, nullptr);
        NewtonJointSetUserData(joint, &hinge);
        return joint;
    }

    // The world distance between the two pivots, zero when the three pivot rows hold exactly.
    float PivotDrift(const HingeJoint& hinge)
    {
        return (MatrixOf(hinge.child) * hinge.childPivot - MatrixOf(hinge.parent) * hinge.parentPivot)
            .length();
    }
};

// Destructors are plain functions, so they report through these globals; each test that reads them
// resets them first.
int g_destroyed = 0;
std::vector<void*> g_destroyedData;

void CountDestruction(const NewtonJoint* joint)
{
    ++g_destroyed;
    g_destroyedData.push_back(NewtonJointGetUserData(joint));
}

const NewtonWorld* g_world = nullptr;
const NewtonJoint* g_other = nullptr;

void DestroyOtherToo(const NewtonJoint* joint)
{
    CountDestruction(joint);
    NewtonDestroyJoint(g_world, joint); // itself again: ignored
    if (g_other)
        NewtonDestroyJoint(g_world, g_other);
}

// Four rows with stiffness 0.1, 0.2, 0.3 and 0.4; a joint reserving two keeps only the first two.
void TooManyRows(const NewtonJoint* joint)
{
    const float p[3] = {0, 0, 0};
    const float d[3] = {1, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        NewtonUserJointAddLinearRow(joint, p, p, d);
        NewtonUserJointSetRowStiffness(joint, 0.1f * float(i + 1));
    }
}

// Adds no rows and destroys its own joint from inside the submit call.
void SelfDestroying(const NewtonJoint* joint)
{
    NewtonDestroyJoint(g_world, joint);
}

} // namespace

TEST_F(NewtonJointTest, AHingeOfFiveRowsHoldsWhileItSwings)
{
    HingeJoint hinge;
    NewtonBody* body = nullptr;
    Pendulum(hinge, body);
    // The box starts at y = 0 and, hanging on radius 1, should dip close to -1 as it swings.
    float lowest = 0;
    float maxDrift = 0;
    for (int i = 0; i < 300; ++i)
    {
        Run(1);
        lowest = std::min(lowest, Position(body)[1]);
        maxDrift = std::max(maxDrift, PivotDrift(hinge));
    }
    EXPECT_LT(lowest, -0.9f) << "it swings down";
    EXPECT_LT(maxDrift, 0.03f);
    // The box's z column staying along world z shows the two far rows held the pin.
    EXPECT_NEAR(MatrixOf(body).getBasis().getColumn(2).z(), 1.0f, 1e-3f) << "the pin stays aligned";
    EXPECT_NEAR(Position(body)[2], 0.0f, 1e-3f);
    // At least one submit for each of the 300 steps.
    EXPECT_GE(hinge.submits, 300);
}

TEST_F(NewtonJointTest, ALimitRowStopsTheSwing)
{
    HingeJoint hinge;
    NewtonBody* body = nullptr;
    Pendulum(hinge, body);
    hinge.limited = true;
    hinge.minimum = -0.5f;
    hinge.maximum = 0.5f;
    // The box starts level, at angle 0, and gravity turns it to negative angles, toward the
    // minimum.
    float lowestAngle = 0;
    for (int i = 0; i < 240; ++i)
    {
        Run(1);
        lowestAngle = std::min(lowestAngle, hinge.Angle());
    }
    EXPECT_GT(lowestAngle, -0.5f - 0.05f) << "it never goes far past the limit";
    EXPECT_NEAR(hinge.Angle(), -0.5f, 0.01f) << "it comes to rest on the limit";
}

TEST_F(NewtonJointTest, AMotorRowReachesItsSpeed)
{
    HingeJoint hinge;
    NewtonBody* body = nullptr;
    Pendulum(hinge, body);
    NewtonBodySetForceAndTorqueCallback(body, nullptr); // no gravity
    hinge.motor = true;
    // The motor acceleration of 2 over damping 1 is the expected 2 rad/s.
    hinge.motorAcceleration = 2;
    hinge.motorDamping = 1; // settles at 2 / 1 rad/s
    Run(360);
    float omega[3];
    NewtonBodyGetOmega(body, omega);
    EXPECT_NEAR(omega[2], 2.0f, 0.05f);
    EXPECT_LT(PivotDrift(hinge), 0.05f);
}

TEST_F(NewtonJointTest, ASpringRowSettlesAndRowForcesReadBackTheLoad)
{
    // A 2 kg box hangs from a spring row along y (k = 50, d = 10): it
    // settles g / k below the anchor.
    NewtonBody* body = FreeBox(0, 0, 0, 2);
    BallJoint ball;
    ball.child = body;
    ball.springY = true;
    ball.springK = 50;
    ball.springD = 10;
    NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, body, nullptr);
    NewtonJointSetUserData(joint, &ball);
    Run(300);
    // At rest the spring's k x balances g, so the box sits 9.8 / 50 ≈ 0.196 below the anchor.
    EXPECT_NEAR(Position(body)[1], -9.8f / 50, 0.01f);
    EXPECT_NEAR(Velocity(body)[1], 0.0f, 0.01f);

    // Rigid rows carry the weight: the y row's force is m g.
    ball.springY = false;
    Run(120);
    EXPECT_NEAR(NewtonUserJointGetRowForce(joint, 1), 2 * 9.8f, 0.2f);
    EXPECT_NEAR(NewtonUserJointGetRowForce(joint, 0), 0.0f, 0.05f);
    EXPECT_NEAR(NewtonUserJointGetRowForce(joint, 2), 0.0f, 0.05f);
    // Index 3 is past the three rows and -1 is below them; both read 0.
    EXPECT_EQ(NewtonUserJointGetRowForce(joint, 3), 0.0f);
    EXPECT_EQ(NewtonUserJointGetRowForce(joint, -1), 0.0f);
    EXPECT_NEAR(Position(body)[1], 0.0f, 0.01f);
}

TEST_F(NewtonJointTest, AGeneralRowCouplesTwoSpins)
{
    // Two wheels on fixed axles (hinges to the world) and a row that makes
    // their spins about z opposite: w0 + w1 = 0.
    HingeJoint axle0, axle1;
    NewtonBody* wheel0 = nullptr;
    NewtonBody* wheel1 = nullptr;
    Pendulum(axle0, wheel0);
    Pendulum(axle1, wheel1);
    for (NewtonBody* wheel : {wheel0, wheel1})
        NewtonBodySetForceAndTorqueCallback(wheel, nullptr);
    // The same six-entry Jacobian on both bodies, non-zero only in its last entry, drives the sum
    // of the two z spins to zero.
    static const float jacobian[6] = {0, 0, 0, 0, 0, 1};
    NewtonJoint* gear = NewtonConstraintCreateUserJoint(
        world, 1, [](const NewtonJoint* joint) { NewtonUserJointAddGeneralRow(joint, jacobian, jacobian); },
        wheel0, wheel1);
    ASSERT_NE(gear, nullptr);
    NewtonBodySetJointRecursiveCollision(wheel0, 0);
    // Wheel 0 turns about its axle at 1 rad/s; the row shares that turn.
    const float spin[3] = {0, 0, 1};
    const float along[3] = {0, 1, 0};
    // Both wheels swing on the origin at radius 1, so spin 1 about z goes with velocity (0, 1, 0)
    // at x = 1; equal wheels then share the turn, ending at about 0.5 and -0.5.
    NewtonBodySetOmega(wheel0, spin);
    NewtonBodySetVelocity(wheel0, along);
    Run(30);
    float w0[3], w1[3];
    NewtonBodyGetOmega(wheel0, w0);
    NewtonBodyGetOmega(wheel1, w1);
    EXPECT_NEAR(w0[2] + w1[2], 0.0f, 0.01f);
    EXPECT_NEAR(w0[2], 0.5f, 0.05f);
}

TEST_F(NewtonJointTest, DestroyingABodyDestroysItsJointsFirst)
{
    g_world = world;
    g_destroyed = 0;
    g_destroyedData.clear();
    NewtonBody* a = FreeBox(0, 0, 0);
    NewtonBody* b = FreeBox(2, 0, 0);
    NewtonBody* c = FreeBox(4, 0, 0);
    // The three joints form a ring, a to b to c to a; each BallJoint sets only its child.
    int tagAB = 1, tagBC = 2, tagCA = 3;
    NewtonJoint* ab = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, a, b);
    NewtonJoint* bc = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, b, c);
    NewtonJoint* ca = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, c, a);
    BallJoint ballAB{a}, ballBC{b}, ballCA{c};
    NewtonJointSetUserData(ab, &ballAB);
    NewtonJointSetUserData(bc, &ballBC);
    NewtonJointSetUserData(ca, &ballCA);
    NewtonJointSetDestructor(ab, CountDestruction);
    NewtonJointSetDestructor(bc, CountDestruction);
    // Destroying ca also destroys g_other, which is bc at the time of the call.
    NewtonJointSetDestructor(ca, DestroyOtherToo);
    Run(2);
    (void)tagAB, (void)tagBC, (void)tagCA;

    // A's destruction takes ab and ca with it; ca's destructor also destroys
    // bc, which is not on A at all.
    g_other = bc;
    NewtonDestroyBody(world, a);
    g_other = nullptr;
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(g_destroyedData.size(), 3u);
    for (void* data : g_destroyedData)
        EXPECT_NE(data, nullptr) << "user data is still there inside the destructor";
    // b and c move on with no joints: gravity alone.
    const float before = Velocity(c)[1];
    Run(10);
    EXPECT_NEAR(Velocity(c)[1] - before, -9.8f * 10 * kStep, 1e-3f);

    // NewtonDestroyJoint fires the destructor; the world fires the rest.
    NewtonJoint* last = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, b, c);
    NewtonJointSetUserData(last, &ballBC);
    NewtonJointSetDestructor(last, CountDestruction);
    NewtonDestroyJoint(world, last);
    EXPECT_EQ(g_destroyed, 4);
    NewtonJoint* remaining = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, b, c);
    NewtonJointSetUserData(remaining, &ballBC);
    NewtonJointSetDestructor(remaining, CountDestruction);
    // Destroying the world fires the destructor of the one joint left; a new world is then made so
    // the fixture keeps a live world.
    NewtonDestroy(world);
    world = NewtonCreate(nullptr, nullptr);
    EXPECT_EQ(g_destroyed, 5);
}

TEST_F(NewtonJointTest, RowsPastTheReservationAreDropped)
{
    NewtonBody* body = FreeBox(0, 0, 0);
    // Only two rows reserved for the four that TooManyRows adds.
    NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 2, TooManyRows, body, nullptr);
    const auto rows = NewtonUserJointSubmitRows(joint);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].stiffness, 0.1f);
    EXPECT_FLOAT_EQ(rows[1].stiffness, 0.2f) << "settings of dropped rows do not land on the last kept row";
    EXPECT_EQ(rows[1].kind, NewtonJointRowRecord::Kind::Linear);
    Run(5);
    // Row 2 was never kept, so its force reads 0.
    EXPECT_EQ(NewtonUserJointGetRowForce(joint, 2), 0.0f);
    // Outside a submit, rows and settings are ignored.
    const float p[3] = {0, 0, 0};
    NewtonUserJointAddLinearRow(joint, p, p, p);
    NewtonUserJointSetRowStiffness(joint, 0.5f);
}

TEST_F(NewtonJointTest, RowSettingsAreRecordedAsGiven)
{
    // A pin of length 2, recorded without normalising, as the check on dir shows.
    static const float axis[3] = {0, 0, 2};
    NewtonBody* body = FreeBox(0, 0, 0);
    NewtonJoint* joint = NewtonConstraintCreateUserJoint(
        world, 4,
        [](const NewtonJoint* j)
        {
            NewtonUserJointAddAngularRow(j, 0.25f, axis);
            NewtonUserJointSetRowStiffness(j, 7); // clamped to 1
            NewtonUserJointSetRowAcceleration(j, 3);
            NewtonUserJointSetRowMinimumFriction(j, -4);
            NewtonUserJointSetRowMaximumFriction(j, 5);
            NewtonUserJointSetRowSpringDamperAcceleration(j, 6, 7);
            const float j0[6] = {1, 2, 3, 4, 5, 6};
            const float j1[6] = {-1, -2, -3, -4, -5, -6};
            NewtonUserJointAddGeneralRow(j, j0, j1);
            NewtonUserJointSetRowMinimumFriction(j, 1);  // above 0: clamped to 0
            NewtonUserJointSetRowMaximumFriction(j, -1); // below 0: clamped to 0
        },
        body, nullptr);
    const auto rows = NewtonUserJointSubmitRows(joint);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, NewtonJointRowRecord::Kind::Angular);
    EXPECT_EQ(rows[0].angle, 0.25f);
    EXPECT_EQ(rows[0].dir[2], 2.0f);
    EXPECT_EQ(rows[0].stiffness, 1.0f);
    EXPECT_TRUE(rows[0].hasAcceleration);
    EXPECT_EQ(rows[0].acceleration, 3.0f);
    EXPECT_EQ(rows[0].minFriction, -4.0f);
    EXPECT_EQ(rows[0].maxFriction, 5.0f);
    EXPECT_TRUE(rows[0].spring);
    EXPECT_EQ(rows[0].springK, 6.0f);
    EXPECT_EQ(rows[1].kind, NewtonJointRowRecord::Kind::General);
    EXPECT_EQ(rows[1].jacobian0[5], 6.0f);
    EXPECT_EQ(rows[1].jacobian1[0], -1.0f);
    EXPECT_EQ(rows[1].minFriction, 0.0f);
    EXPECT_EQ(rows[1].maxFriction, 0.0f);
    // The general row has no stiffness setting, so it keeps the default of 0.9.
    EXPECT_EQ(rows[1].stiffness, 0.9f) << "the default stiffness";
}

TEST_F(NewtonJointTest, BadJointsAreRefused)
{
    NewtonBody* a = FreeBox(0, 0, 0);
    NewtonBody* b = FreeBox(2, 0, 0);
    // Refused in turn: a null child, one body on both sides, zero rows, far too many rows, then
    // bodies from another world.
    EXPECT_EQ(NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, nullptr, b), nullptr);
    EXPECT_EQ(NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, a, a), nullptr);
    EXPECT_EQ(NewtonConstraintCreateUserJoint(world, 0, BallJoint::Submit, a, b), nullptr);
    EXPECT_EQ(NewtonConstraintCreateUserJoint(world, 100000, BallJoint::Submit, a, b), nullptr);
    NewtonWorld* other = NewtonCreate(nullptr, nullptr);
    EXPECT_EQ(NewtonConstraintCreateUserJoint(other, 3, BallJoint::Submit, a, b), nullptr);
    NewtonDestroy(other);
    // Queries on a null joint give 0 and null.
    EXPECT_EQ(NewtonUserJointGetRowForce(nullptr, 0), 0.0f);
    EXPECT_EQ(NewtonJointGetUserData(nullptr), nullptr);
}

TEST_F(NewtonJointTest, ZeroAndHugeStepsKeepRowMathsFinite)
{
    HingeJoint hinge;
    NewtonBody* body = nullptr;
    Pendulum(hinge, body);
    hinge.motor = true;
    hinge.motorAcceleration = 1000;
    hinge.motorDamping = 1;
    NewtonBody* hanging = FreeBox(5, 0, 0);
    // A spring with k and d of 1e6 alongside a motor pushing 1000, both driven by a zero, huge,
    // negative and NaN step before a normal one.
    BallJoint ball{hanging, {0, 0, 0}, {5, 0, 0}, true, 1e6f, 1e6f};
    NewtonJoint* spring = NewtonConstraintCreateUserJoint(world, 3, BallJoint::Submit, hanging, nullptr);
    NewtonJointSetUserData(spring, &ball);
    for (float step : {0.0f, 0.0f, 1000.0f, -1.0f, std::nanf(""), 1.0f / 60})
    {
        NewtonUpdate(world, step);
        for (const NewtonBody* b :
             {static_cast<const NewtonBody*>(body), static_cast<const NewtonBody*>(hanging)})
        {
            const auto p = Position(b);
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << step;
        }
        EXPECT_TRUE(std::isfinite(NewtonUserJointGetRowForce(spring, 1)));
    }
}

TEST_F(NewtonJointTest, AJointMayDestroyItselfWhileSubmitting)
{
    g_world = world;
    NewtonBody* body = FreeBox(0, 0, 0);
    NewtonJoint* joint = NewtonConstraintCreateUserJoint(world, 3, SelfDestroying, body, nullptr);
    NewtonJointSetDestructor(joint, CountDestruction);
    // The count is reset after creation, so only the self-destruction during the three steps is
    // counted.
    g_destroyed = 0;
    Run(3);
    EXPECT_EQ(g_destroyed, 1);
    NewtonJoint* second = NewtonConstraintCreateUserJoint(world, 3, SelfDestroying, body, nullptr);
    // The submit adds no rows, so the record is empty; the step that follows must run with that
    // joint.
    EXPECT_TRUE(NewtonUserJointSubmitRows(second).empty());
    Run(1);
}
