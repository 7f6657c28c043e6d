// The save every small format goes through (options, translations, key
// maps, skins, sprite banks, entities, GUI layouts): a file its loader
// would refuse is never put in place.
#include "core/foundation/KVOError.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/Serializable.h"
#include "core/io/File.h"
#include "core/io/FileStd.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Misc::Serialization::IArchive;

// One piece is 2^20 = 1048576 bytes. The 65-piece case therefore writes 68157440 bytes plus the
// count, more than the 67108864 the expected refusal names, while the 3-piece case writes about 3
// MiB and is saved.
constexpr uint32_t kMebibyte = 1u << 20;

// Writes one piece `count` times: as raw bytes, or as a string (which a
// COMPRESSED archive writes once and refers to after).
class CPieces final : public Misc::Serialization::ISerializable
{
public:
    // m_count is used only by Write. Read takes the count from the archive, which is why the
    // loaded copy can be built with 0.
    CPieces(uint32_t count, bool asString) : m_count(count), m_asString(asString) {}
    virtual ~CPieces() = default;

    bool Write(IArchive& archive) override
    {
        // The count goes first so Read knows how many pieces follow. The loop stops at the first
        // failed write and returns that failure.
        bool ok = archive.WriteUInt(m_count);
        for (uint32_t index = 0; index < m_count && ok; ++index)
            ok = m_asString ? archive.WriteString(m_piece) : archive.WriteBytes(m_piece.data(), kMebibyte);
        return ok;
    }
    void Read(IArchive& archive) override
    {
        uint32_t count = 0;
        archive.ReadUInt(count);
        // The buffer is sized to one piece so ReadBytes has room to write into data(); in string
        // mode ReadString replaces its contents.
        std::string piece(kMebibyte, '\0');
        for (uint32_t index = 0; index < count; ++index)
        {
            if (m_asString)
                archive.ReadString(piece);
            else
                archive.ReadBytes(piece.data(), kMebibyte);
            // Only pieces equal to the written one are counted, so m_read equal to the saved count
            // proves every piece came back intact.
            m_read += piece == m_piece ? 1 : 0;
        }
    }
    const char* GetTypeName() const override { return "KVOPIECES"; }

    // Public so the test can compare it with the case's count after LoadSerializable.
    uint32_t m_read = 0;

private:
    uint32_t m_count;
    bool m_asString;
    const std::string m_piece = std::string(kMebibyte, 'p');
};

TEST(ArchiveSave, AFileTheLoaderWouldRefuseIsNotPutInPlace)
{
    CTestFolder folder;
    const struct
    {
        const char* name;
        const char* mode;
        uint32_t count;
        bool asString;
        const char* refusal; // empty: saved
    } cases[] = {
        {"past the size a load reads", "BINARY", 65, false, " bytes; at most 67108864 are read)"},
        {"within it", "BINARY", 3, false, ""},
        {"more repeated text than a load makes", "COMPRESSED", 70, true, " bytes of repeated text; at most "},
        {"repeated text within the bound", "COMPRESSED", 20, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from a file holding old, so a refused save can be shown to leave it
        // untouched. The returned path is the one the refusal message must quote.
        const std::string path = folder.Write("pieces.kvo", "old");
        CPieces pieces(c.count, c.asString);
        // A non-empty refusal text marks a case whose save must throw.
        if (*c.refusal != 0)
        {
            try
            {
                Misc::Serialization::SaveSerializable(pieces, folder.Wide("pieces.kvo"), c.mode,
                                                      L"CPieces::Save");
                ADD_FAILURE() << "saved";
            }
            catch (const Misc::Error::CKVOError& error)
            {
                const std::string message = error.GetMessageUtf8();
                // rfind with position 0 tests that the message begins with the bracketed context,
                // the refusal and the target path.
                EXPECT_EQ(message.rfind("[CPieces::Save] File too large to load back: " + path + " (", 0), 0u)
                    << message;
                EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
                EXPECT_NE(message.find("; the old file is kept"), std::string::npos) << message;
            }
            // Checked whether or not the throw came, so a silent save that replaced the file also
            // fails here.
            EXPECT_EQ(folder.Read("pieces.kvo"), "old");
        }
        else
        {
            ASSERT_TRUE(Misc::Serialization::SaveSerializable(pieces, folder.Wide("pieces.kvo"), c.mode,
                                                              L"CPieces::Save"));
            // Starts with count 0; the pieces read are tallied in m_read.
            CPieces loaded(0, c.asString);
            // The handle is created with new and released by drop after the load.
            IFile* file = new CFileStd(folder.Wide("pieces.kvo"), L"rb");
            EXPECT_TRUE(Misc::Serialization::LoadSerializable(loaded, file));
            file->drop();
            EXPECT_EQ(loaded.m_read, c.count);
        }
        // Nothing but the file itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    }
}

} // namespace
