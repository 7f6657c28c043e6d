// The saved attachment tree ("GraphicsTypes{"): links of entities below
// entities and on their joints, written and read through text and binary
// archives, the version gates of older files, and a seeded mutation run of
// the reader. Also the mesh kinds' own blocks.

#include "graphics/scene/EntityArchive.h"
#include "support/JoinedEntity.h"
#include "support/NullGraphicsEngine.h"

#include "graphics/scene/GraphicalAgent.h"
#include "graphics/scene/GraphicalSky.h"
#include "graphics/scene/GraphicalTerrain.h"
#include "graphics/scene/GraphicalUnit.h"
#include "graphics/scene/GraphicalWater.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace
{

using namespace irr;
using namespace EntityArchive;
using Graphics::CGraphicsEngine;

using CTestUnit = CJoinedEntity<Graphics::Scene::CGraphicalUnit>;
using CTestAgent = CJoinedEntity<Graphics::Scene::CGraphicalAgent>;
using CTestWater = CJoinedEntity<Graphics::Scene::CGraphicalWater>;
using CTestSky = CJoinedEntity<Graphics::Scene::CGraphicalSky>;
using CTestTerrain = CJoinedEntity<Graphics::Scene::CGraphicalTerrain>;

const char* const kBase = "00000000-0000-4000-8000-0000000000b1";
const char* const kRider = "00000000-0000-4000-8000-0000000000b2";
const char* const kAgent = "00000000-0000-4000-8000-0000000000b3";
const char* const kBadge = "00000000-0000-4000-8000-0000000000b4";

// An animated mesh with the joints "root" and "left hand" below it.
void CacheAgentMesh(scene::ISceneManager* scene)
{
    scene::ISkinnedMesh* mesh = scene->createSkinnedMesh();
    // A null parent makes "root" a top-level joint. The hand hangs below it and is moved two units
    // up in its own space.
    scene::ISkinnedMesh::SJoint* root = mesh->addJoint(nullptr);
    root->Name = "root";
    scene::ISkinnedMesh::SJoint* hand = mesh->addJoint(root);
    hand->Name = "left hand";
    hand->LocalMatrix.setTranslation(core::vector3df(0, 2, 0));
    // The mesh is finalized before it is cached. The drop gives up the reference that
    // createSkinnedMesh returned, leaving the cache to hold the mesh.
    mesh->finalize();
    scene->getMeshCache()->addMesh("agent.x", mesh);
    mesh->drop();
}

// A scene with a unit under a unit, and a unit on the agent's hand.
class AttachmentTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The agent's mesh is put in the scene's mesh cache under "agent.x" before the agent that
        // names that model is added, and the badge is then attached to that mesh's "left hand"
        // joint.
        CacheAgentMesh(null.Scene());
        engine.Add(&base, nullptr, "");
        engine.Add(&rider, &base, "");
        agent.SetModelName(L"agent.x");
        engine.Add(&agent, nullptr, "");
        engine.Add(&badge, &agent, "left hand");
    }

    // Members are built in declaration order, so null exists before engine binds to its engine and
    // before SetUp adds any entity.
    CNullEngine null;
    CGraphicsEngine& engine = null.engine;
    CTestUnit base{kBase};
    CTestUnit rider{kRider};
    CTestAgent agent{kAgent};
    CTestUnit badge{kBadge};
    CTestFolder folder;
};

TEST_F(AttachmentTreeTest, LinksBelowEntitiesAndOnJointsRoundTrip)
{
    // Only entities placed below another entity are written as links: rider below base, and badge
    // on the agent's joint. Base and agent hang from the root, so no "-Id" line names them.
    const std::string text = Save(folder, engine, EForm::Text);
    EXPECT_NE(text.find("GraphicsTypes{"), std::string::npos);
    EXPECT_NE(text.find(std::string("-Id ") + kRider), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("-ParentId ") + kBase), std::string::npos) << text;
    EXPECT_NE(text.find("-Joint"), std::string::npos) << text;
    // Entities directly under the root are no links.
    EXPECT_EQ(text.find(std::string("-Id ") + kBase), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string("-Id ") + kAgent), std::string::npos) << text;
    // Saving leaves the agent's joints as they were.
    for (EForm form : {EForm::Text, EForm::Binary})
    {
        CGraphicsEngine read(nullptr);
        // Load returns an empty string on success, so the error text becomes the failure message.
        // Each form saves the same scene again.
        ASSERT_EQ(Load(folder, read, Save(folder, engine, form), form), "") << FormName(form);
        const CGraphicsEngine::JointMap& links = read.GetJointMap();
        // Two links: rider with an empty joint, and badge on "left hand".
        ASSERT_EQ(links.size(), 2u) << FormName(form);
        EXPECT_EQ(links.at(kRider).parentId, kBase);
        EXPECT_EQ(links.at(kRider).joint, "");
        EXPECT_EQ(links.at(kBadge).parentId, kAgent);
        EXPECT_EQ(links.at(kBadge).joint, "left hand") << FormName(form);
        // The map is the scene's: a cleared scene forgets it.
        read.ClearScene();
        EXPECT_TRUE(read.GetJointMap().empty());
    }
}

TEST(AttachmentTreeVersionTest, OlderFilesReadWhatTheirVersionHeld)
{
    CTestFolder folder;
    CGraphicsEngine empty(nullptr);
    // An empty engine's save is used as the base text. Its block has no Joint entries, only the
    // opener and a closing brace after it.
    const std::string text = Save(folder, empty, EForm::Text);
    const std::string blockOpen = "GraphicsTypes{";
    const size_t open = text.find(blockOpen);
    ASSERT_NE(open, std::string::npos);
    // An empty scene: the block opens and closes.
    EXPECT_EQ(text.find("Joint{"), std::string::npos);
    EXPECT_NE(text.find('}', open), std::string::npos);

    // Three Joint entries, two of them for id "a", so a reader that keeps the later one ends with
    // two links: a to c on "neck", and d to e with no joint.
    const std::string link = "Joint{\n-Id a\n-ParentId b\n}\nJoint{\n-Id a\n-ParentId c\n-Joint \"neck\"\n}\n"
                             "Joint{\n-Id d\n-ParentId e\n}\n";
    std::string withLinks = text;
    // The links go in just past the character that follows "GraphicsTypes{", inside the block and
    // before its closing brace.
    withLinks.insert(open + blockOpen.size() + 1, link);
    struct SCase
    {
        uint32_t version;
        std::string bytes;
        bool fails;
        size_t links;
    };
    // Each case gives a file version, the text to read, whether reading must fail and how many
    // links must result. Version 1015 reads the empty block but fails on the inserted links.
    // Version 1009 gets a text cut off before the block.
    const SCase cases[] = {
        {Misc::Serialization::FileVersion::kNewest, withLinks, false, 2},
        {1019, withLinks, false, 2},
        // Before links were saved the block closes at once.
        {1015, text, false, 0},
        {1015, withLinks, true, 0},
        // Before the block was saved nothing of it is read.
        {1009, "", false, 0},
    };
    for (const SCase& test : cases)
    {
        CGraphicsEngine read(nullptr);
        // An empty case text stands for the save cut just before "GraphicsTypes{". WithVersion
        // then stamps that text or the case's own text with the case version.
        const std::string bytes = test.bytes.empty() ? WithVersion(text.substr(0, open), test.version)
                                                     : WithVersion(test.bytes, test.version);
        const std::string error = Load(folder, read, bytes, EForm::Text);
        // A read counts as failed exactly when Load returns a non-empty error.
        EXPECT_EQ(!error.empty(), test.fails) << test.version << ": " << error;
        EXPECT_EQ(read.GetJointMap().size(), test.links) << test.version;
        // Only the cases that read links check which entry of a repeated id won.
        if (test.links == 2)
        {
            // The later link of an id replaces the earlier one.
            EXPECT_EQ(read.GetJointMap().at("a").parentId, "c");
            EXPECT_EQ(read.GetJointMap().at("a").joint, "neck");
            EXPECT_EQ(read.GetJointMap().at("d").joint, "");
        }
    }
}

std::string Mutate(std::string bytes, std::mt19937& random)
{
    // Each mutation applies one to four random edits. The loop stops once the bytes are empty,
    // because random() % bytes.size() would then divide by zero.
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps && !bytes.empty(); ++step)
    {
        const size_t at = random() % bytes.size();
        switch (random() % 5)
        {
        case 0:
            bytes[at] = static_cast<char>(random() & 0xFF);
            break;
        case 1:
            // Case 1 cuts the text at the chosen place, so it can leave it empty. Case 2 removes
            // up to 15 characters. Case 3 repeats up to 47 characters in place; for example, at 10
            // with length 5, bytes 10 to 14 appear twice.
            bytes.resize(at);
            break;
        case 2:
            bytes.erase(at, random() % 16);
            break;
        case 3:
            bytes.insert(at, bytes.substr(at, random() % 48));
            break;
        default:
            // The index runs from 0 to 8, so it picks one of the literal's nine characters and
            // never its terminating null.
            bytes[at] = "0}{9-\" \n\xFF"[random() % 9];
            break;
        }
    }
    return bytes;
}

// Mutated saves of the engine and of every mesh kind, read into fresh
// objects: each read succeeds or fails with the archive's error, never
// crashes (the sanitizers watch) or hangs.
TEST_F(AttachmentTreeTest, MutatedSavesReadSafely)
{
    // Maker 0 builds an engine and the rest build one mesh kind each. The same maker builds both
    // the saved object and the fresh object it is read into.
    std::vector<std::function<std::shared_ptr<Misc::Serialization::ISerializable>()>> makers = {
        [] { return std::make_shared<CGraphicsEngine>(nullptr); },
        [] { return std::make_shared<CTestAgent>(kAgent); },
        [] { return std::make_shared<CTestUnit>(kBase); },
        [] { return std::make_shared<CTestWater>(kBase); },
        [] { return std::make_shared<CTestSky>(kBase); },
        [] { return std::make_shared<CTestTerrain>(kBase); },
    };
    struct SSaved
    {
        size_t maker;
        EForm form;
        std::string bytes;
    };
    std::vector<SSaved> saves;
    for (EForm form : {EForm::Text, EForm::Binary})
    {
        // The engine's save comes from the fixture's scene, so its mutations hit real links and
        // joint names. The other kinds are saved as newly built objects.
        saves.push_back({0, form, Save(folder, engine, form)});
        for (size_t maker = 1; maker < makers.size(); ++maker)
            saves.push_back({maker, form, Save(folder, *makers[maker](), form)});
    }
    // A fixed seed makes every run mutate the same way, so a failing read can be repeated.
    std::mt19937 random(20261210);
    size_t reads = 0;
    // There are twelve saves (six makers, two forms), so 250 passes make exactly 3000 reads.
    while (reads < 3000)
    {
        for (const SSaved& saved : saves)
        {
            // A fresh object for each read keeps one mutant's partial state out of the next read.
            // Load's result is ignored because success and failure are both allowed.
            auto read = makers[saved.maker]();
            Load(folder, *read, Mutate(saved.bytes, random), saved.form);
            ++reads;
            // Every 50th read also saves what was read, so whatever a broken read leaves behind
            // must still save.
            if (reads % 50 == 0)
                Save(folder, *read, saved.form);
        }
    }
    std::printf("%zu mutated saves read\n", reads);
    // This check only shows that the loop ran over every save at least once.
    EXPECT_GE(reads, saves.size());
}

TEST(MeshKindBlocksTest, EveryKindKeepsItsSettingsThroughTextAndBinary)
{
    CTestFolder folder;
    for (EForm form : {EForm::Text, EForm::Binary})
    {
        CTestAgent agent(kAgent);
        // Quotes in the shadow mesh name test quoting in the text form.
        agent.SetShadows(true, L"shadow \"low\".x");
        CTestAgent agentRead;
        ASSERT_EQ(Load(folder, agentRead, Save(folder, agent, form), form), "");
        EXPECT_TRUE(agentRead.GetShadows());
        EXPECT_EQ(agentRead.GetShadowMesh(), L"shadow \"low\".x");

        CTestWater water(kBase);
        water.SetHeight(0.5f);
        water.SetSpeed(12.0f);
        // A negative length must survive as it is, not be clamped.
        water.SetLength(-3.0f);
        CTestWater waterRead;
        ASSERT_EQ(Load(folder, waterRead, Save(folder, water, form), form), "");
        EXPECT_EQ(waterRead.GetHeight(), 0.5f);
        EXPECT_EQ(waterRead.GetSpeed(), 12.0f);
        EXPECT_EQ(waterRead.GetLength(), -3.0f);

        CTestUnit unit(kBase);
        unit.SetOctTree(true);
        CTestUnit unitRead;
        ASSERT_EQ(Load(folder, unitRead, Save(folder, unit, form), form), "");
        EXPECT_TRUE(unitRead.GetOctTree());

        CTestSky sky(kBase);
        sky.SetType(L"dome");
        sky.SetDome(L"dome.png");
        sky.SetTop(L"top.png");
        // A non-ASCII character tests wide-string encoding in both forms.
        sky.SetBottom(L"bottom \u00e9.png");
        sky.SetDomeHRes(12);
        sky.SetDomeVRes(7);
        sky.SetDomePercentage(0.25f);
        sky.SetDomeSpherePercentage(0.75f);
        CTestSky skyRead;
        ASSERT_EQ(Load(folder, skyRead, Save(folder, sky, form), form), "");
        EXPECT_TRUE(skyRead.IsDome());
        EXPECT_EQ(skyRead.GetDome(), L"dome.png");
        EXPECT_EQ(skyRead.GetTop(), L"top.png");
        EXPECT_EQ(skyRead.GetBottom(), L"bottom \u00e9.png");
        EXPECT_EQ(skyRead.GetDomeHRes(), 12u);
        EXPECT_EQ(skyRead.GetDomeVRes(), 7u);
        EXPECT_EQ(skyRead.GetDomePercentage(), 0.25f);
        EXPECT_EQ(skyRead.GetDomeSpherePercentage(), 0.75f);

        CTestTerrain terrain(kBase);
        terrain.SetHeightmap(L"maps/height map.bmp");
        terrain.SetPatchSize(33);
        terrain.SetMaxLOD(3);
        terrain.SetSmoothFactor(2);
        terrain.SetTextureScales(4.5f, 8.25f);
        CTestTerrain terrainRead;
        ASSERT_EQ(Load(folder, terrainRead, Save(folder, terrain, form), form), "");
        EXPECT_EQ(terrainRead.GetHeightmap(), L"maps/height map.bmp");
        EXPECT_EQ(terrainRead.GetPatchSize(), 33u);
        EXPECT_EQ(terrainRead.GetMaxLOD(), 3u);
        EXPECT_EQ(terrainRead.GetSmoothFactor(), 2u);
        EXPECT_EQ(terrainRead.GetTextureScale1(), 4.5f);
        EXPECT_EQ(terrainRead.GetTextureScale2(), 8.25f);
    }
}

TEST(MeshKindBlocksTest, OlderFilesAndOddValuesReadSoundly)
{
    CTestFolder folder;
    // A terrain's patch size from a file is snapped as the setter snaps it:
    // Irrlicht's patches know no other sizes.
    struct SPatch
    {
        const char* saved;
        uint32_t read;
    };
    CTestTerrain terrain(kBase);
    const std::string text = Save(folder, terrain, EForm::Text);
    // Snapping goes up to the next allowed size and caps at 129. For example, 18 becomes 33, 66
    // becomes 129, 0 becomes 9, and the largest 32-bit value becomes 129.
    for (const SPatch& patch : {SPatch{"0", 9}, SPatch{"18", 33}, SPatch{"66", 129}, SPatch{"1000", 129},
                                SPatch{"4294967295", 129}, SPatch{"65", 65}})
    {
        std::string edited = text;
        // A new terrain saves a patch size of 17, and the 13 characters of "-PatchSize 17" are
        // swapped for the case's value.
        const size_t at = edited.find("-PatchSize 17");
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, 13, std::string("-PatchSize ") + patch.saved);
        CTestTerrain read;
        ASSERT_EQ(Load(folder, read, edited, EForm::Text), "") << patch.saved;
        EXPECT_EQ(read.GetPatchSize(), patch.read) << patch.saved;
    }
    for (uint32_t size : {0u, 9u, 10u, 17u, 18u, 33u, 34u, 65u, 66u, 1000u})
    {
        terrain.SetPatchSize(size);
        // The setter and a loaded file must snap sizes the same way.
        EXPECT_EQ(terrain.GetPatchSize(), Graphics::Scene::CGraphicalTerrain::SnapPatchSize(size));
    }
    EXPECT_EQ(Graphics::Scene::CGraphicalTerrain::SnapPatchSize(18), 33u);

    // Version 1002: no smooth factor, no texture scales; they keep their
    // values.
    CTestTerrain old(kBase);
    // Keys that version 1002 did not write are removed, and values set before loading must stay
    // unchanged after it.
    const std::string oldText = WithVersion(
        WithoutKeys(Save(folder, old, EForm::Text), {"-SmoothFactor", "-TextureScales", "-Param", "-Solid",
                                                     "-Gouraud", "-ZBufferEnabled", "-ZBufferWriteEnabled"}),
        1002);
    CTestTerrain oldRead;
    oldRead.SetSmoothFactor(4);
    oldRead.SetTextureScales(2.0f, 3.0f);
    ASSERT_EQ(Load(folder, oldRead, oldText, EForm::Text), "");
    EXPECT_EQ(oldRead.GetSmoothFactor(), 4u);
    EXPECT_EQ(oldRead.GetTextureScale1(), 2.0f);

    // An agent from version 1020 has no shadows, whatever it had.
    CTestAgent agent(kAgent);
    const std::string agentText = WithVersion(
        WithoutKeys(Save(folder, agent, EForm::Text), {"-Shadows", "-ShadowMesh", "-Solid", "-Gouraud",
                                                       "-ZBufferEnabled", "-ZBufferWriteEnabled"}),
        1020);
    CTestAgent agentRead;
    // The preset shadow values let the check show that reading a version-1020 file clears them,
    // not merely leaves them at their defaults.
    agentRead.SetShadows(true, L"x.x");
    ASSERT_EQ(Load(folder, agentRead, agentText, EForm::Text), "");
    EXPECT_FALSE(agentRead.GetShadows());
    EXPECT_EQ(agentRead.GetShadowMesh(), L"");

    // A sky from version 1018 is a box with the file's six textures.
    CTestSky sky(kBase);
    sky.SetFront(L"front.png");
    const std::string skyText =
        WithVersion(WithoutKeys(Save(folder, sky, EForm::Text), {"-Type", "-Dome", "-DomeHRes", "-DomeVRes",
                                                                 "-DomePercentage", "-DomeSpherePercentage"}),
                    1018);
    CTestSky skyRead;
    // The preset dome type shows that a version-1018 file turns the sky back into a box.
    skyRead.SetType(L"dome");
    ASSERT_EQ(Load(folder, skyRead, skyText, EForm::Text), "");
    EXPECT_FALSE(skyRead.IsDome());
    EXPECT_EQ(skyRead.GetFront(), L"front.png");

    // The sky's setters.
    CTestSky setters(kBase);
    // Dome percentages are clamped to the range 0 to 1.
    setters.SetDomePercentage(1.5f);
    setters.SetDomeSpherePercentage(-0.2f);
    EXPECT_EQ(setters.GetDomePercentage(), 1.0f);
    EXPECT_EQ(setters.GetDomeSpherePercentage(), 0.0f);
    // Type names match case-sensitively, so "Dome" does not make a dome.
    setters.SetType(L"Dome");
    EXPECT_FALSE(setters.IsDome());
    // A NaN percentage is stored as 0.
    setters.SetDomePercentage(NAN);
    EXPECT_EQ(setters.GetDomePercentage(), 0.0f);

    // Clearing: the terrain keeps its smooth factor, the sky its type, the
    // water its defaults back.
    CTestTerrain cleared(kBase);
    cleared.SetSmoothFactor(3);
    cleared.SetPatchSize(65);
    // Clear keeps the smooth factor but sets the patch size back to 17. The sky keeps its type but
    // loses its textures, and the water's speed goes back to 300.
    cleared.Clear();
    EXPECT_EQ(cleared.GetSmoothFactor(), 3u);
    EXPECT_EQ(cleared.GetPatchSize(), 17u);
    CTestSky clearedSky(kBase);
    clearedSky.SetType(L"dome");
    clearedSky.SetTop(L"t.png");
    clearedSky.Clear();
    EXPECT_TRUE(clearedSky.IsDome());
    EXPECT_EQ(clearedSky.GetTop(), L"");
    CTestWater water(kBase);
    water.SetSpeed(1.0f);
    water.Clear();
    EXPECT_EQ(water.GetSpeed(), 300.0f);
}

} // namespace
