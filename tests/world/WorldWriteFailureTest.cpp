// A write that fails in the middle of a record fails the save of the world
// that holds it, in every archive mode: each writer on the way passes the
// failure on, whichever record, block or field it is in.
#include "WorldFixture.h"

#include "core/io/ArchiveBin.h"
#include "core/io/ArchiveText.h"
#include "core/io/FileVersions.h"
#include "support/FailingWriteArchive.h"
#include "support/MemoryFile.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace FileVersion = Misc::Serialization::FileVersion;

std::string NewestFixture(const char* family)
{
    return CWorldFixture::Bytes(
        (std::filesystem::path(HALVANE_TEST_DATA_DIR) / "fixtures" /
         (std::string(family) + "-" + std::to_string(FileVersion::kNewest) + ".kvoworld"))
            .string());
}

// Writes the world as a save does (the body, then the close of the archive)
// through an archive of the mode whose write `failAt` fails (none for 0).
// Whether the save succeeded; `places` gets the places of its writes.
bool Save(CWorldData& data, const std::string& mode, size_t failAt, std::vector<std::string>& places)
{
    // The test saves many times and needs no disk.
    CMemoryFile file;
    const auto save = [&](auto& archive)
    {
        CFailingWriteArchive failing(archive, failAt);
        const bool written = archive.IsOpen() && data.Write(failing);
        places = failing.GetPlaces();
        return archive.Close() && written;
    };
    if (mode == "BINARY" || mode == "COMPRESSED")
    {
        Misc::Serialization::CArchiveBin archive(&file, true, data.GetTypeName(), data.GetVersion(), nullptr,
                                                 mode == "COMPRESSED");
        return save(archive);
    }
    Misc::Serialization::CArchiveText archive(&file, true, data.GetTypeName(), data.GetVersion(), nullptr,
                                              mode.c_str());
    return save(archive);
}

} // namespace

// Each fixture holds other records (every entity kind and its parts;
// links and sounds; bodies' settings). Every place is failed once, at its
// first write.
TEST(WorldWriteFailureTest, AWriteThatFailsInAnyRecordFailsTheSaveInEveryMode)
{
    for (const char* family : {"world", "references", "bodies"})
    {
        SCOPED_TRACE(family);
        CWorldFixture f;
        f.folder.Write("w/world.kvoworld", NewestFixture(family));
        ASSERT_TRUE(f.world->Load(f.folder.Wide("w"), L"world.kvoworld", L"", false, true));
        for (const std::string mode : {"UTF8", "BINARY", "COMPRESSED"})
        {
            SCOPED_TRACE(mode);
            std::vector<std::string> places;
            ASSERT_TRUE(Save(f.data, mode, 0, places));
            ASSERT_GT(places.size(), 100u);
            std::set<std::string> failed;
            for (size_t write = 1; write <= places.size(); ++write)
            {
                if (!failed.insert(places[write - 1]).second)
                    continue;
                std::vector<std::string> ignored;
                EXPECT_FALSE(Save(f.data, mode, write, ignored))
                    << "write " << write << " at " << places[write - 1];
            }
        }
    }
}
