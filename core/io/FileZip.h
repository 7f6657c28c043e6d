#pragma once

#include "core/io/File.h"
#include "core/io/SearchEntry.h"
#include "core/io/ZipReader.h"

class CZipArchive;

#include <cstdint>
#include <memory>
#include <string>

// An entry of a zip archive, read from memory. The entry is read through
// its mounted archive (one open file and entry table per archive, shared by
// every entry file and safe to use from any thread). The whole entry is
// unzipped on first use (a first read of the whole entry unzips straight into the
// caller's buffer); if that fails (the archive changed or is damaged, the
// password is wrong, the entry is larger than kMaxSize or expands further
// than ZipEntryFitsWhole allows) the file stays empty: reads give 0 bytes,
// the size becomes 0 and IsOk is false. Data is
// handed out only after all of it arrived and its CRC matched. Writing
// throws.
//
// Read as a stream (ReadAsStream before the first read), the entry is
// unzipped as it is read, so it costs the memory of a read, not of the
// entry, as a file on disk does: bytes are handed out before the rest is
// checked. Damaged data ends the reads there (IsOk turns false), and so
// does a size or CRC found wrong at the end. A step forwards unzips the
// bytes in between; a step back unzips again from the start.
class CFileZip : public IFile
{
public:
    // Entries larger than this are refused rather than held in memory.
    static constexpr int64_t kMaxSize = kZipMaxEntrySize;

    CFileZip(const CSearchEntry& archive, const ZipEntryRecord& record);
    ~CFileZip() override;

    int32_t read(void* buffer, uint32_t sizeToRead) override;
    // Throws "[CFileZip::write] Not implemented".
    int32_t write(const void* buffer, uint32_t sizeToWrite) override;
    // Moves within the entry; the position is clamped to 0 and the size.
    bool seek(long finalPos, bool relativeMovement = false) override;
    // The entry's size (as declared until it has been unzipped); 0 once
    // unzipping failed.
    long getSize() const override;
    long getPos() const override { return m_pos; }
    const std::string& getFileName() const override { return m_narrowPath; }
    const wchar_t* GetFileNameW() const override { return m_path.c_str(); }
    const std::wstring& GetPath() const override { return m_path; }
    bool IsOk() const override { return m_streamed ? !m_failed : Extract(); }
    void ReadAsStream() override;
    // Once a read failed: why ("[CFileZip::read] Cannot read <path>: ...").
    std::wstring GetReadFailure() const override;
    // Read as a stream: unzips what is left of the entry to check its size
    // and checksum.
    void CheckRest() override;

private:
    bool Extract() const;
    // The archive as it is now, when it still holds the entry as found.
    std::shared_ptr<CZipArchive> CurrentArchive() const;
    // Unzips the whole entry into target (room for the declared size).
    bool UnzipInto(uint8_t* target) const;
    int32_t ReadStreamed(uint8_t* buffer, uint32_t sizeToRead);
    // Opens the stream at the start of the entry; false when it cannot be.
    bool OpenStream();

    CSearchEntry m_archive;
    ZipEntryRecord m_record;
    std::wstring m_path;
    std::string m_narrowPath;
    mutable std::unique_ptr<uint8_t[]> m_data;
    long m_size = 0; // the declared size, when plausible
    // Whether the entry may be unzipped whole (read as a stream it may
    // expand as far as a file on disk may be long).
    bool m_fitsWhole = false;
    mutable bool m_failed = false;
    long m_pos = 0;

    // Read as a stream: the archive kept open, the entry's stream and the
    // bytes it has produced.
    struct SStream;
    bool m_streamed = false;
    std::unique_ptr<SStream> m_stream;
};
