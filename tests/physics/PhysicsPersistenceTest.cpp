// The "Physics{" block of an entity through text and binary archives, the
// layouts of older versions, and a seeded run of damaged files.
#include "PhysicsTest.h"

#include "core/io/Archive.h"
#include "physics/newton/Newton.h"

#include "graphics/scene/EntityArchive.h"
#include "support/TestFolder.h"

#include <cstring>
#include <random>
#include <string>

using EntityArchive::EForm;

namespace
{

using PhysicsPersistenceTest = CPhysicsTest;

// Each persistence test runs once per archive form, so the text and binary readers must pass the
// same assertions.
constexpr EForm kForms[] = {EForm::Text, EForm::Binary};

// Gives every setting a value other than what a fresh part starts with, so a round trip that
// drops, swaps or defaults a field shows up as a mismatch in the checks that follow.
void Configure(CPhysicalEntity& entity)
{
    entity.SetMass(5.0f);
    entity.SetDetailLevel(3);
    // The name has a non-ASCII character, so it checks that wide strings keep every character in
    // both forms.
    entity.SetType(L"ice \u00e9");
    entity.SetCollisionType(CPhysicalEntity::kSphere);
    entity.SetCollidable(false);
    entity.SetCentreOfMass(CVector(0, 0.25f, 0));
    entity.SetMomentOfInertia(CVector(1, 2, 3));
    entity.SetLinearDamping(0.3f);
    entity.SetAngularDamping(CVector(0.2f, 0.3f, 0.4f));
    // Two speed thresholds and a frame count; the text form writes all three as one quoted string,
    // so the count 7 appears as "7.000000".
    entity.SetThresholds(0.2f, 0.3f, 7);
    entity.SetAutoDeactivation(false);
    entity.SetConstantVelocity(CVector(1, 0, 0));
    entity.SetConstantOmega(CVector(0, 1, 0));
    entity.SetConstantForce(CVector(0, 0, 2));
    entity.SetConstantTorque(CVector(3, 0, 0));
    entity.SetBuoyancyParams(CVector(1.5f, 0.1f, 0.2f));
    entity.SetImpulseDamping(0.5f);
    entity.SetVelocity(CVector(4, 5, 6));
    entity.SetOmega(CVector(0.5f, 0, 0));
    // The three vectors come back through the threshold, skew-factor and skew-dampening getters,
    // and each is compared against this saved part.
    entity.EnableCollisionPrediction(true, CVector(0.1f, 0.2f, 0.3f), CVector(2, 2, 2),
                                     CVector(0.5f, 0.6f, 0.7f));
    // Mode 2 is checked after loading, and it lets an attached copy be monitored once it is added.
    entity.MonitorCollisions(2);
}

// EXPECT_FLOAT_EQ allows a few units in the last place. This absorbs rounding when values pass
// through the six-decimal text form, such as 0.3f written as "0.300000" and parsed back.
void ExpectEqualVectors(const CVector& a, const CVector& b)
{
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

// A "Physics{" block as files of an older version hold it: "Physics{"
// from 1000, the shape from 1004, the dynamic block from 1025, the single
// prediction numbers before 1030.
class COldPhysicsBlock : public Misc::Serialization::ISerializable
{
public:
    // The version decides which sections Write emits. The threshold is written as the single
    // "-CollisionPredictionThreshold" float that files before 1030 used.
    explicit COldPhysicsBlock(uint32_t version, float predictionThreshold = 0.5f)
        : m_version(version), m_predictionThreshold(predictionThreshold)
    {
    }
    virtual ~COldPhysicsBlock() = default;
    // Writes the fixed values of an older layout and always reports success. Each bracket is
    // opened with EndLine(+1) and closed after EndLine(-1), so the two pair up around their block.
    bool Write(Misc::Serialization::IArchive& a) override
    {
        // Below 1000 (999 in the tests), the keys are written bare, with no "Physics{" wrapper and
        // no closing bracket; the check further down mirrors this one.
        if (m_version >= 1000)
            a.WriteString("Physics{") && a.EndLine(+1);
        a.WriteKeyFloat("-Mass", 7.0f);
        a.WriteKeyLong("-PhysicsDetailLevel", 2);
        a.WriteKeyWString("-PhysicsType", L"rubber");
        // The reader maps the written 2 to kConvexHull. Versions before 1004 leave the collision
        // type at 0.
        if (m_version >= 1004)
            a.WriteKeyInt("-CollisionType", 2);
        if (m_version >= 1025)
        {
            a.WriteString("DynamicProperties{") && a.EndLine(+1);
            a.WriteKeyBool("-Collidable", false);
            // Vectors go out as quoted strings of three numbers. This is the same shape the
            // current writer uses, for example for "-ActivationThresholds".
            for (const char* key : {"-CentreOfMass", "-MomentOfInertia"})
                a.WriteKeyString(key, "0.000000 0.000000 0.000000");
            a.WriteKeyFloat("-LinearDamping", 0.4f);
            a.WriteKeyString("-AngularDamping", "0.100000 0.100000 0.100000");
            // The third number is the frame count; the version test expects it to read back as 12.
            a.WriteKeyString("-ActivationThresholds", "0.500000 0.600000 12.000000");
            a.WriteKeyBool("-AutoDeactivate", true);
            for (const char* key : {"-ConstantVelocity", "-ConstantOmega", "-ConstantForce",
                                    "-ConstantTorque", "-BuoyancyParams"})
                a.WriteKeyString(key, "0.000000 0.000000 0.000000");
            a.WriteKeyFloat("-ImpulseDamping", 0.25f);
            a.WriteKeyString("-Velocity", "1.000000 2.000000 3.000000");
            a.WriteKeyString("-Omega", "0.000000 0.000000 0.000000");
            // One float for all three axes; the reader copies it into each component, and its sign
            // decides whether prediction is on.
            a.WriteKeyFloat("-CollisionPredictionThreshold", m_predictionThreshold);
            a.WriteKeyString("-CollisionPredictionSkew", "1.000000 1.000000 1.000000");
            a.WriteKeyFloat("-CollisionPredictionSkewFactor", 2.0f);
            a.WriteKeyFloat("-CollisionPredictionSkewDampening", 0.8f);
            a.WriteKeyInt("-MonitorCollisions", 1);
            a.EndLine(-1) && a.WriteString("}") && a.EndLine(0);
        }
        if (m_version >= 1000)
            a.EndLine(-1) && a.WriteString("}") && a.EndLine(0);
        return true;
    }
    // Left empty: this type is only written, and the bytes are always loaded into a
    // CPhysicalTestEntity.
    void Read(Misc::Serialization::IArchive&) override {}
    // Written as the record's type name; loading the result into a CPhysicalTestEntity is expected
    // to succeed.
    const char* GetTypeName() const override { return "KVOPHYSICALENTITY"; }

private:
    uint32_t m_version;
    float m_predictionThreshold;
};

} // namespace

// Saves one fully configured part in each form, then reads it into a detached part and into an
// attached one.
TEST_F(PhysicsPersistenceTest, SettingsRoundTripThroughTextAndBinary)
{
    CTestFolder folder;
    CPhysicalTestEntity saved;
    Configure(saved);
    for (const EForm form : kForms)
    {
        SCOPED_TRACE(EntityArchive::FormName(form));
        const std::string bytes = EntityArchive::Save(folder, saved, form);
        if (form == EForm::Text)
        {
            // The saved part is never added to the engine, yet its text still holds the dynamic
            // block.
            EXPECT_NE(bytes.find("DynamicProperties{"), std::string::npos) << "kept without a running engine";
            EXPECT_NE(bytes.find("-ActivationThresholds \"0.200000 0.300000 7.000000\""), std::string::npos)
                << bytes;
        }
        // A fresh part on each pass, so values read in the first form cannot hide a loss in the
        // second.
        CPhysicalTestEntity loaded;
        ASSERT_EQ(EntityArchive::Load(folder, loaded, bytes, form), "");
        EXPECT_EQ(loaded.GetMass(), 5.0f);
        EXPECT_EQ(loaded.GetDetailLevel(), 3u);
        EXPECT_EQ(loaded.GetPhysicsTypeName(), L"ice \u00e9");
        EXPECT_EQ(loaded.GetCollisionType(), CPhysicalEntity::kSphere);
        EXPECT_FALSE(loaded.IsCollidable());
        ExpectEqualVectors(loaded.GetCentreOfMass(), saved.GetCentreOfMass());
        ExpectEqualVectors(loaded.GetMomentOfInertia(), saved.GetMomentOfInertia());
        EXPECT_FLOAT_EQ(loaded.GetLinearDamping(), 0.3f);
        ExpectEqualVectors(loaded.GetAngularDamping(), saved.GetAngularDamping());
        float linear = 0;
        float angular = 0;
        uint32_t frames = 0;
        loaded.GetThresholds(linear, angular, frames);
        EXPECT_FLOAT_EQ(linear, 0.2f);
        EXPECT_FLOAT_EQ(angular, 0.3f);
        EXPECT_EQ(frames, 7u);
        EXPECT_FALSE(loaded.GetAutoDeactivation());
        ExpectEqualVectors(loaded.GetConstantVelocity(), saved.GetConstantVelocity());
        ExpectEqualVectors(loaded.GetConstantOmega(), saved.GetConstantOmega());
        ExpectEqualVectors(loaded.GetConstantForce(), saved.GetConstantForce());
        ExpectEqualVectors(loaded.GetConstantTorque(), saved.GetConstantTorque());
        ExpectEqualVectors(loaded.GetBuoyancyParams(), saved.GetBuoyancyParams());
        EXPECT_FLOAT_EQ(loaded.GetImpulseDamping(), 0.5f);
        CVector velocity;
        loaded.GetVelocity(velocity);
        ExpectEqualVectors(velocity, CVector(4, 5, 6));
        ExpectEqualVectors(loaded.GetOmega(), saved.GetOmega());
        EXPECT_TRUE(loaded.IsCollisionPredictionEnabled());
        ExpectEqualVectors(loaded.GetCollisionPredictionThreshold(), saved.GetCollisionPredictionThreshold());
        ExpectEqualVectors(loaded.GetCollisionPredictionSkewFactor(),
                           saved.GetCollisionPredictionSkewFactor());
        ExpectEqualVectors(loaded.GetCollisionPredictionSkewDampening(),
                           saved.GetCollisionPredictionSkewDampening());
        EXPECT_EQ(loaded.GetMonitorMode(), 2);

        // Read into an attached part, the values reach its body; its saved
        // motion starts the body when it is built again.
        CPhysicalTestEntity& attached = Add(1.0f, CVector(0, 10, 0));
        // Add attaches a mass-1 part at height 10. Loading into it must push the values into its
        // existing Newton body, which is queried directly below.
        ASSERT_EQ(EntityArchive::Load(folder, attached, bytes, form), "");
        EXPECT_FLOAT_EQ(NewtonBodyGetLinearDamping(attached.GetBody()), 0.3f);
        // Adding the part again rebuilds its body from the loaded values. The monitor mode 2 and
        // the disabled auto-deactivation must both carry over.
        engine.AddEntity(&attached);
        EXPECT_TRUE(engine.IsMonitored(&attached));
        EXPECT_FALSE(NewtonBodyGetAutoFreeze(attached.GetBody()));
    }
}

// Traces what decides whether "DynamicProperties{" is written. Mass 1000, attached, gives none;
// mass 5, attached, gives one. A detached part with mass -1 gives none, while a detached part with
// mass 0 keeps the block.
TEST_F(PhysicsPersistenceTest, OnlyDynamicBodiesWriteDynamicSettings)
{
    CTestFolder folder;
    struct SCase
    {
        float mass;
        bool attach;
        bool dynamicBlock;
    };
    // A body says what the part is; a part without a body keeps its settings
    // when it could have one.
    const SCase cases[] = {
        {1000.0f, true, false}, {5.0f, true, true}, {-1.0f, false, false}, {0.0f, false, true}};
    for (const SCase& c : cases)
    {
        CPhysicalTestEntity entity;
        entity.SetMass(c.mass);
        if (c.attach)
            engine.AddEntity(&entity);
        const std::string text = EntityArchive::Save(folder, entity, EForm::Text);
        EXPECT_EQ(text.find("DynamicProperties{") != std::string::npos, c.dynamicBlock) << c.mass;
        // Neither value is set, so these are what a fresh CPhysicalTestEntity writes; every case
        // must contain them.
        EXPECT_NE(text.find("-PhysicsDetailLevel 5"), std::string::npos);
        EXPECT_NE(text.find("-CollisionType 0"), std::string::npos);
    }
}

// A part without the dynamic block (a static body such as a trigger zone,
// or one that can have no body) keeps its collidable flag and its monitor
// mode on lines of their own, each written only when it is not the
// default (for the flag, the default of the owner's kind: markers such as
// triggers are not collidable): with both at their defaults, the block's
// bytes are those it always had. Both come back, and a static body built
// from them is monitored again.
TEST_F(PhysicsPersistenceTest, APartWithoutDynamicSettingsKeepsItsCollidableFlagAndMonitorMode)
{
    // Loops over form, mass (1000 for a static body, -1 for none) and the owner's collidable
    // default, with each collidable value and monitor mode inside.
    CTestFolder folder;
    for (const EForm form : kForms)
        for (const float mass : {1000.0f, -1.0f})
            for (const bool byDefault : {true, false})
            {
                // The inner loops start with collidable equal to the default and mode 0. That
                // fills this string with the plain bytes before any later case compares against
                // it.
                std::string defaults;
                for (const bool collidable : {byDefault, !byDefault})
                    for (const int32_t mode : {0, 1, 2})
                    {
                        SCOPED_TRACE(std::string(EntityArchive::FormName(form)) + " mass " +
                                     std::to_string(mass) + " default " + std::to_string(byDefault) +
                                     " collidable " + std::to_string(collidable) + " mode " +
                                     std::to_string(mode));
                        // Saved and loaded parts must share the owner default, since a written
                        // flag only has meaning against it.
                        const auto make = [&](CPhysicalTestEntity& part)
                        { part.SetCollidableByDefault(byDefault); };
                        CPhysicalTestEntity& saved = Add(mass, CVector(0, 0, 0));
                        make(saved);
                        saved.SetCollidable(collidable);
                        saved.MonitorCollisions(mode);
                        const std::string bytes = EntityArchive::Save(folder, saved, form);
                        if (collidable == byDefault && mode == 0)
                            defaults = bytes;
                        // The lines more, after the collision type, in this
                        // order, and the block's end.
                        std::string lines;
                        // The expected extra lines, collidable first and then monitor mode, each
                        // present only when it differs from its default.
                        if (collidable != byDefault)
                            lines += std::string("\t-Collidable ") + (collidable ? "1" : "0") + "\r\n";
                        if (mode != 0)
                            lines += "\t-MonitorCollisions " + std::to_string(mode) + "\r\n";
                        if (form == EForm::Text)
                        {
                            EXPECT_EQ(bytes.find("DynamicProperties{"), std::string::npos);
                            const std::string before = "-CollisionType 0\r\n";
                            // Finding the lines directly between "-CollisionType 0" and the
                            // block's closing "}" pins both their position and their order.
                            const size_t at = bytes.find(before + lines + "\t\r\n}");
                            ASSERT_NE(at, std::string::npos) << bytes;
                            std::string without = bytes;
                            // Removing just those lines must give back the all-default bytes, so
                            // they add nothing else to the block.
                            without.erase(at + before.size(), lines.size());
                            EXPECT_EQ(without, defaults);
                        }
                        CPhysicalTestEntity loaded;
                        make(loaded);
                        ASSERT_EQ(EntityArchive::Load(folder, loaded, bytes, form), "");
                        EXPECT_EQ(loaded.IsCollidable(), collidable);
                        EXPECT_EQ(loaded.GetMonitorMode(), mode);
                        // Gives the loaded part a unit box before it is attached, so a body can be
                        // built from it.
                        loaded.SetBox(CVector(1, 1, 1));
                        engine.AddEntity(&loaded);
                        // Only mass 1000 builds a body, so mode 1 or 2 counts as monitored there,
                        // and never with mass -1.
                        EXPECT_EQ(engine.IsMonitored(&loaded), mass > 0.0f && mode != 0);
                        EXPECT_EQ(loaded.IsCollidable(), collidable);
                        engine.RemoveEntity(&loaded);
                    }
            }
    // Inside the dynamic block it stays where it was, and only there.
    CPhysicalTestEntity& dynamic = Add(5.0f, CVector(0, 0, 0));
    dynamic.MonitorCollisions(1);
    const std::string text = EntityArchive::Save(folder, dynamic, EForm::Text);
    const size_t at = text.find("-MonitorCollisions 1");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, text.find("DynamicProperties{"));
    EXPECT_EQ(text.find("-MonitorCollisions", at + 1), std::string::npos);
}

// Each version sits one below a threshold in Write: 999 lacks the wrapper, 1003 lacks the shape,
// 1024 lacks the dynamic block, and 1029 still uses the single prediction numbers.
TEST(PhysicsPersistenceVersionTest, OlderLayoutsRead)
{
    CTestFolder folder;
    for (const EForm form : kForms)
        for (const uint32_t version : {999u, 1003u, 1024u, 1029u})
        {
            SCOPED_TRACE(std::string(EntityArchive::FormName(form)) + " " + std::to_string(version));
            COldPhysicsBlock old(version);
            // The version goes into the saved archive, so the reader follows that layout rather
            // than the newest one.
            const std::string bytes = EntityArchive::Save(folder, old, form, version);
            CPhysicalTestEntity loaded;
            ASSERT_EQ(EntityArchive::Load(folder, loaded, bytes, form), "");
            EXPECT_EQ(loaded.GetMass(), 7.0f);
            EXPECT_EQ(loaded.GetDetailLevel(), 2u);
            EXPECT_EQ(loaded.GetPhysicsTypeName(), L"rubber");
            EXPECT_EQ(loaded.GetCollisionType(), version >= 1004 ? CPhysicalEntity::kConvexHull : 0);
            if (version < 1025)
            {
                // Without a dynamic block, the part keeps being collidable and having prediction
                // off.
                EXPECT_TRUE(loaded.IsCollidable());
                EXPECT_FALSE(loaded.IsCollisionPredictionEnabled());
                continue;
            }
            EXPECT_FALSE(loaded.IsCollidable());
            EXPECT_FLOAT_EQ(loaded.GetImpulseDamping(), 0.25f);
            EXPECT_EQ(loaded.GetMonitorMode(), 1);
            // One threshold of 0.5 for all axes, which also turns prediction on.
            EXPECT_TRUE(loaded.IsCollisionPredictionEnabled());
            // The single 0.5 fills all three axes, and the scalar skew factor 2 and dampening 0.8
            // are spread the same way.
            ExpectEqualVectors(loaded.GetCollisionPredictionThreshold(), CVector(0.5f, 0.5f, 0.5f));
            ExpectEqualVectors(loaded.GetCollisionPredictionSkewFactor(), CVector(2, 2, 2));
            ExpectEqualVectors(loaded.GetCollisionPredictionSkewDampening(), CVector(0.8f, 0.8f, 0.8f));
            float linear = 0;
            float angular = 0;
            uint32_t frames = 0;
            loaded.GetThresholds(linear, angular, frames);
            EXPECT_EQ(frames, 12u);
        }
}

// Whatever a damaged block leaves in the part, its body builds and steps.
TEST_F(PhysicsPersistenceTest, DamagedBlocksNeverCrash)
{
    CTestFolder folder;
    CPhysicalTestEntity saved;
    Configure(saved);
    // A part without the dynamic block, with its collidable flag and
    // monitor mode on lines of their own.
    CPhysicalTestEntity monitored;
    monitored.SetCollidable(false);
    monitored.MonitorCollisions(1);
    // A fixed seed makes the same damaged bytes come back on every run, so a failure can be
    // repeated.
    std::mt19937 random(20261210);
    for (const EForm form : kForms)
    {
        for (CPhysicalTestEntity* part : {&saved, &monitored})
        {
            const std::string original = EntityArchive::Save(folder, *part, form);
            for (int round = 0; round < 100; ++round)
            {
                // Damaged comes from the shared fixture. The load's error is ignored; what matters
                // is that adding and stepping whatever was read does not crash.
                const std::string bytes = Damaged(original, random);
                CPhysicalTestEntity loaded;
                EntityArchive::Load(folder, loaded, bytes, form);
                engine.AddEntity(&loaded);
                Run(1);
            }
        }
    }
}

namespace
{

// The keys of the "DynamicProperties{" block in file order; files before
// 1030 lack the prediction switch.
const char* const kDynamicKeys[] = {"-Collidable",
                                    "-CentreOfMass",
                                    "-MomentOfInertia",
                                    "-LinearDamping",
                                    "-AngularDamping",
                                    "-ActivationThresholds",
                                    "-AutoDeactivate",
                                    "-ConstantVelocity",
                                    "-ConstantOmega",
                                    "-ConstantForce",
                                    "-ConstantTorque",
                                    "-BuoyancyParams",
                                    "-ImpulseDamping",
                                    "-Velocity",
                                    "-Omega",
                                    "-CollisionPredictionEnabled",
                                    "-CollisionPredictionThreshold",
                                    "-CollisionPredictionSkew",
                                    "-CollisionPredictionSkewFactor",
                                    "-CollisionPredictionSkewDampening",
                                    "-MonitorCollisions"};

} // namespace

// A text file that ends after a key of the block, in the newest layout
// and in the single-number one: the read stops with the key's message.
// (Binary files hold no keys to cut after.)
TEST_F(PhysicsPersistenceTest, AnUnreadableDynamicValueNamesItsKey)
{
    CTestFolder folder;
    CPhysicalTestEntity newest;
    Configure(newest);
    COldPhysicsBlock older(1029);
    struct SLayout
    {
        const char* what;
        Misc::Serialization::ISerializable& block;
        uint32_t version;
    };
    // The newest layout comes from a configured part; the older one comes from the 1029 writer
    // with single prediction numbers.
    const SLayout layouts[] = {{"newest", newest, Misc::Serialization::FileVersion::kNewest},
                               {"single numbers", older, 1029}};
    for (const SLayout& layout : layouts)
    {
        const std::string bytes = EntityArchive::Save(folder, layout.block, EForm::Text, layout.version);
        for (const char* key : kDynamicKeys)
        {
            // Only the prediction switch is missing before 1030; the assertion checks that a key
            // is present exactly when it should be.
            const bool held = layout.version >= 1030 || std::string(key) != "-CollisionPredictionEnabled";
            // find returns the first match. "-CollisionPredictionSkew" is a prefix of the next two
            // keys, but it comes earlier in the file, so the match is the key itself.
            const size_t at = bytes.find(key);
            ASSERT_EQ(at != std::string::npos, held) << key;
            if (!held)
                continue;
            SCOPED_TRACE(std::string(layout.what) + " " + key);
            CPhysicalTestEntity loaded;
            // Cutting the text right after the key leaves its value missing, and the reader must
            // name that key in its error.
            EXPECT_EQ(
                EntityArchive::Load(folder, loaded, bytes.substr(0, at + std::strlen(key)), EForm::Text),
                std::string("[CPhysicalEntity::Read] Value of ") + key + " unreadable");
        }
    }
}

// Before 1030 the one threshold also says whether prediction is on: only
// a threshold above 0 switches it on.
TEST(PhysicsPersistenceVersionTest, TheOlderThresholdSwitchesPrediction)
{
    CTestFolder folder;
    // Traces the rule: 0.5 switches prediction on, while both 0 and -0.25 leave it off.
    const std::pair<float, bool> cases[] = {{0.5f, true}, {0.0f, false}, {-0.25f, false}};
    for (const EForm form : kForms)
        for (const auto& [threshold, enabled] : cases)
        {
            SCOPED_TRACE(std::string(EntityArchive::FormName(form)) + " " + std::to_string(threshold));
            COldPhysicsBlock old(1029, threshold);
            CPhysicalTestEntity loaded;
            // Enabled before: the file decides.
            loaded.EnableCollisionPrediction(!enabled, CVector(), CVector(), CVector());
            ASSERT_EQ(EntityArchive::Load(folder, loaded, EntityArchive::Save(folder, old, form, 1029), form),
                      "");
            EXPECT_EQ(loaded.IsCollisionPredictionEnabled(), enabled);
            // The threshold is spread to all three axes even when it leaves prediction off,
            // negative values included.
            ExpectEqualVectors(loaded.GetCollisionPredictionThreshold(),
                               CVector(threshold, threshold, threshold));
        }
}
