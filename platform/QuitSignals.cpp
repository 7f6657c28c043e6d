#include "platform/QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// Shared with the signal handler: lock-free atomics only.
std::atomic<int> g_received{0};
std::atomic<int64_t> g_firstAt{0};
std::atomic<int> g_loops{0};
std::atomic<bool> g_interrupting{false};
std::atomic<bool> g_shuttingDown{false};
std::atomic<bool> g_answered{false};
void (*g_interrupt)() = nullptr;
// Posted by the handler to arm the watchdog, and by BeginShutdown to
// stand it down (sem_post may be called from a signal handler).
sem_t g_armed;
sem_t g_answer;

int64_t Now()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kSecond + now.tv_nsec;
}

extern "C" void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    int expected = 0;
    if (!g_received.compare_exchange_strong(expected, signal))
    {
        if (Now() - g_firstAt.load() >= kSecond)
        {
            // A request repeated after a second: end now, by the signal.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
            errno = savedErrno;
            return;
        }
    }
    else
    {
        g_firstAt.store(Now());
    }
    if (g_loops.load() == 0 && !g_interrupting.exchange(true))
    {
        if (!g_shuttingDown.load() && g_interrupt != nullptr)
            g_interrupt();
        sem_post(&g_armed);
    }
    errno = savedErrno;
}

// Waits for a request made while no loop ran; ends the process when the
// program has not begun its shutdown a second later.
void Watch()
{
    while (sem_wait(&g_armed) != 0 && errno == EINTR)
    {
    }
    const int64_t deadline = Now() + kSecond;
    const timespec until = {static_cast<time_t>(deadline / kSecond), static_cast<long>(deadline % kSecond)};
    while (!g_answered.load() && sem_clockwait(&g_answer, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR)
    {
    }
    if (g_answered.load())
        return;
    char message[96];
    const int length = std::snprintf(
        message, sizeof message, "[halvane] Ended by signal %d: the program did not stop within a second\n",
        g_received.load());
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
    sem_init(&g_armed, 0, 0);
    sem_init(&g_answer, 0, 0);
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
    if (g_interrupting.load() && !g_answered.exchange(true))
        sem_post(&g_answer);
}

bool CQuitSignals::ShuttingDown()
{
    return g_shuttingDown.load();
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
