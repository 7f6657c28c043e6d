// A Quake 3 map read as Irrlicht reads it: only its header and the lumps
// Irrlicht's loader reads are held. Whatever the file, the check decides on
// those bytes as it decides on the whole file (the same verdict and
// reason), and each lump Irrlicht reads holds the same bytes after it.
#include "graphics/meshes/MapFile.h"
#include "irrlicht/BytesFile.h"
#include "irrlicht/ModelChecks.h"
#include "tests/support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

using Graphics::CModelChecks;

int32_t Word(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
    return static_cast<int32_t>(value);
}

std::string WithWord(std::string bytes, size_t at, int32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
    return bytes;
}

std::string ReadAsIrrlichtReads(const std::string& file, bool& read)
{
    auto* bytesFile = new Graphics::CBytesFile("map.bsp", file);
    std::string bytes;
    read = Graphics::MapFile::ReadLumpsIrrlichtReads(bytesFile, 1 << 20, bytes);
    bytesFile->drop();
    return bytes;
}

// The lump's bytes as the header names them ("" when empty or outside).
std::string LumpOf(const std::string& bytes, int lump)
{
    const int64_t offset = Word(bytes, 8 + 8 * static_cast<size_t>(lump));
    const int64_t length = Word(bytes, 12 + 8 * static_cast<size_t>(lump));
    if (length <= 0 || offset < 0 || offset + length > static_cast<int64_t>(bytes.size()))
        return std::string();
    return bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// What the check makes of the file and of what is held of it agree.
void ExpectSameAsWhole(const std::string& file, const std::string& what)
{
    bool read = false;
    std::string held = ReadAsIrrlichtReads(file, read);
    ASSERT_TRUE(read) << what;
    EXPECT_LE(held.size(), file.size()) << what;
    std::string whole = file;
    std::string wholeReason;
    std::string heldReason;
    const bool wholeSound = CModelChecks::CheckBsp(whole, wholeReason);
    const bool heldSound = CModelChecks::CheckBsp(held, heldReason);
    ASSERT_EQ(heldSound, wholeSound) << what << ": " << wholeReason << " / " << heldReason;
    EXPECT_EQ(heldReason, wholeReason) << what;
    if (!wholeSound)
        return;
    // (A file held whole keeps every lump.)
    const bool wholeHeld = held.size() == file.size();
    for (int lump = 0; lump < CModelChecks::kMapLumps; ++lump)
    {
        if (CModelChecks::IrrlichtReadsMapLump(lump))
        {
            EXPECT_TRUE(LumpOf(held, lump) == LumpOf(whole, lump)) << what << ", lump " << lump;
        }
        else if (!wholeHeld)
        {
            EXPECT_TRUE(LumpOf(held, lump).empty()) << what << ", lump " << lump;
        }
    }
}

TEST(MapFileTest, OnlyTheLumpsIrrlichtReadsAreHeldAndTheCheckDecidesAsOnTheWholeFile)
{
    const std::string map = ModelFixtures::BspWithUnreadLumps();
    const size_t lightGrid = 8 + 8 * 15;
    const size_t vertices = 8 + 8 * 10;
    const size_t faces = 8 + 8 * 13;
    struct SCase
    {
        const char* what;
        std::string file;
        // Whether less than the whole file is held.
        bool smaller;
    };
    const SCase cases[] = {
        {"lumps in order", map, true},
        {"an empty map", ModelFixtures::BspOfLumps({}), false},
        {"a header cut short", map.substr(0, 100), false},
        // Irrlicht reads faces and vertices from the same bytes.
        {"lumps that share bytes", WithWord(map, faces, Word(map, vertices)), false},
        {"a lump past the end", WithWord(map, vertices + 4, 1 << 24), false},
        {"a lump of negative length", WithWord(map, vertices + 4, -44), false},
        {"a lump before the file", WithWord(map, vertices, -8), false},
        // Irrlicht never reads them: where they lie does not matter.
        {"a light grid past the end", WithWord(map, lightGrid + 4, 1 << 24), true},
        {"a light grid of negative length", WithWord(map, lightGrid + 4, -1), true},
        {"an odd vertex", WithWord(map, static_cast<size_t>(Word(map, vertices)) + 20, 0x7fc00000), true},
    };
    for (const SCase& test : cases)
    {
        ExpectSameAsWhole(test.file, test.what);
        bool read = false;
        EXPECT_EQ(ReadAsIrrlichtReads(test.file, read).size() < test.file.size(), test.smaller) << test.what;
    }
    // A file past the limit is not read.
    auto* large = new Graphics::CBytesFile("large.bsp", std::string((1 << 20) + 1, '\0'));
    std::string bytes;
    EXPECT_FALSE(Graphics::MapFile::ReadLumpsIrrlichtReads(large, 1 << 20, bytes));
    large->drop();
}

TEST(MapFileTest, SeededDamageIsDecidedAsOnTheWholeFile)
{
    const std::string map = ModelFixtures::BspWithUnreadLumps();
    std::mt19937 random(20270612);
    for (int run = 0; run < 3000; ++run)
    {
        std::string file = map;
        const int steps = 1 + static_cast<int>(random() % 4);
        for (int step = 0; step < steps; ++step)
        {
            // Most damage where it matters most: the header's lump table.
            const size_t at = random() % 2 == 0 ? 8 + random() % (8 * 17) : random() % file.size();
            switch (random() % 4)
            {
            case 0:
                file[at] = static_cast<char>(random() & 0xff);
                break;
            case 1:
                // A word (an offset or a length) anywhere up to past the end.
                if ((at & ~size_t{3}) + 4 <= file.size())
                    file =
                        WithWord(file, at & ~size_t{3}, static_cast<int32_t>(random() % (file.size() + 64)));
                break;
            case 2:
                file.resize(std::max<size_t>(at, 4));
                break;
            default:
                file[at] ^= static_cast<char>(1 << (random() % 8));
                break;
            }
            if (file.size() < 8 + 8 * 17)
                break;
        }
        ExpectSameAsWhole(file, "mutant " + std::to_string(run));
        if (HasFatalFailure())
            return;
    }
}

} // namespace
