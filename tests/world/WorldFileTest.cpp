// The world file: hand-written bodies of each layout, a populated world
// through every archive mode and back, the stored names around loads and
// saves, the folder copy, and a fuzz run over damaged files.
#include "WorldFixture.h"

#include "core/foundation/CurrentDirectory.h"
#include "core/foundation/KVOError.h"
#include "sound/WaveBuilder.h"
#include "support/EventListener.h"

#include <filesystem>
#include <random>

#include <irrlicht.h>

namespace fs = std::filesystem;
using Misc::World::IEntityInterface;

namespace
{

// Fixed ids let the tests look entities up after a load and find them in saved text. The two
// lights get the same name in Populate but different ids, so only their ids tell them apart.
const char* const kLightA = "00000000-0000-4000-8000-00000000001a";
const char* const kLightB = "00000000-0000-4000-8000-00000000001b";
const char* const kCamera = "00000000-0000-4000-8000-00000000002c";
// Populate links these three waypoints in a row; the last one's connection points at kMissing
// instead.
const char* const kWaypoints[] = {"00000000-0000-4000-8000-000000000031",
                                  "00000000-0000-4000-8000-000000000032",
                                  "00000000-0000-4000-8000-000000000033"};
// Populate hangs kUnit under kParent. No world built here has an entity with the kMissing id, so
// any link to it finds nothing.
const char* const kUnit = "00000000-0000-4000-8000-00000000004d";
const char* const kParent = "00000000-0000-4000-8000-00000000004e";
const char* const kMissing = "00000000-0000-4000-8000-0000000000ff";

// The sections in the order the loader expects them after Data. Tests swap or drop entries of a
// copy of this list to build files that must be refused.
const char* const kSections[] = {"Cursors", "Cameras",  "Lights",    "ParticleSystems", "Units", "Billboards",
                                 "Waters",  "Terrains", "Waypoints", "Triggers",        "Agents"};

// A hand-written body: the head with the version, the engines' records
// where the layout has them, fog, sky, data and the sections in the order
// given.
std::string HandWritten(uint32_t version, const std::vector<std::string>& sections)
{
    // Version 0 and versions from 1010 on put the three engines' records right after the script.
    // Older versions carry only physics, and after the sky: version 1009 gives newLayout false, so
    // PhysicsTypes follows Sky.
    const bool newLayout = version == 0 || version >= 1010;
    // Every line ends in CRLF, as the text saves do, so tests can find pieces such as
    // "GraphicsTypes{\r\n" and splice into them.
    std::string text = "KVOWORLDDATA\r\nVersion{\r\n-Version " + std::to_string(version) + "\r\n}\r\n";
    text += "-Script \"level\"\r\n";
    if (newLayout)
        text += "GraphicsTypes{\r\n}\r\nPhysicsTypes{\r\n}\r\nSoundTypes{\r\n}\r\n";
    text += "Fog{\r\n-Start 1.5\r\n-End 9\r\n-Color 0.25 0.5 0.75 1\r\n}\r\n";
    text += "Sky{\r\n-Enabled 0\r\n";
    // Versions 1010 to 1018 take the new engine layout but still get no sky type or dome fields,
    // so the loader must mix both forms.
    if (version == 0 || version >= 1019) // skies of older files are boxes
        text += "-Type box\r\n-Dome \"\"\r\n-DomeHRes 64\r\n-DomeVRes 64\r\n-DomePercentage 1\r\n"
                "-DomeSpherePercentage 1\r\n";
    // The six face textures are written for every version, each left empty.
    text += "-Front \"\"\r\n-Back \"\"\r\n-Left \"\"\r\n-Right \"\"\r\n-Top \"\"\r\n-Bottom \"\"\r\n}\r\n";
    if (!newLayout)
        text += "PhysicsTypes{\r\n}\r\n";
    text += "Data{\r\n}\r\n";
    for (const std::string& section : sections)
        text += section + "{\r\n}\r\n";
    return text;
}

// Each call returns a fresh copy, so a case can swap or pop entries without touching kSections or
// the other cases.
std::vector<std::string> AllSections()
{
    return std::vector<std::string>(std::begin(kSections), std::end(kSections));
}

// A world of every interesting part, built with the engines running: two
// lights of one name, a camera, three waypoints of which the last leads to
// a missing one, a unit with data hanging under another, and a sound.
void Populate(CWorldFixture& f)
{
    // All engines start before any entity is added, so the LoadGraphics, LoadPhysics and LoadSound
    // calls below have engines to build parts in.
    f.StartAll();
    CWorldData& data = f.data;
    for (const char* id : {kLightA, kLightB})
    {
        CLightMap::ManagedEntity light;
        light.SetId(id);
        light.SetName(L"lamp");
        data.GetLights().AddUnit(light);
    }
    CCameraMap::ManagedEntity camera;
    camera.SetId(kCamera);
    camera.SetName(L"eye");
    data.GetCameras().AddUnit(camera);
    // Waypoint i connects to waypoint i + 1 at cost 1.5 * i, giving costs 0, 1.5 and 3. The
    // connection ids end in the digits 0, 1 and 2 through char('0' + i), and waypoint 2 points at
    // kMissing.
    for (int i = 0; i < 3; ++i)
    {
        CWaypointMap::ManagedEntity waypoint;
        waypoint.SetId(kWaypoints[i]);
        CWaypointConnection connection;
        connection.SetId(std::string("00000000-0000-4000-8000-00000000005") + char('0' + i));
        connection.SetWaypoint(i < 2 ? kWaypoints[i + 1] : kMissing);
        connection.SetCost(1.5f * static_cast<float>(i));
        waypoint.AddConnection(connection);
        data.GetWaypoints().AddUnit(waypoint);
    }
    // One managed entity is added twice, first with kParent's id and name, then with kUnit's id,
    // name and data; later lookups find both ids.
    CUnitMap::ManagedEntity unit;
    unit.SetId(kParent);
    unit.SetName(L"cart");
    data.GetUnits().AddUnit(unit);
    unit.SetId(kUnit);
    unit.SetName(L"crate");
    // Only the crate has data. The round trip reads "apples" back after going through every mode.
    unit.GetData().Set(L"contents", L"apples");
    data.GetUnits().AddUnit(unit);
    data.GetDataBag().SetInt(L"level", 3);
    // The graphical parts must exist before the attach below, since it fetches them through
    // GetGraphicalPart.
    f.world->LoadGraphics(L"");
    f.world->LoadPhysics(L"");
    f.world->LoadSound(L"");
    IEntityInterface* child = data.GetGroup().GetUnit(kUnit);
    // Hanging the crate under the cart makes the save write a Joint with kParent as its ParentId.
    data.GetGroup().GetUnit(kParent)->GetGraphicalPart()->AttachChild(child->GetGraphicalPart(), "");

    // A small wave file built from a format chunk and a data chunk, written into the fixture's
    // folder.
    f.folder.Write("beep.wav",
                   Riff({Chunk("fmt ", PcmHeader(1, 8000, 16)), Chunk("data", CountingSamples(64))}));
    std::string name = "beep";
    CSound* sound = nullptr;
    // Loading it under the name "beep" puts the sound in the engine, so a save writes it; the
    // round trip test finds "beep" in the text.
    ASSERT_TRUE(f.sound->LoadSound(name, sound, f.folder.Wide("beep.wav"), false, 0.0f, 0));
}

} // namespace

TEST(WorldFileTest, HandWrittenLayoutsLoadAndSectionsOutOfPlaceFail)
{
    // Swapping entries 3 and 4 puts Units before ParticleSystems: every section is present, but
    // two are out of order.
    std::vector<std::string> swapped = AllSections();
    std::swap(swapped[3], swapped[4]);
    // Dropping the last entry leaves out Agents, so the file ends before the loader has read every
    // section.
    std::vector<std::string> missing = AllSections();
    missing.pop_back();
    struct SCase
    {
        const char* name;
        uint32_t version;
        std::vector<std::string> sections;
        bool loads;
    } cases[] = {
        {"current", 1030, AllSections(), true},
        {"1010 with the engines' records", 1010, AllSections(), true},
        {"1009 with physics after the sky", 1009, AllSections(), true},
        {"version 0 reads the new layout", 0, AllSections(), true},
        {"sections out of order", 1030, swapped, false},
        {"a section missing", 1030, missing, false},
    };
    // Each case gets a fresh fixture, so no case's loaded state reaches the next.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorldFixture f;
        f.folder.Write("w/world.kvoworld", HandWritten(c.version, c.sections));
        // A refused file must throw, and the stored path must stay empty because no load ever
        // succeeded.
        if (!c.loads)
        {
            EXPECT_THROW(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true),
                         Misc::Error::CKVOError);
            EXPECT_EQ(f.data.GetPath(), L"");
            continue;
        }
        // The values checked come from HandWritten's body: script "level", fog end 9 and the sky
        // disabled.
        ASSERT_TRUE(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true));
        EXPECT_EQ(f.data.GetScript(), L"level");
        EXPECT_EQ(f.data.GetFog().GetEnd(), 9.0f);
        EXPECT_FALSE(f.data.GetSky().IsEnabled());
        // The load is forced (last argument true), so a success stores the folder and the file
        // name.
        EXPECT_EQ(f.data.GetPath(), f.folder.Wide("w"));
        EXPECT_EQ(f.data.GetDataFilename(), L"world.kvoworld");
    }
}

TEST(WorldFileTest, APopulatedWorldGoesThroughEveryModeByteForByte)
{
    std::string original;
    CTestFolder folder;
    {
        CWorldFixture f;
        Populate(f);
        // This first text save is the reference that the chain of modes below must reproduce byte
        // for byte.
        ASSERT_TRUE(f.world->Save(folder.Wide("text"), L"world.kvoworld", "UTF8", false));
        original = CWorldFixture::Bytes(folder / "text/world.kvoworld");
        f.world->Unload();
    }
    // The links and the sound are in the file.
    EXPECT_NE(original.find("-ParentId " + std::string(kParent)), std::string::npos);
    EXPECT_NE(original.find("beep"), std::string::npos);
    EXPECT_NE(original.find(kMissing), std::string::npos);

    // Neither graphics nor sound runs here: the link and the sound stay
    // pending and are written back as they were read.
    CWorldFixture f;
    f.StartPhysics();
    // Each step loads the previous step's output and saves it in the next mode. The saved file
    // must begin with that mode's magic, and the text magic starts with a UTF-8 byte order mark.
    const struct
    {
        const char* from;
        const char* to;
        const char* mode;
        const char* magic;
    } steps[] = {{"text", "binary", "BINARY", "KVOBIN"},
                 {"binary", "compressed", "COMPRESSED", "KVOCMP"},
                 {"compressed", "again", "UTF8", "\xEF\xBB\xBFKVOWORLDDATA"}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.mode);
        ASSERT_TRUE(f.world->Load(folder.Wide(step.from), L"world.kvoworld", L"", false, true));
        EXPECT_EQ(f.data.GetLights().GetCount(), 2u);
        EXPECT_EQ(f.data.GetWaypoints().GetCount(), 3u);
        ASSERT_TRUE(f.world->Save(folder.Wide(step.to), L"world.kvoworld", step.mode, false));
        EXPECT_EQ(
            CWorldFixture::Bytes(folder / (std::string(step.to) + "/world.kvoworld")).rfind(step.magic, 0),
            0u);
        f.world->Unload();
    }
    // Text to binary to compressed and back to text gives exactly the first bytes, so no mode
    // loses or reorders anything, the pending link and sound included.
    EXPECT_EQ(CWorldFixture::Bytes(folder / "again/world.kvoworld"), original);

    // With the graphics running the link hangs the unit under its parent.
    f.StartGraphics();
    // Graphics now runs, so the joint that stayed pending through the three steps is resolved on
    // this load.
    ASSERT_TRUE(f.world->Load(folder.Wide("again"), L"world.kvoworld", L"", false, true));
    std::string parent;
    ASSERT_TRUE(f.data.GetUnits().GetUnit(kUnit)->GetGraphicalPart()->GetAttachmentParent(parent));
    EXPECT_EQ(parent, kParent);
    std::wstring contents;
    // The unit's data also survives all three modes.
    EXPECT_TRUE(f.data.GetUnits().GetUnit(kUnit)->GetData().Get(L"contents", contents));
    EXPECT_EQ(contents, L"apples");
}

// Cameras are entities like the others: a unit carried by a camera (a
// weapon in view) and a camera carried by a unit (a driver's view) keep
// their links through a save and a load.
TEST(WorldFileTest, LinksToAndFromACameraAreSaved)
{
    CTestFolder folder;
    {
        CWorldFixture f;
        Populate(f);
        IEntityInterface* camera = f.data.GetGroup().GetUnit(kCamera);
        IEntityInterface* parent = f.data.GetGroup().GetUnit(kParent);
        IEntityInterface* unit = f.data.GetGroup().GetUnit(kUnit);
        // This builds the chain parent, then camera, then unit, so the file holds one link into a
        // camera and one out of it.
        camera->GetGraphicalPart()->AttachChild(unit->GetGraphicalPart(), "");
        parent->GetGraphicalPart()->AttachChild(camera->GetGraphicalPart(), "");
        ASSERT_TRUE(f.world->Save(folder.Wide("w"), L"world.kvoworld", "UTF8", false));
        f.world->Unload();
    }
    CWorldFixture f;
    f.StartGraphics();
    // Only graphics starts here, and both links resolve by id when the file is read back.
    ASSERT_TRUE(f.world->Load(folder.Wide("w"), L"world.kvoworld", L"", false, true));
    std::string parent;
    ASSERT_TRUE(f.data.GetUnits().GetUnit(kUnit)->GetGraphicalPart()->GetAttachmentParent(parent));
    EXPECT_EQ(parent, kCamera);
    ASSERT_TRUE(f.data.GetCameras().GetUnit(kCamera)->GetGraphicalPart()->GetAttachmentParent(parent));
    EXPECT_EQ(parent, kParent);
}

// A camera riding on a unit that goes stays in the scene, under the root,
// as every other entity hung on it does.
TEST(WorldFileTest, ACameraOnARemovedUnitStaysInTheScene)
{
    CWorldFixture f;
    Populate(f);
    IEntityInterface* camera = f.data.GetGroup().GetUnit(kCamera);
    IEntityInterface* parent = f.data.GetGroup().GetUnit(kParent);
    parent->GetGraphicalPart()->AttachChild(camera->GetGraphicalPart(), "");
    // Removing the parent's graphical part must not take the camera hung on it.
    f.graphics->Remove(parent->GetGraphicalPart());
    irr::scene::ISceneNode* node = camera->GetGraphicalPart()->GetSceneNode();
    ASSERT_NE(node, nullptr);
    // The camera's node keeps existing and is moved up to the scene's root.
    EXPECT_EQ(node->getParent(), node->getSceneManager()->getRootSceneNode());
}

TEST(WorldFileTest, ALinkToAMissingEntityIsSkippedAndTheLoadCompletes)
{
    CWorldFixture f;
    f.StartGraphics();
    std::string text = HandWritten(1030, AllSections());
    const std::string link = std::string("GraphicsTypes{\r\nJoint{\r\n-Id \"") + kMissing +
                             "\"\r\n-ParentId \"" + kLightA + "\"\r\n}\r\n}\r\n";
    // The empty graphics block is replaced by one holding a single Joint whose child id, kMissing,
    // names no entity in the file.
    text.replace(text.find("GraphicsTypes{\r\n}\r\n"), 18, link);
    f.folder.Write("w/world.kvoworld", text);
    // The listener records WorldLoad events; exactly one shows the load was announced once despite
    // the skipped link.
    CEventListener<Misc::Multicast::Kind::WorldLoad> loads;
    EXPECT_TRUE(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true));
    EXPECT_EQ(loads.events.size(), 1u);
    // The skipped link is not kept as a pending joint: the joint map stays empty.
    EXPECT_TRUE(f.graphics->GetJointMap().empty());
}

TEST(WorldFileTest, StoredNamesFollowForcedAndSuccessfulLoadsOnly)
{
    CWorldFixture f;
    f.folder.Write("a/world.kvoworld", HandWritten(1030, AllSections()));
    f.folder.Write("b/other.kvoworld", HandWritten(1030, AllSections()));
    // This file stops inside the Fog block, so reading it must throw.
    f.folder.Write("bad/world.kvoworld",
                   "KVOWORLDDATA\r\nVersion{\r\n-Version 1030\r\n}\r\n-Script x\r\nFog{");
    // The last argument false makes the load unforced; the check after the next load shows that
    // a's names are the ones stored.
    ASSERT_TRUE(f.world->Load(f.folder.Wide("a"), L"world.kvoworld", L"", false, false));
    // Not forced: the second world is read, the first one's names stay.
    ASSERT_TRUE(f.world->Load(f.folder.Wide("b"), L"other.kvoworld", L"", false, false));
    EXPECT_EQ(f.data.GetPath(), f.folder.Wide("a"));
    EXPECT_EQ(f.data.GetDataFilename(), L"world.kvoworld");
    // Forced, but failing: the names stay too.
    EXPECT_FALSE(f.world->Load(f.folder.Wide("none"), L"world.kvoworld", L"", false, true));
    EXPECT_ANY_THROW(f.world->Load(f.folder.Wide("bad"), L"world.kvoworld", L"", false, true));
    EXPECT_EQ(f.data.GetPath(), f.folder.Wide("a"));
    // Forced and successful, so the names switch to b's folder and file.
    ASSERT_TRUE(f.world->Load(f.folder.Wide("b"), L"other.kvoworld", L"", false, true));
    EXPECT_EQ(f.data.GetPath(), f.folder.Wide("b"));
    EXPECT_EQ(f.data.GetDataFilename(), L"other.kvoworld");
}

TEST(WorldFileTest, SavingCopiesTheOldFolderOnlyWhereThereIsAnotherOne)
{
    struct SCase
    {
        const char* name;
        const char* loadedFrom; // "" for a world never loaded
        const char* saveTo;
        // Whether the old folder's mesh is in the folder saved to after.
        bool hasMesh;
    } cases[] = {
        {"never loaded", "", "new", false},
        {"the same folder", "old", "old", true},
        {"the same folder spelled otherwise", "old", "old/./meshes/..//", true},
        {"the same folder through a link", "old", "link", true},
        {"a folder inside the old one", "old", "old/sub", false},
        {"another folder", "old", "new", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorldFixture f;
        f.folder.Write("old/world.kvoworld", HandWritten(1030, AllSections()));
        f.folder.Write("old/meshes/box.txt", "box");
        // "link" is a symlink to "old", so saving through it must be treated as saving to the old
        // folder itself.
        fs::create_directory_symlink(f.folder.Path() / "old", f.folder.Path() / "link");
        // An empty loadedFrom means the world was never loaded, so there is no old folder to copy
        // from.
        if (*c.loadedFrom != '\0')
        {
            ASSERT_TRUE(f.world->Load(f.folder.Wide(c.loadedFrom), L"world.kvoworld", L"", false, true));
        }
        // "new" already holds a file, which the save must overwrite with a UTF-8 world.
        f.folder.Write("new/world.kvoworld", "old contents");
        // The last argument asks for the old folder to be copied. The cases show the mesh is there
        // after the save when the target is old under any spelling (it never left) or a separate
        // folder (copied), but not in a folder inside old.
        ASSERT_TRUE(f.world->Save(f.folder.Wide(c.saveTo), L"world.kvoworld", "UTF8", true));
        // A successful save stores the target folder as it was spelled.
        EXPECT_EQ(f.data.GetPath(), f.folder.Wide(c.saveTo));
        const fs::path saved = f.folder.Path() / c.saveTo;
        EXPECT_EQ(fs::exists(saved / "meshes/box.txt"), c.hasMesh);
        EXPECT_EQ(
            CWorldFixture::Bytes((saved / "world.kvoworld").string()).rfind("\xEF\xBB\xBFKVOWORLDDATA", 0),
            0u);
    }
}

TEST(WorldFileTest, AFailedSaveKeepsTheStoredNamesAndTheOldFile)
{
    CWorldFixture f;
    f.folder.Write("old/world.kvoworld", HandWritten(1030, AllSections()));
    ASSERT_TRUE(f.world->Load(f.folder.Wide("old"), L"world.kvoworld", L"", false, true));
    // "blocked" is a file, so no folder "blocked/w" can be made there.
    f.folder.Write("blocked", "a file where a folder should be");
    // A folder sits where the world file would go, so the file cannot be written.
    fs::create_directories(f.folder.Path() / "taken/world.kvoworld");
    CEventListener<Misc::Multicast::Kind::WorldSave> saves;
    EXPECT_FALSE(f.world->Save(f.folder.Wide("blocked/w"), L"world.kvoworld", "BINARY", false));
    EXPECT_FALSE(f.world->Save(f.folder.Wide("taken"), L"world.kvoworld", "BINARY", false));
    // The old folder is gone: copying it fails before anything is written.
    f.folder.Write("target/world.kvoworld", "kept");
    // With the old folder moved away, the copy requested by the last true argument fails before
    // the target file is touched.
    fs::rename(f.folder.Path() / "old", f.folder.Path() / "moved");
    EXPECT_FALSE(f.world->Save(f.folder.Wide("target"), L"world.kvoworld", "UTF8", true));
    EXPECT_EQ(CWorldFixture::Bytes(f.folder / "target/world.kvoworld"), "kept");
    EXPECT_EQ(saves.events.size(), 3u); // announced whatever the outcome
    // After all three failures the names still point at the folder the world was loaded from.
    EXPECT_EQ(f.data.GetPath(), f.folder.Wide("old"));
    EXPECT_EQ(f.data.GetDataFilename(), L"world.kvoworld");
}

// A save is put in place only where Load reads it back: past the world's
// limit (made small here) the save fails with an error, the old file and
// the stored names stay, and no temporary file is left; Load refuses such
// a file before reading it. At the limit both work.
TEST(WorldFileTest, ASaveLargerThanTheLoaderReadsFailsAndKeepsTheOldFile)
{
    CWorldFixture f;
    Populate(f);
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
    {
        SCOPED_TRACE(mode);
        const std::string name = std::string(mode) + ".kvoworld";
        const std::wstring wideName(name.begin(), name.end());
        // An unrestricted save in each mode first measures how large that mode's file is.
        ASSERT_TRUE(f.world->Save(f.folder.Wide("sized"), wideName, mode, false));
        const long size = static_cast<long>(CWorldFixture::Bytes(f.folder / ("sized/" + name)).size());
        f.folder.Write("full/world.kvoworld", "kept");
        const std::wstring storedPath = f.data.GetPath();
        const std::wstring storedName = f.data.GetDataFilename();
        // The limit is one byte below the file's size. A 5000-byte save, for example, gets a limit
        // of 4999, and the error must read "(5000 bytes; at most 4999 are read)".
        f.data.SetMaxFileSize(size - 1);
        try
        {
            // Over the limit, Save throws instead of returning false, so reaching the next line is
            // a failure.
            f.world->Save(f.folder.Wide("full"), L"world.kvoworld", mode, false);
            ADD_FAILURE() << "the save succeeded";
        }
        catch (const Misc::Error::CKVOError& error)
        {
            EXPECT_NE(error.GetMessageUtf8().find("[CWorldData::Save] World file too large to load back: "),
                      std::string::npos)
                << error.GetMessageUtf8();
            EXPECT_NE(error.GetMessageUtf8().find(" (" + std::to_string(size) + " bytes; at most " +
                                                  std::to_string(size - 1) + " are read)"),
                      std::string::npos)
                << error.GetMessageUtf8();
        }
        EXPECT_EQ(CWorldFixture::Bytes(f.folder / "full/world.kvoworld"), "kept");
        // The folder holds exactly one entry, the kept file, so the refused save left no temporary
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.folder.Path() / "full"), fs::directory_iterator()),
                  1);
        EXPECT_EQ(f.data.GetPath(), storedPath);
        EXPECT_EQ(f.data.GetDataFilename(), storedName);

        f.world->Unload();
        // With the limit still one byte short, Load refuses the sized file with an error and adds
        // no lights.
        EXPECT_THROW(f.world->Load(f.folder.Wide("sized"), wideName, L"", false, false),
                     Misc::Error::CKVOError);
        EXPECT_EQ(f.data.GetLights().GetCount(), 0u);
        // A limit equal to the file's size is allowed, for loading and then for saving.
        f.data.SetMaxFileSize(size);
        ASSERT_TRUE(f.world->Load(f.folder.Wide("sized"), wideName, L"", false, false));
        EXPECT_EQ(f.data.GetLights().GetCount(), 2u);
        EXPECT_EQ(f.data.GetWaypoints().GetCount(), 3u);
        ASSERT_TRUE(f.world->Save(f.folder.Wide("full"), L"world.kvoworld", mode, false));
        // The default is restored before the next mode, whose file size differs.
        f.data.SetMaxFileSize(CWorldData::kMaxFileSize);
    }
}

TEST(WorldFileTest, PathsOfTheWorldAndItsScript)
{
    CWorldFixture f;
    const std::wstring current = CCurrentDirectory().Get();
    // Backslashes become slashes and the trailing slash is dropped; a relative path is resolved
    // against the current directory.
    f.data.SetPath(L"maps\\level1/");
    EXPECT_EQ(f.data.GetPathLong(), current + L"/maps/level1");
    // "." segments and doubled slashes collapse.
    f.data.SetPath(L"/games/./maps//level1/");
    EXPECT_EQ(f.data.GetPathLong(), L"/games/maps/level1");

    // Scripts resolve inside the world's folder. Any that climb out of it, are absolute, or name
    // the folder itself give an empty path: "a/../../x" ends one level above the folder.
    const struct
    {
        const wchar_t* script;
        const wchar_t* path;
    } scripts[] = {
        {L"world", L"/games/maps/level1/world"},
        {L"scripts\\main.lua", L"/games/maps/level1/scripts/main.lua"},
        {L"a/../b.lua", L"/games/maps/level1/b.lua"},
        {L"../level2/world", L""},
        {L"/etc/passwd", L""},
        {L"a/../../x", L""},
        {L".", L""},
    };
    for (const auto& s : scripts)
    {
        f.data.SetScript(s.script);
        EXPECT_EQ(f.data.GetScriptPath(), s.path)
            << std::string(s.script, s.script + wcslen(s.script)).c_str();
    }
    // An empty script is stored as ".", which the table above shows resolves to no path.
    f.data.SetScript(L"");
    EXPECT_EQ(f.data.GetScript(), L".");
}

// A damaged file loads or fails with an error, into a world that holds
// something of its own with the engines running; a failed load leaves
// nothing of the file: the world saves byte for byte as before it.
TEST(WorldFileTest, DamagedFilesFailCleanlyAndGiveBackAllTheyTook)
{
    CTestFolder folder;
    std::vector<std::string> seeds;
    {
        CWorldFixture f;
        Populate(f);
        // One seed per archive mode, UTF16 included, so the damage reaches every reader.
        for (const char* mode : {"UTF8", "UTF16", "BINARY", "COMPRESSED"})
        {
            ASSERT_TRUE(f.world->Save(folder.Wide(mode), L"world.kvoworld", mode, false));
            seeds.push_back(CWorldFixture::Bytes(folder / (std::string(mode) + "/world.kvoworld")));
        }
        f.world->Unload();
    }
    CWorldFixture f;
    // The engines run before the world's own content is added, so its parts are built as they
    // would be in play.
    f.StartAll();
    // The world's own: a unit with a body of a type of its own and a joint,
    // hung under a light, with data, and the world's data and fog.
    CLightMap::ManagedEntity light;
    light.SetId("00000000-0000-4000-8000-0000000000a1");
    f.data.GetLights().AddUnit(light);
    CUnitMap::ManagedEntity unit;
    unit.SetId("00000000-0000-4000-8000-0000000000a2");
    unit.SetType(L"base");
    unit.SetMass(1.0f);
    unit.GetData().Set(L"own", L"yes");
    f.data.GetUnits().AddUnit(unit);
    f.data.GetDataBag().Set(L"world", L"base");
    f.data.GetFog().SetEnd(40.0f);
    // A physics type of the world's own, which the unit's type refers to.
    ASSERT_TRUE(f.physics->CreateType(L"base", 0.25f, 0.125f, 0.5f));
    f.world->LoadGraphics(L"");
    f.world->LoadPhysics(L"");
    f.world->LoadSound(L"");
    f.data.GetGroup()
        .GetUnit("00000000-0000-4000-8000-0000000000a1")
        ->GetGraphicalPart()
        ->AttachChild(f.data.GetGroup().GetUnit("00000000-0000-4000-8000-0000000000a2")->GetGraphicalPart(),
                      "");
    ASSERT_NE(f.physics->CreateJointUpVector(
                  "up", CVector(0.0f, 1.0f, 0.0f),
                  f.data.GetGroup().GetUnit("00000000-0000-4000-8000-0000000000a2")->GetPhysicalPart()),
              nullptr);
    // These bytes are what the world must save again after every failed load.
    ASSERT_TRUE(f.world->Save(folder.Wide("base"), L"world.kvoworld", "BINARY", false));
    const std::string base = CWorldFixture::Bytes(folder / "base/world.kvoworld");

    // A fixed seed makes every run repeat, so a failing run can be found by the index the assert
    // reports.
    std::mt19937 random(45);
    size_t failed = 0;
    for (int runs = 0; runs < 2500; ++runs)
    {
        std::string bytes = seeds[random() % seeds.size()];
        // Each run makes one to four edits: overwrite one byte, erase up to 16 bytes from a random
        // place, or cut the file off there. It stops early once nothing is left.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits && !bytes.empty(); ++i)
        {
            const size_t at = random() % bytes.size();
            switch (random() % 3)
            {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.erase(at, 1 + random() % 16);
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        folder.Write("fuzz/world.kvoworld", bytes);
        try
        {
            // The load is forced; a damaged file may still load, which is not an error.
            f.world->Load(folder.Wide("fuzz"), L"world.kvoworld", L"", false, true);
        }
        catch (const Misc::Error::CKVOError&)
        {
            ++failed;
            // After a failure the world is saved again and must match base exactly, so nothing of
            // the damaged file stayed.
            ASSERT_TRUE(f.world->Save(folder.Wide("after"), L"world.kvoworld", "BINARY", false));
            ASSERT_EQ(CWorldFixture::Bytes(folder / "after/world.kvoworld"), base) << "run " << runs;
            continue;
        }
        // A file that loads takes the world's place until the world is
        // loaded again.
        f.world->Unload();
        f.sound->UnloadAll(0);
        ASSERT_TRUE(f.world->Load(folder.Wide("base"), L"world.kvoworld", L"", false, true));
    }
    // The count of failures is printed only, not checked, since it depends on which edits hit
    // readable parts.
    std::printf("%zu of 2500 damaged files failed\n", failed);
}
