#include "platform/QuitSignals.h"

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace Platform
{

namespace
{

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int64_t kSecond = 1000000000;
constexpr int kPartialFiles = 64;

// Shared with the signal handler: lock-free atomics only.
static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);
std::atomic<int> g_received{0};
std::atomic<int64_t> g_firstAt{0};
std::atomic<int> g_loops{0};
std::atomic<bool> g_interrupting{false};
std::atomic<bool> g_shuttingDown{false};
std::atomic<bool> g_answered{false};
// Set by the watchdog before it sends the first signal again to the
// script thread: that delivery asks for the interrupt, it is no new request.
std::atomic<bool> g_forwarded{false};
std::atomic<bool> g_installed{false};
void (*g_interrupt)() = nullptr;
pthread_t g_scriptThread;
// Posted by the handler to arm the watchdog, and by BeginShutdown to
// stand it down (sem_post may be called from a signal handler).
sem_t g_armed;
sem_t g_answer;
// Written once by the first request: sleepers wait for it to be readable.
int g_wake[2] = {-1, -1};
// Paths owned by the list (malloc'd); whoever takes one out owns it.
std::atomic<char*> g_partialFiles[kPartialFiles];

int64_t Now()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kSecond + now.tv_nsec;
}

// Async-signal-safe: unlink only. Paths taken out are never freed, as the
// process is ending.
void RemovePartialFiles()
{
    for (std::atomic<char*>& slot : g_partialFiles)
    {
        if (char* path = slot.exchange(nullptr))
            ::unlink(path);
    }
}

// Async-signal-safe. Scripts are stopped on the thread that runs them.
void RequestInterrupt()
{
    if (g_shuttingDown.load() || g_interrupt == nullptr)
        return;
    if (pthread_equal(pthread_self(), g_scriptThread))
    {
        g_interrupt();
        return;
    }
    g_forwarded.store(true);
    pthread_kill(g_scriptThread, g_received.load());
}

extern "C" void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    if (pthread_equal(pthread_self(), g_scriptThread) && g_forwarded.exchange(false))
    {
        RequestInterrupt();
        errno = savedErrno;
        return;
    }
    int expected = 0;
    if (!g_received.compare_exchange_strong(expected, signal))
    {
        // Another thread may still be taking the first request: its time
        // is not known yet, and this is no later one.
        const int64_t first = g_firstAt.load();
        if (first != 0 && Now() - first >= kSecond)
        {
            // A request repeated after a second: end now, by the signal.
            RemovePartialFiles();
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        errno = savedErrno;
        return;
    }
    g_firstAt.store(Now());
    if (g_wake[1] >= 0)
    {
        const char byte = 1;
        if (::write(g_wake[1], &byte, 1) < 0)
        {
            // Sleepers then sleep their time out.
        }
    }
    if (g_loops.load() == 0 && !g_interrupting.exchange(true))
        RequestInterrupt();
    sem_post(&g_armed);
    errno = savedErrno;
}

// Waits up to a second for the shutdown to begin.
bool AwaitShutdown()
{
    const int64_t deadline = Now() + kSecond;
    const timespec until = {static_cast<time_t>(deadline / kSecond), static_cast<long>(deadline % kSecond)};
    while (!g_answered.load() && sem_clockwait(&g_answer, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR)
    {
    }
    return g_answered.load();
}

// Waits for a request. The program has a second to begin its shutdown
// (or, asked during it, to end); then running scripts are stopped when
// that was not done at once, and it has another; then the process ends
// here.
void Watch()
{
    while (sem_wait(&g_armed) != 0 && errno == EINTR)
    {
    }
    if (AwaitShutdown())
        return;
    if (!g_interrupting.exchange(true))
    {
        RequestInterrupt();
        if (AwaitShutdown())
            return;
    }
    RemovePartialFiles();
    char message[96];
    const int length =
        std::snprintf(message, sizeof message,
                      "[halvane] Ended by signal %d: the program did not stop in time\n", g_received.load());
    if (length > 0 && ::write(STDERR_FILENO, message, static_cast<size_t>(length)) < 0)
    {
        // Nothing more can be said.
    }
    ::_exit(128 + g_received.load());
}

} // namespace

void CQuitSignals::Install(void (*interrupt)())
{
    g_interrupt = interrupt;
    g_scriptThread = pthread_self();
    sem_init(&g_armed, 0, 0);
    sem_init(&g_answer, 0, 0);
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wake[0] = g_wake[1] = -1;
    // The watchdog never takes the signals itself: the handler runs on a
    // thread that runs the program's code.
    sigset_t quit;
    sigemptyset(&quit);
    for (const int signal : kSignals)
        sigaddset(&quit, signal);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &quit, &previous);
    std::thread(&Watch).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls go on after the handler: the loop polls the request, and
    // the watchdog ends a call that never returns.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
    // A write past the file-size limit fails, and the save that made it
    // says so and keeps the old file, instead of the process being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    g_installed.store(true);
}

int CQuitSignals::Received()
{
    return g_received.load();
}

bool CQuitSignals::Interrupting()
{
    return g_interrupting.load();
}

void CQuitSignals::BeginShutdown()
{
    g_shuttingDown.store(true);
    // A request that comes later gives the shutdown a second.
    if (g_received.load() != 0 && !g_answered.exchange(true))
        sem_post(&g_answer);
}

bool CQuitSignals::ShuttingDown()
{
    return g_shuttingDown.load();
}

void CQuitSignals::Sleep(uint32_t milliseconds)
{
    if (!g_installed.load() || g_wake[0] < 0)
    {
        SleepMilliseconds(milliseconds);
        return;
    }
    const int64_t deadline = Now() + static_cast<int64_t>(milliseconds) * (kSecond / 1000);
    for (;;)
    {
        const int64_t left = deadline - Now();
        if (g_received.load() != 0 || left <= 0)
            return;
        pollfd wake = {g_wake[0], POLLIN, 0};
        const timespec timeout = {static_cast<time_t>(left / kSecond), static_cast<long>(left % kSecond)};
        if (::ppoll(&wake, 1, &timeout, nullptr) > 0)
            return;
    }
}

int CQuitSignals::TrackPartialFile(const std::string& path)
{
    char* copy = ::strdup(path.c_str());
    if (copy == nullptr)
        return -1;
    for (int slot = 0; slot < kPartialFiles; ++slot)
    {
        char* expected = nullptr;
        if (g_partialFiles[slot].compare_exchange_strong(expected, copy))
            return slot;
    }
    std::free(copy);
    return -1;
}

void CQuitSignals::ForgetPartialFile(int slot)
{
    if (slot < 0 || slot >= kPartialFiles)
        return;
    // Empty when an ending process took it: that one owns the path now.
    std::free(g_partialFiles[slot].exchange(nullptr));
}

CQuitSignals::CLoop::CLoop()
{
    ++g_loops;
}

CQuitSignals::CLoop::~CLoop()
{
    --g_loops;
}

} // namespace Platform
