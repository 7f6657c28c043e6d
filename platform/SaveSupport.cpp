#include "platform/SaveSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

ESaveTarget InspectSaveTarget(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? ESaveTarget::kNothing : ESaveTarget::kUnknown;
    if (S_ISLNK(status.st_mode))
        return ESaveTarget::kLink;
    if (!S_ISREG(status.st_mode))
        return ESaveTarget::kSpecial;
    // The rename that puts a save in place needs only the folder's write
    // permission: the file's own is checked here. Root passes every access
    // check, so the mode's write bits decide for it.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return ESaveTarget::kReadOnly;
    return ESaveTarget::kFile;
}

size_t MaxFileNameLength(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

bool LastErrorWasExists()
{
    return errno == EEXIST;
}

int LastError()
{
    return errno;
}

std::string ErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r: the text may be a static one, not the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool CopyPermissions(int descriptor, const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    return ::fchmod(descriptor, status.st_mode & 07777) == 0;
}

long SeekFile(int descriptor, long offset, bool relative)
{
    const off_t result = ::lseek(descriptor, offset, relative ? SEEK_CUR : SEEK_SET);
    return result < 0 ? -1 : static_cast<long>(result);
}

bool SyncFile(int descriptor)
{
    while (::fsync(descriptor) != 0)
    {
        // Some file systems (pipes, some special files) cannot sync; that is
        // no reason to refuse the save.
        if (errno == EINVAL || errno == EROFS)
            return true;
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolder(FolderOf(to));
    return true;
}

long ProcessId()
{
    return static_cast<long>(::getpid());
}

std::string TemporaryFileName(const std::string& targetName, const std::string& suffix, size_t nameLimit)
{
    std::string name = targetName;
    if (name.size() + suffix.size() > nameLimit)
    {
        size_t keep = nameLimit > suffix.size() ? nameLimit - suffix.size() : 0;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.resize(keep);
    }
    return name + suffix;
}

namespace
{

// A lock over the whole file, owned by the open file (not the process), so
// that two saves of one process exclude each other as two processes do.
bool LockWholeFile(int descriptor, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// Whether the path still names the open file.
bool NamesOpenFile(int descriptor, const std::string& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the suffix ".~<digits>.<digits>.tmp" of a temporary file's name
// begins, or npos when the name does not end in one.
size_t TemporarySuffixStart(const std::string& name)
{
    static const std::string kEnd = ".tmp";
    if (name.size() <= kEnd.size() || name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return std::string::npos;
    const size_t marker = name.rfind(".~");
    if (marker == std::string::npos)
        return std::string::npos;
    size_t at = marker + 2;
    const size_t end = name.size() - kEnd.size();
    const size_t processStart = at;
    while (at < end && IsDigit(name[at]))
        ++at;
    if (at == processStart || at >= end || name[at] != '.')
        return std::string::npos;
    const size_t countStart = ++at;
    while (at < end && IsDigit(name[at]))
        ++at;
    return at == end && at > countStart ? marker : std::string::npos;
}

// Removes the file when it is a regular file that no live save holds. The
// test lock stays taken until the name is gone, so a save cannot take the
// file up meanwhile (it would fail to lock it and make another).
bool RemoveUnheld(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    // A file system without locks keeps its temporary files: what cannot be
    // tested is never taken for left behind.
    const bool removed = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                         LockWholeFile(descriptor, F_RDLCK) && NamesOpenFile(descriptor, path) &&
                         ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return removed;
}

} // namespace

bool HoldTemporary(int descriptor, const std::string& path)
{
    // A clean-up testing the file holds it for a moment, and then removes
    // it: the save lets it go. On a file system without locks the save goes
    // on unheld (no clean-up there removes anything).
    if (!LockWholeFile(descriptor, F_WRLCK) && (errno == EAGAIN || errno == EACCES))
        return false;
    return NamesOpenFile(descriptor, path);
}

int DuplicateDescriptor(int descriptor)
{
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

size_t RemoveStaleTemporaries(const std::string& folder, const std::string& targetName)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return 0;
    const size_t nameLimit = MaxFileNameLength(folder);
    size_t removed = 0;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        const size_t suffix = TemporarySuffixStart(name);
        if (suffix == std::string::npos ||
            TemporaryFileName(targetName, name.substr(suffix), nameLimit) != name)
            continue;
        if (RemoveUnheld((folder == "/" ? folder : folder + "/") + name))
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace Platform
