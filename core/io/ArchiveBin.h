#pragma once

#include "core/io/Archive.h"
#include "core/io/ArchiveCommon.h"
#include "core/io/DataBag.h"
#include "core/io/SaveFile.h"
#include "core/io/VersionRecord.h"
#include "core/io/WrittenStrings.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLanguage;

namespace Misc::Serialization
{

// The binary archive: "KVOBIN" files, or with the compressed flag "KVOCMP"
// files in which every string written before is stored as an index into a
// table of the distinct strings. Each value is a type-code byte and its
// little-endian payload; layout calls (spaces, line ends, comments) write
// nothing.
class CArchiveBin : public IArchive, public CVersionRecord
{
public:
    // Type codes of the stored values.
    enum ETypeCode : uint8_t
    {
        kBool = 0,
        kUChar = 1,
        kChar = 2,
        kUShort = 3,
        kShort = 4,
        kUInt = 5,
        kInt = 6,
        kULong = 7,
        kLong = 8,
        kFloat = 9,
        kDouble = 10,
        kString = 11,
        kWString = 12,
        kStringRef = 13,
        kWStringRef = 14,
    };

    // Longest string, in bytes or UTF-16 units, that is written or read.
    static constexpr uint32_t kMaxStringLength = Misc::Serialization::kMaxStringLength;

    // Opens the file at `path` for reading or writing. `version` is the
    // version to write, or the minimum version accepted when reading. When
    // reading, the file's magic decides whether it is compressed; a file
    // that is not a binary archive leaves the archive closed (IsOpen false).
    CArchiveBin(const std::wstring& path, bool write, const char* dataName, uint32_t version,
                const CLanguage* translation = nullptr, bool compressed = false);
    // The same on a file object the caller keeps; reading leaves the file
    // positioned after the last value read.
    CArchiveBin(IFile* file, bool write, const char* dataName, uint32_t version,
                const CLanguage* translation = nullptr, bool compressed = false);
    ~CArchiveBin() override;

    CArchiveBin(const CArchiveBin&) = delete;
    CArchiveBin& operator=(const CArchiveBin&) = delete;

    // Writes everything out and, for a file opened by path, puts it in
    // place. Returns false when any write failed; the target file is then
    // left as it was. The destructor closes too, but does not put a file in
    // place while an exception is leaving the writer.
    bool Close();

    bool IsCompressed() const { return m_compressed; }
    // The bytes of text the references written so far stand for (narrow
    // text a byte per byte, wide text a wchar_t per UTF-16 unit): a reader
    // of the file holds them again, within RepeatedTextLimit of its size.
    uint64_t GetRepeatedText() const { return m_common.repeatedText; }

    std::wstring getDataName() const override;
    bool IsVersionAtLeast(uint32_t version) const override;
    uint32_t GetVersion() const override { return m_version; }
    CDataBag& GetDataBag() override { return m_common.dataBag; }

    using IArchive::WriteString;
    using IArchive::WriteWString;
    bool WriteWString(const std::wstring& text, bool quote = true) override;
    bool WriteString(const std::string& text, bool quote = true) override;
    // Without the copy into a std::string the default makes.
    bool WriteString(const char* text) override;
    bool WriteDouble(double value, uint8_t precision) override;
    bool WriteFloat(float value, uint8_t precision) override;
    bool WriteLong(int32_t value) override;
    bool WriteULong(uint32_t value) override;
    bool WriteInt(int32_t value) override;
    bool WriteUInt(uint32_t value) override;
    bool WriteShort(int16_t value) override;
    bool WriteUShort(uint16_t value) override;
    bool WriteChar(int8_t value) override;
    bool WriteUChar(uint8_t value) override;
    bool WriteBool(bool value) override;
    bool WriteBytes(const void* data, uint32_t count) override;
    bool WriteComment(const char*) override { return true; }
    bool WriteSpaces(uint32_t) override { return true; }
    bool EndLine(int32_t) override { return true; }

    bool ReadWString(std::wstring& value) override;
    bool ReadString(std::string& value) override;
    bool ReadDouble(double& value) override;
    bool ReadFloat(float& value) override;
    bool ReadLong(int32_t& value) override;
    bool ReadULong(uint32_t& value) override;
    bool ReadInt(int32_t& value) override;
    bool ReadUInt(uint32_t& value) override;
    bool ReadShort(int16_t& value) override;
    bool ReadUShort(uint16_t& value) override;
    bool ReadChar(int8_t& value) override;
    bool ReadUChar(uint8_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadBytes(void* data, uint32_t count) override;
    std::string ReadToken(const char* delimiters) override;
    std::wstring ReadWToken(const wchar_t* delimiters) override;
    bool ExpectWToken(const wchar_t* text) override;
    bool ExpectToken(const char* text) override;
    bool TestWToken(const wchar_t* text, bool peek = false) override;
    bool TestToken(const char* text, bool peek = false) override;
    bool IsOpen() const override { return m_common.file != nullptr; }

private:
    void open();
    void Release();

    // Byte layer: reads fill `m_buffer` from the file; writes collect in
    // `m_buffer` and go to the file when it is full and on Close.
    bool Put(const void* data, size_t count);
    // Puts `count` bytes that transform(to, at, n) makes, n bytes from
    // offset `at` at a time, straight into the buffer; n is even unless it
    // ends the bytes.
    template <typename Transform> bool PutTransformed(size_t count, Transform transform);
    bool FlushOutput();
    bool WriteToFile(const void* data, size_t count);
    size_t ReadFromFile(void* data, size_t count);
    size_t Get(void* data, size_t count);
    void GetExactly(void* data, size_t count);
    int64_t Tell() const { return m_bufferStart + static_cast<int64_t>(m_bufferPos); }
    void SeekTo(int64_t position);
    // Bytes left in the file after the read position, or -1 if unknown.
    int64_t Remaining() const;

    template <typename T> bool WriteValue(uint8_t code, T value);
    template <typename T> bool ReadValue(uint8_t expected, T& value);
    uint8_t ReadCode();
    [[noreturn]] void ThrowTypeError(int expected, int received) const;
    [[noreturn]] void ThrowTruncated() const;

    // Binary text has no quoting: the flag of the public forms is not used.
    bool WriteText(std::string_view text);

    uint32_t ReadCount();
    // A reference counts `bytesPerByte` bytes held for each byte of its
    // text: 1 read as narrow text, sizeof(wchar_t) read as wide text.
    bool ReadNarrowValue(uint8_t code, std::string& value, size_t bytesPerByte);
    // Compares the next string value with the text (narrow, or wide when
    // `wide` is set) where it lies in the buffer: 1 equal (consumed), 0
    // different (nothing consumed), -1 when only a full read can tell.
    int MatchInPlace(std::string_view narrow, const wchar_t* wide, size_t wideLength);
    // Whether a string value is next (false at the end of the file).
    bool PeekStringCode(bool wide);
    // Makes at least `count` bytes from the read position buffered, as far
    // as the file has them; false when it ends first.
    bool Buffer(size_t count);
    // Buffers the whole string value next (one the read would refuse
    // aside), so that a test that reads it goes back to its start within
    // the buffer: a file read as a stream is not read again from its start.
    void BufferNextValue();
    void TranslateInPlace(std::string& text);
    void TranslateInPlace(std::wstring& text);

    CArchiveCommon m_common;
    bool m_compressed;

    // The distinct strings of a compressed archive, in order of first
    // appearance. The tables hold the text as stored, before any
    // translation. Reading keeps the strings themselves, packed in one
    // block; reading adds a string only the first time it passes its
    // position, so a value read again after a TestToken went back is not
    // added twice. Writing finds each string's index.
    template <typename Char> struct STable
    {
        std::basic_string<Char> pool;
        std::vector<size_t> ends;
        size_t size() const { return ends.size(); }
        std::basic_string_view<Char> operator[](size_t i) const
        {
            const size_t begin = i == 0 ? 0 : ends[i - 1];
            return std::basic_string_view<Char>(pool).substr(begin, ends[i] - begin);
        }
        void push_back(std::basic_string_view<Char> text)
        {
            pool.append(text);
            ends.push_back(pool.size());
        }
    };
    STable<char> m_narrowTable;
    int64_t m_narrowTableEnd = 0;
    STable<char16_t> m_wideTable;
    int64_t m_wideTableEnd = 0;
    CWrittenStrings<char> m_narrowWritten;
    CWrittenStrings<char16_t> m_wideWritten;

    std::vector<uint8_t> m_buffer;
    size_t m_bufferPos = 0;
    size_t m_bufferLength = 0;
    int64_t m_bufferStart = 0;
    int64_t m_fileSize = -1;
    std::vector<uint8_t> m_scratch;
    // Spare strings whose allocations the string reads reuse.
    std::string m_narrowScratch;
    std::wstring m_wideScratch;
    std::u16string m_unitScratch;
};

} // namespace Misc::Serialization
