/*
 * Reads one entry of a mounted zip archive as a read-only file named "<archive path>/<entry
 * name>". A read either unzips the whole entry straight into the caller's buffer, or unzips it
 * once into a buffer of its own that later reads copy from. After ReadAsStream, it instead
 * decompresses piece by piece through a stream, which is reopened and skipped forward when the
 * position moves back. Each unzip and each stream opening fetches the archive anew through
 * CurrentArchive. Any failure sets m_failed, which sticks: later reads return 0, seeks return
 * false, getSize reports 0, and GetReadFailure says why.
 */
#include "core/io/FileZip.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/io/DiskPath.h"
#include "core/io/ZipArchive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// An entry whose declared size is implausible for its record starts out failed, so no read is
// tried; m_fitsWhole later decides whether it may be unzipped into memory.
CFileZip::CFileZip(const CSearchEntry& archive, const ZipEntryRecord& record)
    : m_archive(archive), m_record(record), m_path(archive.path + L"/" + record.name)
{
    m_narrowPath = Misc::Text::WideToUtf8(m_path).c_str();
    if (ZipEntrySizeIsPlausible(m_record))
        m_size = static_cast<long>(m_record.uncompressedSize);
    else
        m_failed = true;
    m_fitsWhole = ZipEntryFitsWhole(m_record);
}

// Keeps the open entry stream together with the archive it reads from; produced counts the
// uncompressed bytes returned so far, which can run ahead of m_pos after a backward seek.
struct CFileZip::SStream
{
    std::shared_ptr<CZipArchive> zip;
    CZipEntryStream entry;
    long produced = 0;
};

CFileZip::~CFileZip() = default;

// Without a mount, the archive is opened from its resolved disk path with the stored password;
// either way the result is null when the archive cannot be had or the entry has moved.
std::shared_ptr<CZipArchive> CFileZip::CurrentArchive() const
{
    std::shared_ptr<CZipArchive> zip =
        m_archive.mount ? m_archive.mount->Current()
                        : CZipArchive::Open(DiskPath::Resolve(m_archive.path), m_archive.password);
    if (!zip)
        return nullptr;
    // The archive may have changed since the entry was found: the index
    // must still name the same entry.
    ZipEntryRecord current;
    if (!zip->GetRecord(m_record.index, current) || current.name != m_record.name ||
        current.uncompressedSize != m_record.uncompressedSize)
        return nullptr;
    return zip;
}

// Writes m_size bytes to target, which must hold that many.
bool CFileZip::UnzipInto(uint8_t* target) const
{
    const std::shared_ptr<CZipArchive> zip = CurrentArchive();
    // Success means every declared byte arrived and the CRC matched.
    return zip && zip->Unzip(m_record.index, target, static_cast<size_t>(m_size)) == kZipSuccess;
}

// Counts only for reads made before the entry is extracted: once m_data exists, read copies from
// it.
void CFileZip::ReadAsStream()
{
    m_streamed = true;
}

// Reopening restarts the entry at its first byte, which is why produced goes back to 0; an
// existing SStream object is reused.
bool CFileZip::OpenStream()
{
    if (!m_stream)
        m_stream = std::make_unique<SStream>();
    // The archive stays open while the stream reads from it.
    m_stream->zip = CurrentArchive();
    m_stream->produced = 0;
    return m_stream->zip && m_stream->zip->OpenStream(m_record.index, m_stream->entry) == kZipSuccess;
}

int32_t CFileZip::ReadStreamed(uint8_t* buffer, uint32_t sizeToRead)
{
    // Clamped to the request, the bytes left and INT_MAX: with size 1000, position 900 and a
    // request of 4096, count is 100.
    const long count = std::min<long>({static_cast<long>(sizeToRead), m_size - m_pos, INT_MAX});
    if (count <= 0)
        return 0;
    // A new stream is opened when there is none, when it has been finished, or when the position
    // lies behind what it already returned. For example, at m_pos 100 with produced 500, the entry
    // is reopened and 100 bytes are skipped.
    if ((!m_stream || m_pos < m_stream->produced || !m_stream->entry.IsOpen()) && !OpenStream())
    {
        m_failed = true;
        return 0;
    }
    SStream& stream = *m_stream;
    // Forwards to the position through a small piece of memory.
    uint8_t skipped[16 * 1024];
    while (stream.produced < m_pos)
    {
        const int64_t got = stream.entry.Read(
            skipped, static_cast<size_t>(std::min<long>(sizeof skipped, m_pos - stream.produced)));
        if (got <= 0)
        {
            // The data ends before the position, or is damaged.
            m_failed = true;
            return 0;
        }
        stream.produced += static_cast<long>(got);
    }
    const int64_t got = stream.entry.Read(buffer, static_cast<size_t>(count));
    // A short read before the declared end marks the file failed, yet the bytes that did arrive
    // are still counted and returned.
    if (got < 0 || (got < count && !stream.entry.AtDeclaredEnd()))
        m_failed = true; // damaged, or shorter than declared
    if (got <= 0)
        return 0;
    stream.produced += static_cast<long>(got);
    m_pos += static_cast<long>(got);
    // At the declared end the size and the CRC are checked.
    if (stream.entry.AtDeclaredEnd() && stream.entry.IsOpen() && stream.entry.Finish() != kZipSuccess)
        m_failed = true;
    return static_cast<int32_t>(got);
}

// Unzips the entry once into m_data; later calls return at once.
bool CFileZip::Extract() const
{
    if (m_data)
        return true;
    if (!m_fitsWhole)
        m_failed = true;
    if (m_failed)
        return false;
    // At least one byte is allocated so an empty entry still leaves m_data set; nothrow turns an
    // allocation failure into a failed file instead of an exception.
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[m_size > 0 ? static_cast<size_t>(m_size) : 1]);
    if (!data || !UnzipInto(data.get()))
    {
        m_failed = true;
        return false;
    }
    m_data = std::move(data);
    return true;
}

int32_t CFileZip::read(void* buffer, uint32_t sizeToRead)
{
    if (!buffer || m_failed)
        return 0;
    if (m_streamed && !m_data)
        return ReadStreamed(static_cast<uint8_t*>(buffer), sizeToRead);
    // Allowed only at position 0, with a buffer that holds the whole entry, a size that fits the
    // int32_t result, and an entry that fits in memory.
    if (!m_data && m_pos == 0 && sizeToRead >= m_size && m_size <= INT_MAX && m_fitsWhole)
    {
        // The whole entry in one go: no buffer of our own in between.
        if (!UnzipInto(static_cast<uint8_t*>(buffer)))
        {
            m_failed = true;
            return 0;
        }
        m_pos = m_size;
        return static_cast<int32_t>(m_size);
    }
    if (!Extract())
        return 0;
    const long count = std::min<long>({static_cast<long>(sizeToRead), m_size - m_pos, INT_MAX});
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_data.get() + m_pos, static_cast<size_t>(count));
    m_pos += count;
    return static_cast<int32_t>(count);
}

// Zip entries are read-only: any write throws.
int32_t CFileZip::write(const void*, uint32_t)
{
    throw Misc::Error::CKVOError(L"[CFileZip::write] Not implemented");
}

bool CFileZip::seek(long finalPos, bool relativeMovement)
{
    if (m_failed)
        return false;
    // Targets out of range are clamped, not refused: at size 100, moving -20 from 10 lands on 0
    // and still returns true.
    const long target = relativeMovement ? m_pos + finalPos : finalPos;
    m_pos = std::clamp(target, 0L, m_size);
    return true;
}

// Drains what the stream has not yet returned, so the declared size and CRC are checked even when
// the reader stopped early; does nothing without an open stream.
void CFileZip::CheckRest()
{
    if (m_failed || !m_stream || !m_stream->entry.IsOpen())
        return;
    SStream& stream = *m_stream;
    uint8_t skipped[16 * 1024];
    while (!stream.entry.AtDeclaredEnd())
    {
        const int64_t got = stream.entry.Read(skipped, sizeof skipped);
        if (got <= 0)
        {
            m_failed = true;
            return;
        }
        stream.produced += static_cast<long>(got);
    }
    if (stream.entry.Finish() != kZipSuccess)
        m_failed = true;
}

// Tests the causes in order (record, memory fit, archive, password) and words the message from the
// first that applies.
std::wstring CFileZip::GetReadFailure() const
{
    if (!m_failed)
        return std::wstring();
    std::wstring why;
    if (!ZipEntrySizeIsPlausible(m_record))
        why = L"the entry claims " + std::to_wstring(m_record.uncompressedSize) + L" bytes from " +
              std::to_wstring(m_record.compressedSize) + L" compressed ones";
    else if (!m_streamed && !m_fitsWhole)
        why = L"the entry is too large to unzip into memory";
    else if (!CurrentArchive())
        why = L"the archive changed or can no longer be read";
    else if (m_stream && m_stream->entry.Failure() == kZipPassword)
        why = L"the entry is encrypted and the password is wrong";
    else
        why = L"the entry is damaged: its data does not unzip to its declared size and checksum";
    return L"[CFileZip::read] Cannot read " + m_path + L": " + why;
}

// An entry too large for memory reports 0 unless it is read as a stream.
long CFileZip::getSize() const
{
    return m_failed || (!m_streamed && !m_fitsWhole) ? 0 : m_size;
}
