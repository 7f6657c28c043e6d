/*
 * Starts other programs with posix_spawn from an argument vector that CArgumentVector builds, and
 * gives each child the system's SIGXFSZ through CChildAttributes. StartProcess returns at once and
 * leaves a detached thread to reap the child. RunCollectingOutput instead pipes the child's
 * standard output back, sends its standard error to /dev/null, reads until end of file and then
 * waits for the exit code. FindOnPath and IsExecutableFile locate programs; FindEditor uses them
 * to pick the editor that StartEditor launches.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform
{

namespace
{

// The argument vector posix_spawn takes: the program, its arguments, a null.
class CArgumentVector
{
public:
    // The pointers are taken only after every string is in m_strings, so no later insert can
    // reallocate the vector under them.
    CArgumentVector(const std::string& program, const std::vector<std::string>& arguments)
        : m_strings{program}
    {
        m_strings.insert(m_strings.end(), arguments.begin(), arguments.end());
        for (std::string& text : m_strings)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    CArgumentVector(const CArgumentVector&) = delete;
    CArgumentVector& operator=(const CArgumentVector&) = delete;

    // Valid only while this object lives; copying is deleted so no copy can point into another
    // object's strings.
    char* const* Get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
};

// Spawn attributes that give a child the system's SIGXFSZ, which the
// program ignores for itself (an ignored signal stays ignored across exec).
class CChildAttributes
{
public:
    CChildAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        // posix_spawnattr_setsigdefault only takes effect together with the POSIX_SPAWN_SETSIGDEF
        // flag set on the next line.
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~CChildAttributes() { posix_spawnattr_destroy(&m_attributes); }
    CChildAttributes(const CChildAttributes&) = delete;
    CChildAttributes& operator=(const CChildAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Waits for the child in the background so that it leaves no zombie.
void ReapWhenDone(pid_t child)
{
    // The exit status is thrown away; the thread exists only so that the ended child leaves no
    // zombie.
    std::thread(
        [child]
        {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
}

} // namespace

bool IsExecutableFile(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // A name with a "/" is not searched, matching how posix_spawnp treats such a name.
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const std::string folders = path;
    size_t start = 0;
    // The "<=" also visits the entry after a trailing ":". For example, PATH "/bin:" checks "/bin"
    // and then the empty entry, and an empty PATH checks only ".".
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty PATH entry means the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

bool StartProcess(const std::string& program, const std::vector<std::string>& arguments, int* processId)
{
    if (program.empty())
        return false;

    const CArgumentVector argv(program, arguments);

    const CChildAttributes attributes;
    pid_t child = 0;
    // posix_spawnp does its own PATH search and returns an error number rather than -1.
    if (::posix_spawnp(&child, program.c_str(), nullptr, attributes.Get(), argv.Get(), environ) != 0)
        return false;
    ReapWhenDone(child);
    if (processId != nullptr)
        *processId = static_cast<int>(child);
    return true;
}

bool RunForOutput(const std::string& program, const std::vector<std::string>& arguments, std::string& output)
{
    return RunCollectingOutput(program, arguments, output) == 0;
}

int RunCollectingOutput(const std::string& program, const std::vector<std::string>& arguments,
                        std::string& output)
{
    int channel[2];
    // O_CLOEXEC keeps the pipe out of other programs this process starts; the dup2 onto standard
    // output below gives the child a copy without that flag.
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return -1;

    const CArgumentVector argv(program, arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const CChildAttributes attributes;
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the program must be a path.
    const int started =
        ::posix_spawn(&child, program.c_str(), &actions, attributes.Get(), argv.Get(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (started != 0)
    {
        ::close(channel[0]);
        return -1;
    }

    char buffer[4096];
    for (;;)
    {
        // Reads until end of file. EINTR is retried; any other error stops reading, and the wait
        // below still runs.
        const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
        if (count > 0)
            output.append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    ::close(channel[0]);

    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR)
    {
    }
    // A child ended by a signal, or a failed waitpid, gives -1 even when output was collected.
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OpenWithAssociatedProgram(const std::string& path)
{
    return !path.empty() && StartProcess("xdg-open", {path});
}

std::string FindEditor(const std::string& exeFolder)
{
    const char* chosen = std::getenv("HALVANE_EDITOR");
    if (chosen != nullptr && *chosen != 0)
    {
        // A bare name is looked up on the PATH, as a shell would.
        if (std::strchr(chosen, '/') == nullptr)
            return FindOnPath(chosen);
        return IsExecutableFile(chosen) ? std::string(chosen) : std::string();
    }

    // An empty exeFolder leaves the relative path "Tools/SciTE/SciTE", resolved against the
    // current folder.
    std::string bundled = exeFolder;
    if (!bundled.empty() && bundled.back() != '/')
        bundled += '/';
    bundled += "Tools/SciTE/SciTE";
    if (IsExecutableFile(bundled))
        return bundled;
    return FindOnPath("scite");
}

bool StartEditor(const std::string& editor, const std::string& file, const std::string& line)
{
    std::vector<std::string> arguments{"-open:" + file};
    if (!line.empty())
        arguments.push_back("-goto:" + line);
    return StartProcess(editor, arguments);
}

} // namespace Platform
