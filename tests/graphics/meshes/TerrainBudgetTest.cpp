// What terrains may cost: the scene's terrains share one budget of height-
// map samples (as many as one height map of the largest side), given back
// when a terrain's node goes however it goes; a height map past the largest
// side, or past what the budget has left, leaves the placeholder; a height
// map that several terrains name is decoded once.

#include "support/JoinedEntity.h"
#include "graphics/textures/ScriptedEngine.h"

#include "graphics/scene/TerrainBudget.h"
#include "graphics/scene/GraphicalTerrain.h"
#include "irrlicht/ImageGate.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>

namespace
{

using namespace irr;
using CTestTerrain = CJoinedEntity<Graphics::Scene::CGraphicalTerrain>;
using Graphics::CTerrainBudget;

const char* const kTerrain = "00000000-0000-4000-8000-0000000000f1";

// A grey height map of the size, written as a bitmap.
std::wstring WriteHeightMap(const CTestFolder& folder, video::IVideoDriver* driver, const char* name,
                            u32 width, u32 height)
{
    video::IImage* image = driver->createImage(video::ECF_R8G8B8, core::dimension2du(width, height));
    image->fill(video::SColor(255, 90, 90, 90));
    const std::string path = folder / name;
    EXPECT_TRUE(driver->writeImageToFile(image, path.c_str()));
    image->drop();
    return std::wstring(path.begin(), path.end());
}

// Counts its reads: a decode reads the file.
class CCountingFile : public io::IReadFile
{
public:
    explicit CCountingFile(io::IReadFile* file) : m_file(file) {}
    ~CCountingFile() override { m_file->drop(); }
    s32 read(void* buffer, u32 sizeToRead) override
    {
        ++reads;
        return m_file->read(buffer, sizeToRead);
    }
    bool seek(long finalPos, bool relativeMovement = false) override
    {
        return m_file->seek(finalPos, relativeMovement);
    }
    long getSize() const override { return m_file->getSize(); }
    long getPos() const override { return m_file->getPos(); }
    const io::path& getFileName() const override { return m_file->getFileName(); }

    int reads = 0;

private:
    io::IReadFile* m_file;
};

class TerrainBudgetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scripted.Open("NULL", 320, 240)); }

    scene::ESCENE_NODE_TYPE AddedAs(CTestTerrain& terrain, const std::wstring& heightMap)
    {
        terrain.SetHeightmap(heightMap);
        scripted.graphics->Add(&terrain, nullptr, "");
        return terrain.GetSceneNode() != nullptr ? terrain.GetSceneNode()->getType() : scene::ESNT_UNKNOWN;
    }

    CTestFolder folder;
    CScriptedEngine scripted;
};

TEST_F(TerrainBudgetTest, TheScenesTerrainsShareOneBudgetOfSamples)
{
    video::IVideoDriver* driver = scripted.graphics->GetDevice()->getVideoDriver();
    const std::wstring small = WriteHeightMap(folder, driver, "small.bmp", 33, 33);
    // Wider than the largest side: refused on its width, however few rows.
    const std::wstring wide = WriteHeightMap(folder, driver, "wide.bmp", CTerrainBudget::kMaxSide + 1, 2);
    CTerrainBudget& budget = scripted.graphics->GetTerrainBudget();
    EXPECT_EQ(budget.GetSamples(), 0u);

    CTestTerrain terrain(kTerrain);
    EXPECT_EQ(AddedAs(terrain, wide), scene::ESNT_CUBE);
    scripted.graphics->Remove(&terrain);
    EXPECT_EQ(AddedAs(terrain, small), scene::ESNT_TERRAIN);
    EXPECT_EQ(budget.GetSamples(), 33u * 33u);
    // Given back when the node goes: removed, or let go of after the scene
    // went (the entity holds its node, and the memory, until then).
    scripted.graphics->Remove(&terrain);
    EXPECT_EQ(budget.GetSamples(), 0u);
    EXPECT_EQ(AddedAs(terrain, small), scene::ESNT_TERRAIN);
    scripted.graphics->ClearCache();
    EXPECT_EQ(budget.GetSamples(), 33u * 33u);
    EXPECT_EQ(AddedAs(terrain, small), scene::ESNT_TERRAIN);
    EXPECT_EQ(budget.GetSamples(), 33u * 33u);
    scripted.graphics->Remove(&terrain);
    EXPECT_EQ(budget.GetSamples(), 0u);

    // Another node holding all but one sample less than the map: the
    // terrain does not fit and is a placeholder, until that node goes.
    scene::ISceneNode* other = scripted.graphics->GetDevice()->getSceneManager()->addEmptySceneNode();
    budget.Count(other, CTerrainBudget::kMaxSamples - 33 * 33 + 1);
    CTestTerrain second("00000000-0000-4000-8000-0000000000f2");
    EXPECT_EQ(AddedAs(second, small), scene::ESNT_CUBE);
    scripted.graphics->Remove(&second);
    other->remove();
    EXPECT_EQ(budget.GetSamples(), 0u);
    EXPECT_EQ(AddedAs(second, small), scene::ESNT_TERRAIN);
    scripted.graphics->Remove(&second);
}

TEST_F(TerrainBudgetTest, AHeightMapNamedAgainIsDecodedOnce)
{
    video::IVideoDriver* driver = scripted.graphics->GetDevice()->getVideoDriver();
    const std::wstring path = WriteHeightMap(folder, driver, "shared.bmp", 17, 17);
    io::IFileSystem* files = scripted.graphics->GetDevice()->getFileSystem();
    const Graphics::CImageGate gate(driver, 4097);
    CTerrainBudget budget;
    const auto decode = [&](const std::wstring& key, int& reads)
    {
        auto* file = new CCountingFile(files->createAndOpenFile((folder / "shared.bmp").c_str()));
        std::string reason;
        video::IImage* image = budget.Decode(gate, file, key, reason);
        reads = file->reads;
        file->drop();
        EXPECT_NE(image, nullptr) << reason;
        const core::dimension2du size = image != nullptr ? image->getDimension() : core::dimension2du();
        if (image != nullptr)
            image->drop();
        return size;
    };
    int reads = 0;
    EXPECT_EQ(decode(path, reads), core::dimension2du(17, 17));
    EXPECT_GT(reads, 0);
    EXPECT_EQ(decode(path, reads), core::dimension2du(17, 17));
    EXPECT_EQ(reads, 0);
    // Another file, or the kept one let go: decoded again.
    decode(path + L"|other", reads);
    EXPECT_GT(reads, 0);
    budget.Forget();
    decode(path + L"|other", reads);
    EXPECT_GT(reads, 0);
}

} // namespace
