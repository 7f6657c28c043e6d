// The rows each joint kind submits, its settings and units, and its
// "Joint{" block with older layouts, a fixture of each layout and damaged
// files.
#include "PhysicsTest.h"

#include "core/foundation/KVOError.h"
#include "core/io/FileVersions.h"
#include "graphics/scene/EntityArchive.h"
#include "physics/Joint.h"
#include "physics/JointBallAndSocket.h"
#include "physics/JointHinge.h"
#include "physics/newton/Newton.h"
#include "physics/newton/UserJointRows.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <string>
#include <vector>

using EntityArchive::EForm;
namespace FileVersion = Misc::Serialization::FileVersion;
using Row = NewtonJointRowRecord;

namespace
{

class JointRowsTest : public CPhysicsTest
{
protected:
    void SetUp() override
    {
        CPhysicsTest::SetUp();
        // The child starts at the origin and the parent two units along x, so the pivot (1, 0, 0)
        // that most tests use lies midway between the two bodies.
        child = &Add(1.0f, CVector(0, 0, 0));
        parent = &Add(1.0f, CVector(2, 0, 0));
    }

    // Turns a body about z, or moves it, without stepping.
    static void Place(CPhysicalEntity& entity, const CVector& position, float degreesAboutZ = 0.0f)
    {
        // Converts the turn to radians; for example, 60 degrees becomes about 1.047.
        const float a = degreesAboutZ * CJoint::kRadiansPerDegree;
        // The first four values are the turned x axis, the next four the turned y axis, then the
        // unchanged z axis, and the last four hold the position with 1 in the final slot; at 90
        // degrees the x axis becomes (0, 1, 0).
        const float m[16] = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0,          0,
                             0,           0,           1, 0, position.x,   position.y,  position.z, 1};
        // The pose is written straight to the body with no step, so the rows asked for next see
        // exactly this pose.
        NewtonBodySetMatrix(entity.GetBody(), m);
    }

    // Gives one letter per row: L for linear, A for angular, and G for any other kind. Five linear
    // rows followed by an angular one read "LLLLLA".
    static std::string Kinds(const std::vector<Row>& rows)
    {
        std::string kinds;
        for (const Row& row : rows)
            kinds += row.kind == Row::Kind::Linear ? 'L' : row.kind == Row::Kind::Angular ? 'A' : 'G';
        return kinds;
    }

    // Set in SetUp to bodies made by the base's Add; every test uses these two.
    CPhysicalTestEntity* child = nullptr;
    CPhysicalTestEntity* parent = nullptr;
};

// Asks the joint's world joint for the rows it would submit at the bodies' current poses.
std::vector<Row> RowsOf(const CJoint& joint)
{
    return NewtonUserJointSubmitRows(joint.GetNewtonJoint());
}

} // namespace

// Each case makes a joint at the rest pose, moves the child, then compares the row kinds in
// submission order with the expected letters.
TEST_F(JointRowsTest, EachKindSubmitsItsRows)
{
    const CVector pivot(1, 0, 0);
    const CVector pinZ(0, 0, 1);
    const CVector pinX(1, 0, 0);
    struct SCase
    {
        const char* name;
        std::function<CJoint*()> make;
        // Where the child is when the rows are asked for.
        CVector childAt;
        float childTurn;
        const char* rows;
    };
    // The limited cases move the child past a limit: the hinge turns 60 against a range of ±45,
    // the corkscrew and spring sit at x = -1.5 below a minimum of -1, the slider sits at 1.5 above
    // a maximum of 1, and the ball turns 60 against a 30 degree cone. Each of these gains limit
    // rows. The up vector gives two angular rows whether or not it is turned.
    const SCase cases[] = {
        {"hinge", [&] { return engine.CreateJointHinge("j", pivot, pinZ, child, parent); }, {}, 0, "LLLLL"},
        {"hinge within limits",
         [&] { return engine.CreateJointHingeLimited("j", pivot, pinZ, child, parent, -45, 45); },
         {},
         30,
         "LLLLL"},
        {"hinge past a limit",
         [&] { return engine.CreateJointHingeLimited("j", pivot, pinZ, child, parent, -45, 45); },
         {},
         60,
         "LLLLLA"},
        {"hinge with a motor, past a limit",
         [&]
         {
             // With a motor the sixth row is the motor's acceleration row, not a limit row. It is
             // still angular, so the letters match the case without a motor.
             CJoint* joint = engine.CreateJointHingeLimited("j", pivot, pinZ, child, parent, -45, 45);
             joint->SetJointMotor(2, 0.5f);
             return joint;
         },
         {},
         60,
         "LLLLLA"},
        {"corkscrew",
         [&] { return engine.CreateJointCorkscrew("j", pivot, pinX, child, parent); },
         {},
         0,
         "LLLL"},
        {"corkscrew past a limit",
         [&] { return engine.CreateJointCorkscrewLimited("j", pivot, pinX, child, parent, -1, 1); },
         {-1.5f, 0, 0},
         0,
         "LLLLL"},
        {"slider", [&] { return engine.CreateJointSlider("j", pivot, pinX, child, parent); }, {}, 0, "LLLLL"},
        {"slider past a limit",
         [&] { return engine.CreateJointSliderLimited("j", pivot, pinX, child, parent, -1, 1); },
         {1.5f, 0, 0},
         0,
         "LLLLLL"},
        {"spring",
         [&] { return engine.CreateJointSpring("j", pivot, pinX, child, parent, -1, 1, 0.5f, 20, 2); },
         {},
         0,
         "LLLLLL"},
        {"spring past a limit: seven rows",
         [&] { return engine.CreateJointSpring("j", pivot, pinX, child, parent, -1, 1, 0.5f, 20, 2); },
         {-1.5f, 0, 0},
         0,
         "LLLLLLL"},
        {"ball and socket",
         [&] { return engine.CreateJointBallAndSocket("j", pivot, child, parent); },
         {},
         60,
         "LLL"},
        {"ball and socket inside its cone",
         [&] { return engine.CreateJointBallAndSocketLimited("j", pivot, child, parent, 30, CVector()); },
         {},
         20,
         "LLL"},
        {"ball and socket outside its cone",
         [&] { return engine.CreateJointBallAndSocketLimited("j", pivot, child, parent, 30, CVector()); },
         {},
         60,
         "LLLLL"},
        {"up vector", [&] { return engine.CreateJointUpVector("j", CVector(0, 1, 0), child); }, {}, 0, "AA"},
        {"up vector turned",
         [&] { return engine.CreateJointUpVector("j", CVector(0, 1, 0), child); },
         {},
         60,
         "AA"},
        {"gear", [&] { return engine.CreateJointGear("j", pinZ, pinZ, child, parent, 2); }, {}, 0, "G"},
        {"pulley", [&] { return engine.CreateJointPulley("j", pinX, pinX, child, parent, 2); }, {}, 0, "G"},
        {"fixed", [&] { return engine.CreateJointFixed("j", child, parent); }, {}, 0, "LLLLLL"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case may have moved the child, and each joint must be made from the same
        // starting pose.
        Place(*child, CVector());
        CJoint* joint = c.make();
        ASSERT_NE(joint, nullptr);
        // Moving the child after the joint is made takes it off the pose the joint was made at;
        // this is what makes the limit cases submit extra rows.
        Place(*child, c.childAt, c.childTurn);
        const std::vector<Row> rows = RowsOf(*joint);
        EXPECT_EQ(Kinds(rows), c.rows);
        // A joint's submitted rows never exceed the count it reports through GetMaxRows.
        EXPECT_LE(rows.size(), joint->GetMaxRows());
        joint->SetEnabled(false);
        EXPECT_TRUE(RowsOf(*joint).empty()) << "a disabled joint submits nothing";
        // Destroying the joint by its id lets the next case reuse the name "j".
        engine.DestroyJoint("j");
    }
}

TEST_F(JointRowsTest, RowSettingsOfTheKinds)
{
    const CVector pivot(1, 0, 0);
    // Hinge: the pivot row along the pin and the two pin rows at full
    // stiffness, the others at the joint's.
    CJoint* hinge = engine.CreateJointHingeLimited("hinge", pivot, CVector(0, 0, 1), child, parent, -45, 45);
    std::vector<Row> rows = RowsOf(*hinge);
    // 0.9 is the stiffness a new joint has, as checked in the next test; rows 0, 3 and 4 are the
    // full-stiffness rows.
    const float stiffness[] = {1, 0.9f, 0.9f, 1, 1};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(rows[i].stiffness, stiffness[i]) << i;
    // A limit row pushes only back into the range, from either side.
    for (const float turn : {60.0f, -60.0f})
    {
        // Turns of ±60 overshoot the ±45 limits by 15 degrees on either side.
        Place(*child, CVector(), turn);
        rows = RowsOf(*hinge);
        ASSERT_EQ(rows.size(), 6u);
        const Row& limit = rows[5];
        // The limit row's angle is twice the overshoot: 2 × 15 degrees = 30 degrees, about 0.5236
        // radians.
        EXPECT_NEAR(std::fabs(limit.angle), 2 * 15 * CJoint::kRadiansPerDegree, 1e-4f);
        // The sign of the angle shows which limit was passed. The friction bound on the other side
        // is zero, so the row can only push back into the range.
        if (limit.angle < 0)
            EXPECT_EQ(limit.maxFriction, 0.0f) << turn;
        else
            EXPECT_EQ(limit.minFriction, 0.0f) << turn;
        EXPECT_FLOAT_EQ(limit.stiffness, 1.0f);
    }
    // A motor: an acceleration row about the pin, no limit rows.
    hinge->SetJointMotor(2, 0.5f);
    // The child is still turned -60 from the loop, past the limit, yet with the motor on there are
    // still six rows. The sixth carries the motor's acceleration of 2, along the pin's z.
    rows = RowsOf(*hinge);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[5].hasAcceleration);
    EXPECT_FLOAT_EQ(rows[5].acceleration, 2.0f);
    EXPECT_FLOAT_EQ(rows[5].dir[2], 1.0f);

    // Spring: a spring row between the two pivots, which coincide where the
    // joint was made, so it rests at that length.
    Place(*child, CVector());
    CJoint* spring =
        engine.CreateJointSpring("spring", pivot, CVector(1, 0, 0), child, parent, -1, 1, 0.5f, 20, 2);
    rows = RowsOf(*spring);
    ASSERT_EQ(rows.size(), 6u);
    // The spring row is submitted last; its constants 20 and 2 are the last two arguments to
    // CreateJointSpring.
    const Row& springRow = rows.back();
    EXPECT_TRUE(springRow.spring);
    EXPECT_FLOAT_EQ(springRow.springK, 20.0f);
    EXPECT_FLOAT_EQ(springRow.springD, 2.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(springRow.pivot0[k], springRow.pivot1[k], 1e-5f);
    // At x = -1.5 the child is 0.5 below the minimum of -1, so a limit row is added at index 5 and
    // the spring row moves to index 6.
    Place(*child, CVector(-1.5f, 0, 0));
    rows = RowsOf(*spring);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[5].minFriction, 0.0f) << "below the minimum the limit only pushes out";
    EXPECT_TRUE(rows[6].spring) << "the spring row is not dropped";

    // Gear: the ratio in the acceleration, the pins in the angular parts.
    Place(*child, CVector());
    CJoint* gear = engine.CreateJointGear("gear", CVector(0, 0, 1), CVector(0, 0, 1), child, parent, 2);
    const float spin[3] = {0, 0, 3};
    // The parent spins at 3 about z while the child is still and the gear ratio is 2.
    NewtonBodySetOmega(parent->GetBody(), spin);
    rows = RowsOf(*gear);
    ASSERT_EQ(rows.size(), 1u);
    // Indices 3 to 5 of a jacobian hold the angular part. With both pins along z, entry 5 is 1 on
    // both bodies, and the linear z entry at index 2 stays 0.
    EXPECT_FLOAT_EQ(rows[0].jacobian0[5], 1.0f);
    EXPECT_FLOAT_EQ(rows[0].jacobian1[5], 1.0f);
    EXPECT_FLOAT_EQ(rows[0].jacobian0[2], 0.0f);
    // The acceleration times the world's time step is minus the ratio times the parent's spin: -(2
    // × 3) = -6.
    EXPECT_NEAR(rows[0].acceleration * NewtonGetTimeStep(engine.GetWorld()), -6.0f, 1e-4f);
}

TEST_F(JointRowsTest, SettingsUnitsAndUnsupportedOperations)
{
    CJoint* hinge =
        engine.CreateJointHingeLimited("hinge", CVector(1, 0, 0), CVector(0, 0, 1), child, parent, -45, 45);
    EXPECT_FLOAT_EQ(hinge->GetSpringStiffness(), 0.9f) << "a new joint's stiffness";
    EXPECT_FLOAT_EQ(hinge->GetMinLimit(), -45.0f);
    EXPECT_FLOAT_EQ(hinge->GetMaxLimit(), 45.0f);
    // A minimum of 60, above the maximum of 45, raises the maximum to 60.
    hinge->SetMinLimit(60);
    EXPECT_FLOAT_EQ(hinge->GetMaxLimit(), 60.0f) << "the maximum follows a higher minimum";
    // On a hinge the stiffness is clamped to [0, 1], so -1 reads back as 0 and 2 reads back as 1.
    hinge->SetSpringStiffness(-1);
    EXPECT_EQ(hinge->GetSpringStiffness(), 0.0f);
    hinge->SetSpringStiffness(2);
    EXPECT_EQ(hinge->GetSpringStiffness(), 1.0f);
    // An acceleration as small as 0.0000005 leaves the motor off, while 0.5 turns it on.
    hinge->SetJointMotor(0.0000005f, 1);
    EXPECT_FALSE(hinge->GetMotorEnabled());
    hinge->SetJointMotor(0.5f, 1);
    EXPECT_TRUE(hinge->GetMotorEnabled());
    // Valid force indices run below GetMaxRows; the index equal to that count throws.
    EXPECT_THROW(hinge->GetForce(hinge->GetMaxRows()), Misc::Error::CKVOError);
    // A copy is only a description with no world joint, so asking for a force returns 0 instead of
    // throwing.
    const CJoint description(*hinge);
    EXPECT_EQ(description.GetForce(5), 0.0f) << "no world joint";

    CJoint* ball =
        engine.CreateJointBallAndSocketLimited("ball", CVector(1, 0, 0), child, parent, 30, CVector());
    // For a ball and socket the cone angle of 30 reads back as the maximum limit.
    EXPECT_FLOAT_EQ(ball->GetMaxLimit(), 30.0f);

    CJoint* slider = engine.CreateJointSlider("slider", CVector(1, 0, 0), CVector(1, 0, 0), child, parent);
    EXPECT_EQ(slider->GetType(), CJoint::kSlider);
    EXPECT_FALSE(slider->GetLimitsEnabled());
    // Setting a spring value on a slider changes its type to spring and turns its limits on.
    slider->SetSpringDamping(0.5f);
    EXPECT_EQ(slider->GetType(), CJoint::kSpring) << "any spring value makes a spring";
    EXPECT_TRUE(slider->GetLimitsEnabled());
    // Once the slider has become a spring its stiffness is not clamped to [0, 1], unlike the
    // hinge's.
    slider->SetSpringStiffness(3);
    EXPECT_EQ(slider->GetSpringStiffness(), 3.0f) << "unclamped on a slider";

    // The fixed joint's pivot comes from its parent: the origin without one, the parent's x of 2
    // with one.
    CJoint* fixed = engine.CreateJointFixed("fixed", child, nullptr);
    EXPECT_EQ(fixed->GetPivot().x, 0.0f) << "without a parent the pivot is the origin";
    CJoint* fixedToParent = engine.CreateJointFixed("fixed2", child, parent);
    EXPECT_EQ(fixedToParent->GetPivot().x, 2.0f) << "the parent's position";

    // What a kind does not support keeps the base's message.
    CJoint* gear = engine.CreateJointGear("gear", CVector(0, 0, 1), CVector(0, 0, 1), child, parent, 1);
    struct SCase
    {
        std::function<void()> call;
        const wchar_t* message;
    };
    const SCase cases[] = {
        {[&] { gear->SetPivot(CVector()); }, L"[CJoint::SetPivot] Not implemented for the joint type"},
        {[&] { fixed->SetGearRatio(2); }, L"[CJoint::SetGearRatio] Not implemented for the joint type"},
        {[&] { fixed->SetChildPin(CVector()); }, L"[CJoint::SetChildPin] Not implemented for the joint type"},
        {[&] { hinge->SetParentPin(CVector()); },
         L"[CJoint::SetParentPin] Not implemented for the joint type"},
        {[&] { ball->SetMinLimit(1); }, L"[CJoint::SetMinLimit] Not implemented for the joint type"},
        {[&] { gear->SetMaxLimit(1); }, L"[CJoint::SetMaxLimit] Not implemented for the joint type"},
        {[&] { slider->SetDirLimit(CVector()); },
         L"[CJoint::SetDirLimit] Not implemented for the joint type"},
        {[&] { hinge->SetSpringFactor(1); }, L"[CJoint::SetSpringFactor] Not implemented for the joint type"},
        {[&] { hinge->SetSpringDamping(1); },
         L"[CJoint::SetSpringDamping] Not implemented for the joint type"},
        {[&] { slider->SetJointMotor(1, 1); }, L"[CJoint::SetJointMotor] Not implemented for the joint type"},
        {[&] { CJoint().Recreate(); }, L"[CJoint::Recreate] Not implemented for the joint type"},
    };
    // Each call must throw CKVOError with exactly the listed message. A call that does not throw
    // fails the test and names the operation.
    for (const SCase& c : cases)
    {
        try
        {
            c.call();
            // Narrows the wide message by copying each character, which is enough for these ASCII
            // messages.
            ADD_FAILURE() << "no error for " << std::string(c.message, c.message + wcslen(c.message));
        }
        catch (const Misc::Error::CKVOError& error)
        {
            EXPECT_EQ(error.GetMessage(), c.message);
        }
    }
}

TEST_F(JointRowsTest, BlockRoundTripsWithOlderLayouts)
{
    CTestFolder folder;
    // The id contains a non-ASCII character, so the round trip also checks that text and binary
    // keep it intact.
    CJoint* hinge = engine.CreateJointHingeLimited("hinge \u00e9", CVector(1, 2, 3), CVector(0, 0, 1), child,
                                                   parent, -30, 60);
    hinge->SetJointMotor(1.5f, 0.25f);
    hinge->SetSpringStiffness(0.5f);
    // The motor, the stiffness and the disabled state are each stored only from some version on,
    // and the loop checks what every layout keeps.
    hinge->SetEnabled(false);
    for (const EForm form : {EForm::Text, EForm::Binary})
        for (const uint32_t version : {1016u, 1017u, 1030u})
        {
            SCOPED_TRACE(std::string(EntityArchive::FormName(form)) + " " + std::to_string(version));
            const std::string bytes = EntityArchive::Save(folder, *hinge, form, version);
            // In text form the limit is written in degrees: "-30.0000" is found inside the
            // six-decimal "-30.000000".
            if (form == EForm::Text && version == 1030u)
            {
                EXPECT_NE(bytes.find("-MinLimit -30.0000"), std::string::npos) << "degrees, 6 decimals\n"
                                                                               << bytes;
            }
            CJoint loaded;
            ASSERT_EQ(EntityArchive::Load(folder, loaded, bytes, form), "");
            EXPECT_EQ(loaded.GetId(), "hinge \u00e9");
            EXPECT_EQ(loaded.GetType(), CJoint::kHinge);
            EXPECT_EQ(loaded.GetPivot().z, 3.0f);
            EXPECT_EQ(loaded.GetChildPin().z, 1.0f);
            EXPECT_EQ(loaded.GetChildId(), child->GetId());
            EXPECT_EQ(loaded.GetParentId(), parent->GetId());
            EXPECT_TRUE(loaded.GetLimitsEnabled());
            EXPECT_FLOAT_EQ(loaded.GetMinLimit(), -30.0f);
            EXPECT_FLOAT_EQ(loaded.GetMaxLimit(), 60.0f);
            EXPECT_TRUE(loaded.GetMotorEnabled());
            EXPECT_FLOAT_EQ(loaded.GetAngularAcceleration(), 1.5f);
            EXPECT_FLOAT_EQ(loaded.GetAngularDamping(), 0.25f);
            // Stiffness is stored from 1017 on; 1016 loads the 0.0 a new joint has.
            EXPECT_FLOAT_EQ(loaded.GetSpringStiffness(), version >= 1017 ? 0.5f : 0.0f);
            // The enabled switch is stored from 1018 on, so 1016 and 1017 load as enabled and only
            // 1030 keeps the saved false.
            EXPECT_EQ(loaded.GetEnabled(), version < 1018) << "older files keep the joint enabled";
            // Loading fills in only the description and makes no world joint.
            EXPECT_EQ(loaded.GetNewtonJoint(), nullptr);
        }
}

// A damaged block reads or fails with an error; what it leaves is only a
// description and can be made into a joint or refused, never a crash.
TEST_F(JointRowsTest, DamagedBlocksNeverCrash)
{
    CTestFolder folder;
    CJoint* spring = engine.CreateJointSpring("spring", CVector(1, 0, 0), CVector(1, 0, 0), child, parent, -1,
                                              1, 0.5f, 20, 2);
    // With the line only a joint whose bodies collide has.
    spring->SetCollidable(true);
    // A fixed seed gives the same damaged bytes on every run, so a failure repeats.
    std::mt19937 random(41);
    for (const EForm form : {EForm::Text, EForm::Binary})
    {
        // With no version given, Save writes its default layout.
        const std::string original = EntityArchive::Save(folder, *spring, form);
        for (int round = 0; round < 100; ++round)
        {
            const std::string bytes = Damaged(original, random);
            CJoint loaded;
            // The load's result is ignored because damaged bytes may fail to read; whatever was
            // read is still used below.
            EntityArchive::Load(folder, loaded, bytes, form);
            // Reattaches the live bodies, since damaged ids may name no body.
            loaded.SetEntities(child, parent);
            try
            {
                // A description that cannot be made into a joint throws CKVOError, which is
                // caught. Any other exception, or a crash, fails the test.
                std::unique_ptr<CJoint> made = engine.CreateJointFromParams(loaded);
                // One step makes the world use the rows of any joint that was made; the joint is
                // destroyed as the try block ends.
                Run(1);
            }
            catch (const Misc::Error::CKVOError&)
            {
            }
        }
    }
}

namespace
{

std::string JointFixture(uint32_t version)
{
    const std::filesystem::path path = std::filesystem::path(HALVANE_TEST_DATA_DIR) / "fixtures" /
                                       ("joint-" + std::to_string(version) + ".kvojoint");
    // Reading in binary keeps the bytes exact for the byte-for-byte comparison. A missing file
    // yields an empty string, which the test rejects.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// A block of each layout joints were stored in (before the spring, with
// it, with the enabled switch): each fixture reads with the fields its
// version holds and is what the writer writes for that version, byte for
// byte, from the joint the newest one holds.
TEST(JointFileVersionsTest, EachLayoutReadsAndIsWrittenByteForByte)
{
    CTestFolder folder;
    CJoint newest;
    // Only the newest fixture is read as the source; each older layout is written from this joint.
    ASSERT_EQ(EntityArchive::Load(folder, newest, JointFixture(FileVersion::kJointEnabled), EForm::Text), "");
    // The three layouts are: the one before the spring was stored, the spring layout, and the
    // enabled-switch layout.
    for (const uint32_t version :
         {FileVersion::kJointSpring - 1, FileVersion::kJointSpring, FileVersion::kJointEnabled})
    {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string fixture = JointFixture(version);
        ASSERT_FALSE(fixture.empty());
        // The writer's output for each version must match that version's fixture exactly, byte for
        // byte.
        EXPECT_EQ(EntityArchive::Save(folder, newest, EForm::Text, version), fixture);
        CJoint loaded;
        ASSERT_EQ(EntityArchive::Load(folder, loaded, fixture, EForm::Text), "");
        EXPECT_EQ(loaded.GetId(), "hinge");
        EXPECT_EQ(loaded.GetType(), CJoint::kHinge);
        EXPECT_EQ(loaded.GetPivot().y, 2.0f);
        EXPECT_EQ(loaded.GetParentPin().z, 1.0f);
        // Body ids are stored as text and compared verbatim.
        EXPECT_EQ(loaded.GetChildId(), "00000000-0000-4000-8000-000000000001");
        EXPECT_EQ(loaded.GetParentId(), "00000000-0000-4000-8000-000000000002");
        EXPECT_TRUE(loaded.GetLimitsEnabled());
        EXPECT_EQ(loaded.GetMinLimit(), -30.0f);
        EXPECT_EQ(loaded.GetMaxLimit(), 60.0f);
        EXPECT_TRUE(loaded.GetMotorEnabled());
        EXPECT_EQ(loaded.GetAngularDamping(), 0.25f);
        // Older blocks keep what a new joint has: no stiffness, enabled.
        EXPECT_EQ(loaded.GetSpringStiffness(), version >= FileVersion::kJointSpring ? 0.5f : 0.0f);
        // The newest fixture stores the joint as disabled, and older layouts load as enabled.
        EXPECT_EQ(loaded.GetEnabled(), version < FileVersion::kJointEnabled);
    }
}

// A value that does not read ends the block with the joint's own error,
// naming the key; a missing key throws the archive's reading error.
TEST(JointFileVersionsTest, AnUnreadableValueNamesItsKey)
{
    CTestFolder folder;
    const std::string fixture = JointFixture(FileVersion::kJointEnabled);
    struct SCase
    {
        const char* from;
        const char* to;
        const char* error;
    };
    // Each case replaces one value in the newest fixture with "x" and expects the joint's error
    // naming that key.
    const SCase cases[] = {
        {"-MinLimit -30.000000", "-MinLimit x", "[CJoint::Read] Value of -MinLimit unreadable"},
        {"-Pivot 1.000000", "-Pivot x", "[CJoint::Read] Value of -Pivot unreadable"},
        {"-Enabled 0", "-Enabled x", "[CJoint::Read] Value of -Enabled unreadable"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.to);
        std::string bytes = fixture;
        // The search text must still occur in the fixture; if the fixture's formatting changes,
        // the case stops at this assertion instead of testing unchanged bytes.
        const size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, std::string(c.from).size(), c.to);
        CJoint loaded;
        // The joint's own error comes back through Load as the exact message.
        EXPECT_EQ(EntityArchive::Load(folder, loaded, bytes, EForm::Text), c.error);
    }
    std::string missing = fixture;
    // Cuts from the start of the -GearRatio line up to the -MotorEnabled line, which relies on
    // -GearRatio being written before -MotorEnabled.
    missing.erase(missing.find("\t-GearRatio"),
                  missing.find("\t-MotorEnabled") - missing.find("\t-GearRatio"));
    CJoint loaded;
    // A missing key raises the archive's reading error, so only its prefix is checked.
    EXPECT_NE(EntityArchive::Load(folder, loaded, missing, EForm::Text).find("Error reading:"),
              std::string::npos);
}
