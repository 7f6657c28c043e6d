// The world file of every stored version: a fixture per version (the
// newest one exactly as the writer writes it, the older ones built by hand
// from it), each read with the fields its version holds and the older
// rules for the others, and the newest written back byte for byte. Two
// families: "world-<version>" holds an entity of each kind whose record
// gained a field; "references-<version>" holds the records that name
// others: sounds, waypoint connections and entities hung under others.
// "materials-1030" is the world file with a material a script set without
// a type: the newest version with the one key that only such a material
// carries.
#include "WorldFixture.h"

#include "core/io/ArchiveText.h"
#include "core/io/WorldFileVersions.h"
#include "support/ErrorOf.h"
#include "world/ManagedWaypoint.h"

#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
namespace FileVersion = Misc::Serialization::FileVersion;

namespace
{

const char* const kCamera = "00000000-0000-4000-8000-000000000001";
const char* const kLight = "00000000-0000-4000-8000-000000000002";
const char* const kParticles = "00000000-0000-4000-8000-000000000003";
const char* const kUnit = "00000000-0000-4000-8000-000000000004";
const char* const kTerrain = "00000000-0000-4000-8000-000000000005";
const char* const kAgent = "00000000-0000-4000-8000-000000000006";

std::string FixturePath(uint32_t version, const char* family = "world")
{
    return (fs::path(HALVANE_TEST_DATA_DIR) / "fixtures" /
            (std::string(family) + "-" + std::to_string(version) + ".kvoworld"))
        .string();
}

// The world of the newest fixture: an entity of each kind whose record
// gained a field, each field away from its default; with `typeless`, the
// agent's material too, whose type is not set ("materials-1030").
void BuildEveryVersionedField(CWorldData& data, bool typeless = false)
{
    data.SetScript(L"level.lua");
    static_cast<Graphics::Scene::CGraphicalSky&>(data.GetSky()).SetType(L"dome");
    data.GetSky().SetDome(L"dome.png");
    CCameraMap::ManagedEntity camera;
    camera.SetId(kCamera);
    camera.SetName(L"eye");
    camera.SetAspectRatio(2.0f);
    camera.SetOffset(CVector(0.0f, 1.5f, 0.0f));
    camera.SetViewPort(CRect(0.0f, 0.0f, 0.5f, 0.5f));
    data.GetCameras().AddUnit(camera);
    CLightMap::ManagedEntity light;
    light.SetId(kLight);
    light.SetAttenuation(CVector(0.5f, 0.25f, 0.125f));
    light.SetSpotParams(CVector(10.0f, 20.0f, 3.0f));
    light.SetShadows(false);
    data.GetLights().AddUnit(light);
    CParticleSystemMap::ManagedEntity particles;
    particles.SetId(kParticles);
    particles.SetEmitterParticleSizeMin(2.0f);
    particles.SetEmitterParticleSizeMax(4.0f);
    particles.SetEmitterParticlesPerSecondMin(2.5f);
    particles.SetEmitterParticlesPerSecondMax(7.5f);
    data.GetParticleSystems().AddUnit(particles);
    CUnitMap::ManagedEntity unit;
    unit.SetId(kUnit);
    unit.SetOctTree(true);
    unit.SetMass(2.0f);
    unit.SetSolid(false);
    unit.SetCollisionType(2);
    unit.SetLinearDamping(0.25f);
    unit.GetMaterials().Resize(1);
    unit.SetMaterialType(0, 0);
    unit.SetMaterialTypeParam(0.75f, 0);
    data.GetUnits().AddUnit(unit);
    CTerrainMap::ManagedEntity terrain;
    terrain.SetId(kTerrain);
    terrain.SetHeightmap(L"height.png");
    terrain.SetSmoothFactor(3);
    terrain.SetTextureScales(2.0f, 8.0f);
    data.GetTerrains().AddUnit(terrain);
    CAgentMap::ManagedEntity agent;
    agent.SetId(kAgent);
    agent.SetShadows(true, L"shadow.x");
    if (typeless)
    {
        // Colours and textures on a material whose type is not set.
        agent.SetMaterialDiffuseColor(CColor(1.0f, 0.0f, 0.0f, 1.0f), 0);
        agent.SetMaterialTexture(L"skin.png", 1, 0);
    }
    data.GetAgents().AddUnit(agent);
}

// What one version added, and how a world shows it: `held` is true for a
// file of that version or newer, false for an older one (which keeps the
// default or follows the older rule).
struct SAddition
{
    uint32_t since;
    const char* what;
    std::function<void(CWorldData&, bool held)> check;
};

const SAddition kAdditions[] = {
    {FileVersion::kPhysicsBlock, "braced physics block",
     // Without the braces the keys follow the graphics record bare.
     [](CWorldData& data, bool) { EXPECT_EQ(data.GetUnits().FindStored(kUnit)->GetMass(), 2.0f); }},
    {FileVersion::kFractionalParticleRates, "fractional particle rates",
     [](CWorldData& data, bool held)
     {
         const auto& emitter = data.GetParticleSystems().FindStored(kParticles)->GetEmitter();
         EXPECT_EQ(emitter.particlesPerSecondMin, held ? 2.5f : 2.0f);
         EXPECT_EQ(emitter.particlesPerSecondMax, held ? 7.5f : 7.0f);
     }},
    {FileVersion::kUnitOctree, "unit octree",
     [](CWorldData& data, bool held) { EXPECT_EQ(data.GetUnits().FindStored(kUnit)->GetOctTree(), held); }},
    {FileVersion::kTerrainTextureScales, "terrain texture scales",
     [](CWorldData& data, bool held)
     {
         auto* terrain = data.GetTerrains().FindStored(kTerrain);
         EXPECT_EQ(terrain->GetTextureScale1(), held ? 2.0f : 1.0f);
         EXPECT_EQ(terrain->GetTextureScale2(), held ? 8.0f : 1.0f);
     }},
    {FileVersion::kCollisionType, "collision type",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetUnits().FindStored(kUnit)->GetCollisionType(), held ? 2 : CPhysicalEntity::kBox); }},
    {FileVersion::kCameraOffset, "camera offset",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetCameras().FindStored(kCamera)->GetOffset().y, held ? 1.5f : 0.0f); }},
    {FileVersion::kMaterialParameter, "material parameter",
     [](CWorldData& data, bool held)
     {
         auto& materials = data.GetUnits().FindStored(kUnit)->GetMaterials();
         ASSERT_EQ(materials.GetCount(), 1u);
         EXPECT_EQ(materials[0].typeParam, held ? 0.75f : 0.5f);
     }},
    {FileVersion::kEngineRecords, "engine records ahead of the fog",
     [](CWorldData& data, bool) { EXPECT_EQ(data.GetScript(), L"level.lua"); }},
    {FileVersion::kSkyDomes, "sky domes, light cones, camera view port",
     [](CWorldData& data, bool held)
     {
         EXPECT_EQ(data.GetSky().GetType(), held ? L"dome" : L"box");
         EXPECT_EQ(data.GetSky().GetDome(), held ? L"dome.png" : L"");
         auto* light = data.GetLights().FindStored(kLight);
         EXPECT_EQ(light->GetAttenuation().x, held ? 0.5f : 1.0f);
         EXPECT_EQ(light->GetSpotParams().x, held ? 10.0f : 25.0f);
         EXPECT_EQ(data.GetCameras().FindStored(kCamera)->GetViewPortRect().x2, held ? 0.5f : 1.0f);
     }},
    {FileVersion::kTerrainSmoothFactor, "terrain smooth factor",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetTerrains().FindStored(kTerrain)->GetSmoothFactor(), held ? 3u : 0u); }},
    {FileVersion::kShadowSwitches, "shadow switches",
     [](CWorldData& data, bool held)
     {
         // Older lights cast shadows, older agents none.
         EXPECT_EQ(data.GetLights().FindStored(kLight)->GetShadows(), !held);
         EXPECT_EQ(data.GetAgents().FindStored(kAgent)->GetShadows(), held);
     }},
    {FileVersion::kAgentShadowMesh, "agent shadow mesh",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetAgents().FindStored(kAgent)->GetShadowMesh(), held ? L"shadow.x" : L""); }},
    {FileVersion::kCameraAspectRatio, "camera aspect ratio",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetCameras().FindStored(kCamera)->GetAspectRatio(), held ? 2.0f : 4.0f / 3.0f); }},
    {FileVersion::kDynamicProperties, "dynamic properties",
     [](CWorldData& data, bool held)
     { EXPECT_EQ(data.GetUnits().FindStored(kUnit)->GetLinearDamping(), held ? 0.25f : 0.1f); }},
    {FileVersion::kRenderFlags, "render flags",
     [](CWorldData& data, bool held) { EXPECT_EQ(data.GetUnits().FindStored(kUnit)->IsSolid(), !held); }},
    {FileVersion::kParticleSizeRange, "particle size range",
     [](CWorldData& data, bool held)
     {
         const auto& emitter = data.GetParticleSystems().FindStored(kParticles)->GetEmitter();
         EXPECT_EQ(emitter.particleSizeMin, held ? 2.0f : 3.0f);
         EXPECT_EQ(emitter.particleSizeMax, held ? 4.0f : 3.0f);
     }},
    {FileVersion::kCollisionPredictionVectors, "collision prediction vectors",
     [](CWorldData& data, bool held)
     {
         auto* unit = data.GetUnits().FindStored(kUnit);
         if (unit->GetLinearDamping() != 0.25f)
             return; // no dynamic properties at all
         // Older files: one threshold that also switches prediction on.
         EXPECT_EQ(unit->IsCollisionPredictionEnabled(), !held);
         EXPECT_EQ(unit->GetCollisionPredictionThreshold().z, held ? 0.0f : 0.5f);
         EXPECT_EQ(unit->GetCollisionPredictionSkewFactor().y, held ? 1.5f : 1.25f);
         EXPECT_EQ(unit->GetCollisionPredictionSkewDampening().x, held ? 0.9f : 0.75f);
     }},
    {FileVersion::kMaterialChanges, "material changes",
     [](CWorldData& data, bool held)
     {
         // Older files did not save a material whose type was not set; the
         // version that held one is the one this program wrote for a while
         // (today such a material is written in the newest version).
         const auto& material = data.GetAgents().FindStored(kAgent)->GetMaterials()[0];
         EXPECT_EQ(material.diffuse.g, held ? 0.0f : 1.0f);
         EXPECT_EQ(material.textures[1].GetValue(), held ? L"skin.png" : L"");
         EXPECT_EQ(material.changed,
                   held ? Graphics::Scene::CMaterial::kDiffuse | Graphics::Scene::CMaterial::kTexture0 << 1
                        : 0u);
     }},
};

// The fixture read and written again, through the binary form too, comes
// back as it was.
void ExpectReadAndWrittenBackByteForByte(const std::string& fixture)
{
    CWorldFixture f;
    f.folder.Write("text/world.kvoworld", fixture);
    for (const auto& [from, to, mode] :
         {std::tuple<const char*, const char*, const char*>{"text", "bin", "BINARY"},
          {"bin", "again", "UTF8"}})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(f.world->Load(f.folder.Wide(from), L"world.kvoworld", L"", false, true));
        ASSERT_TRUE(f.world->Save(f.folder.Wide(to), L"world.kvoworld", mode, false));
        f.world->Unload();
    }
    EXPECT_EQ(CWorldFixture::Bytes(f.folder / "again/world.kvoworld"), fixture);
}

} // namespace

TEST(WorldFileVersionsTest, TheWriterWritesTheNewestFixtureByteForByte)
{
    const std::string fixture = CWorldFixture::Bytes(FixturePath(FileVersion::kNewest));
    ASSERT_FALSE(fixture.empty());
    {
        CWorldFixture f;
        BuildEveryVersionedField(f.data);
        ASSERT_TRUE(f.world->Save(f.folder.Wide("built"), L"world.kvoworld", "UTF8", false));
        EXPECT_EQ(CWorldFixture::Bytes(f.folder / "built/world.kvoworld"), fixture);
    }
    ExpectReadAndWrittenBackByteForByte(fixture);
}

// A material a script set without a type is saved in the newest version,
// with its "-Changed" beside it and nowhere else; the file this program
// wrote for a while in a version of its own (1031, every material with the
// key) loads and is written back so.
TEST(WorldFileVersionsTest, AMaterialWithoutATypeIsWrittenInTheNewestVersion)
{
    const std::string fixture = CWorldFixture::Bytes(FixturePath(FileVersion::kNewest, "materials"));
    ASSERT_FALSE(fixture.empty());
    {
        CWorldFixture f;
        BuildEveryVersionedField(f.data, true);
        ASSERT_TRUE(f.world->Save(f.folder.Wide("built"), L"world.kvoworld", "UTF8", false));
        EXPECT_EQ(CWorldFixture::Bytes(f.folder / "built/world.kvoworld"), fixture);
    }
    ExpectReadAndWrittenBackByteForByte(fixture);
    {
        CWorldFixture f;
        f.folder.Write("w/world.kvoworld", CWorldFixture::Bytes(FixturePath(FileVersion::kMaterialChanges)));
        ASSERT_TRUE(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true));
        ASSERT_TRUE(f.world->Save(f.folder.Wide("saved"), L"world.kvoworld", "UTF8", false));
        EXPECT_EQ(CWorldFixture::Bytes(f.folder / "saved/world.kvoworld"), fixture);
    }
}

TEST(WorldFileVersionsTest, EachStoredVersionReadsTheFieldsItHolds)
{
    for (const uint32_t version : FileVersion::kWorldFileVersions)
    {
        SCOPED_TRACE("version " + std::to_string(version));
        CWorldFixture f;
        f.folder.Write("w/world.kvoworld", CWorldFixture::Bytes(FixturePath(version)));
        ASSERT_TRUE(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true));
        ASSERT_EQ(f.data.GetGroup().GetCount(), 6u);
        for (const SAddition& addition : kAdditions)
        {
            SCOPED_TRACE(addition.what);
            addition.check(f.data, version >= addition.since);
        }
        // Whatever it was read from, the world is written in the newest
        // version.
        ASSERT_TRUE(f.world->Save(f.folder.Wide("saved"), L"world.kvoworld", "UTF8", false));
        EXPECT_NE(CWorldFixture::Bytes(f.folder / "saved/world.kvoworld")
                      .find("-Version " + std::to_string(FileVersion::kNewest) + "\r\n"),
                  std::string::npos);
    }
}

// Reading and writing a body follow one rule: a body that cannot be read or
// written at all throws a message naming the method.
TEST(WorldFileVersionsTest, ABodyWithoutEnginesThrowsForReadAndWriteAlike)
{
    CTestFolder folder;
    CWorldData orphan(nullptr);
    const std::string path =
        folder.Write("w.kvoworld", CWorldFixture::Bytes(FixturePath(FileVersion::kNewest)));
    Misc::Serialization::CArchiveText reader(folder.Wide("w.kvoworld"), false, "KVOWORLDDATA", 1);
    EXPECT_EQ(ErrorOf([&] { orphan.Read(reader); }), "[CWorldData::Read] Engines not initialised");
    EXPECT_EQ(ErrorOf([&] { orphan.Save(folder.Wide("out"), L"w.kvoworld", "UTF8", false); }),
              "[CWorldData::Write] Engines not initialised");
    // The failed save put no file in place.
    EXPECT_FALSE(fs::exists(folder / "out/w.kvoworld"));
}

namespace
{

// The records of "references-<version>": a crate with a header away from
// the defaults and its sounds, a lid hung under it and a handle on its
// joint "hand", and two waypoints, the door connected to the hall and to a
// waypoint that is gone.
const char* const kCrate = "00000000-0000-4000-8000-00000000000a";
const char* const kLid = "00000000-0000-4000-8000-00000000000b";
const char* const kHandle = "00000000-0000-4000-8000-00000000000c";
const char* const kDoor = "00000000-0000-4000-8000-00000000000d";
const char* const kHall = "00000000-0000-4000-8000-00000000000e";
const char* const kGone = "00000000-0000-4000-8000-0000000000ff";

using CWaypoint = CManagedEntity<Graphics::Scene::CGraphicalWaypoint>;

std::tuple<float, float, float> Components(const CVector& vector)
{
    return {vector.x, vector.y, vector.z};
}

// Loads the references fixture of the version. The world's engine object
// is the process's while it loads: sounds listed by their files (before
// 1010) are loaded through it, and without a device its sound engine keeps
// their records.
bool LoadReferences(CWorldFixture& f, uint32_t version)
{
    f.folder.Write("r/world.kvoworld", CWorldFixture::Bytes(FixturePath(version, "references")));
    Simulation::CSimulationManager* const previous = Simulation::CSimulationManager::GetEngineObject();
    Simulation::CSimulationManager::SetEngineObject(&f.manager);
    const bool loaded = f.world->Load(f.folder.Wide("r"), L"world.kvoworld", L"", false, true);
    Simulation::CSimulationManager::SetEngineObject(previous);
    return loaded;
}

// What one record of the fixture holds in a file of the version.
struct SReference
{
    const char* what;
    std::function<void(CWorldFixture&, uint32_t version)> check;
};

const SReference kReferences[] = {
    {"entity record",
     [](CWorldFixture& f, uint32_t)
     {
         auto* crate = f.data.GetUnits().FindStored(kCrate);
         ASSERT_NE(crate, nullptr);
         EXPECT_EQ(crate->GetName(), L"crate");
         EXPECT_EQ(Components(crate->GetPosition()), std::make_tuple(1.5f, -2.0f, 3.25f));
         EXPECT_EQ(Components(crate->GetRotation()), std::make_tuple(10.0f, 20.0f, 30.0f));
         EXPECT_EQ(Components(crate->GetScale()), std::make_tuple(2.0f, 3.0f, 4.0f));
         EXPECT_EQ(crate->GetScript(), L"scripts/crate.lua");
         std::wstring contents;
         std::wstring count;
         EXPECT_TRUE(crate->GetData().Get(L"contents", contents));
         EXPECT_TRUE(crate->GetData().Get(L"count", count));
         EXPECT_EQ(contents + L"," + count, L"apples,3");
         EXPECT_EQ(f.data.GetUnits().FindStored(kLid)->GetName(), L"");
     }},
    {"waypoints",
     [](CWorldFixture& f, uint32_t)
     {
         CWaypoint* door = f.data.GetWaypoints().FindStored(kDoor);
         CWaypoint* hall = f.data.GetWaypoints().FindStored(kHall);
         ASSERT_NE(door, nullptr);
         ASSERT_NE(hall, nullptr);
         EXPECT_EQ(door->GetName(), L"door");
         EXPECT_EQ(Components(door->GetPosition()), std::make_tuple(4.0f, 0.0f, -1.0f));
         EXPECT_EQ(door->GetWaypointType(), L"door");
         ASSERT_EQ(door->GetConnections().size(), 2u);
         const CWaypointConnection& toHall = door->GetConnections()[0];
         const CWaypointConnection& toGone = door->GetConnections()[1];
         EXPECT_EQ(toHall.GetId(), "00000000-0000-4000-8000-0000000000c1");
         EXPECT_EQ(toHall.GetWaypoint(), kHall);
         EXPECT_EQ(toHall.GetCost(), 7.25f);
         EXPECT_EQ(toGone.GetId(), "00000000-0000-4000-8000-0000000000c2");
         EXPECT_EQ(toGone.GetWaypoint(), kGone);
         EXPECT_EQ(toGone.GetCost(), 0.5f);
         EXPECT_EQ(hall->GetName(), L"hall");
         EXPECT_EQ(hall->GetWaypointType(), L"");
         EXPECT_TRUE(hall->GetConnections().empty());
     }},
    {"sound names",
     [](CWorldFixture& f, uint32_t version)
     {
         // Names since 1010 (one may come twice); from 1000 the files'
         // records, one name each; before, no sounds at all.
         std::vector<std::string> names;
         if (version >= FileVersion::kSonicSoundNames)
             names = {"boom", "music", "boom"};
         else if (version >= FileVersion::kSonicSoundFiles)
             names = {"boom", "music"};
         EXPECT_EQ(f.data.GetUnits().FindStored(kCrate)->GetSoundNames(), names);
         EXPECT_EQ(f.data.GetUnits().FindStored(kHandle)->GetNumberOfSounds(), 0u);
     }},
    {"sound records",
     [](CWorldFixture& f, uint32_t version)
     {
         // The sound engine's own block and the older entity-wide settings
         // give the same records.
         const auto& kept = f.sound->GetKeptRecords();
         if (version < FileVersion::kSonicSoundFiles)
         {
             EXPECT_TRUE(kept.empty());
             return;
         }
         ASSERT_EQ(kept.size(), 2u);
         const CSoundRecord& boom = kept.at("boom");
         const CSoundRecord& music = kept.at("music");
         EXPECT_EQ(boom.fileName, L"sounds/boom.wav");
         EXPECT_EQ(music.fileName, L"sounds/music.ogg");
         EXPECT_EQ(std::make_pair(boom.streaming, boom.looping), std::make_pair(false, true));
         EXPECT_EQ(std::make_pair(music.streaming, music.looping), std::make_pair(true, false));
         for (const CSoundRecord* record : {&boom, &music})
         {
             EXPECT_EQ(record->volume, 0.5f);
             EXPECT_EQ(record->minDistance, 2.0f);
             EXPECT_EQ(record->maxDistance, 50.0f);
         }
     }},
    {"graphics links",
     [](CWorldFixture& f, uint32_t version)
     {
         // Without a scene the links wait in the engine's map.
         const auto& links = f.graphics->GetJointMap();
         if (version < FileVersion::kGraphicsJointLinks)
         {
             EXPECT_TRUE(links.empty());
             return;
         }
         ASSERT_EQ(links.size(), 2u);
         EXPECT_EQ(links.at(kLid).parentId, kCrate);
         EXPECT_EQ(links.at(kLid).joint, "");
         EXPECT_EQ(links.at(kHandle).parentId, kCrate);
         EXPECT_EQ(links.at(kHandle).joint, "hand");
     }},
};

} // namespace

TEST(WorldFileVersionsTest, EachStoredVersionReadsTheReferencesItHolds)
{
    for (const uint32_t version : FileVersion::kWorldFileVersions)
    {
        SCOPED_TRACE("version " + std::to_string(version));
        CWorldFixture f;
        ASSERT_TRUE(LoadReferences(f, version));
        ASSERT_EQ(f.data.GetGroup().GetCount(), 5u);
        for (const SReference& reference : kReferences)
        {
            SCOPED_TRACE(reference.what);
            reference.check(f, version);
        }
    }
}

TEST(WorldFileVersionsTest, TheNewestReferencesAreWrittenBackByteForByte)
{
    const std::string fixture = CWorldFixture::Bytes(FixturePath(FileVersion::kNewest, "references"));
    ASSERT_FALSE(fixture.empty());
    CWorldFixture f;
    ASSERT_TRUE(LoadReferences(f, FileVersion::kNewest));
    ASSERT_TRUE(f.world->Save(f.folder.Wide("text"), L"world.kvoworld", "UTF8", false));
    EXPECT_EQ(CWorldFixture::Bytes(f.folder / "text/world.kvoworld"), fixture);
    f.world->Unload();
    // Through the binary and the compressed form and back to text.
    for (const auto& [from, to, mode] :
         {std::tuple<const char*, const char*, const char*>{"text", "bin", "BINARY"},
          {"bin", "compressed", "COMPRESSED"},
          {"compressed", "again", "UTF8"}})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(f.world->Load(f.folder.Wide(from), L"world.kvoworld", L"", false, true));
        ASSERT_TRUE(f.world->Save(f.folder.Wide(to), L"world.kvoworld", mode, false));
        f.world->Unload();
    }
    EXPECT_EQ(CWorldFixture::Bytes(f.folder / "again/world.kvoworld"), fixture);
}

namespace
{

// "bodies-<version>": one crate whose body settings (the physics record's
// "DynamicProperties{" block, from 1025) are all away from their defaults,
// each with a value of its own. Files before 1030 keep single numbers for
// three of the collision prediction settings.
const char* const kBody = "00000000-0000-4000-8000-000000000020";

// The versions around the block: none before 1025, the single-number
// prediction form up to 1029, the vector form since; and the newest.
// The "bodies-<version>" fixtures begin with the camera's aspect ratio.
constexpr uint32_t kFirstBodyVersion = FileVersion::kCameraAspectRatio;

void BuildBody(CWorldData& data)
{
    CUnitMap::ManagedEntity crate;
    crate.SetId(kBody);
    crate.SetName(L"crate");
    crate.SetMass(2.0f);
    crate.SetCollidable(false);
    crate.SetCentreOfMass(CVector(0.0f, 0.25f, -0.5f));
    crate.SetMomentOfInertia(CVector(1.0f, 2.0f, 3.0f));
    crate.SetLinearDamping(0.375f);
    crate.SetAngularDamping(CVector(0.125f, 0.25f, 0.5f));
    crate.SetThresholds(0.75f, 1.25f, 7);
    crate.SetAutoDeactivation(false);
    crate.SetConstantVelocity(CVector(1.0f, -1.0f, 0.5f));
    crate.SetConstantOmega(CVector(0.0f, 1.5f, 0.0f));
    crate.SetConstantForce(CVector(0.0f, 0.0f, -9.75f));
    crate.SetConstantTorque(CVector(3.0f, 0.0f, 0.25f));
    crate.SetBuoyancyParams(CVector(1.5f, 0.625f, 0.875f));
    crate.SetImpulseDamping(0.5f);
    crate.SetVelocity(CVector(4.0f, 5.0f, 6.0f));
    crate.SetOmega(CVector(0.5f, -1.0f, 2.0f));
    // Prediction on with a threshold whose first part is 0: the switch is
    // its own.
    crate.EnableCollisionPrediction(true, CVector(0.0f, 0.2f, 0.3f), CVector(2.0f, 2.5f, 3.0f),
                                    CVector(0.5f, 0.6f, 0.7f));
    crate.MonitorCollisions(2);
    data.GetUnits().AddUnit(crate);
}

using CCrate = CUnitMap::ManagedEntity;
using Values = std::vector<float>;

Values Parts(const CVector& vector)
{
    return {vector.x, vector.y, vector.z};
}

// One setting of the block as a world shows it: the value of the newest
// file, of the single-number files when it differs (empty: the same), and
// of files without the block.
struct SBodySetting
{
    const char* key;
    std::function<Values(CCrate&)> value;
    Values newest;
    Values older;
    Values none;
};

const SBodySetting kBodySettings[] = {
    {"-Collidable", [](CCrate& c) { return Values{float(c.IsCollidable())}; }, {0}, {}, {1}},
    {"-CentreOfMass", [](CCrate& c) { return Parts(c.GetCentreOfMass()); }, {0, 0.25f, -0.5f}, {}, {0, 0, 0}},
    {"-MomentOfInertia", [](CCrate& c) { return Parts(c.GetMomentOfInertia()); }, {1, 2, 3}, {}, {0, 0, 0}},
    {"-LinearDamping", [](CCrate& c) { return Values{c.GetLinearDamping()}; }, {0.375f}, {}, {0.1f}},
    {"-AngularDamping",
     [](CCrate& c) { return Parts(c.GetAngularDamping()); },
     {0.125f, 0.25f, 0.5f},
     {},
     {0.1f, 0.1f, 0.1f}},
    {"-ActivationThresholds",
     [](CCrate& c)
     {
         float linear = 0.0f;
         float angular = 0.0f;
         uint32_t frames = 0;
         c.GetThresholds(linear, angular, frames);
         return Values{linear, angular, float(frames)};
     },
     {0.75f, 1.25f, 7},
     {},
     {0.1f, 0.1f, 10}},
    {"-AutoDeactivate", [](CCrate& c) { return Values{float(c.GetAutoDeactivation())}; }, {0}, {}, {1}},
    {"-ConstantVelocity",
     [](CCrate& c) { return Parts(c.GetConstantVelocity()); },
     {1, -1, 0.5f},
     {},
     {0, 0, 0}},
    {"-ConstantOmega", [](CCrate& c) { return Parts(c.GetConstantOmega()); }, {0, 1.5f, 0}, {}, {0, 0, 0}},
    {"-ConstantForce", [](CCrate& c) { return Parts(c.GetConstantForce()); }, {0, 0, -9.75f}, {}, {0, 0, 0}},
    {"-ConstantTorque", [](CCrate& c) { return Parts(c.GetConstantTorque()); }, {3, 0, 0.25f}, {}, {0, 0, 0}},
    {"-BuoyancyParams",
     [](CCrate& c) { return Parts(c.GetBuoyancyParams()); },
     {1.5f, 0.625f, 0.875f},
     {},
     {0, 0, 0}},
    {"-ImpulseDamping", [](CCrate& c) { return Values{c.GetImpulseDamping()}; }, {0.5f}, {}, {1}},
    {"-Velocity",
     [](CCrate& c)
     {
         CVector velocity;
         c.GetVelocity(velocity);
         return Parts(velocity);
     },
     {4, 5, 6},
     {},
     {0, 0, 0}},
    {"-Omega", [](CCrate& c) { return Parts(c.GetOmega()); }, {0.5f, -1, 2}, {}, {0, 0, 0}},
    // Older files: one threshold, which also switches prediction on, and
    // single factors.
    {"-CollisionPredictionEnabled",
     [](CCrate& c) { return Values{float(c.IsCollisionPredictionEnabled())}; },
     {1},
     {1},
     {0}},
    {"-CollisionPredictionThreshold",
     [](CCrate& c) { return Parts(c.GetCollisionPredictionThreshold()); },
     {0, 0.2f, 0.3f},
     {0.5f, 0.5f, 0.5f},
     {0, 0, 0}},
    {"-CollisionPredictionSkew",
     [](CCrate& c) { return Parts(c.GetCollisionPredictionSkew()); },
     {0, 0, 0},
     {0.25f, -0.5f, 1},
     {0, 0, 0}},
    {"-CollisionPredictionSkewFactor",
     [](CCrate& c) { return Parts(c.GetCollisionPredictionSkewFactor()); },
     {2, 2.5f, 3},
     {1.25f, 1.25f, 1.25f},
     {1.5f, 1.5f, 1.5f}},
    {"-CollisionPredictionSkewDampening",
     [](CCrate& c) { return Parts(c.GetCollisionPredictionSkewDampening()); },
     {0.5f, 0.6f, 0.7f},
     {0.75f, 0.75f, 0.75f},
     {0.9f, 0.9f, 0.9f}},
    {"-MonitorCollisions", [](CCrate& c) { return Values{float(c.GetMonitorMode())}; }, {2}, {}, {0}},
};

} // namespace

TEST(WorldFileVersionsTest, EachStoredVersionReadsTheBodySettingsItHolds)
{
    for (const uint32_t version : FileVersion::kWorldFileVersions)
    {
        if (version < kFirstBodyVersion)
            continue;
        SCOPED_TRACE("version " + std::to_string(version));
        CWorldFixture f;
        f.folder.Write("b/world.kvoworld", CWorldFixture::Bytes(FixturePath(version, "bodies")));
        ASSERT_TRUE(f.world->Load(f.folder.Wide("b"), L"world.kvoworld", L"", false, true));
        CCrate* crate = f.data.GetUnits().FindStored(kBody);
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(crate->GetMass(), 2.0f);
        for (const SBodySetting& setting : kBodySettings)
        {
            SCOPED_TRACE(setting.key);
            const Values& expected =
                version < FileVersion::kDynamicProperties ? setting.none
                : version < FileVersion::kCollisionPredictionVectors && !setting.older.empty()
                    ? setting.older
                    : setting.newest;
            EXPECT_EQ(setting.value(*crate), expected);
        }
    }
}

TEST(WorldFileVersionsTest, TheNewestBodySettingsAreWrittenBackByteForByte)
{
    const std::string fixture = CWorldFixture::Bytes(FixturePath(FileVersion::kNewest, "bodies"));
    ASSERT_FALSE(fixture.empty());
    {
        CWorldFixture f;
        BuildBody(f.data);
        ASSERT_TRUE(f.world->Save(f.folder.Wide("built"), L"world.kvoworld", "UTF8", false));
        EXPECT_EQ(CWorldFixture::Bytes(f.folder / "built/world.kvoworld"), fixture);
    }
    ExpectReadAndWrittenBackByteForByte(fixture);
}
