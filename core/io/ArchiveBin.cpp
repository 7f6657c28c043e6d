/*
 * Reads and writes archives as a binary stream of typed values, through one 64 KiB buffer that
 * serves whichever direction the archive was opened for. Each value is a one-byte type code and
 * its little-endian bytes; each string is a code, a 4-byte count and a payload whose bytes are
 * inverted (narrow) or whose UTF-16 units are XORed with 0x00FF (wide). An archive with a data
 * name opens with a six-byte signature, the name as a string and, for a version above 0, a version
 * record. In a compressed archive a string met before is written as a 5-byte reference, and the
 * reader adds each plain string it reads to a table in file order and resolves references by
 * index. Token tests first try to decide on the bytes already buffered and fall back to a full
 * read, rewinding with SeekTo when nothing is to be consumed; strings beginning with '#' go
 * through the translation after they are read.
 */
#include "core/io/ArchiveBin.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/Language.h"
#include "core/io/SaveFile.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <exception>

// Values are copied to and from the file with memcpy in the host's byte order, so the stored
// little-endian layout holds only on such hosts.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the binary archive stores values little-endian");

namespace Misc::Serialization
{

using Misc::Error::CKVOError;

namespace
{
// Starting size of the buffer; a single Put or Get of at least this many bytes bypasses it, and
// Buffer can grow it later.
constexpr size_t kBufferSize = 64 * 1024;
// On reading, the signature a file starts with decides whether it is compressed, whatever the
// constructor was passed.
constexpr char kMagicPlain[6] = {'K', 'V', 'O', 'B', 'I', 'N'};
constexpr char kMagicCompressed[6] = {'K', 'V', 'O', 'C', 'M', 'P'};

std::wstring Wide(const std::string& text)
{
    return Misc::Text::Utf8ToWide(text);
}

// Text from the file (and its name) as error messages show it: these reach
// the terminal, so control characters are escaped.
std::wstring Displayed(std::wstring_view text)
{
    return EscapeControlCharacters(text);
}
} // namespace

CArchiveBin::CArchiveBin(const std::wstring& path, bool write, const char* dataName, uint32_t version,
                         const CLanguage* translation, bool compressed)
    : CVersionRecord(0), m_common(path, write, dataName, version, translation), m_compressed(compressed)
{
    // Set before open, which writes it into a new file's header when it is above 0.
    m_version = m_common.VersionToWrite(version);
    // A file that cannot be opened leaves the archive closed.
    if (m_common.file)
        open();
}

CArchiveBin::CArchiveBin(IFile* file, bool write, const char* dataName, uint32_t version,
                         const CLanguage* translation, bool compressed)
    : CVersionRecord(0), m_common(file, write, dataName, version, translation), m_compressed(compressed)
{
    m_version = m_common.VersionToWrite(version);
    // Unlike the path constructor, a null file reaches open and throws there.
    open();
}

CArchiveBin::~CArchiveBin()
{
    // Flushes pending writes; a failed flush cannot be reported from here, only through Close's
    // result.
    Close();
}

void CArchiveBin::open()
{
    if (!m_common.file)
        throw CKVOError(L"[CArchiveBin::open] Invalid input file handle");
    // The buffer is sized at open; m_bufferStart records the file position its first byte stands
    // for, which SeekTo relies on.
    m_buffer.resize(kBufferSize);
    m_bufferStart = m_common.file->getPos();
    // Without a data name no header is written or checked: values start at the file's current
    // position.
    if (m_common.dataName.empty())
        return;

    if (m_common.write)
    {
        // Header order, which the read branch below expects: signature, data name as a string
        // value, then the version record only when the version is above 0.
        Put(m_compressed ? kMagicCompressed : kMagicPlain, 6);
        WriteString(m_common.dataName);
        if (m_version > 0)
            CVersionRecord::Write(*this);
        return;
    }

    // The size lets Remaining refuse counts that would run past the end of the file before
    // anything is allocated.
    m_fileSize = m_common.file->getSize();
    const int64_t start = Tell();
    char magic[6];
    const size_t got = Get(magic, sizeof(magic));
    // A short read, from a file under six bytes, falls to the last branch as well.
    if (got == sizeof(magic) && std::memcmp(magic, kMagicPlain, 6) == 0)
        m_compressed = false;
    else if (got == sizeof(magic) && std::memcmp(magic, kMagicCompressed, 6) == 0)
        m_compressed = true;
    else
    {
        // Not a binary archive: give the file back where it was.
        SeekTo(start);
        Release();
        return;
    }

    // Throws when the next string is not the data name.
    ExpectToken(m_common.dataName.c_str());
    if (m_common.minimumVersion > 0)
        // Unlike the text archive, the binary one has never refused a
        // version number that does not read; a cut-off block still throws.
        static_cast<void>(ReadVersion(*this));
    m_common.RequireMinimumVersion(*this, m_version);
}

void CArchiveBin::Release()
{
    // A borrowed file being read is left at the archive's logical position, not where the buffer's
    // read-ahead stopped, so its owner can go on reading from there.
    if (m_common.file && !m_common.write && !m_common.ownedFile)
        m_common.file->seek(static_cast<long>(Tell()));
    m_common.ReleaseFile();
}

bool CArchiveBin::Close()
{
    // Without a file there is nothing to flush; the sticky failure flag still decides the result.
    if (!m_common.file)
        return !m_common.failed;
    if (m_common.write)
    {
        // Buffered bytes must reach the file before FinishOwnedFile deals with an owned file.
        FlushOutput();
        m_common.FinishOwnedFile();
    }
    Release();
    return !m_common.failed;
}

std::wstring CArchiveBin::getDataName() const
{
    return m_common.PathOrThrow(L"CArchiveBin::getDataName");
}

bool CArchiveBin::IsVersionAtLeast(uint32_t version) const
{
    // For example version 0 holds everything, and version 3 holds what came with 2 or 3 but not 4.
    return VersionHolds(m_version, version);
}

// ---- byte layer -------------------------------------------------------------

bool CArchiveBin::Put(const void* data, size_t count)
{
    // Once a write has failed every later Put is refused, so output never continues past a gap.
    if (!m_common.file || m_common.failed)
        return false;
    // Example with the 64 KiB buffer holding 65000 bytes: a Put of 1000 flushes them and copies
    // into the emptied buffer, while a Put of 70000 flushes and then goes straight to the file.
    if (m_bufferLength + count > m_buffer.size())
    {
        if (!FlushOutput())
            return false;
        if (count >= m_buffer.size())
        {
            if (!WriteToFile(data, count))
                m_common.failed = true;
            // Positions still advance past a direct write, so the buffer's start keeps matching
            // the file.
            m_bufferStart += static_cast<int64_t>(count);
            return !m_common.failed;
        }
    }
    std::memcpy(m_buffer.data() + m_bufferLength, data, count);
    m_bufferLength += count;
    return true;
}

bool CArchiveBin::WriteToFile(const void* data, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0)
    {
        // Chunks of at most 2^30 bytes fit the file's 32-bit count and signed result; a short
        // write counts as failure.
        const uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(count, 1u << 30));
        const int32_t written = m_common.file->write(bytes, chunk);
        if (written != static_cast<int32_t>(chunk))
            return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

size_t CArchiveBin::ReadFromFile(void* data, size_t count)
{
    auto* bytes = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < count)
    {
        const uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(count - done, 1u << 30));
        const int32_t got = m_common.file->read(bytes + done, chunk);
        if (got <= 0)
        {
            // A zero or negative read first gets ThrowIfReadFailed's check; if that returns, the
            // short count stands for end of file.
            ThrowIfReadFailed(*m_common.file);
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

bool CArchiveBin::FlushOutput()
{
    if (m_bufferLength > 0 && m_common.file && !m_common.failed)
    {
        // The buffer is emptied and its start advanced even when the write failed; the failure
        // stays in m_common.failed.
        if (!WriteToFile(m_buffer.data(), m_bufferLength))
            m_common.failed = true;
        m_bufferStart += static_cast<int64_t>(m_bufferLength);
    }
    m_bufferLength = 0;
    return !m_common.failed;
}

size_t CArchiveBin::Get(void* data, size_t count)
{
    if (!m_common.file)
        return 0;
    auto* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < count)
    {
        // Example: a Get of 100 bytes with 30 left buffered copies those 30, refills the buffer
        // from the file and copies the other 70.
        const size_t available = m_bufferLength - m_bufferPos;
        if (available > 0)
        {
            const size_t take = std::min(available, count - done);
            std::memcpy(out + done, m_buffer.data() + m_bufferPos, take);
            m_bufferPos += take;
            done += take;
            continue;
        }
        // The spent buffer's bytes move into m_bufferStart, so the next fill lines up with the
        // file position.
        m_bufferStart += static_cast<int64_t>(m_bufferLength);
        m_bufferPos = 0;
        m_bufferLength = 0;
        // What is left of a large request is read straight into the caller's memory, leaving the
        // buffer empty.
        if (count - done >= m_buffer.size())
        {
            const size_t got = ReadFromFile(out + done, count - done);
            m_bufferStart += static_cast<int64_t>(got);
            done += got;
            break;
        }
        m_bufferLength = ReadFromFile(m_buffer.data(), m_buffer.size());
        // End of file: the caller gets fewer bytes than it asked for.
        if (m_bufferLength == 0)
            break;
    }
    return done;
}

void CArchiveBin::GetExactly(void* data, size_t count)
{
    // Fast path when the bytes are already buffered; otherwise a short Get means the file ends
    // inside a value, which throws.
    if (m_bufferLength - m_bufferPos >= count)
    {
        std::memcpy(data, m_buffer.data() + m_bufferPos, count);
        m_bufferPos += count;
        return;
    }
    if (Get(data, count) != count)
        ThrowTruncated();
}

void CArchiveBin::SeekTo(int64_t position)
{
    // A position inside the buffer, its end included, only moves the read position, which keeps
    // TestToken's rewinds cheap; anything else discards the buffer and seeks the file.
    if (position >= m_bufferStart && position <= m_bufferStart + static_cast<int64_t>(m_bufferLength))
    {
        m_bufferPos = static_cast<size_t>(position - m_bufferStart);
        return;
    }
    m_common.file->seek(static_cast<long>(position));
    m_bufferStart = position;
    m_bufferPos = 0;
    m_bufferLength = 0;
}

int64_t CArchiveBin::Remaining() const
{
    // Negative when the size is unknown, which callers take as no bound.
    return m_fileSize < 0 ? -1 : m_fileSize - Tell();
}

void CArchiveBin::ThrowTypeError(int expected, int received) const
{
    // ThrowIfFileDamaged gets the first chance to throw, ahead of the type message.
    m_common.ThrowIfFileDamaged();
    throw CKVOError::Format(L"Error reading:%s, Data type expected:%i, Received:%i",
                            Displayed(getDataName()).c_str(), expected, received);
}

void CArchiveBin::ThrowTruncated() const
{
    m_common.ThrowIfFileDamaged();
    throw CKVOError::Format(L"Error reading:%s, Unexpected end of file", Displayed(getDataName()).c_str());
}

uint8_t CArchiveBin::ReadCode()
{
    if (m_bufferPos < m_bufferLength)
        return m_buffer[m_bufferPos++];
    uint8_t code = 0;
    if (Get(&code, 1) != 1)
        ThrowTruncated();
    return code;
}

// ---- numbers ----------------------------------------------------------------

template <typename T> bool CArchiveBin::WriteValue(uint8_t code, T value)
{
    // Code and value go out in one Put: WriteInt(5) writes kInt followed by 05 00 00 00.
    uint8_t bytes[1 + sizeof(T)];
    bytes[0] = code;
    std::memcpy(bytes + 1, &value, sizeof(T));
    return Put(bytes, sizeof(bytes));
}

template <typename T> bool CArchiveBin::ReadValue(uint8_t expected, T& value)
{
    if (!m_common.file)
        return false;
    const uint8_t code = ReadCode();
    // The code must match exactly, so a value written with WriteInt cannot be read back with
    // ReadLong or ReadUInt.
    if (code != expected)
        ThrowTypeError(expected, code);
    // Read into a local so `value` is left as it was when GetExactly throws.
    T read;
    GetExactly(&read, sizeof(T));
    value = read;
    return true;
}

// The precision applies to text only; the binary form keeps every bit of the value.
bool CArchiveBin::WriteDouble(double value, uint8_t)
{
    return WriteValue(kDouble, value);
}
bool CArchiveBin::WriteFloat(float value, uint8_t)
{
    return WriteValue(kFloat, value);
}
bool CArchiveBin::WriteLong(int32_t value)
{
    return WriteValue(kLong, value);
}
bool CArchiveBin::WriteULong(uint32_t value)
{
    return WriteValue(kULong, value);
}
bool CArchiveBin::WriteInt(int32_t value)
{
    return WriteValue(kInt, value);
}
bool CArchiveBin::WriteUInt(uint32_t value)
{
    return WriteValue(kUInt, value);
}
bool CArchiveBin::WriteShort(int16_t value)
{
    return WriteValue(kShort, value);
}
bool CArchiveBin::WriteUShort(uint16_t value)
{
    return WriteValue(kUShort, value);
}
bool CArchiveBin::WriteChar(int8_t value)
{
    return WriteValue(kChar, value);
}
bool CArchiveBin::WriteUChar(uint8_t value)
{
    return WriteValue(kUChar, value);
}
bool CArchiveBin::WriteBool(bool value)
{
    // Stored as one byte, 0 or 1; ReadBool takes any nonzero byte as true.
    return WriteValue<uint8_t>(kBool, value ? 1 : 0);
}

bool CArchiveBin::ReadDouble(double& value)
{
    return ReadValue(kDouble, value);
}
bool CArchiveBin::ReadFloat(float& value)
{
    return ReadValue(kFloat, value);
}
bool CArchiveBin::ReadLong(int32_t& value)
{
    return ReadValue(kLong, value);
}
bool CArchiveBin::ReadULong(uint32_t& value)
{
    return ReadValue(kULong, value);
}
bool CArchiveBin::ReadInt(int32_t& value)
{
    return ReadValue(kInt, value);
}
bool CArchiveBin::ReadUInt(uint32_t& value)
{
    return ReadValue(kUInt, value);
}
bool CArchiveBin::ReadShort(int16_t& value)
{
    return ReadValue(kShort, value);
}
bool CArchiveBin::ReadUShort(uint16_t& value)
{
    return ReadValue(kUShort, value);
}
bool CArchiveBin::ReadChar(int8_t& value)
{
    return ReadValue(kChar, value);
}
bool CArchiveBin::ReadUChar(uint8_t& value)
{
    return ReadValue(kUChar, value);
}

bool CArchiveBin::ReadBool(bool& value)
{
    uint8_t byte = 0;
    if (!ReadValue(kBool, byte))
        return false;
    value = byte != 0;
    return true;
}

bool CArchiveBin::WriteBytes(const void* data, uint32_t count)
{
    // Raw bytes with no type code or count: the reader has to know how many to ask for.
    return Put(data, count);
}

bool CArchiveBin::ReadBytes(void* data, uint32_t count)
{
    // Unlike the typed reads, a short read here returns false instead of throwing.
    return Get(data, count) == count;
}

// ---- strings ----------------------------------------------------------------

bool CArchiveBin::WriteString(const std::string& text, bool)
{
    // Quoting has no meaning in the binary form.
    return WriteText(text);
}

bool CArchiveBin::WriteString(const char* text)
{
    // A null pointer is written as the empty string.
    return WriteText(text != nullptr ? std::string_view(text) : std::string_view());
}

bool CArchiveBin::WriteText(std::string_view text)
{
    if (text.size() > kMaxStringLength)
        throw CKVOError(L"[CArchiveBin::WriteString] String size too large");
    if (m_compressed)
    {
        // A non-negative result is an index into the table the reader builds from the plain
        // strings it reads; the reference then takes 5 bytes in place of 5 plus the text.
        const int32_t found = m_narrowWritten.FindOrAdd(text);
        if (found >= 0)
        {
            // The counter adds up the text a reader will copy out of references, in the same units
            // the reader charges.
            m_common.repeatedText += text.size();
            return WriteValue(kStringRef, found);
        }
    }
    const uint32_t count = static_cast<uint32_t>(text.size());
    uint8_t header[5] = {kString};
    std::memcpy(header + 1, &count, 4);
    if (!Put(header, sizeof(header)))
        return false;
    const auto* from = reinterpret_cast<const uint8_t*>(text.data());
    // Each byte is stored inverted: 'A' (0x41) is written as 0xBE.
    return PutTransformed(text.size(),
                          [from](uint8_t* to, size_t at, size_t n)
                          {
                              for (size_t i = 0; i < n; ++i)
                                  to[i] = static_cast<uint8_t>(~from[at + i]);
                          });
}

bool CArchiveBin::WriteWString(const std::wstring& text, bool)
{
    // Each character takes a unit at least.
    if (text.size() > kMaxStringLength)
        throw CKVOError(L"[CArchiveBin::WriteWString] String size too large");
    // Encoded in one pass into room for the longest form, then cut.
    std::u16string& units = m_unitScratch;
    // Two units per character is the most UTF-16 needs, so the scratch has room before the
    // encoding cuts it to size; a character such as U+1F600 takes both.
    units.resize(2 * text.size());
    size_t length = 0;
    for (const wchar_t c : text)
        length += Misc::Text::EncodeUtf16(static_cast<uint32_t>(c), &units[length]);
    units.resize(length);
    // Checked again because surrogate pairs can make the units outnumber the characters.
    if (units.size() > kMaxStringLength)
        throw CKVOError(L"[CArchiveBin::WriteWString] String size too large");
    if (m_compressed)
    {
        const int32_t found = m_wideWritten.FindOrAdd(units);
        if (found >= 0)
        {
            // The reader makes a wide character of each unit at most.
            m_common.repeatedText += units.size() * sizeof(wchar_t);
            return WriteValue(kWStringRef, found);
        }
    }
    const uint32_t count = static_cast<uint32_t>(units.size());
    uint8_t header[5] = {kWString};
    std::memcpy(header + 1, &count, 4);
    if (!Put(header, sizeof(header)))
        return false;
    const char16_t* from = units.data();
    return PutTransformed(2 * units.size(),
                          [from](uint8_t* to, size_t at, size_t n)
                          {
                              // Whole units: the buffer and the pieces have even sizes.
                              for (size_t i = 0; i < n; i += 2)
                              {
                                  // Each unit is XORed with 0x00FF and stored low byte first: 'A'
                                  // (0x0041) becomes BE 00.
                                  const uint16_t unit = static_cast<uint16_t>(from[(at + i) / 2] ^ 0x00FF);
                                  to[i] = static_cast<uint8_t>(unit & 0xFF);
                                  to[i + 1] = static_cast<uint8_t>(unit >> 8);
                              }
                          });
}

template <typename Transform> bool CArchiveBin::PutTransformed(size_t count, Transform transform)
{
    for (size_t done = 0; done < count;)
    {
        // Fewer than two free bytes left: flush, so that a piece of whole units fits.
        if (m_bufferLength + 2 > m_buffer.size() && !FlushOutput())
            return false;
        // Pieces are kept even so a wide unit never straddles a flush; with 5 bytes free, for
        // example, 4 are filled and the byte left over forces the next flush. Only the last piece
        // of a narrow string may be odd.
        const size_t take = std::min(count - done, (m_buffer.size() - m_bufferLength) & ~size_t(1));
        transform(m_buffer.data() + m_bufferLength, done, take);
        m_bufferLength += take;
        done += take;
    }
    return true;
}

uint32_t CArchiveBin::ReadCount()
{
    uint32_t count = 0;
    GetExactly(&count, 4);
    // Refused before anything is sized by it.
    if (count > kMaxStringLength)
        throw CKVOError(L"String size too large");
    return count;
}

bool CArchiveBin::ReadNarrowValue(uint8_t code, std::string& value, size_t bytesPerByte)
{
    // The type code has already been read, so the value starts one byte back; this position is
    // what marks a table entry as added.
    const int64_t start = Tell() - 1;
    if (code == kStringRef)
    {
        int32_t index = 0;
        GetExactly(&index, 4);
        // An index outside the table returns false rather than throwing.
        if (index < 0 || static_cast<size_t>(index) >= m_narrowTable.size())
            return false;
        const std::string_view entry = m_narrowTable[static_cast<size_t>(index)];
        // Charged before the copy, in the reader's units (bytesPerByte is the wchar_t size when
        // the text is to become wide), against the repeated-text bound.
        m_common.SpendRepeatedText(*this, entry.size() * bytesPerByte);
        value.assign(entry);
        TranslateInPlace(value);
        return true;
    }
    const uint32_t count = ReadCount();
    const int64_t remaining = Remaining();
    // A count longer than the rest of the file is reported as truncation before the string is
    // sized.
    if (remaining >= 0 && count > remaining)
        ThrowTruncated();
    value.resize(count);
    GetExactly(value.data(), count);
    for (char& c : value)
        c = static_cast<char>(~static_cast<uint8_t>(c));
    // A value read again after a TestToken went back over it is already in
    // the table.
    if (m_compressed && start >= m_narrowTableEnd)
    {
        m_narrowTable.push_back(value);
        // m_narrowTableEnd is one past the code byte of the latest value added: a value whose code
        // is at 100 sets it to 101, so reading it again from 100 adds nothing.
        m_narrowTableEnd = start + 1;
    }
    // The table keeps the untranslated text, as it was stored.
    TranslateInPlace(value);
    return true;
}

bool CArchiveBin::ReadString(std::string& value)
{
    if (!m_common.file)
        return false;
    const uint8_t code = ReadCode();
    if (code != kString && code != kStringRef)
        ThrowTypeError(kString, code);
    // Decoded into a member scratch and swapped out, so the scratch keeps the caller's old buffer
    // for the next read.
    std::string& text = m_narrowScratch;
    if (!ReadNarrowValue(code, text, 1))
        return false;
    value.swap(text);
    return true;
}

bool CArchiveBin::ReadWString(std::wstring& value)
{
    if (!m_common.file)
        return false;
    const int64_t start = Tell();
    const uint8_t code = ReadCode();
    if (code == kString || code == kStringRef)
    {
        // Held as wide text: a character of each byte at most.
        if (!ReadNarrowValue(code, m_narrowScratch, sizeof(wchar_t)))
            return false;
        // Narrow values are UTF-8 and are widened after their own translation.
        value = Wide(m_narrowScratch);
        return true;
    }
    if (code == kWStringRef)
    {
        int32_t index = 0;
        GetExactly(&index, 4);
        // Same handling as narrow references: a bad index gives false, and the copy is charged
        // first.
        if (index < 0 || static_cast<size_t>(index) >= m_wideTable.size())
            return false;
        const std::u16string_view entry = m_wideTable[static_cast<size_t>(index)];
        m_common.SpendRepeatedText(*this, entry.size() * sizeof(wchar_t));
        value = Misc::Text::Utf16ToWide(entry);
        TranslateInPlace(value);
        return true;
    }
    if (code != kWString)
        ThrowTypeError(kWString, code);

    const uint32_t count = ReadCount();
    const int64_t remaining = Remaining();
    // Two bytes per unit, checked against the rest of the file before anything is sized.
    if (remaining >= 0 && static_cast<int64_t>(count) * 2 > remaining)
        ThrowTruncated();
    const size_t bytes = static_cast<size_t>(count) * 2;
    const uint8_t* payload;
    // Decoded straight from the buffer when the whole payload is there; m_bufferPos moves past it
    // now, but nothing refills the buffer until decoding ends.
    if (m_bufferLength - m_bufferPos >= bytes)
    {
        payload = m_buffer.data() + m_bufferPos;
        m_bufferPos += bytes;
    }
    else
    {
        m_scratch.resize(bytes);
        GetExactly(m_scratch.data(), bytes);
        payload = m_scratch.data();
    }
    // Only a wide value not yet added goes into the pool; its raw units go in, not the decoded
    // characters, so the entry keeps the stored form.
    const bool keep = m_compressed && start >= m_wideTableEnd;
    std::u16string& pool = m_wideTable.pool;
    const size_t poolStart = pool.size();
    if (keep)
        pool.resize(poolStart + count);
    // Decode the units straight into wide text by the shared surrogate rule.
    const auto unitAt = [payload](size_t i)
    { return static_cast<char16_t>((payload[2 * i] | (payload[2 * i + 1] << 8)) ^ 0x00FF); };
    std::wstring& text = m_wideScratch;
    text.clear();
    text.reserve(count);
    for (size_t i = 0; i < count;)
    {
        const char16_t unit = unitAt(i);
        if (keep)
            pool[poolStart + i] = unit;
        if (!Misc::Text::IsSurrogate(unit))
        {
            text += static_cast<wchar_t>(unit);
            ++i;
            continue;
        }
        // At the end of the payload the partner passed is -1.
        const int32_t next = i + 1 < count ? unitAt(i + 1) : -1;
        size_t length = 1;
        // DecodeUtf16 sets length to 2 when it used the partner, as D83D DE00 do, and the pool
        // then takes the second unit too; with length 1 the next unit is handled on the next turn.
        text += static_cast<wchar_t>(Misc::Text::DecodeUtf16(unit, next, length));
        if (keep && length == 2)
            pool[poolStart + i + 1] = static_cast<char16_t>(next);
        i += length;
    }
    if (keep)
    {
        // The entry ends where the pool now ends; m_wideTableEnd then marks it as added.
        m_wideTable.ends.push_back(pool.size());
        m_wideTableEnd = start + 1;
    }
    TranslateInPlace(text);
    value.swap(text);
    return true;
}

void CArchiveBin::TranslateInPlace(std::string& text)
{
    // Only text beginning with '#' is looked up, and only when a translation was given; a failed
    // lookup leaves the text as read.
    if (!m_common.translation || text.empty() || text[0] != '#')
        return;
    std::wstring translated;
    // The narrow form goes through wide text and back to UTF-8.
    if (m_common.Translate(*this, Wide(text), translated))
        text = Misc::Text::WideToUtf8(translated);
}

void CArchiveBin::TranslateInPlace(std::wstring& text)
{
    if (!m_common.translation || text.empty() || text[0] != L'#')
        return;
    std::wstring translated;
    if (m_common.Translate(*this, text, translated))
        text = std::move(translated);
}

std::string CArchiveBin::ReadToken(const char*)
{
    // Delimiters do not apply: the next string value is the token, and a read that returns false
    // leaves it empty.
    std::string token;
    ReadString(token);
    return token;
}

std::wstring CArchiveBin::ReadWToken(const wchar_t*)
{
    std::wstring token;
    ReadWString(token);
    return token;
}

// Decides a token match on bytes already buffered: 1 when the next value matches and has been
// consumed, 0 when it surely differs (nothing consumed), -1 when only a full read can tell.
int CArchiveBin::MatchInPlace(std::string_view narrow, const wchar_t* wide, size_t wideLength)
{
    // Translated values and strings that a compressed archive still has to
    // add to its table take the full path.
    if (m_common.translation || m_bufferLength - m_bufferPos < 5)
        return -1;
    // Characters whose stored form is not one unit per character (and the
    // replacement character that bad stored units decode to) take the full
    // path too.
    for (size_t i = 0; wide && i < wideLength; ++i)
    {
        if (wide[i] >= 0xD800 && (wide[i] <= 0xDFFF || wide[i] == 0xFFFD || wide[i] > 0xFFFF))
            return -1;
    }
    // The type code and the 4-byte word after it (an index for references, a count for plain
    // values) are both in the buffer by the check above.
    const uint8_t* p = m_buffer.data() + m_bufferPos;
    const uint8_t code = p[0];
    uint32_t word = 0;
    std::memcpy(&word, p + 1, 4);
    if (code == kStringRef || code == kWStringRef)
    {
        const int32_t index = static_cast<int32_t>(word);
        bool equal;
        if (code == kStringRef)
        {
            if (index < 0 || static_cast<size_t>(index) >= m_narrowTable.size())
                return -1;
            const std::string_view entry = m_narrowTable[static_cast<size_t>(index)];
            if (wide)
            {
                // A narrow entry matches wide text only if it is pure ASCII, where each UTF-8 byte
                // is the character itself.
                if (entry.size() != wideLength ||
                    std::any_of(entry.begin(), entry.end(),
                                [](char c) { return static_cast<uint8_t>(c) >= 0x80; }))
                    return -1;
                equal = std::equal(entry.begin(), entry.end(), wide,
                                   [](char a, wchar_t b) { return static_cast<wchar_t>(a) == b; });
            }
            else
                equal = entry == narrow;
        }
        else
        {
            // A wide reference cannot match narrow expected text here.
            if (!wide || index < 0 || static_cast<size_t>(index) >= m_wideTable.size())
                return -1;
            const std::u16string_view entry = m_wideTable[static_cast<size_t>(index)];
            equal = entry.size() == wideLength && std::equal(entry.begin(), entry.end(), wide,
                                                             [](char16_t a, wchar_t b) { return a == b; });
        }
        if (!equal)
            return 0;
        // A reference is exactly 5 bytes.
        m_bufferPos += 5;
        return 1;
    }
    // Narrow expected text against a wide plain value is left to the full read.
    if (code != kString && !(wide && code == kWString))
        return -1;
    // A plain string of a compressed archive not yet added to its table must go through the full
    // read, which adds it; Tell is the code byte's position, compared with the end marker as in
    // the reading functions.
    if (m_compressed && Tell() >= m_narrowTableEnd && code == kString)
        return -1;
    if (m_compressed && Tell() >= m_wideTableEnd && code == kWString)
        return -1;
    const size_t unit = code == kString ? 1 : 2;
    // The whole payload must be buffered; BufferNextValue arranges that for token tests.
    if (m_bufferLength - m_bufferPos < 5 + unit * word)
        return -1;
    const uint8_t* payload = p + 5;
    bool equal;
    if (code == kString)
    {
        if (wide)
        {
            if (word != wideLength)
                return -1; // UTF-8 may take more bytes than characters
            equal = true;
            for (size_t i = 0; equal && i < word; ++i)
            {
                const uint8_t c = static_cast<uint8_t>(~payload[i]);
                if (c >= 0x80)
                    return -1;
                equal = static_cast<wchar_t>(c) == wide[i];
            }
        }
        else
        {
            equal = word == narrow.size();
            for (size_t i = 0; equal && i < word; ++i)
                equal = static_cast<uint8_t>(~payload[i]) == static_cast<uint8_t>(narrow[i]);
        }
    }
    else
    {
        equal = word == wideLength;
        for (size_t i = 0; equal && i < word; ++i)
        {
            const uint16_t u = static_cast<uint16_t>((payload[2 * i] | (payload[2 * i + 1] << 8)) ^ 0x00FF);
            equal = static_cast<wchar_t>(u) == wide[i];
        }
    }
    if (!equal)
        return 0;
    m_bufferPos += 5 + unit * word;
    return 1;
}

bool CArchiveBin::ExpectToken(const char* text)
{
    const char* expected = text ? text : "";
    // On 0 or -1 the full read below decides, so a mismatch message carries the text actually
    // received.
    if (MatchInPlace(expected, nullptr, 0) == 1)
        return true;
    std::string received;
    // A next value that is not a string throws its type error here.
    ReadString(received);
    if (received != expected)
    {
        m_common.ThrowIfFileDamaged();
        throw CKVOError::Format(L"Error reading:%s, Expected:%s, Received:%s",
                                Displayed(getDataName()).c_str(), Displayed(Wide(expected)).c_str(),
                                Displayed(Wide(received)).c_str());
    }
    return true;
}

bool CArchiveBin::ExpectWToken(const wchar_t* text)
{
    const wchar_t* expected = text ? text : L"";
    // wcslen needs null-terminated text; a null pointer was replaced by the empty string above.
    if (MatchInPlace({}, expected, std::wcslen(expected)) == 1)
        return true;
    std::wstring received;
    ReadWString(received);
    if (received != expected)
    {
        m_common.ThrowIfFileDamaged();
        throw CKVOError::Format(L"Error reading:%s, Expected:%s, Received:%s",
                                Displayed(getDataName()).c_str(), Displayed(expected).c_str(),
                                Displayed(received).c_str());
    }
    return true;
}

bool CArchiveBin::PeekStringCode(bool wide)
{
    if (!m_common.file)
        return false;
    if (m_bufferPos == m_bufferLength)
    {
        uint8_t code = 0;
        if (Get(&code, 1) != 1)
            return false;
        --m_bufferPos; // a refill leaves the byte just read in the buffer
        (void)code;
    }
    const uint8_t code = m_buffer[m_bufferPos];
    // The narrow test accepts only narrow codes; the wide one accepts both, as ReadWString reads
    // narrow strings too.
    return code == kString || code == kStringRef || (wide && (code == kWString || code == kWStringRef));
}

bool CArchiveBin::Buffer(size_t count)
{
    // Brings at least `count` unread bytes into the buffer, keeping the unread ones; false when
    // the file ends first.
    if (m_bufferLength - m_bufferPos >= count)
        return true;
    // The unread bytes move to the front; the buffer grows to hold them all.
    std::memmove(m_buffer.data(), m_buffer.data() + m_bufferPos, m_bufferLength - m_bufferPos);
    m_bufferStart += static_cast<int64_t>(m_bufferPos);
    m_bufferLength -= m_bufferPos;
    m_bufferPos = 0;
    // The buffer stays at its grown size for the rest of the archive.
    if (m_buffer.size() < count)
        m_buffer.resize(count);
    while (m_bufferLength < count)
    {
        const size_t got = ReadFromFile(m_buffer.data() + m_bufferLength, m_buffer.size() - m_bufferLength);
        if (got == 0)
            return false;
        m_bufferLength += got;
    }
    return true;
}

void CArchiveBin::BufferNextValue()
{
    // Too few bytes for a code and a count: MatchInPlace will answer -1 and the full read decides.
    if (!Buffer(5))
        return;
    const uint8_t code = m_buffer[m_bufferPos];
    if (code != kString && code != kWString)
        return;
    uint32_t count = 0;
    std::memcpy(&count, m_buffer.data() + m_bufferPos + 1, 4);
    // Example: a narrow string of 100 bytes needs 105 buffered, a wide one of 100 units 205;
    // references are already whole at 5 bytes.
    const uint64_t bytes = 5 + (code == kWString ? 2u : 1u) * static_cast<uint64_t>(count);
    // A value the read refuses is not worth the room.
    const int64_t remaining = Remaining();
    if (count > kMaxStringLength || (remaining >= 0 && bytes > static_cast<uint64_t>(remaining)))
        return;
    Buffer(static_cast<size_t>(bytes));
}

bool CArchiveBin::TestToken(const char* text, bool peek)
{
    // Anything but a string next (another value, the end of the file) is
    // simply not a match.
    if (!PeekStringCode(false))
        return false;
    // With the whole value buffered, the quick match can decide and any rewind stays inside the
    // buffer.
    BufferNextValue();
    // Position of the value's code byte, the point every rewind returns to.
    const int64_t start = Tell();
    const int quick = MatchInPlace(text ? text : "", nullptr, 0);
    if (quick >= 0)
    {
        // A quick mismatch has consumed nothing, so only a consumed match needs undoing.
        if (quick == 1 && peek)
            SeekTo(start);
        return quick == 1;
    }
    std::string received;
    // The full read may add the value to a compressed archive's table; rewinding does not undo
    // that, and the table-end check keeps a later read from adding it again.
    const bool match = ReadString(received) && received == (text ? text : "");
    if (!match || peek)
        SeekTo(start);
    // The received string's buffer goes back to the scratch for reuse.
    m_narrowScratch.swap(received);
    return match;
}

bool CArchiveBin::TestWToken(const wchar_t* text, bool peek)
{
    if (!PeekStringCode(true))
        return false;
    BufferNextValue();
    const int64_t start = Tell();
    const wchar_t* expected = text ? text : L"";
    const int quick = MatchInPlace({}, expected, std::wcslen(expected));
    if (quick >= 0)
    {
        if (quick == 1 && peek)
            SeekTo(start);
        return quick == 1;
    }
    std::wstring received;
    // The text compared is after translation, which ReadWString applies; that is why MatchInPlace
    // answers -1 whenever a translation is set.
    const bool match = ReadWString(received) && received == (text ? text : L"");
    if (!match || peek)
        SeekTo(start);
    m_wideScratch.swap(received);
    return match;
}

} // namespace Misc::Serialization
