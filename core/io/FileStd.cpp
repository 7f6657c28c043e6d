/*
 * Reads and writes one disk file through a C stream that Open creates on demand; every operation
 * calls Open first, so a file whose open failed tries again on each call and records errno in
 * m_openError. Plain read modes open a descriptor themselves and accept only regular files.
 * ReleaseDescriptor closes a read stream and keeps its position in m_reopenAt, which the next Open
 * seeks back to.
 */
#include "core/io/FileStd.h"

#include "core/foundation/StringConversion.h"
#include "core/io/DiskPath.h"
#include "platform/FileAccess.h"
#include "platform/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <climits>

CFileStd::CFileStd(const std::wstring& path, const std::wstring& mode) : m_path(path), m_mode(mode)
{
    // Only the separator is changed; letter case stays as written and is matched at each open by
    // DiskPath::Resolve.
    std::replace(m_path.begin(), m_path.end(), L'\\', L'/');
    m_narrowPath = Misc::Text::WideToUtf8(m_path).c_str();
}

CFileStd::~CFileStd()
{
    if (m_stream)
        std::fclose(m_stream);
}

bool CFileStd::Open() const
{
    if (m_stream)
        return true;
    // A NUL would end the name early and open another file.
    if (m_path.empty() || m_mode.empty() || m_path.find(L'\0') != std::wstring::npos)
        return false;
    std::string mode;
    for (wchar_t c : m_mode)
    {
        // A mode character beyond ASCII cannot be narrowed to a C mode, so the open fails.
        if (c > 0x7F)
            return false;
        mode += static_cast<char>(c);
    }
    // The mode is not empty here, since an empty m_mode was refused above.
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')
        return false;
    mode += 'e'; // never leak the descriptor into child processes
    const std::string native = DiskPath::Resolve(m_path);
    // Only these exact read modes take the descriptor path; "r+b" and the write and append modes
    // go to fopen.
    if (mode == "rbe" || mode == "re")
    {
        // Opened without waiting, and read only when it is a regular file:
        // a FIFO or a device put where a file was would block or never end.
        const int descriptor = Platform::OpenForReading(native);
        if (descriptor < 0)
        {
            m_openError = errno;
            return false;
        }
        const bool regular = Platform::GetDescriptorStatus(descriptor).IsRegular();
        if (!regular || (m_stream = ::fdopen(descriptor, mode.c_str())) == nullptr)
        {
            // A descriptor that is not a regular file reports ENXIO, a failed fdopen keeps its
            // errno; either way the descriptor is closed here, as no stream owns it.
            m_openError = regular ? errno : ENXIO;
            Platform::CloseDescriptor(descriptor);
            return false;
        }
    }
    else
        m_stream = std::fopen(native.c_str(), mode.c_str());
    if (!m_stream)
    {
        m_openError = errno;
        return false;
    }
    // The size is measured on each open by seeking to the end; a negative result from ftell
    // becomes 0.
    if (std::fseek(m_stream, 0, SEEK_END) == 0)
        m_size = std::ftell(m_stream);
    if (m_size < 0)
        m_size = 0;
    // Otherwise reading resumes where ReleaseDescriptor left it, clamped to the size: released at
    // 500 in a file now 300 bytes long, it resumes at 300.
    if (mode[0] == 'a')
        std::fseek(m_stream, 0, SEEK_END);
    else
        std::fseek(m_stream, std::min(m_reopenAt, m_size), SEEK_SET);
    return true;
}

void CFileStd::ReleaseDescriptor()
{
    // Opened again for writing, the file would be emptied.
    if (m_stream == nullptr || (m_mode != L"rb" && m_mode != L"r"))
        return;
    const long position = std::ftell(m_stream);
    // ftell gives -1 on failure; the next open then starts at 0.
    m_reopenAt = position > 0 ? position : 0;
    std::fclose(m_stream);
    m_stream = nullptr;
}

int32_t CFileStd::read(void* buffer, uint32_t sizeToRead)
{
    if (!Open() || !buffer)
        return 0;
    // Clamped to INT_MAX so that the count returned fits an int32_t.
    const size_t count = std::min<size_t>(sizeToRead, INT_MAX);
    return static_cast<int32_t>(std::fread(buffer, 1, count, m_stream));
}

int32_t CFileStd::write(const void* buffer, uint32_t sizeToWrite)
{
    if (!Open() || !buffer)
        return 0;
    const size_t count = std::min<size_t>(sizeToWrite, INT_MAX);
    const size_t written = std::fwrite(buffer, 1, count, m_stream);
    // Overwriting inside the file does not make it longer.
    const long end = std::ftell(m_stream);
    if (end > m_size)
        m_size = end;
    return static_cast<int32_t>(written);
}

bool CFileStd::seek(long finalPos, bool relativeMovement)
{
    if (!Open())
        return false;
    return std::fseek(m_stream, finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

long CFileStd::getSize() const
{
    // A failed open leaves the size as last measured, 0 before any open succeeded.
    Open();
    return m_size;
}

long CFileStd::getPos() const
{
    if (!Open())
        return 0;
    return std::ftell(m_stream);
}

bool CFileStd::IsOk() const
{
    return Open() && !std::ferror(m_stream);
}
