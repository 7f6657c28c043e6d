// Materials and every kind's block saved to text and binary archives and
// read back; the version gates of older files; one committed byte fixture.

#include "EntityArchive.h"
#include "support/JoinedEntity.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace
{

using namespace EntityArchive;
using Graphics::Scene::CGraphicalLight;
using Graphics::Scene::CMaterial;
using Graphics::Scene::CMaterials;

// Saved and read entities are built with this same id, so the round trips below can compare the
// bytes of a save and a re-save without the id getting in the way.
const char* const kId = "00000000-0000-4000-8000-0000000000aa";

// Only the first match is replaced, and text without a match comes back unchanged. For example,
// "-A 1 -A 1" with from "-A 1" and to "-A 2" gives "-A 2 -A 1". A test whose pattern no longer
// appears in the saved text therefore runs on the unmodified text.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Gives every saved setting of the base a value other than its default.
void DressBase(Graphics::Scene::CGraphicalEntity& entity)
{
    entity.SetFogEnabled(false);
    entity.SetLightingEnabled(true);
    entity.SetVisible(false);
    entity.SetSolid(false);
    entity.SetGouraud(false);
    entity.SetZBufferEnabled(false);
    entity.SetZBufferWriteEnabled(false);
    // The space and the embedded quotes in the name must survive both archive forms;
    // EveryKindReadsBackWhatItSaved checks that the name reads back exactly.
    entity.SetModelName(L"models/ship \"one\".x");
    // The list must hold index 1 before the material setters below target it, since indices past
    // the list throw. Material 0 is left untouched.
    entity.GetMaterials().Resize(2);
    entity.SetMaterialType(5, 1);
    // Arguments are name, layer, material: this puts metal.png on layer 2 of material 1, which the
    // round-trip test reads back as textures[2] of material 1.
    entity.SetMaterialTexture(L"metal.png", 2, 1);
    entity.SetMaterialDiffuseColor(CColor(0.25f, 0.5f, 0.75f, 1.0f), 1);
    entity.SetMaterialShininess(3.5f, 1);
    entity.SetMaterialTypeParam(0.125f, 1);
}

// Describes one entity kind for the table-driven tests: a name for the trace, a factory for a
// fresh entity with kId, and a dresser that sets that kind's own settings on top of DressBase.
struct SKind
{
    const char* name;
    std::function<std::unique_ptr<Graphics::Scene::CGraphicalEntity>()> make;
    std::function<void(Graphics::Scene::CGraphicalEntity&)> dress;
};

std::vector<SKind> Kinds()
{
    // Used for kinds whose own settings these tests leave as they are, so only the base settings
    // are dressed.
    auto none = [](Graphics::Scene::CGraphicalEntity&) {};
    return {
        {"light", [] { return std::make_unique<CTestLight>(kId); },
         [](Graphics::Scene::CGraphicalEntity& entity)
         {
             // A reference dynamic_cast throws std::bad_cast if make and dress are paired with the
             // wrong kind, so a mismatch fails loudly rather than dressing the wrong fields.
             auto& light = dynamic_cast<CGraphicalLight&>(entity);
             light.SetType(CGraphicalLight::CLightType(CGraphicalLight::CLightType::kDirectional));
             light.SetSpotParams(CVector(1, 2, 3));
             light.SetAttenuation(CVector(0.5f, 0.25f, 0.125f));
             light.SetShadows(false);
         }},
        {"camera", [] { return std::make_unique<CTestCameraEntity>(kId); },
         [](Graphics::Scene::CGraphicalEntity& entity)
         {
             // Every camera setting gets a non-default value, including a type name with a space,
             // so a round trip that drops any of them changes the re-saved bytes.
             auto& camera = dynamic_cast<Graphics::Scene::CGraphicalCamera&>(entity);
             camera.SetNear(0.5f);
             camera.SetFar(900.0f);
             camera.SetFOV(4.0f);
             camera.SetAspectRatio(1.5f);
             camera.SetLookAt(CVector(1, 2, 3));
             camera.SetUp(CVector(0, 0, 1));
             camera.SetOffset(CVector(0, 5, 0));
             camera.SetViewPort(CRect(0.5f, 0.0f, 1.0f, 0.5f));
             camera.SetTypeName(L"chase camera");
         }},
        {"billboard", [] { return std::make_unique<CTestBillboard>(kId); }, none},
        {"cursor", [] { return std::make_unique<CTestCursor>(kId); }, none},
        {"waypoint", [] { return std::make_unique<CTestWaypoint>(kId); }, none},
        {"trigger", [] { return std::make_unique<CTestTrigger>(kId); }, none},
        {"particle system", [] { return std::make_unique<CTestParticleSystem>(kId); },
         [](Graphics::Scene::CGraphicalEntity& entity)
         {
             // The min and max pairs are given different values, so a reader that swapped or
             // merged them would show up in the byte comparison.
             auto& particles = dynamic_cast<Graphics::Scene::CGraphicalParticleSystem&>(entity);
             particles.SetEmitterDirection(CVector(0, 1, 0));
             particles.SetEmitterGravity(CVector(0, -2, 0));
             particles.SetEmitterGravityTime(250);
             particles.SetEmitterFadeoutColor(CColor(0.5f, 0, 0, 1));
             particles.SetEmitterFadeoutTime(750);
             particles.SetEmitterColorMin(CColor(0, 0.5f, 0, 1));
             particles.SetEmitterColorMax(CColor(0, 0, 0.5f, 1));
             particles.SetEmitterParticleSizeMin(2.0f);
             particles.SetEmitterParticleSizeMax(4.0f);
             particles.SetEmitterParticlesPerSecondMin(10.5f);
             particles.SetEmitterParticlesPerSecondMax(20.5f);
             particles.SetEmitterLifetimeMin(100);
             particles.SetEmitterLifetimeMax(200);
             particles.SetEmitterAngleVariance(15.0f);
         }},
    };
}

TEST(MaterialTest, DefaultsAndIndices)
{
    CMaterials materials;
    // A new list is not empty: it holds one material whose type of -1 marks it as not set.
    ASSERT_EQ(materials.GetCount(), 1u);
    const CMaterial& first = materials[0];
    EXPECT_EQ(first.type, -1);
    EXPECT_EQ(first.ambient.r, 0.5f);
    EXPECT_EQ(first.ambient.a, 1.0f);
    EXPECT_EQ(first.diffuse.g, 1.0f);
    EXPECT_EQ(first.emissive.a, 0.0f);
    EXPECT_EQ(first.shininess, 20.0f);
    EXPECT_EQ(first.typeParam, 0.5f);
    // Each texture slot carries its own key, here the one for layer 3.
    EXPECT_EQ(first.textures[3].GetKey(), L"-Texture3");
    // ErrorOf runs the lambda and returns the thrown message. Any index below 0 or at or past
    // GetCount throws, and after Resize(0) even index 0 does.
    EXPECT_EQ(ErrorOf([&] { materials[-1]; }), "[CMaterials::operator[]]Invalid material index:-1");
    EXPECT_EQ(ErrorOf([&] { materials[1]; }), "[CMaterials::operator[]]Invalid material index:1");
    materials.Resize(3);
    EXPECT_EQ(materials[2].shininess, 20.0f);
    materials.Resize(0);
    EXPECT_EQ(ErrorOf([&] { materials[0]; }), "[CMaterials::operator[]]Invalid material index:0");
}

// Materials nobody changed are read as the shared default: a change to one
// reaches that one only, in any list, and the others still read default.
TEST(MaterialTest, AChangedMaterialIsItsListsAlone)
{
    CMaterials changed;
    CMaterials untouched;
    changed.Resize(3);
    untouched.Resize(3);
    // Both the value and its kDiffuse change bit are set, as a setter would. Only index 2 of
    // changed is affected; the untouched list and indices 0 and 1 must still show the default
    // diffuse green of 1.
    changed[2].diffuse = CColor(1, 0, 0, 1);
    changed[2].changed |= CMaterial::kDiffuse;
    const CMaterials& read = untouched;
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ(read[index].diffuse.g, 1.0f) << index;
    EXPECT_EQ(std::as_const(changed)[0].diffuse.g, 1.0f);
    EXPECT_EQ(std::as_const(changed)[1].changed, 0u);
    EXPECT_EQ(std::as_const(changed)[2].diffuse.g, 0.0f);
    // Shrinking drops the changed one; growing again gives a default one.
    changed.Resize(2);
    changed.Resize(3);
    EXPECT_EQ(std::as_const(changed)[2].diffuse.g, 1.0f);
    EXPECT_EQ(changed.GetCount(), 3u);
}

TEST(MaterialTest, AListEmptiedAndGrownAgainHoldsDefaultMaterials)
{
    CMaterials materials;
    materials[0].type = 3;
    materials[0].textures[0].SetValue(L"rock.png");
    materials.Resize(2);
    materials[1].shininess = 5.0f;
    // The copy is taken before the list is emptied and must keep type 3, rock.png and shininess 5
    // afterwards. Emptying and regrowing the original must not reach into it.
    const CMaterials copy = materials;
    materials.Resize(0);
    ASSERT_EQ(materials.GetCount(), 0u);
    materials.Resize(2);
    ASSERT_EQ(materials.GetCount(), 2u);
    for (int32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(materials[index].type, -1);
        EXPECT_EQ(materials[index].shininess, 20.0f);
        EXPECT_EQ(materials[index].textures[0].GetValue(), L"");
    }
    // The copy made before keeps its own settings.
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy[0].type, 3);
    EXPECT_EQ(copy[0].textures[0].GetValue(), L"rock.png");
    EXPECT_EQ(copy[1].shininess, 5.0f);
    // Reset returns to the one-material state of a new list, unlike Resize(0), which leaves none.
    materials.Reset();
    EXPECT_EQ(materials.GetCount(), 1u);
}

TEST(MaterialTest, SetMaterialsKeepTheirPlacesAfterAReload)
{
    CTestFolder folder;
    for (EForm form : {EForm::Text, EForm::Binary})
    {
        SCOPED_TRACE(FormName(form));
        CMaterials materials;
        // Nothing set: an empty block, read back as one default material.
        const std::string empty = Save(folder, materials, form);
        CMaterials read;
        // The target is pre-grown to 4 to show that loading replaces the count rather than keeping
        // it.
        read.Resize(4);
        ASSERT_EQ(Load(folder, read, empty, form), "");
        EXPECT_EQ(read.GetCount(), 1u);

        // A gap of unset materials before a set one keeps the set one at
        // its own index; unset ones at the end are left out.
        materials.Resize(5);
        materials[0].type = 0;
        materials[0].diffuse = CColor(1, 0, 0, 1);
        materials[2].type = 2;
        materials[2].specular = CColor(0, 0, 1, 1);
        materials[2].textures[1].SetValue(L"lava.png");
        ASSERT_EQ(Load(folder, read, Save(folder, materials, form), form), "");
        ASSERT_EQ(read.GetCount(), 3u);
        EXPECT_EQ(read[0].diffuse.r, 1.0f);
        EXPECT_EQ(read[1].type, -1);
        EXPECT_EQ(read[2].type, 2);
        EXPECT_EQ(read[2].specular.b, 1.0f);
        EXPECT_EQ(read[2].textures[1].GetValue(), L"lava.png");
    }
}

// Each field a setter changes, alone, on a material whose type is not set:
// the material is saved in its place behind an untouched one (the
// untouched one after it is left out) and reads back with the value and
// the change, in every archive form.
TEST(MaterialTest, AFieldChangedWithoutATypeComesBackInPlace)
{
    struct SChange
    {
        const char* field;
        uint32_t bit;
        std::function<void(CTestBillboard&)> set;
        std::function<bool(const CMaterial&)> cameBack;
    };
    // The bit is kTexture0 shifted by the layer, so layers 0 to 3 expect four consecutive bits.
    auto texture = [](uint32_t layer) -> SChange
    {
        return {"texture", CMaterial::kTexture0 << layer,
                [layer](CTestBillboard& entity) { entity.SetMaterialTexture(L"stone wall.png", layer, 1); },
                [layer](const CMaterial& material)
                { return material.textures[layer].GetValue() == L"stone wall.png"; }};
    };
    // Every channel has a distinct value, alpha included, so a dropped or swapped channel makes
    // is() fail.
    const CColor colour(0.25f, 0.5f, 0.75f, 0.125f);
    auto is = [colour](const CColor& value)
    { return value.r == colour.r && value.g == colour.g && value.b == colour.b && value.a == colour.a; };
    const SChange changes[] = {
        texture(0),
        texture(1),
        texture(2),
        texture(3),
        {"ambient", CMaterial::kAmbient, [&](CTestBillboard& e) { e.SetMaterialAmbientColor(colour, 1); },
         [&](const CMaterial& m) { return is(m.ambient); }},
        {"diffuse", CMaterial::kDiffuse, [&](CTestBillboard& e) { e.SetMaterialDiffuseColor(colour, 1); },
         [&](const CMaterial& m) { return is(m.diffuse); }},
        {"emissive", CMaterial::kEmissive, [&](CTestBillboard& e) { e.SetMaterialEmissiveColor(colour, 1); },
         [&](const CMaterial& m) { return is(m.emissive); }},
        {"specular", CMaterial::kSpecular, [&](CTestBillboard& e) { e.SetMaterialSpecularColor(colour, 1); },
         [&](const CMaterial& m) { return is(m.specular); }},
        {"shininess", CMaterial::kShininess, [](CTestBillboard& e) { e.SetMaterialShininess(3.5f, 1); },
         [](const CMaterial& m) { return m.shininess == 3.5f; }},
        {"parameter", CMaterial::kTypeParam, [](CTestBillboard& e) { e.SetMaterialTypeParam(0.125f, 1); },
         [](const CMaterial& m) { return m.typeParam == 0.125f; }},
    };
    CTestFolder folder;
    for (EForm form : {EForm::Text, EForm::Binary, EForm::Compressed})
    {
        for (const SChange& change : changes)
        {
            SCOPED_TRACE(std::string(FormName(form)) + " " + change.field + " " + std::to_string(change.bit));
            CTestBillboard saved(kId);
            // Only material 1 changes. Untouched material 0 is saved before it as a placeholder
            // and untouched material 2 is dropped, which is why exactly 2 materials come back.
            saved.GetMaterials().Resize(3);
            change.set(saved);
            const std::string bytes = Save(folder, saved, form);
            CTestBillboard read(kId);
            ASSERT_EQ(Load(folder, read, bytes, form), "");
            const CMaterials& materials = read.GetMaterials();
            ASSERT_EQ(materials.GetCount(), 2u);
            EXPECT_EQ(materials[0].changed, 0u);
            EXPECT_EQ(materials[1].type, -1);
            // The change mark must equal exactly the setter's bit; no neighbouring field may be
            // marked.
            EXPECT_EQ(materials[1].changed, change.bit);
            EXPECT_TRUE(change.cameBack(materials[1]));
            // Re-saving must reproduce the bytes, so the change mark read back is written out
            // again unchanged.
            EXPECT_EQ(Save(folder, read, form), bytes);
        }
    }
}

// Files written before the change marks hold a material whose type is not
// set only to keep a later one in its place: it reads with no change, and
// its values reach no node.
TEST(MaterialTest, InOlderFilesAMaterialWithoutATypeChangesNothing)
{
    CTestFolder folder;
    CTestBillboard saved(kId);
    saved.GetMaterials().Resize(2);
    saved.SetMaterialDiffuseColor(CColor(1.0f, 0.0f, 0.0f, 1.0f), 0);
    saved.SetMaterialType(4, 1);
    // Removing every "-Changed" key and stamping version 1030 makes the block look like one
    // written before change marks existed.
    const std::string text = WithVersion(WithoutKeys(Save(folder, saved, EForm::Text), {"-Changed"}), 1030);
    CTestBillboard read(kId);
    ASSERT_EQ(Load(folder, read, text, EForm::Text), "");
    ASSERT_EQ(read.GetMaterials().GetCount(), 2u);
    // The red diffuse is still read into the record (green 0). It is GetAppliedFields that keeps
    // it away from the node: 0 for the untyped material and every field for typed material 1.
    EXPECT_EQ(read.GetMaterials()[0].diffuse.g, 0.0f);
    EXPECT_EQ(read.GetMaterials()[0].GetAppliedFields(), 0u);
    EXPECT_EQ(read.GetMaterials()[1].GetAppliedFields(), uint32_t(CMaterial::kAllFields));
}

TEST(MaterialTest, BlocksWithoutTheParameterKeepThePreviousBlocksValue)
{
    CTestFolder folder;
    CMaterials materials;
    materials.Resize(2);
    materials[0].type = 1;
    materials[0].typeParam = 0.75f;
    materials[1].type = 1;
    // Every "-Param" key is removed and the version is set to 1005. The 0.75 of material 0 is
    // lost, and both materials read the 0.5 default.
    const std::string text =
        WithVersion(WithoutKeys(Save(folder, materials, EForm::Text), {"-Param", "-Changed"}), 1005);
    CMaterials read;
    ASSERT_EQ(Load(folder, read, text, EForm::Text), "");
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read[0].typeParam, 0.5f);
    EXPECT_EQ(read[1].typeParam, 0.5f);
}

TEST(EntityPersistenceTest, EveryKindReadsBackWhatItSaved)
{
    CTestFolder folder;
    for (const SKind& kind : Kinds())
    {
        for (EForm form : {EForm::Text, EForm::Binary})
        {
            SCOPED_TRACE(std::string(kind.name) + " " + FormName(form));
            auto saved = kind.make();
            DressBase(*saved);
            kind.dress(*saved);
            const std::string bytes = Save(folder, *saved, form);
            auto read = kind.make();
            ASSERT_EQ(Load(folder, *read, bytes, form), "");
            // Everything came back: saving again gives the same bytes.
            EXPECT_EQ(Save(folder, *read, form), bytes);
            EXPECT_FALSE(read->IsSolid());
            EXPECT_EQ(read->GetModelName(), L"models/ship \"one\".x");
            EXPECT_EQ(read->GetMaterials()[1].textures[2].GetValue(), L"metal.png");
            EXPECT_EQ(read->GetMaterials()[1].typeParam, 0.125f);
            // A fresh entity differs.
            auto fresh = kind.make();
            // This guards against dressing that leaves everything at defaults, which would make
            // the round trip above prove nothing.
            EXPECT_NE(Save(folder, *fresh, form), bytes);
        }
    }
}

TEST(EntityPersistenceTest, ANewEntitySavesItsDefaultFlags)
{
    CTestFolder folder;
    CTestTrigger trigger(kId);
    const std::string text = Save(folder, trigger, EForm::Text);
    // These are the text-form lines of a new entity: lighting is off and every other flag is on.
    for (const char* line : {"-FogEnabled 1", "-Visible 1", "-Solid 1", "-Gouraud 1", "-ZBufferEnabled 1",
                             "-ZBufferWriteEnabled 1", "-LightingEnabled 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(EntityPersistenceTest, OlderFilesLeaveLaterSettingsAsTheyWere)
{
    CTestFolder folder;
    // Before 1026 there are no render flags.
    CTestBillboard billboard(kId);
    const std::string flagsLess =
        WithVersion(WithoutKeys(Save(folder, billboard, EForm::Text),
                                {"-Solid", "-Gouraud", "-ZBufferEnabled", "-ZBufferWriteEnabled"}),
                    1025);
    CTestBillboard read(kId);
    // The target is preset away from the defaults. Keys missing from a version-1025 block must
    // leave Solid and ZBufferWrite as preset, and Gouraud stays at its default of true.
    read.SetSolid(false);
    read.SetZBufferWriteEnabled(false);
    ASSERT_EQ(Load(folder, read, flagsLess, EForm::Text), "");
    EXPECT_FALSE(read.IsSolid());
    EXPECT_FALSE(read.IsZBufferWriteEnabled());
    EXPECT_TRUE(read.IsGouraud());

    // A light before 1019: no attenuation or spot parameters; before 1021
    // no shadow switch, which reads as on.
    CTestLight light(kId);
    light.SetShadows(false);
    std::string old =
        WithVersion(WithoutKeys(Save(folder, light, EForm::Text),
                                {"-Solid", "-Gouraud", "-ZBufferEnabled", "-ZBufferWriteEnabled",
                                 "-Attenuation", "-SpotParams", "-Shadows"}),
                    1018);
    // The saved type name is altered to a name the reader does not know. It reads as type 0, is
    // written back as "null", and reads as 0 again.
    old = Replace(old, "-Type point", "-Type Point");
    CTestLight readLight(kId);
    // Shadows are preset off, yet a block older than 1021 turns them on. This missing key gives a
    // value, unlike the render flags. The spot parameters and attenuation also read as defaults
    // rather than as left-over values.
    readLight.SetShadows(false);
    ASSERT_EQ(Load(folder, readLight, old, EForm::Text), "");
    EXPECT_EQ(readLight.GetSpotParams().x, 25.0f);
    EXPECT_EQ(readLight.GetSpotParams().z, 2.0f);
    EXPECT_EQ(readLight.GetAttenuation().x, 1.0f);
    EXPECT_TRUE(readLight.GetShadows());
    // "Point" is no type: written back as "null", read again as 0.
    EXPECT_EQ(readLight.GetType().GetValue(), 0u);
    const std::string again = Save(folder, readLight, EForm::Text);
    EXPECT_NE(again.find("-Type null"), std::string::npos);
    CTestLight third(kId);
    ASSERT_EQ(Load(folder, third, again, EForm::Text), "");
    EXPECT_EQ(third.GetType().GetValue(), 0u);

    // A camera of 1004: no aspect ratio, offset or viewport.
    CTestCameraEntity camera(kId);
    const std::string oldCamera =
        WithVersion(WithoutKeys(Save(folder, camera, EForm::Text),
                                {"-Solid", "-Gouraud", "-ZBufferEnabled", "-ZBufferWriteEnabled",
                                 "-AspectRatio", "-Offset", "-ViewPort"}),
                    1004);
    CTestCameraEntity readCamera(kId);
    // The camera's preset offset, aspect ratio and viewport must survive a 1004 block that has
    // none of these keys.
    readCamera.SetOffset(CVector(1, 2, 3));
    readCamera.SetAspectRatio(3.0f);
    readCamera.SetViewPort(CRect(0.1f, 0.2f, 0.3f, 0.4f));
    ASSERT_EQ(Load(folder, readCamera, oldCamera, EForm::Text), "");
    EXPECT_EQ(readCamera.GetOffset().z, 3.0f);
    EXPECT_EQ(readCamera.GetAspectRatio(), 3.0f);
    EXPECT_EQ(readCamera.GetViewPortRect().y2, 0.4f);

    // Particle systems: one size before 1029, whole rates before 1001.
    CTestParticleSystem particles(kId);
    std::string oldParticles = WithoutKeys(Save(folder, particles, EForm::Text), {"-ParticleSizeMax"});
    // This relies on the default minimum size being written as "-ParticleSizeMin 1.000000". At
    // version 1028, the single old "-ParticleSize 3" sets both the minimum and the maximum to 3.
    oldParticles = Replace(oldParticles, "-ParticleSizeMin 1.000000", "-ParticleSize 3.000000");
    CTestParticleSystem readParticles(kId);
    ASSERT_EQ(Load(folder, readParticles, WithVersion(oldParticles, 1028), EForm::Text), "");
    EXPECT_EQ(readParticles.GetEmitter().particleSizeMin, 3.0f);
    EXPECT_EQ(readParticles.GetEmitter().particleSizeMax, 3.0f);
    // Rates written as whole numbers ("50", "7") must be read as floats in a version-1000 block.
    oldParticles = Replace(oldParticles, "-ParticlesPerSecondMax 100.000000", "-ParticlesPerSecondMax 50");
    oldParticles = Replace(oldParticles, "-ParticlesPerSecondMin 0.000000", "-ParticlesPerSecondMin 7");
    // The render flags are removed only for the version-1000 load, since the 1028 load above is
    // past the 1026 gate.
    oldParticles =
        WithoutKeys(oldParticles, {"-Solid", "-Gouraud", "-ZBufferEnabled", "-ZBufferWriteEnabled"});
    ASSERT_EQ(Load(folder, readParticles, WithVersion(oldParticles, 1000), EForm::Text), "");
    EXPECT_EQ(readParticles.GetEmitter().particlesPerSecondMax, 50.0f);
    EXPECT_EQ(readParticles.GetEmitter().particlesPerSecondMin, 7.0f);
}

TEST(EntityPersistenceTest, ALightsBinaryBlockMatchesTheCommittedBytes)
{
    CTestFolder folder;
    CTestLight light(kId);
    DressBase(light);
    light.SetType(CGraphicalLight::CLightType(CGraphicalLight::CLightType::kSpot));
    light.SetSpotParams(CVector(10, 30, 1.5f));
    light.SetAttenuation(CVector(1, 0.5f, 0));
    light.SetShadows(false);
    const std::string bytes = Save(folder, light, EForm::Binary);
    const std::filesystem::path fixture =
        std::filesystem::path(HALVANE_TEST_DATA_DIR) / "fixtures" / "light.kvobin";
    // With HALVANE_WRITE_FIXTURES set, the fixture is first overwritten with the current bytes, so
    // the comparison below passes and the new file becomes the one to commit.
    if (std::getenv("HALVANE_WRITE_FIXTURES") != nullptr)
    {
        // The temporary stream is flushed and closed at the end of this statement, before the file
        // is opened for reading.
        std::ofstream(fixture, std::ios::binary) << bytes;
    }
    std::ifstream in(fixture, std::ios::binary);
    const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing fixture opens as an empty stream, so this assertion stops the test before an empty
    // string is compared or loaded.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(bytes, committed);

    CTestLight read(kId);
    // The committed bytes themselves are loaded, not the fresh save, so an old fixture must still
    // read with the current reader.
    ASSERT_EQ(Load(folder, read, committed, EForm::Binary), "");
    EXPECT_EQ(read.GetType().GetValue(), CGraphicalLight::CLightType::kSpot);
    EXPECT_EQ(read.GetSpotParams().y, 30.0f);
    EXPECT_EQ(read.GetAttenuation().y, 0.5f);
    EXPECT_FALSE(read.GetShadows());
    EXPECT_EQ(read.GetMaterials()[1].type, 5);
    EXPECT_EQ(read.GetMaterials()[1].diffuse.b, 0.75f);
}

} // namespace
