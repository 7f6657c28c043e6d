#pragma once

// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP). While
// the main loop runs, a request ends the loop after the current tick (the
// loop polls Received), so that the program ends as it does when its
// window is closed. When no loop runs, a request asks the running code to
// stop at once (the `interrupt` given to Install: the script layer makes
// running scripts fail). Either way the program has about a second to
// begin its shutdown (BeginShutdown); past it, running scripts are stopped
// (a tick that runs long, or code that runs on after the loop ended), and a
// second later a watchdog ends the process (exit code 128 + the signal),
// whatever it is doing (computing, or blocked in a system call). A further
// signal ends the process at once, as the signal would without the
// handler, when it comes at least a second after the first: tools such as
// `timeout` deliver one signal twice at once. Whatever ends the process
// early first removes the partial files listed (the temporary files of
// saves in progress). SIGXFSZ is ignored: a write past the file-size limit
// fails (EFBIG) as one on a full disk does. Nothing is caught until Install
// is called (the halvane program does; tests that link the engine keep the
// system's default).

#include <cstdint>
#include <string>

namespace Platform
{

class CQuitSignals
{
public:
    // Catches the signals from now on, on behalf of the calling thread,
    // which runs the scripts. `interrupt` runs in a signal handler on that
    // thread (it must be async-signal-safe) when running scripts are to
    // stop and the shutdown has not begun.
    static void Install(void (*interrupt)() = nullptr);
    // The first signal caught, or 0.
    static int Received();
    // True once running code is being stopped: a request came while no
    // loop ran, or the program did not end its loop (or what followed it)
    // in time. The program ends.
    static bool Interrupting();
    // Called when the program begins its shutdown; the watchdog of a
    // request stands down.
    static void BeginShutdown();
    static bool ShuttingDown();

    // Sleeps the calling thread (Platform::SleepMilliseconds) unless the
    // program is asked to end: a request wakes it, and later ones return
    // at once.
    static void Sleep(uint32_t milliseconds);

    // Lists a file that must not outlive the process should a signal end
    // it early (a save's temporary file); a slot for ForgetPartialFile, or
    // -1 when the list is full (the file is then left to the save alone).
    static int TrackPartialFile(const std::string& path);
    // Takes a file off the list, once it is gone or has its final name.
    static void ForgetPartialFile(int slot);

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
