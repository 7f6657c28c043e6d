// What reading a world costs in memory, by the bytes the program holds at
// its peak (HeapPeak, no clock): a world in a zip is read as it is
// unzipped, as one on disk is read, whatever follows it in the entry, and
// answers as the same bytes on disk do; the text that a compressed world's
// references repeat is held within the bound its file's size sets.
#include "HeapPeak.h"

#include "core/foundation/KVOError.h"
#include "core/io/ArchiveBin.h"
#include "core/io/SaveFile.h"
#include "core/io/ZipTestWriter.h"
#include "support/ByteMutation.h"
#include "world/WorldFixture.h"

#include <random>
#include <string>
#include <vector>

namespace
{

// A world of five named units, in the mode.
std::string FiveUnits(const char* mode)
{
    CWorldFixture f;
    for (int i = 0; i < 5; ++i)
    {
        CUnitMap::ManagedEntity unit;
        unit.SetId(("00000000-0000-4000-8000-00000000000" + std::to_string(i)).c_str());
        unit.SetName(L"unit " + std::to_wstring(i));
        f.data.GetUnits().AddUnit(unit);
    }
    EXPECT_TRUE(f.world->Save(f.folder.Wide("w"), L"world.kvoworld", mode, false));
    return CWorldFixture::Bytes(f.folder / "w/world.kvoworld");
}

// What a load answered: its result and units, or its error with the
// file's path taken out.
std::string Outcome(CWorldFixture& f, const std::wstring& folder, const std::string& path)
{
    std::string outcome;
    try
    {
        const bool read = f.world->Load(folder, L"world.kvoworld", L"", false, true);
        outcome = (read ? "true, " : "false, ") + std::to_string(f.data.GetUnits().GetCount()) + " units";
    }
    catch (const Misc::Error::CKVOError& error)
    {
        outcome = error.GetMessageUtf8();
        for (size_t at; (at = outcome.find(path)) != std::string::npos;)
            outcome.replace(at, path.size(), "<file>");
    }
    f.world->Unload();
    return outcome;
}

// The bytes as a world file on disk, and in a deflated zip entry read
// through a mounted archive: what each load answered, and the most the zip
// load held.
struct SBothWays
{
    std::string disk;
    std::string zipped;
    int64_t zippedPeak = 0;
};

SBothWays LoadBothWays(const std::string& bytes)
{
    CWorldFixture f;
    f.folder.Write("disk/world.kvoworld", bytes);
    WriteTestZip(f.folder / "world.zip", {{"zipped/world.kvoworld", bytes}});
    SBothWays result;
    result.disk = Outcome(f, f.folder.Wide("disk"), f.folder / "disk/world.kvoworld");
    if (!f.manager.GetApplication()->AddSearchZip(f.folder.Wide("world.zip"), false, 0, ""))
    {
        ADD_FAILURE() << "the zip does not mount";
        return result;
    }
    HeapPeak::Mark();
    result.zipped = Outcome(f, L"zipped", f.folder / "world.zip/zipped/world.kvoworld");
    result.zippedPeak = HeapPeak::PeakSinceMark();
    return result;
}

} // namespace

TEST(WorldReadMemoryTest, AWorldInAZipIsReadAsItIsUnzipped)
{
    // The world, then 24 MiB of blanks, 12 MiB of other bytes, or another
    // section and blanks: held whole, the entry would cost its inflated
    // size.
    std::mt19937 random(5);
    std::string garbage(12u << 20, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    const std::string tails[] = {std::string(24u << 20, ' '), garbage,
                                 "Units{\r\n}\r\n" + std::string(24u << 20, '\t')};
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
    {
        const std::string world = FiveUnits(mode);
        for (const std::string& tail : tails)
        {
            SCOPED_TRACE(std::string(mode) + " with " + std::to_string(static_cast<int>(tail[0])) + "...");
            const SBothWays loads = LoadBothWays(world + tail);
            EXPECT_EQ(loads.zipped, loads.disk);
            EXPECT_EQ(loads.disk, "true, 5 units");
            EXPECT_LT(loads.zippedPeak, 1 << 20);
        }
    }
}

TEST(WorldReadMemoryTest, MutatedWorldsInAZipReadAsOnDisk)
{
    // A short seeded run: each mutant of a world, read from a zip, answers
    // what it answers on disk, within the same small memory.
    std::vector<std::string> seeds;
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
        seeds.push_back(FiveUnits(mode));
    std::mt19937 random(20261213u);
    for (int run = 0; run < 150; ++run)
    {
        std::string bytes = seeds[static_cast<size_t>(run) % seeds.size()];
        MutateBytes(bytes, random, SByteMutation{4, 16, 64});
        SCOPED_TRACE("mutant " + std::to_string(run));
        const SBothWays loads = LoadBothWays(bytes);
        EXPECT_EQ(loads.zipped, loads.disk);
        EXPECT_LT(loads.zippedPeak, 1 << 20);
    }
}

TEST(WorldReadMemoryTest, RepeatedTextIsHeldWithinTheBoundOfTheFile)
{
    // Compressed worlds whose references repeat one long text: each
    // reference costs five bytes of the file and the whole text in memory,
    // as wide text. Past the bound of its size the load stops; the save
    // refuses such a world, as its load would.
    struct SCase
    {
        const char* what;
        int units;
        int keys;
        size_t length;
        bool loads;
    } cases[] = {
        {"400 data keys sharing one 64 KiB value", 1, 400, 64u << 10, false},
        {"24 units sharing a 1 MiB name", 24, 0, 1u << 20, false},
        {"150 data keys sharing one 64 KiB value", 1, 150, 64u << 10, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CWorldFixture writer;
        for (int i = 0; i < c.units; ++i)
        {
            CUnitMap::ManagedEntity unit;
            unit.SetId(("00000000-0000-4000-8000-0000000001" + std::to_string(10 + i)).c_str());
            if (c.keys == 0)
                unit.SetName(std::wstring(c.length, L'n'));
            for (int k = 0; k < c.keys; ++k)
                unit.GetData().Set(L"key" + std::to_wstring(k), std::wstring(c.length, L'v'));
            writer.data.GetUnits().AddUnit(unit);
        }
        const std::string path = writer.folder / "w/world.kvoworld";
        std::filesystem::create_directories(writer.folder.Path() / "w");
        {
            CSaveFile file(writer.folder.Wide("w/world.kvoworld"));
            Misc::Serialization::CArchiveBin archive(&file, true, writer.data.GetTypeName(),
                                                     writer.data.GetVersion(), nullptr, true);
            ASSERT_TRUE(writer.data.Write(archive));
            ASSERT_TRUE(archive.Close());
            ASSERT_TRUE(file.Commit());
        }
        const int64_t size = static_cast<int64_t>(CWorldFixture::Bytes(path).size());
        const int64_t bound = static_cast<int64_t>(Misc::Serialization::RepeatedTextLimit(size));
        if (!c.loads)
        {
            EXPECT_THROW(
                writer.world->Save(writer.folder.Wide("saved"), L"world.kvoworld", "COMPRESSED", false),
                Misc::Error::CKVOError);
        }

        CWorldFixture reader;
        HeapPeak::Mark();
        const std::string outcome = Outcome(reader, writer.folder.Wide("w"), path);
        const int64_t peak = HeapPeak::PeakSinceMark();
        if (c.loads)
            EXPECT_EQ(outcome, "true, " + std::to_string(c.units) + " units");
        else
            EXPECT_EQ(outcome,
                      "Error reading:<file>, Repeated text exceeds " + std::to_string(bound) + " bytes");
        // The repeated text held, and the file's own text (held wide, in
        // the string table and on its way in) besides.
        EXPECT_LT(peak, bound + 8 * size + (4 << 20)) << size << "-byte file";
    }
}
