#include "platform/UserFiles.h"

#include "platform/FileDescriptor.h"
#include "platform/SaveSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{

namespace
{

const char kProgramFolder[] = "halvane";

std::string Failure(const std::string& what, int error)
{
    return what + ": " + ErrorText(error);
}

// The user's home: HOME, else the user database's entry.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// The folder the user's data goes to: XDG_DATA_HOME when it is an absolute
// path (the convention ignores a relative one), else ~/.local/share.
std::string DataHome()
{
    const char* chosen = std::getenv("XDG_DATA_HOME");
    if (chosen != nullptr && *chosen == '/')
        return chosen;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

// Makes the folder and those above it that are missing (mode 0700); false
// with errno set when one cannot be made.
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The folder opened without following a link, when it is the user's and
// no one else may write to it; -1 otherwise, with the reason.
int OpenOwnFolder(const std::string& folder, std::string& error)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = Failure(folder, errno);
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0 || info.st_uid != ::getuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        ::close(descriptor);
        error = folder + ": the folder is not the user's own, or others may write to it";
        return -1;
    }
    return descriptor;
}

// The program's folder below DataHome; empty without a home.
std::string ProgramFolder()
{
    std::string folder = DataHome();
    if (folder.empty())
        return folder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + (folder == "/" ? "" : "/") + kProgramFolder;
}

// The program's folder, made when missing and opened as OpenOwnFolder
// opens it; -1 with the reason otherwise.
int OpenUserFileFolder(std::string& folder, std::string& error)
{
    folder = ProgramFolder();
    if (folder.empty())
    {
        error = "no home folder is known (HOME is not set)";
        return -1;
    }
    if (!MakeFolders(folder))
    {
        error = Failure(folder, errno);
        return -1;
    }
    return OpenOwnFolder(folder, error);
}

} // namespace

std::string UserFilePath(const std::string& name)
{
    const std::string folder = ProgramFolder();
    return folder.empty() ? folder : folder + "/" + name;
}

std::string GetUserFileFolder(std::string& error)
{
    std::string folder;
    const int descriptor = OpenUserFileFolder(folder, error);
    if (descriptor < 0)
        return std::string();
    ::close(descriptor);
    return folder;
}

std::string WriteUserFile(const std::string& name, const std::string& content, std::string& error)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    {
        error = "not a file name: " + name;
        return std::string();
    }
    std::string folder;
    const int directory = OpenUserFileFolder(folder, error);
    if (directory < 0)
        return std::string();
    const std::string path = folder + "/" + name;

    // A new file of a name no one else uses: nothing planted is opened.
    const std::string temporary = name + ".~" + std::to_string(::getpid()) + ".tmp";
    int descriptor =
        ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST && ::unlinkat(directory, temporary.c_str(), 0) == 0)
        descriptor = ::openat(directory, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        error = Failure(folder + "/" + temporary, errno);
        ::close(directory);
        return std::string();
    }
    const bool written = WriteFully(descriptor, content.data(), content.size()) == content.size();
    int failure = written ? 0 : errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    // The name is given last: whatever held it goes without being opened.
    if (failure == 0 && ::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlinkat(directory, temporary.c_str(), 0);
        error = Failure(path, failure);
    }
    ::close(directory);
    return failure == 0 ? path : std::string();
}

} // namespace Platform
