// What terrains may cost: the scene's terrains share one budget of height-
// map samples (a free allowance and a number for each byte of their files,
// at most one height map of the largest side), given back when a terrain's
// node goes however it goes; a height map past the largest side, or past
// what the budget has left, leaves the placeholder and says why in the
// log; a height map that several terrains name is decoded once.

#include "support/JoinedEntity.h"
#include "graphics/textures/ScriptedEngine.h"

#include "graphics/scene/TerrainBudget.h"
#include "graphics/scene/GraphicalTerrain.h"
#include "irrlicht/ImageGate.h"

#include "support/LogLines.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace irr;
using CTestTerrain = CJoinedEntity<Graphics::Scene::CGraphicalTerrain>;
using Graphics::CTerrainBudget;

const char* const kTerrain = "00000000-0000-4000-8000-0000000000f1";

// A grey height map of the size, written as the name's format (a flat one
// is a small PNG file of many samples).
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
    budget.Count(other, CTerrainBudget::kMaxSamples - 33 * 33 + 1, L"other", CTerrainBudget::kMaxSamples);
    CTestTerrain second("00000000-0000-4000-8000-0000000000f2");
    EXPECT_EQ(AddedAs(second, small), scene::ESNT_CUBE);
    scripted.graphics->Remove(&second);
    other->remove();
    EXPECT_EQ(budget.GetSamples(), 0u);
    EXPECT_EQ(AddedAs(second, small), scene::ESNT_TERRAIN);
    scripted.graphics->Remove(&second);
}

TEST_F(TerrainBudgetTest, TerrainsHoldAnAllowanceAndSamplesInProportionToTheirFiles)
{
    constexpr uint64_t kFree = CTerrainBudget::kFreeSamples;
    constexpr uint64_t kPerByte = CTerrainBudget::kSamplesPerFileByte;
    constexpr uint64_t kLargest = CTerrainBudget::kMaxSamples;
    const struct
    {
        const char* what;
        // Terrains there are: samples, file, file bytes.
        std::vector<std::tuple<uint64_t, const wchar_t*, uint64_t>> held;
        uint64_t samples;
        const wchar_t* file;
        uint64_t fileBytes;
        bool fits;
    } cases[] = {
        {"the allowance from an empty file", {}, kFree, L"a", 0, true},
        {"one sample more", {}, kFree + 1, L"a", 0, false},
        {"the file's share", {}, kFree + 100 * kPerByte, L"a", 100, true},
        {"one more than the file's share", {}, kFree + 100 * kPerByte + 1, L"a", 100, false},
        // 4097 x 4097 from a 25 kB PNG: 1.46 GB of terrain.
        {"the largest side from a small file", {}, kLargest, L"a", 25000, false},
        {"the largest side from a large file", {}, kLargest, L"a", 4u << 20, true},
        {"never more than the largest side", {}, kLargest + 1, L"a", 1u << 30, false},
        {"beside a terrain of another file", {{kFree, L"a", 1000}}, 1000 * kPerByte, L"b", 0, true},
        {"the same file again counts once", {{kFree, L"a", 1000}}, 1000 * kPerByte + 1, L"a", 1000, false},
        {"a second file adds its share", {{kFree, L"a", 1000}}, 2000 * kPerByte, L"b", 1000, true},
    };
    scene::ISceneManager* scene = scripted.graphics->GetDevice()->getSceneManager();
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        CTerrainBudget budget;
        scene::ISceneNode* holder = scene->addEmptySceneNode();
        for (const auto& [samples, file, bytes] : test.held)
            budget.Count(holder, samples, file, bytes);
        std::string reason;
        EXPECT_EQ(budget.Fits(test.samples, test.file, test.fileBytes, reason), test.fits);
        EXPECT_EQ(reason.empty(), test.fits) << reason;
        holder->remove();
        EXPECT_EQ(budget.GetSamples(), 0u);
        EXPECT_EQ(budget.GetFileBytes(), 0u);
    }
}

TEST_F(TerrainBudgetTest, AFlatHeightMapOfTheLargestSideIsRefusedSayingWhy)
{
    // 4097 x 4097 samples, one grey: a PNG of a few dozen kilobytes that
    // made a 1.46 GB terrain.
    video::IVideoDriver* driver = scripted.graphics->GetDevice()->getVideoDriver();
    const std::wstring flat =
        WriteHeightMap(folder, driver, "flat.png", CTerrainBudget::kMaxSide, CTerrainBudget::kMaxSide);
    const std::wstring small = WriteHeightMap(folder, driver, "small.png", 65, 65);
    CLogLines log;
    CTestTerrain terrain(kTerrain);
    EXPECT_EQ(AddedAs(terrain, flat), scene::ESNT_CUBE);
    EXPECT_EQ(scripted.graphics->GetTerrainBudget().GetSamples(), 0u);
    const std::string lines = log.Take();
    EXPECT_NE(lines.find("[CGraphicsEngine::Add] Height map refused ["), std::string::npos) << lines;
    EXPECT_NE(lines.find("flat.png]: the scene's terrains would hold 16785409 height-map samples"),
              std::string::npos)
        << lines;
    scripted.graphics->Remove(&terrain);
    EXPECT_EQ(AddedAs(terrain, small), scene::ESNT_TERRAIN);
    scripted.graphics->Remove(&terrain);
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
