// Worlds whose units hang one below the other in a single long chain: the
// links load in work that grows with their number, the chain saves without
// running out of C stack and loads back whole, and a set of links that
// closes a loop is refused at the link that closes it.
#include "WorldFixture.h"

#include "core/foundation/KVOError.h"
#include "core/io/ArchiveBin.h"
#include "support/FailingWriteArchive.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <irrlicht.h>
#include <pthread.h>

namespace
{

using Misc::World::IEntityInterface;

std::string UnitId(size_t index)
{
    std::string digits = std::to_string(index);
    return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

// Units 0 to count - 1, each hung below the one before it (added under it,
// which costs nothing per unit, where a link checks for loops).
void BuildChain(CWorldFixture& f, size_t count)
{
    f.StartGraphics();
    for (size_t index = 0; index < count; ++index)
    {
        CUnitMap::ManagedEntity unit;
        unit.SetId(UnitId(index).c_str());
        f.data.GetUnits().AddUnit(unit);
    }
    Graphics::Scene::CGraphicalEntity* above = nullptr;
    for (size_t index = 0; index < count; ++index)
    {
        Graphics::Scene::CGraphicalEntity* part =
            f.data.GetUnits().GetUnit(UnitId(index))->GetGraphicalPart();
        f.graphics->Add(part, above, "");
        above = part;
    }
}

// How many nodes hang above the unit's node below the scene's root.
size_t Depth(CWorldFixture& f, size_t index)
{
    const irr::scene::ISceneNode* node =
        f.data.GetUnits().GetUnit(UnitId(index))->GetGraphicalPart()->GetSceneNode();
    const irr::scene::ISceneNode* root = node->getSceneManager()->getRootSceneNode();
    size_t depth = 0;
    for (node = node->getParent(); node != root; node = node->getParent())
        ++depth;
    return depth;
}

// A file that takes every write and keeps none of it: a save that fails
// half-way down a long chain writes megabytes first.
class CDiscardingFile : public IFile
{
public:
    int32_t read(void*, uint32_t) override { return 0; }
    int32_t write(const void* buffer, uint32_t sizeToWrite) override
    {
        m_size += buffer != nullptr ? sizeToWrite : 0;
        return buffer != nullptr ? static_cast<int32_t>(sizeToWrite) : 0;
    }
    bool seek(long, bool) override { return false; }
    long getSize() const override { return m_size; }
    long getPos() const override { return m_size; }
    const std::string& getFileName() const override { return m_name; }
    const wchar_t* GetFileNameW() const override { return m_path.c_str(); }
    const std::wstring& GetPath() const override { return m_path; }
    bool IsOk() const override { return true; }

private:
    long m_size = 0;
    std::string m_name = "discarded";
    std::wstring m_path = L"discarded";
};

// Runs the work on a thread whose stack holds 512 KiB.
void RunOnSmallStack(const std::function<void()>& work)
{
    struct SRun
    {
        const std::function<void()>* work;
        std::exception_ptr error;
    } run{&work, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    const auto body = [](void* argument) -> void*
    {
        auto* state = static_cast<SRun*>(argument);
        try
        {
            (*state->work)();
        }
        catch (...)
        {
            state->error = std::current_exception();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &run), 0);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    if (run.error)
        std::rethrow_exception(run.error);
}

// The folder holds nothing but the file: no save left a temporary behind.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(WorldDeepChainTest, AChainsLinksLoadInWorkThatGrowsWithTheirNumber)
{
    uint64_t steps[2] = {};
    const size_t counts[2] = {2000, 8000};
    for (size_t size = 0; size < 2; ++size)
    {
        SCOPED_TRACE(counts[size]);
        CTestFolder folder;
        {
            CWorldFixture f;
            BuildChain(f, counts[size]);
            ASSERT_TRUE(f.world->Save(folder.Wide("w"), L"world.kvoworld", "BINARY", false));
        }
        CWorldFixture f;
        f.StartGraphics();
        ASSERT_TRUE(f.world->Load(folder.Wide("w"), L"world.kvoworld", L"", false, true));
        steps[size] = f.graphics->GetParentResolutionSteps();
        for (size_t index = 1; index < counts[size]; index += counts[size] / 16)
        {
            std::string parent;
            ASSERT_TRUE(
                f.data.GetUnits().GetUnit(UnitId(index))->GetGraphicalPart()->GetAttachmentParent(parent));
            EXPECT_EQ(parent, UnitId(index - 1));
        }
        EXPECT_EQ(Depth(f, counts[size] - 1), counts[size] - 1);
    }
    // A walk up from each new parent is 16 times the work at 4 times the
    // links.
    EXPECT_LT(static_cast<double>(steps[1]), 4.5 * static_cast<double>(steps[0]))
        << steps[0] << " -> " << steps[1];
}

// Saved, loaded and let go of with the device on a thread of a small
// stack, which a recursion down the chain would overrun many times over.
TEST(WorldDeepChainTest, AChainDeeperThanTheStackSavesAndLoadsBack)
{
    const size_t count = 8000;
    CTestFolder folder;
    folder.Write("w/world.kvoworld", "old");
    RunOnSmallStack(
        [&]
        {
            {
                CWorldFixture f;
                BuildChain(f, count);
                // A write that fails half-way down the chain fails the save.
                CDiscardingFile file;
                Misc::Serialization::CArchiveBin archive(&file, true, f.data.GetTypeName(),
                                                         f.data.GetVersion(), nullptr, false);
                CFailingWriteArchive failing(archive, count);
                EXPECT_FALSE(f.data.Write(failing));
                ASSERT_TRUE(f.world->Save(folder.Wide("w"), L"world.kvoworld", "BINARY", false));
                EXPECT_EQ(FilesIn(folder / "w"), std::vector<std::string>{"world.kvoworld"});
                f.world->Unload();
            }
            CWorldFixture f;
            f.StartGraphics();
            ASSERT_TRUE(f.world->Load(folder.Wide("w"), L"world.kvoworld", L"", false, true));
            EXPECT_EQ(f.data.GetUnits().GetCount(), count);
            EXPECT_EQ(Depth(f, count - 1), count - 1);
            // The device goes with the chain in its scene.
            f.graphics->Destroy();
            f.world->Unload();
        });
}

TEST(WorldDeepChainTest, ALoopInTheLinksIsRefusedAtTheLinkThatClosesIt)
{
    // 0 below 1, 1 below 2, 2 below 0: the third link, in the order of the
    // ids, would hang 2 below a unit that hangs below it.
    CTestFolder folder;
    {
        CWorldFixture f;
        BuildChain(f, 4);
        ASSERT_TRUE(f.world->Save(folder.Wide("w"), L"world.kvoworld", "UTF8", false));
    }
    std::string text = CWorldFixture::Bytes(folder / "w/world.kvoworld");
    const auto link = [](size_t child, size_t parent) {
        return "\tJoint{\r\n\t\t-Id " + UnitId(child) + "\r\n\t\t-ParentId " + UnitId(parent) + "\r\n\t}\r\n";
    };
    const size_t begin = text.find("GraphicsTypes{\r\n");
    ASSERT_NE(begin, std::string::npos);
    const size_t end = text.find("PhysicsTypes{", begin);
    text.replace(begin, end - begin,
                 "GraphicsTypes{\r\n" + link(0, 1) + link(1, 2) + link(2, 0) + link(3, 2) + "}\r\n");
    folder.Write("loop/world.kvoworld", text);

    CWorldFixture f;
    f.StartGraphics();
    try
    {
        f.world->Load(folder.Wide("loop"), L"world.kvoworld", L"", false, true);
        FAIL() << "the loop was not refused";
    }
    catch (const Misc::Error::CKVOError& error)
    {
        const std::string id = UnitId(2);
        EXPECT_EQ(error.GetMessage(), L"[CGraphicalEntity::AttachChild] Invalid child entity [," +
                                          std::wstring(id.begin(), id.end()) + L"]");
    }
    // The load failed: its units and its links are gone with it.
    EXPECT_EQ(f.data.GetUnits().GetCount(), 0u);
    EXPECT_TRUE(f.graphics->GetJointMap().empty());
}

// Irrlicht walks the scene by recursion: no entity hangs deeper than the
// engine's limit, whether added below a parent, attached or linked by a
// file; a link that would hang one deeper is dropped, the entity left at
// the root and the load completes.
TEST(WorldDeepChainTest, NoEntityHangsDeeperThanTheSceneAllows)
{
    const size_t deepest = Graphics::CGraphicsEngine::kMaxEntityDepth;
    const std::string extra[] = {UnitId(deepest + 10), UnitId(deepest + 11)};
    CTestFolder folder;
    {
        CWorldFixture f;
        BuildChain(f, deepest);
        EXPECT_EQ(Depth(f, deepest - 1), deepest - 1);
        for (const std::string& id : extra)
        {
            CUnitMap::ManagedEntity unit;
            unit.SetId(id.c_str());
            f.data.GetUnits().AddUnit(unit);
        }
        Graphics::Scene::CGraphicalEntity* bottom =
            f.data.GetUnits().GetUnit(UnitId(deepest - 1))->GetGraphicalPart();
        Graphics::Scene::CGraphicalEntity* first = f.data.GetUnits().GetUnit(extra[0])->GetGraphicalPart();
        Graphics::Scene::CGraphicalEntity* second = f.data.GetUnits().GetUnit(extra[1])->GetGraphicalPart();
        try
        {
            f.graphics->Add(first, bottom, "");
            FAIL() << "added below the deepest entity";
        }
        catch (const Misc::Error::CKVOError& error)
        {
            EXPECT_EQ(
                error.GetMessage().rfind(L"[CGraphicsEngine::Add] Entity nested deeper than 10000 levels", 0),
                0u);
        }
        EXPECT_EQ(first->GetSceneNode(), nullptr);
        // A unit carrying another fits one level higher only.
        f.graphics->Add(first, nullptr, "");
        f.graphics->Add(second, first, "");
        Graphics::Scene::CGraphicalEntity* above =
            f.data.GetUnits().GetUnit(UnitId(deepest - 2))->GetGraphicalPart();
        try
        {
            above->AttachChild(first, "");
            FAIL() << "attached below the deepest level";
        }
        catch (const Misc::Error::CKVOError& error)
        {
            EXPECT_EQ(error.GetMessage().rfind(
                          L"[CGraphicalEntity::AttachChild] Entity nested deeper than 10000 levels", 0),
                      0u);
        }
        f.data.GetUnits().GetUnit(UnitId(deepest - 3))->GetGraphicalPart()->AttachChild(first, "");
        EXPECT_EQ(Depth(f, deepest - 1), deepest - 1);
        f.graphics->RemoveChild(first->GetSceneNode());
        ASSERT_TRUE(f.world->Save(folder.Wide("w"), L"world.kvoworld", "UTF8", false));
    }
    // A file that hangs the pair below the deepest unit.
    std::string text = CWorldFixture::Bytes(folder / "w/world.kvoworld");
    const size_t links = text.find("GraphicsTypes{\r\n");
    ASSERT_NE(links, std::string::npos);
    text.insert(links + 16, "\tJoint{\r\n\t\t-Id " + extra[0] + "\r\n\t\t-ParentId " + UnitId(deepest - 1) +
                                "\r\n\t}\r\n");
    folder.Write("deeper/world.kvoworld", text);
    CWorldFixture f;
    f.StartGraphics();
    ASSERT_TRUE(f.world->Load(folder.Wide("deeper"), L"world.kvoworld", L"", false, true));
    EXPECT_EQ(Depth(f, deepest - 1), deepest - 1);
    const irr::scene::ISceneNode* pair[] = {
        f.data.GetUnits().GetUnit(extra[0])->GetGraphicalPart()->GetSceneNode(),
        f.data.GetUnits().GetUnit(extra[1])->GetGraphicalPart()->GetSceneNode()};
    EXPECT_EQ(Graphics::CGraphicsEngine::DepthOf(pair[0]), 1);
    EXPECT_EQ(Graphics::CGraphicsEngine::DepthOf(pair[1]), 2);
}
