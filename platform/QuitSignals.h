#pragma once

// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP). While
// the main loop runs, a request ends the loop after the current tick (the
// loop polls Received), so that the program ends as it does when its
// window is closed. When no loop runs, a request asks the running code to
// stop (the `interrupt` given to Install: the script layer makes running
// scripts fail) and the program has about a second to begin its shutdown
// (BeginShutdown); a watchdog ends it otherwise (exit code 128 + the
// signal), whatever it is doing (computing, or blocked in a system call).
// A further signal ends the process at once, as the signal would without
// the handler, when it comes at least a second after the first: tools such
// as `timeout` deliver one signal twice at once. Nothing is caught until
// Install is called (the halvane program does; tests that link the engine
// keep the system's default).

namespace Platform
{

class CQuitSignals
{
public:
    // Catches the three signals from now on. `interrupt` runs in the signal
    // handler (it must be async-signal-safe) for a request that comes while
    // no loop runs and the shutdown has not begun.
    static void Install(void (*interrupt)() = nullptr);
    // The first signal caught, or 0.
    static int Received();
    // True once a request came while no loop ran: running code is being
    // stopped and the program ends.
    static bool Interrupting();
    // Called when the program begins its shutdown; the watchdog of a
    // request that came before stands down.
    static void BeginShutdown();
    static bool ShuttingDown();

    // The main loop runs while one of these lives (runs may nest).
    class CLoop
    {
    public:
        CLoop();
        ~CLoop();
        CLoop(const CLoop&) = delete;
        CLoop& operator=(const CLoop&) = delete;
    };
};

} // namespace Platform
