#include "core/io/SaveFile.h"

#include "core/foundation/Logger.h"
#include "core/foundation/StringConversion.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/DiskPath.h"
#include "core/io/FileStd.h"
#include "platform/FileAccess.h"
#include "platform/FileDescriptor.h"
#include "platform/PathChanges.h"
#include "platform/QuitSignals.h"
#include "platform/SaveSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>

namespace
{

// The folder that holds the path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The leaf of a path (what follows its last "/").
std::string LeafOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// The temporary file's path: beside the target, named after it (see
// Platform::TemporaryFileName) with this process's id and a count unique
// within the process.
std::string TemporaryPath(const std::string& folder, const std::string& target, unsigned count)
{
    const size_t slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string suffix =
        ".~" + std::to_string(Platform::ProcessId()) + "." + std::to_string(count) + ".tmp";
    return prefix + Platform::TemporaryFileName(LeafOf(target), suffix, Platform::MaxFileNameLength(folder));
}

} // namespace

void ReportSaveFailure(const std::wstring& text)
{
    // A NUL (in a name that was refused for it) would end the line early.
    std::wstring line;
    for (const wchar_t c : text)
        line += c == L'\0' ? std::wstring(L"\\x00") : std::wstring(1, c);
    Misc::CLogger::WriteSystem(L"%s", line);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", Misc::Text::WideToUtf8(line).c_str());
    std::fflush(stderr);
}

CSaveFile::CSaveFile(const std::wstring& path) : m_path(path)
{
    std::replace(m_path.begin(), m_path.end(), L'\\', L'/');
    m_narrowPath = Misc::Text::WideToUtf8(m_path).c_str();
    // A NUL would end the name early: the save would go to another file.
    if (m_path.empty() || m_path.find(L'\0') != std::wstring::npos)
    {
        m_failed = m_reported = true;
        ReportSaveFailure(m_path.empty()
                              ? std::wstring(L"[CSaveFile::Open] Save refused, the name is empty")
                              : L"[CSaveFile::Open] Save refused, the name holds a NUL character: " +
                                    EscapeControlCharacters(m_path));
        return;
    }
    // A name that matches an existing file only by letter case saves that
    // file.
    m_target = DiskPath::Resolve(m_path);
    if (!AcceptsTarget())
        return;
    const std::string folder = FolderOf(m_target);
    Platform::RemoveStaleTemporaries(folder, LeafOf(m_target));
    static std::atomic<unsigned> counter{0};
    int error = 0;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt)
    {
        m_temporary = TemporaryPath(folder, m_target, counter++);
        m_fd = Platform::CreateExclusive(m_temporary);
        if (m_fd < 0)
            error = Platform::LastError();
        if (m_fd < 0 && !Platform::LastErrorWasExists())
            break;
        // Held from now on, so that no other save's clean-up takes it away.
        if (m_fd >= 0 && !Platform::HoldTemporary(m_fd, m_temporary))
        {
            Platform::CloseDescriptor(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0)
    {
        m_temporary.clear();
        Fail(L"Open", error);
        return;
    }
    // Should a signal end the process before the save ends, the file goes
    // first.
    m_partialSlot = Platform::CQuitSignals::TrackPartialFile(m_temporary);
    // The new file keeps the permissions the target has (a private file
    // stays private); a new target gets the usual ones.
    if (!Platform::CopyPermissions(m_fd, m_target))
        Fail(L"Open", Platform::LastError());
}

void CSaveFile::Fail(const wchar_t* method, int error)
{
    m_failed = true;
    if (m_reported)
        return;
    m_reported = true;
    const std::string reason = error != 0 ? Platform::ErrorText(error) : "the system gave no reason";
    ReportSaveFailure(L"[CSaveFile::" + std::wstring(method) + L"] Save failed [" + m_path + L"]: " +
                      Misc::Text::Utf8ToWide(reason));
}

bool CSaveFile::AcceptsTarget()
{
    const wchar_t* reason = nullptr;
    switch (Platform::InspectSaveTarget(m_target))
    {
    case Platform::ESaveTarget::kNothing:
    case Platform::ESaveTarget::kFile:
        return true;
    case Platform::ESaveTarget::kUnknown:
        // A folder on the way is missing or closed: the save fails as the
        // temporary file cannot be made there either.
        Fail(L"Open", Platform::LastError());
        return false;
    // A link may lead out of the game's folders, to any file the user may
    // write: it is never written through (nor replaced).
    case Platform::ESaveTarget::kLink:
        reason = L"is a symbolic link";
        break;
    // A device or a FIFO would be replaced by a regular file (or, written
    // in place, hang or go nowhere).
    case Platform::ESaveTarget::kSpecial:
        reason = L"is not a regular file";
        break;
    case Platform::ESaveTarget::kReadOnly:
        reason = L"is not writable";
        break;
    }
    ReportSaveFailure(L"[CSaveFile::Open] Save refused, the target " + std::wstring(reason) + L": " + m_path);
    return false;
}

CSaveFile::~CSaveFile()
{
    Discard();
}

void CSaveFile::Discard()
{
    // Removed while still held: the name cannot be another save's yet.
    if (!m_temporary.empty())
        Platform::RemoveFile(m_temporary);
    Platform::CQuitSignals::ForgetPartialFile(m_partialSlot);
    m_partialSlot = -1;
    m_temporary.clear();
    Platform::CloseDescriptor(m_fd);
    m_fd = -1;
}

int32_t CSaveFile::write(const void* buffer, uint32_t sizeToWrite)
{
    if (m_fd < 0 || !buffer)
        return 0;
    const size_t done = Platform::WriteFully(m_fd, buffer, sizeToWrite);
    if (done < sizeToWrite)
        Fail(L"write", Platform::LastError());
    m_position += static_cast<long>(done);
    m_size = std::max(m_size, m_position);
    return static_cast<int32_t>(done);
}

bool CSaveFile::seek(long finalPos, bool relativeMovement)
{
    if (m_fd < 0)
        return false;
    const long result = Platform::SeekFile(m_fd, finalPos, relativeMovement);
    if (result < 0)
        return false;
    m_position = result;
    return true;
}

bool CSaveFile::Commit()
{
    if (m_fd < 0)
        return false;
    // The contents reach the disk before the name does, so a crash leaves
    // the old file or the new one, never an empty one. The close is checked
    // (the last chance to see a write error) while a second descriptor keeps
    // the file held until it has its name.
    const bool synced = !m_failed && Platform::SyncFile(m_fd);
    if (!m_failed && !synced)
        Fail(L"Commit", Platform::LastError());
    const int hold = Platform::DuplicateDescriptor(m_fd);
    const bool closed = Platform::CloseDescriptorChecked(m_fd);
    if (!closed)
        Fail(L"Commit", Platform::LastError());
    m_fd = hold;
    if (!synced || !closed || !Platform::ReplaceFile(m_temporary, m_target))
    {
        if (!m_failed)
            Fail(L"Commit", Platform::LastError());
        Discard();
        return false;
    }
    Platform::CQuitSignals::ForgetPartialFile(m_partialSlot);
    m_partialSlot = -1;
    m_temporary.clear();
    Platform::CloseDescriptor(m_fd);
    m_fd = -1;
    return true;
}

CArchiveFile::CArchiveFile(const std::wstring& path, bool write)
    : m_uncaughtAtStart(std::uncaught_exceptions())
{
    if (write)
    {
        m_save = new CSaveFile(path);
        m_file.reset(m_save);
    }
    else
        m_file.reset(new CFileStd(path, L"rb"));
    if (!m_file->IsOk())
    {
        m_save = nullptr;
        m_file.reset();
    }
}

bool CArchiveFile::Finish(bool failed)
{
    if (m_save && (failed || std::uncaught_exceptions() > m_uncaughtAtStart || !m_save->Commit()))
        failed = true;
    m_save = nullptr;
    m_file.reset();
    return !failed;
}
