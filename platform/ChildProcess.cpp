/*
 * Runs a program as a child process and talks to it over two pipes, within time limits and
 * resource limits. Start spawns it with its standard streams on /dev/null, a pipe to read at
 * descriptor 3, a pipe to write at 4 and the caller's shared descriptors from 5 up, then sets its
 * limits. The pid and the parent's two pipe ends are the state every other method shares, and -1
 * marks each as gone. Write and Read loop over partial transfers on non-blocking ends and poll
 * until the deadline. HasEnded, Stop and Finish reap the child and close the pipes. Pin and Unpin
 * tie the caller and child to one processor and back.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace Platform
{

namespace
{

// The descriptors the child talks on, and the first it shares.
constexpr int kChildReads = 3;
constexpr int kChildWrites = 4;
constexpr int kChildShares = 5;
// The capacity asked for each pipe.
constexpr int kPipeBytes = 1024 * 1024;

using CClock = std::chrono::steady_clock;

int RemainingMs(CClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now()).count();
    // Clamped at 0, because a negative timeout would make poll wait with no end.
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Writing to a pipe whose reader is gone raises SIGPIPE, which would end the
// parent: blocked while this thread writes, and a SIGPIPE that the write
// raised is taken back before the mask is restored.
class CSigPipeBlock
{
public:
    CSigPipeBlock()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        // pthread_sigmask blocks the signal in this thread only, and keeps the old mask to
        // restore.
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE already pending did not come from these writes and is left for its owner.
        m_pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    ~CSigPipeBlock()
    {
        sigset_t pending;
        sigpending(&pending);
        // Only a SIGPIPE that became pending while blocked is taken back.
        if (!m_pendingBefore && sigismember(&pending, SIGPIPE) == 1)
        {
            const timespec now{0, 0};
            // A zero timeout takes the pending signal without waiting; the call is repeated only
            // when interrupted.
            while (sigtimedwait(&m_set, nullptr, &now) < 0 && errno == EINTR)
            {
            }
        }
        // The mask is restored only after the signal is taken, so unblocking cannot deliver it.
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    CSigPipeBlock(const CSigPipeBlock&) = delete;
    CSigPipeBlock& operator=(const CSigPipeBlock&) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_pendingBefore = false;
};

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    // The -1 left behind makes a second close do nothing, and it is the mark every method tests.
    descriptor = -1;
}

// A pipe whose ends are above the descriptors the child's are copied to,
// so that no copy lands on its own number (which would keep close-on-exec).
bool HighPipe(int (&ends)[2])
{
    int low[2];
    // Close-on-exec from the start, so no program run later inherits these ends.
    if (::pipe2(low, O_CLOEXEC) != 0)
        return false;
    // The lowest free descriptor at or above 10, clear of the child's 3 and 4.
    ends[0] = ::fcntl(low[0], F_DUPFD_CLOEXEC, 10);
    ends[1] = ::fcntl(low[1], F_DUPFD_CLOEXEC, 10);
    ::close(low[0]);
    ::close(low[1]);
    // If only one copy succeeded, it is closed too.
    if (ends[0] < 0 || ends[1] < 0)
    {
        CloseDescriptor(ends[0]);
        CloseDescriptor(ends[1]);
        return false;
    }
    return true;
}

// The limit, lowered to this process's hard limit where that is lower (the
// child could not be given more than its parent may have).
rlim_t WithinOwnLimit(__rlimit_resource resource, rlim_t value)
{
    rlimit own{};
    // A hard limit of RLIM_INFINITY never lowers the value.
    if (::getrlimit(resource, &own) == 0 && own.rlim_max != RLIM_INFINITY && own.rlim_max < value)
        return own.rlim_max;
    return value;
}

bool SetLimit(pid_t pid, __rlimit_resource resource, rlim_t value)
{
    value = WithinOwnLimit(resource, value);
    // Soft and hard limit are both set to the value, so the child cannot raise the soft limit
    // again.
    const rlimit limit{value, value};
    return ::prlimit(pid, resource, &limit, nullptr) == 0;
}

} // namespace

CChildProcess::~CChildProcess()
{
    Stop();
}

bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const SLimits& limits, const std::vector<int>& shared)
{
    // Starting while a child runs first kills and reaps the old one.
    Stop();
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if (!HighPipe(toChild))
        return false;
    if (!HighPipe(fromChild))
    {
        CloseDescriptor(toChild[0]);
        CloseDescriptor(toChild[1]);
        return false;
    }
    // Copies above the child's numbers, for the same reason as the pipes'.
    std::vector<int> shares;
    const auto closeShares = [&shares]
    {
        for (int& share : shares)
            CloseDescriptor(share);
    };
    for (const int descriptor : shared)
    {
        // The caller's descriptors stay open: only these copies are closed later.
        shares.push_back(::fcntl(descriptor, F_DUPFD_CLOEXEC, 10));
        if (shares.back() < 0)
        {
            closeShares();
            CloseDescriptor(toChild[0]);
            CloseDescriptor(toChild[1]);
            CloseDescriptor(fromChild[0]);
            CloseDescriptor(fromChild[1]);
            return false;
        }
    }

    // argv[0] is the program path. The strings own the text argv points into and must outlive the
    // spawn.
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // In the child, dup2 leaves the copy without close-on-exec, so 3 and 4 survive exec while the
    // high originals close.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], kChildReads);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], kChildWrites);
    for (size_t index = 0; index < shares.size(); ++index)
        posix_spawn_file_actions_adddup2(&actions, shares[index], kChildShares + static_cast<int>(index));
    // Closes every descriptor from the first unused number up: with two shares at 5 and 6,
    // everything from 7.
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildShares + static_cast<int>(shares.size()));
    // The child starts with no signal blocked or ignored, whatever the
    // parent's threads do with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Every signal's disposition is reset to its default in the child.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int started = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends: while it held the write end, a read would never see end
    // of file after the child exits.
    CloseDescriptor(toChild[0]);
    CloseDescriptor(fromChild[1]);
    closeShares();
    if (started != 0)
    {
        CloseDescriptor(toChild[1]);
        CloseDescriptor(fromChild[0]);
        return false;
    }
    m_pid = child;
    m_toChild = toChild[1];
    m_fromChild = fromChild[0];
    ::fcntl(m_toChild, F_SETFL, ::fcntl(m_toChild, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_fromChild, F_SETFL, ::fcntl(m_fromChild, F_GETFL) | O_NONBLOCK);
    // Large pipes take a message of a few hundred kilobytes (a file the
    // child asks for) in one write, without a wait for the other side to
    // read each 64 KB (a wake-up of each process every time). The system
    // may grant less.
    ::fcntl(m_toChild, F_SETPIPE_SZ, kPipeBytes);
    ::fcntl(m_fromChild, F_SETPIPE_SZ, kPipeBytes);

    // The limits hold before the child is sent a byte to work on.
    bool limited = SetLimit(child, RLIMIT_CORE, 0) && SetLimit(child, RLIMIT_FSIZE, 0);
    if (limited && limits.addressSpaceBytes != 0)
        limited = SetLimit(child, RLIMIT_AS, limits.addressSpaceBytes);
    if (limited && limits.cpuSeconds != 0)
        limited = SetLimit(child, RLIMIT_CPU, limits.cpuSeconds);
    if (limited && limits.openFiles != 0)
        limited = SetLimit(child, RLIMIT_NOFILE, limits.openFiles);
    // A limit that cannot be set kills and reaps the child, and Start fails.
    if (!limited)
    {
        Stop();
        return false;
    }
    return true;
}

bool CChildProcess::HasEnded()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t ended = 0;
    // WNOHANG returns 0 while the child still runs.
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR)
    {
    }
    // Still running, or the wait failed: the child is not taken as ended.
    if (ended != m_pid)
        return false;
    // Reaped: Stop has no process left to kill.
    m_pid = -1;
    CloseDescriptor(m_toChild);
    CloseDescriptor(m_fromChild);
    return true;
}

CChildProcess::EResult CChildProcess::Write(const void* data, size_t size, uint32_t timeoutMs)
{
    if (m_toChild < 0)
        return EResult::Failed;
    const CClock::time_point deadline = CClock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const char*>(data);
    const CSigPipeBlock block;
    while (size > 0)
    {
        // A partial write advances the buffer and tries again at once.
        const ssize_t written = ::write(m_toChild, bytes, size);
        if (written > 0)
        {
            bytes += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        // EPIPE: the child closed its read end or exited.
        if (written < 0 && errno == EPIPE)
            return EResult::Closed;
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return EResult::Failed;
        // The pipe is full, or the write was interrupted: wait until it takes more or the deadline
        // passes.
        pollfd wait{m_toChild, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, RemainingMs(deadline));
        if (ready == 0)
            return EResult::TimedOut;
        if (ready < 0 && errno != EINTR)
            return EResult::Failed;
        // Hang-up or error without writability means the reader is gone. With POLLOUT also set,
        // the next write reports EPIPE instead.
        if (ready > 0 && (wait.revents & (POLLERR | POLLHUP)) != 0 && (wait.revents & POLLOUT) == 0)
            return EResult::Closed;
    }
    return EResult::Done;
}

CChildProcess::EResult CChildProcess::Read(void* data, size_t size, uint32_t timeoutMs)
{
    if (m_fromChild < 0)
        return EResult::Failed;
    const CClock::time_point deadline = CClock::now() + std::chrono::milliseconds(timeoutMs);
    auto* bytes = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t count = ::read(m_fromChild, bytes, size);
        if (count > 0)
        {
            bytes += count;
            size -= static_cast<size_t>(count);
            continue;
        }
        // End of file before all bytes came: the child closed its write end or exited. The bytes
        // read so far stay in data.
        if (count == 0)
            return EResult::Closed;
        if (errno != EAGAIN && errno != EINTR)
            return EResult::Failed;
        // No data yet: wait for some. At the deadline a message may be half read.
        pollfd wait{m_fromChild, POLLIN, 0};
        const int ready = ::poll(&wait, 1, RemainingMs(deadline));
        if (ready == 0)
            return EResult::TimedOut;
        if (ready < 0 && errno != EINTR)
            return EResult::Failed;
    }
    return EResult::Done;
}

void CChildProcess::Pin()
{
    // The caller's processor set is kept in a raw buffer of at least cpu_set_t's size.
    static_assert(sizeof(cpu_set_t) <= sizeof m_callerProcessors, "a processor set fits");
    if (m_pid <= 0 || m_pinned)
        return;
    // The processor the calling thread runs on right now.
    const int processor = ::sched_getcpu();
    auto* callers = reinterpret_cast<cpu_set_t*>(m_callerProcessors);
    if (processor < 0 || ::sched_getaffinity(0, sizeof(cpu_set_t), callers) != 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    // The caller is pinned first, and m_pinned is set only once that succeeds, so Unpin restores
    // only a set that was changed.
    if (::sched_setaffinity(0, sizeof one, &one) != 0)
        return;
    m_pinned = true;
    ::sched_setaffinity(m_pid, sizeof one, &one);
}

void CChildProcess::Unpin()
{
    if (!m_pinned)
        return;
    ::sched_setaffinity(0, sizeof(cpu_set_t), reinterpret_cast<const cpu_set_t*>(m_callerProcessors));
    m_pinned = false;
}

double CChildProcess::GetCpuSeconds() const
{
    if (m_pid <= 0)
        return 0.0;
    // The child's processor-time clock answers in one call; the process
    // table is read where the system does not offer it.
    clockid_t clock = 0;
    timespec used{};
    // Seconds plus nanoseconds: 2 s and 500000000 ns give 2.5.
    if (::clock_getcpuclockid(m_pid, &clock) == 0 && ::clock_gettime(clock, &used) == 0)
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name (field 2) may hold blanks; the fields after it are
    // state, then 10 more before user time (14) and system time (15).
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(end + 1));
    std::string field;
    // After the name, state is field 3, and 11 skips reach field 14, the user time.
    for (int skip = 0; skip < 11 && (fields >> field); ++skip)
    {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system))
        return 0.0;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // Ticks to seconds: 250 user and 50 system ticks at 100 per second give 3.0.
    return ticks > 0 ? static_cast<double>(user + system) / static_cast<double>(ticks) : 0.0;
}

void CChildProcess::Stop()
{
    // Pipes close even when no child is running.
    CloseDescriptor(m_toChild);
    CloseDescriptor(m_fromChild);
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // A blocking wait after SIGKILL reaps the child, so no zombie is left.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    m_pid = -1;
}

std::string CChildProcess::Finish()
{
    CloseDescriptor(m_toChild);
    CloseDescriptor(m_fromChild);
    if (m_pid <= 0)
        return "not running";
    int status = 0;
    pid_t ended = 0;
    // Up to 50 checks, 4 ms apart (about 200 ms), for the child to exit on its own once its pipes
    // are closed.
    for (int wait = 0; wait < 50 && ended == 0; ++wait)
    {
        ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == 0)
            ::usleep(4000);
        else if (ended < 0 && errno == EINTR)
            ended = 0;
    }
    // The child did not exit in time: it is killed and reaped.
    if (ended == 0)
    {
        ::kill(m_pid, SIGKILL);
        while ((ended = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR)
        {
        }
    }
    m_pid = -1;
    if (ended < 0)
        return "unknown end";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        // The number, then the system's name for the signal in brackets when it has one.
        return "signal " + std::to_string(signal) + (name != nullptr ? std::string(" (") + name + ")" : "");
    }
    return "unknown end";
}

CChildProcess::SLimits CChildProcess::WithinOwnLimits(const SLimits& limits)
{
    SLimits within = limits;
    // A 0 stays 0, which Start reads as no limit.
    if (within.addressSpaceBytes != 0)
        within.addressSpaceBytes = WithinOwnLimit(RLIMIT_AS, within.addressSpaceBytes);
    if (within.cpuSeconds != 0)
        within.cpuSeconds = static_cast<uint32_t>(WithinOwnLimit(RLIMIT_CPU, within.cpuSeconds));
    if (within.openFiles != 0)
        within.openFiles = static_cast<uint32_t>(WithinOwnLimit(RLIMIT_NOFILE, within.openFiles));
    return within;
}

int CChildProcess::OwnProcessId()
{
    return static_cast<int>(::getpid());
}

bool CChildProcess::ProcessExists(int processId)
{
    // Signal 0 only checks: EPERM means the process exists but may not be signalled by this one.
    return processId > 0 && (::kill(processId, 0) == 0 || errno == EPERM);
}

} // namespace Platform
