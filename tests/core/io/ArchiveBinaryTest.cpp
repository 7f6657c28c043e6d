/*
 * Drives CArchiveBin through writes and reads on files in a test folder. Each value goes out
 * behind a one-byte type code, and in the compressed form a string seen before is written as a
 * five-byte reference into a string table. Output is compared byte for byte with stored fixtures
 * and with a CReferenceBinaryWriter fed the same calls. It is read back through the same class,
 * with its peeking TestToken, its version gates and an optional CLanguage. Failure paths check the
 * exact messages that ErrorOf captures, and CDataBag, CUuid, CTextValue and COptions records go
 * through the same archive.
 */
#include "ArchiveTestUtil.h"

#include "core/foundation/KVOError.h"
#include "core/io/ArchiveBin.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/DataBag.h"
#include "core/io/Language.h"
#include "core/io/Options.h"
#include "core/io/TextValue.h"
#include "core/io/Uuid.h"
#include "support/ReferenceBinaryWriter.h"

#include <gtest/gtest.h>

#include <random>

using Misc::Error::CKVOError;
using Misc::Serialization::CArchiveBin;
using namespace ArchiveTest;

namespace
{

// The options store's shape: a data bag under the tag "KVOOPTIONS".
class CTaggedBag : public CDataBag
{
public:
    // The type name doubles as the archive tag when the bag is written, so the option files here
    // carry KVOOPTIONS.
    const char* GetTypeName() const override { return "KVOOPTIONS"; }
};

} // namespace

TEST(ArchiveBinary, OptionFileBytesPlainAndCompressed)
{
    CTestFolder folder;
    for (const bool compressed : {false, true})
    {
        const std::string name = compressed ? "options_compressed.kvocfg" : "options_binary.kvocfg";
        CTaggedBag bag;
        bag.Set(L"[a][b]", L"c");
        {
            // The arguments are path, write flag, tag, version, no language and the compressed
            // flag, in the order used throughout.
            CArchiveBin archive(folder.Wide(name), true, bag.GetTypeName(), bag.GetVersion(), nullptr,
                                compressed);
            ASSERT_TRUE(archive.IsOpen());
            EXPECT_TRUE(bag.Write(archive));
            // The inner scope ends the writer before the file is read and compared.
            EXPECT_TRUE(archive.Close());
        }
        EXPECT_EQ(folder.Read(name), Fixture(name)) << name;

        // The fixture reads back, whatever flag the reader passes: the magic decides.
        folder.Write("in", Fixture(name));
        // Passing !compressed, the opposite of the file's form, shows that the six-byte magic
        // picks the format. 1 is the minimum accepted version, while GetVersion reports the stored
        // 1030.
        CArchiveBin reader(folder.Wide("in"), false, "KVOOPTIONS", 1, nullptr, !compressed);
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(reader.IsCompressed(), compressed);
        EXPECT_EQ(reader.GetVersion(), 1030u);
        CTaggedBag loaded;
        EXPECT_TRUE(loaded.ReadFile(reader));
        std::wstring value;
        EXPECT_TRUE(loaded.Get(L"[a][b]", value));
        EXPECT_EQ(value, L"c");
        EXPECT_EQ(loaded.GetCount(), 1u);
    }
}

TEST(ArchiveBinary, EveryValueKindRoundTripsWithItsTypeCode)
{
    CTestFolder folder;
    const std::wstring wide = L"W\u00e9\u4e2d\U0001F600";
    {
        CArchiveBin archive(folder.Wide("all.bin"), true, "KVOTEST", 1030);
        archive.WriteBool(true);
        archive.WriteUChar(200);
        archive.WriteChar(-5);
        archive.WriteUShort(60000);
        archive.WriteShort(-30000);
        archive.WriteUInt(4000000000u);
        archive.WriteInt(-2000000000);
        archive.WriteULong(7u);
        archive.WriteLong(-8);
        archive.WriteFloat(1.5f, 6);
        archive.WriteDouble(0.1, 6);
        archive.WriteString(std::string("n\xc3\xa4rrow"), true);
        archive.WriteWString(wide, true);
        archive.WriteComment("ignored");
        archive.WriteSpaces(3);
        archive.EndLine(1);
        archive.WriteBytes("raw", 3);
    }
    const std::string bytes = folder.Read("all.bin");
    // Header: magic, tag, version block; the first value's code follows.
    const size_t header = 6 + (5 + 7) + (5 + 8) + (5 + 8) + 5 + (5 + 1);
    ASSERT_GT(bytes.size(), header);
    // The codes 0 to 10 follow the write order from bool to double. sizes gives the payload after
    // each code, so ULong and Long take four bytes, like UInt and Int.
    const unsigned char codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const size_t sizes[] = {1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 8};
    size_t at = header;
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(static_cast<unsigned char>(bytes[at]), codes[i]) << i;
        at += 1 + sizes[i];
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "raw"); // layout calls wrote nothing

    CArchiveBin archive(folder.Wide("all.bin"), false, "KVOTEST", 1);
    bool b = false;
    uint8_t uc = 0;
    int8_t c = 0;
    uint16_t us = 0;
    int16_t s = 0;
    // ULong and Long are read into 32-bit variables, matching their four-byte payload.
    uint32_t ui = 0, ul = 0;
    int32_t i = 0, l = 0;
    float f = 0;
    double d = 0;
    std::string narrow;
    std::wstring readWide;
    char raw[3];
    EXPECT_TRUE(archive.ReadBool(b) && archive.ReadUChar(uc) && archive.ReadChar(c) &&
                archive.ReadUShort(us) && archive.ReadShort(s) && archive.ReadUInt(ui) &&
                archive.ReadInt(i) && archive.ReadULong(ul) && archive.ReadLong(l) && archive.ReadFloat(f) &&
                archive.ReadDouble(d) && archive.ReadString(narrow) && archive.ReadWString(readWide) &&
                archive.ReadBytes(raw, 3));
    EXPECT_TRUE(b);
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(c, -5);
    EXPECT_EQ(us, 60000);
    EXPECT_EQ(s, -30000);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(i, -2000000000);
    EXPECT_EQ(ul, 7u);
    EXPECT_EQ(l, -8);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 0.1); // full double precision in binary
    EXPECT_EQ(narrow, "n\xc3\xa4rrow");
    EXPECT_EQ(readWide, wide);
    EXPECT_EQ(std::string(raw, 3), "raw");
}

// In the compressed form the first occurrence is written in full, with code 11 for narrow and 12
// for wide. Later occurrences use code 13 or 14 and a four-byte index. Narrow and wide strings
// keep separate tables.
TEST(ArchiveBinary, CompressedStoresEachStringOnceAsReference)
{
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("c.bin"), true, "KVOTEST", 1030, nullptr, true);
        for (int round = 0; round < 3; ++round)
        {
            archive.WriteString("-Name");
            archive.WriteWString(L"value");
        }
        archive.WriteString("KVOTEST"); // the data name is narrow index 0
    }
    const std::string bytes = folder.Read("c.bin");
    const size_t header = 6 + (5 + 7) + (5 + 8) + (5 + 8) + 5 + (5 + 1);
    // "-Name" takes 5 + 5 bytes and L"value" takes 5 + 10, because wide text is stored as two
    // bytes per unit.
    const std::string firstRound = bytes.substr(header, (5 + 5) + (5 + 10));
    EXPECT_EQ(firstRound[0], 11);
    EXPECT_EQ(firstRound[10], 12);
    // Later rounds: narrow index 4 ("-Name" after the tag, "Version{", "-Version", "}"), wide index 0.
    const std::string reference = std::string("\x0d\x04\0\0\0\x0e\0\0\0\0", 10);
    EXPECT_EQ(bytes.substr(header + firstRound.size(), 20), reference + reference);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x0d\0\0\0\0", 5));

    CArchiveBin archive(folder.Wide("c.bin"), false, "KVOTEST", 1);
    for (int round = 0; round < 3; ++round)
    {
        std::string name;
        std::wstring value;
        EXPECT_TRUE(archive.ReadString(name));
        EXPECT_TRUE(archive.ReadWString(value));
        EXPECT_EQ(name, "-Name");
        EXPECT_EQ(value, L"value");
    }
    // TestToken consumes a match, and here the name matches the table's first entry.
    EXPECT_TRUE(archive.TestToken("KVOTEST"));
}

TEST(ArchiveBinary, WritesTheBytesTheFirstWriterWrote)
{
    // A seeded run of writes: strings met once and strings met again,
    // narrow and wide, empty, long (past the write buffer), with bytes
    // from 0x80 up, characters beyond the first plane, lone surrogates and
    // code points past U+10FFFF (whose stored form equals U+FFFD's), and
    // numbers of every kind between them. Enough distinct strings that the
    // lookup grows many times. Both forms write what the first writer did.
    std::mt19937 random(20261213u);
    // About one character in four is drawn from all 256 byte values, 0 and the bytes from 0x80 up
    // included.
    const auto narrowText = [&random](size_t length)
    {
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 26);
        return text;
    };
    const auto wideText = [&random](size_t length)
    {
        std::wstring text(length, L'\0');
        for (wchar_t& c : text)
        {
            // Cases 0 to 2 give characters beyond the first plane, lone surrogate halves, and
            // values past U+10FFFF or U+FFFD itself. The other five give lower-case letters.
            switch (random() % 8)
            {
            case 0:
                c = static_cast<wchar_t>(0x10000 + random() % 0x100000);
                break;
            case 1:
                c = static_cast<wchar_t>(0xD800 + random() % 0x800);
                break;
            case 2:
                c = random() % 2 ? static_cast<wchar_t>(0x110000 + random() % 16) : L'\xFFFD';
                break;
            default:
                c = static_cast<wchar_t>(L'a' + random() % 26);
            }
        }
        return text;
    };
    std::vector<std::string> narrowAgain;
    std::vector<std::wstring> wideAgain;
    // There are 40 strings of each width to repeat, so in the compressed form most repeats hit the
    // string table.
    for (int i = 0; i < 40; ++i)
    {
        narrowAgain.push_back(narrowText(random() % 12));
        wideAgain.push_back(wideText(random() % 6));
    }
    CTestFolder folder;
    for (const bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "COMPRESSED" : "BINARY");
        CReferenceBinaryWriter reference(compressed, "KVOTEST", 1030);
        CArchiveBin archive(folder.Wide("written.bin"), true, "KVOTEST", 1030, nullptr, compressed);
        Misc::Serialization::IArchive* const both[] = {&reference, &archive};
        // Every value is drawn once per step, before the inner loop, so both writers receive
        // identical calls.
        std::mt19937 steps(7u);
        for (int step = 0; step < 30000; ++step)
        {
            // Kinds 0 and 1 write a fresh string, 2 to 5 a repeated one, 6 to 8 numbers, and 9 an
            // empty narrow string.
            const unsigned kind = steps() % 10;
            // One step in 50 uses a length of 70000 to 70002, past the write buffer.
            const size_t length = steps() % 50 == 0 ? 70000 + steps() % 3 : steps() % 40;
            const std::string narrow = kind == 0 ? narrowText(length) : narrowAgain[steps() % 40];
            const std::wstring wide = kind == 1 ? wideText(length) : wideAgain[steps() % 40];
            const uint32_t number = steps();
            for (Misc::Serialization::IArchive* out : both)
            {
                switch (kind)
                {
                case 0:
                case 2:
                case 3:
                    ASSERT_TRUE(out->WriteString(narrow));
                    break;
                case 1:
                case 4:
                case 5:
                    ASSERT_TRUE(out->WriteWString(wide));
                    break;
                case 6:
                    ASSERT_TRUE(out->WriteFloat(static_cast<float>(number), 6));
                    break;
                case 7:
                    ASSERT_TRUE(out->WriteULong(number));
                    break;
                case 8:
                    ASSERT_TRUE(out->WriteBool(number % 2 != 0));
                    break;
                default:
                    ASSERT_TRUE(out->WriteString(std::string()));
                    break;
                }
            }
        }
        ASSERT_TRUE(archive.Close());
        const std::string written = folder.Read("written.bin");
        // The sizes are compared first, and the bytes then inside EXPECT_TRUE, so a mismatch does
        // not print megabytes.
        ASSERT_EQ(written.size(), reference.Bytes().size());
        EXPECT_TRUE(written == reference.Bytes());
    }
}

TEST(ArchiveBinary, TestTokenLeavesThePositionOnMismatchAndPeek)
{
    CTestFolder folder;
    for (const bool compressed : {false, true})
    {
        {
            CArchiveBin archive(folder.Wide("t.bin"), true, "KVOTEST", 1030, nullptr, compressed);
            archive.WriteString("Joint{");
            archive.WriteString("Joint{");
            archive.WriteFloat(2.5f, 6);
            archive.WriteString("after");
            archive.WriteString("after");
        }
        CArchiveBin archive(folder.Wide("t.bin"), false, "KVOTEST", 1);
        // A mismatch returns false and leaves the position, so the same string is still next.
        EXPECT_FALSE(archive.TestToken("Other{"));
        EXPECT_TRUE(archive.TestToken("Joint{", true)); // peek: not consumed
        EXPECT_TRUE(archive.TestToken("Joint{"));
        // The wide test matches the second "Joint{", which was written narrow.
        EXPECT_TRUE(archive.TestWToken(L"Joint{"));
        // When a float is next, TestToken returns false without throwing, whereas a read of the
        // wrong type throws.
        EXPECT_FALSE(archive.TestToken("Joint{")); // a float is next: no match, no error
        float f = 0;
        EXPECT_TRUE(archive.ReadFloat(f));
        EXPECT_EQ(f, 2.5f);
        // A string peeked and read again must not shift the string table.
        EXPECT_FALSE(archive.TestToken("x"));
        EXPECT_EQ(archive.GetString(), "after");
        EXPECT_EQ(archive.GetString(), "after");
        // At the end of the file TestToken returns false rather than throwing.
        EXPECT_FALSE(archive.TestToken("after")); // end of the file
    }
}

TEST(ArchiveBinary, WrongTypeAndWrongTokenThrowTheDocumentedMessages)
{
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("e.bin"), true, "KVOTEST", 1030);
        archive.WriteInt(3);
        archive.WriteString("-Key");
    }
    const std::string file = folder / "e.bin";
    CArchiveBin archive(folder.Wide("e.bin"), false, "KVOTEST", 1);
    float f = 0;
    // In the code table above, 9 is float and 6 is int.
    EXPECT_EQ(ErrorOf([&] { archive.ReadFloat(f); }),
              "Error reading:" + file + ", Data type expected:9, Received:6");
    CArchiveBin again(folder.Wide("e.bin"), false, "KVOTEST", 1);
    int32_t i = 0;
    EXPECT_TRUE(again.ReadInt(i));
    EXPECT_EQ(ErrorOf([&] { again.ExpectToken("-Other"); }),
              "Error reading:" + file + ", Expected:-Other, Received:-Key");

    // Another tag in the header.
    EXPECT_EQ(ErrorOf([&] { CArchiveBin other(folder.Wide("e.bin"), false, "KVOOTHER", 1); }),
              "Error reading:" + file + ", Expected:KVOOTHER, Received:KVOTEST");
}

TEST(ArchiveBinary, VersionGates)
{
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("v.bin"), true, "KVOTEST", 1020);
    }
    CArchiveBin old(folder.Wide("v.bin"), false, "KVOTEST", 1);
    EXPECT_EQ(old.GetVersion(), 1020u);
    EXPECT_TRUE(old.IsVersionAtLeast(1019));
    EXPECT_TRUE(old.IsVersionAtLeast(1020));
    EXPECT_FALSE(old.IsVersionAtLeast(1024));

    // A minimum of 1030 rejects the stored 1020 while the archive is being built.
    EXPECT_EQ(ErrorOf([&] { CArchiveBin strict(folder.Wide("v.bin"), false, "KVOTEST", 1030); }),
              "Error reading:" + (folder / "v.bin") + ", Minimum expected version: 1030, Received:1020");

    // A stored version of 0 passes every gate and every minimum.
    {
        // The version block is written by hand, with a stored version of 0.
        CArchiveBin archive(folder.Wide("zero.bin"), true, "KVOTEST", 0);
        archive.WriteString("Version{");
        archive.WriteString("-Version");
        archive.WriteULong(0);
        archive.WriteString("}");
    }
    // Opening with a minimum of 1030 still succeeds against the 0.
    CArchiveBin zero(folder.Wide("zero.bin"), false, "KVOTEST", 1030);
    EXPECT_TRUE(zero.IsOpen());
    EXPECT_EQ(zero.GetVersion(), 0u);
    EXPECT_TRUE(zero.IsVersionAtLeast(5000));
}

TEST(ArchiveBinary, NotABinaryFileLeavesTheArchiveClosed)
{
    CTestFolder folder;
    // The inputs are an empty file, five bytes one short of the six-byte magic, and a text-archive
    // header.
    for (const std::string& content : {std::string(""), std::string("KVOBI"), std::string("KVOTXT and more")})
    {
        folder.Write("x", content);
        CArchiveBin archive(folder.Wide("x"), false, "KVOTEST", 1);
        EXPECT_FALSE(archive.IsOpen()) << content;
        // A failed open leaves a closed archive whose later calls throw instead of reading.
        EXPECT_EQ(ErrorOf([&] { archive.getDataName(); }), "[CArchiveBin::getDataName] Invalid file handle");
    }
    CArchiveBin missing(folder.Wide("missing"), false, "KVOTEST", 1);
    EXPECT_FALSE(missing.IsOpen());
    // A null path throws from the constructor rather than leaving a closed archive.
    EXPECT_EQ(ErrorOf([] { CArchiveBin none(nullptr, false, "KVOTEST", 1); }),
              "[CArchiveBin::open] Invalid input file handle");
}

TEST(ArchiveBinary, TruncatedAndCorruptInputsFailClearly)
{
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("full.bin"), true, "KVOTEST", 1030);
        archive.WriteDouble(2.0, 6);
        archive.WriteWString(L"a wide string");
        archive.WriteString("narrow");
    }
    const std::string full = folder.Read("full.bin");
    const size_t header = 6 + (5 + 7) + (5 + 8) + (5 + 8) + 5 + (5 + 1);
    // Cut the file inside every value after the header: each read either
    // succeeds whole or throws; no half-filled values, no crash.
    for (size_t cut = header; cut < full.size(); ++cut)
    {
        // Cut lengths run from the end of the header to one byte short of the file. The narrow
        // string, written last, is therefore never complete and n must stay untouched, while d and
        // w are either untouched or read whole.
        folder.Write("cut.bin", full.substr(0, cut));
        CArchiveBin archive(folder.Wide("cut.bin"), false, "KVOTEST", 1);
        double d = -1;
        std::wstring w = L"untouched";
        std::string n = "untouched";
        const std::string error = ErrorOf(
            [&]
            {
                archive.ReadDouble(d);
                archive.ReadWString(w);
                archive.ReadString(n);
            });
        EXPECT_EQ(error, "Error reading:" + (folder / "cut.bin") + ", Unexpected end of file") << cut;
        EXPECT_TRUE(d == -1 || d == 2.0);
        EXPECT_TRUE(w == L"untouched" || w == L"a wide string");
        EXPECT_EQ(n, "untouched");
    }

    // Counts: a huge stored count is refused before anything is allocated;
    // a count inside the limit but beyond the file is a truncation.
    std::string huge = full.substr(0, header);
    huge += std::string("\x0b\x01\x00\x00\x01", 5); // 16 MiB + 1
    folder.Write("huge.bin", huge);
    CArchiveBin hugeArchive(folder.Wide("huge.bin"), false, "KVOTEST", 1);
    EXPECT_EQ(ErrorOf([&] { hugeArchive.GetString(); }), "String size too large");

    std::string beyond = full.substr(0, header);
    beyond += std::string("\x0c\x00\x00\x10\x00", 5); // 1 Mi units, 2 MiB needed
    folder.Write("beyond.bin", beyond);
    CArchiveBin beyondArchive(folder.Wide("beyond.bin"), false, "KVOTEST", 1);
    EXPECT_NE(ErrorOf([&] { beyondArchive.GetWString(); }).find("Unexpected end of file"), std::string::npos);

    // A reference outside the table makes the read fail without a message.
    std::string badRef = full.substr(0, header);
    // The compressed magic makes references legal. The header's narrow table holds four strings
    // (tag, Version{, -Version and }), so index 9 lies past it, and the wide table is empty.
    badRef.replace(0, 6, "KVOCMP");
    badRef += std::string("\x0d\x09\x00\x00\x00\x0e\xff\xff\xff\xff", 10);
    folder.Write("ref.bin", badRef);
    CArchiveBin refArchive(folder.Wide("ref.bin"), false, "KVOTEST", 1);
    std::string n;
    std::wstring w;
    // Both reads return false rather than throwing.
    EXPECT_FALSE(refArchive.ReadString(n));
    EXPECT_FALSE(refArchive.ReadWString(w));
}

TEST(ArchiveBinary, LongStringsUpToTheLimit)
{
    CTestFolder folder;
    // 70000 units at two bytes each make 140000 bytes, beyond any 16-bit count.
    const std::wstring longText(70000, L'\u00e9');
    {
        CArchiveBin archive(folder.Wide("long.bin"), true, "KVOTEST", 1030);
        EXPECT_TRUE(archive.WriteWString(longText));
        // A narrow string one past kMaxStringLength is refused at write time, and the wide string
        // written before it stays readable.
        const std::string tooLong(CArchiveBin::kMaxStringLength + 1, 'x');
        EXPECT_EQ(ErrorOf([&] { archive.WriteString(tooLong); }),
                  "[CArchiveBin::WriteString] String size too large");
    }
    CArchiveBin archive(folder.Wide("long.bin"), false, "KVOTEST", 1);
    EXPECT_EQ(archive.GetWString(), longText);
}

TEST(ArchiveBinary, TranslationKeepsRawTextInTheStringTable)
{
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("tr.bin"), true, "KVOTEST", 1030, nullptr, true);
        archive.WriteString("#menu#quit");
        archive.WriteString("Quit"); // equals the translation of the first string
        archive.WriteString("after");
        archive.WriteString("#menu#quit");
        archive.WriteString("after");
        archive.WriteWString(L"#menu#quit");
        archive.WriteWString(L"#menu#quit");
    }
    CLanguage language;
    language.Set(L"menu", L"quit", L"Quit");
    // With the language set, #menu#quit reads back as Quit.
    CArchiveBin archive(folder.Wide("tr.bin"), false, "KVOTEST", 1, &language);
    EXPECT_EQ(archive.GetString(), "Quit");
    // The raw "Quit" reads as itself. Because the table keeps raw text, "#menu#quit" and "Quit"
    // stay separate entries, and each later reference to the first is translated again.
    EXPECT_EQ(archive.GetString(), "Quit");
    EXPECT_EQ(archive.GetString(), "after");
    EXPECT_EQ(archive.GetString(), "Quit");
    EXPECT_EQ(archive.GetString(), "after");
    EXPECT_EQ(archive.GetWString(), L"Quit");
    EXPECT_EQ(archive.GetWString(), L"Quit");
}

TEST(ArchiveRecords, DataBagUuidAndTextValueThroughTheBinaryArchive)
{
    CTestFolder folder;
    CDataBag bag;
    bag.Set(L"name", L"with space");
    bag.SetInt(L"hex", 10, true);
    bag.SetFloat(L"f", 0.5f);
    CUuid id;
    CTextValue type(L"-PhysicsType");
    type.SetValue(L"box");
    {
        CArchiveBin archive(folder.Wide("r.bin"), true, "KVOTEST", 1030);
        EXPECT_TRUE(bag.Write(archive));
        EXPECT_TRUE(id.Write(archive));
        EXPECT_TRUE(type.Write(archive));
    }
    CArchiveBin archive(folder.Wide("r.bin"), false, "KVOTEST", 1);
    CDataBag loaded;
    loaded.Set(L"kept", L"1");
    // ReadFile keeps what was there: three entries read plus "kept" make four.
    EXPECT_TRUE(loaded.ReadFile(archive));
    EXPECT_EQ(loaded.GetCount(), 4u);
    std::wstring text;
    EXPECT_TRUE(loaded.Get(L"hex", text));
    // SetInt with true stores hexadecimal with two digits, so 10 becomes 0x0A.
    EXPECT_EQ(text, L"0x0A");
    EXPECT_TRUE(loaded.Get(L"name", text));
    EXPECT_EQ(text, L"with space");

    CUuid other;
    // Two default-constructed ids differ, so equality after Read shows the id really came from the
    // file.
    EXPECT_NE(other.GetId(), id.GetId());
    EXPECT_TRUE(other.Read(archive));
    EXPECT_EQ(other.GetId(), id.GetId());

    CTextValue wrongKey(L"-Script");
    // A text value with another key returns false and leaves the position, so the next Read still
    // finds -PhysicsType.
    EXPECT_FALSE(wrongKey.Read(archive)); // nothing consumed
    CTextValue readType(L"-PhysicsType");
    EXPECT_TRUE(readType.Read(archive));
    EXPECT_EQ(readType.GetValue(), L"box");
}

TEST(ArchiveBinary, AReferencePastTheTableFailsTheLoad)
{
    // A compressed option file whose last value refers past the string
    // table: the entry used to be dropped and the load to succeed. Now the
    // load fails and the store keeps what it held.
    CTestFolder folder;
    COptions options;
    options.Set(L"[a]", L"x");
    options.Set(L"[b]", L"x"); // saved as a reference to the first "x"
    ASSERT_TRUE(options.Save(folder.Wide("o.kvocfg"), "COMPRESSED"));
    std::string bytes = folder.Read("o.kvocfg");
    // The file ends with that reference (code 14, index 1) and the
    // reference to "}" (code 13).
    ASSERT_EQ(bytes.substr(bytes.size() - 10, 5), std::string("\x0e\x01\x00\x00\x00", 5));
    // Size - 10 is code 14 and size - 9 is the first byte of its index. 99 is past the table.
    bytes[bytes.size() - 9] = 99;
    folder.Write("bad.kvocfg", bytes);

    COptions loaded;
    loaded.Set(L"[kept]", L"1");
    const CFilePtr file = OpenRead(folder.Wide("bad.kvocfg"));
    bool result = true;
    const std::string error = ErrorOf([&] { result = loaded.Load(file.get()); });
    // Load may fail by returning false or by throwing. ErrorOf gives "(no error)" when nothing was
    // thrown.
    EXPECT_TRUE(!result || error != "(no error)") << error;
    // The failed load adds nothing and keeps the store's earlier entry.
    EXPECT_EQ(loaded.GetCount(), 1u);
    EXPECT_TRUE(loaded.Exists(L"[kept]"));
}

TEST(ArchiveBinary, RepeatedTextIsBounded)
{
    // Each 5-byte reference of a compressed archive stands for a whole
    // string; the copies one read makes are bounded, by a little more than
    // the file's size, and so are the copies translations make in either
    // archive.
    CTestFolder folder;
    const std::string big(1u << 20, 'x');
    // references is the number of whole 1 MiB strings that the limit for a 2 MiB file allows.
    // Writing references + 1 copies stores one in full and the rest as references.
    const int references = static_cast<int>(Misc::Serialization::RepeatedTextLimit(2 * big.size()) >> 20);
    {
        CArchiveBin archive(folder.Wide("refs.bin"), true, "KVOTEST", 1030, nullptr, true);
        for (int i = 0; i <= references; ++i)
            archive.WriteString(big);
        // What a saver checks against the limit of its file's size.
        EXPECT_EQ(archive.GetRepeatedText(), static_cast<uint64_t>(references) * big.size());
    }
    const std::string refs = folder.Read("refs.bin");
    // The file stays under 1 MiB + 1 KiB because each repeat costs five bytes.
    EXPECT_LT(refs.size(), big.size() + 1024);
    const auto limit = [](size_t fileSize)
    {
        return "Repeated text exceeds " + std::to_string(Misc::Serialization::RepeatedTextLimit(fileSize)) +
               " bytes";
    };
    CArchiveBin archive(folder.Wide("refs.bin"), false, "KVOTEST", 1);
    int read = 0;
    const std::string error = ErrorOf(
        [&]
        {
            // The limit comes from the actual file size, which is under 2 MiB, so it is lower than
            // the writer's and ReadString throws before references + 1 reads.
            for (std::string text; read <= references && archive.ReadString(text); ++read)
                ASSERT_EQ(text.size(), big.size());
        });
    EXPECT_EQ(error, "Error reading:" + (folder / "refs.bin") + ", " + limit(refs.size()));
    // Reads succeed while the (k - 1) MiB of repeats stay within the limit, so k = limit / 1 MiB +
    // 1, and the string read in full does not count.
    EXPECT_EQ(read, static_cast<int>(Misc::Serialization::RepeatedTextLimit(refs.size()) / big.size()) + 1);

    CLanguage language;
    // Each #s#c token translates to 1 MiB of y, so a tiny file yields far more text than its size.
    language.Set(L"s", L"c", std::wstring(1u << 20, L'y'));
    std::string tokens = "KVOTEST";
    for (int i = 0; i <= references; ++i)
        tokens += " #s#c";
    folder.Write("tokens.txt", tokens);
    for (const bool binary : {false, true})
    {
        if (binary)
        {
            // The binary pass overwrites the same file with a compressed archive of version 0 that
            // holds the same tokens as wide strings.
            CArchiveBin writer(folder.Wide("tokens.txt"), true, "KVOTEST", 0, nullptr, true);
            for (int i = 0; i <= references; ++i)
                writer.WriteWString(L"#s#c");
        }
        const CFilePtr file = OpenRead(folder.Wide("tokens.txt"));
        // CArchiveHandle reads both the text and the binary file here, and the limit bounds the
        // translated copies in both.
        Misc::Serialization::CArchiveHandle handle(file.get(), false, "KVOTEST", 0, &language);
        EXPECT_EQ(ErrorOf(
                      [&]
                      {
                          for (int i = 0; i <= references; ++i)
                              handle.GetWString();
                      }),
                  "Error reading:" + (folder / "tokens.txt") + ", " + limit(folder.Read("tokens.txt").size()))
            << binary;
    }
}

TEST(ArchiveBinary, BytesFromTheFileAreEscapedInErrors)
{
    // Text from the file reaches the terminal through error messages: its
    // control characters (a title change, a screen clear) come out escaped.
    CTestFolder folder;
    {
        CArchiveBin archive(folder.Wide("esc.bin"), true, "KVOTEST", 1030);
        // ESC, BEL, CR and 0x9B come out as \x1B, \x07, \x0D and \x9B, while line feed and tab
        // pass through unescaped in the expected text.
        archive.WriteString("\x1b]0;title\x07\x1b[2J");
        archive.WriteWString(L"\x9b"
                             L"31m\r\n\ttab");
    }
    CArchiveBin archive(folder.Wide("esc.bin"), false, "KVOTEST", 1);
    EXPECT_EQ(ErrorOf([&] { archive.ExpectToken("-Key"); }),
              "Error reading:" + (folder / "esc.bin") +
                  ", Expected:-Key, Received:\\x1B]0;title\\x07\\x1B[2J");
    EXPECT_EQ(ErrorOf([&] { archive.ExpectWToken(L"-Key"); }),
              "Error reading:" + (folder / "esc.bin") + ", Expected:-Key, Received:\\x9B31m\\x0D\n\ttab");
}
