// The halvane program end to end: exit codes, the bundled example and the
// script error dialog's answers with a fake editor.
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct SResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reports go to the test's own folder; no answer is typed.
        m_environment = {{"XDG_DATA_HOME", (m_folder / "data").string()},
                         {"HALVANE_MESSAGEBOX", "no"},
                         {"HALVANE_EDITOR", "/nonexistent/halvane-test-editor"}};
    }

    // Runs halvane with the arguments in the test folder and waits for it.
    SResult Run(const std::vector<std::string>& arguments) { return Wait(Start(arguments)); }

    // Starts halvane with the arguments in the test folder, under the
    // command of `wrapper` (a program found on the PATH and its arguments)
    // when one is given; 0 when it could not start.
    pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& wrapper = {})
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            if (m_environment.count(text.substr(0, text.find('='))) == 0)
                environment.push_back(text);
        }
        for (const auto& [name, value] : m_environment)
            environment.push_back(name + "=" + value);

        std::vector<std::string> strings = wrapper;
        strings.push_back(HALVANE_BINARY);
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : strings)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        const std::string out = (m_folder / "stdout.txt").string();
        const std::string err = (m_folder / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (m_mergeOutput)
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            child = 0;
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    // Waits for a started halvane; a death by a signal reads as 1000 + the
    // signal's number. One still running after a minute (a fault of the
    // program) is killed and reads as -2. `meanwhile` runs every tenth of a
    // second while it runs.
    SResult Wait(pid_t child, const std::function<void()>& meanwhile = {})
    {
        SResult result;
        if (child != 0)
        {
            int status = 0;
            pid_t ended = 0;
            for (int tenth = 0; tenth < 600 && ended == 0; ++tenth)
            {
                while ((ended = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR)
                {
                }
                if (ended == 0)
                {
                    if (meanwhile)
                        meanwhile();
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            if (ended == 0)
            {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                result.exitCode = -2;
            }
            else
            {
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
        }
        result.out = ReadAll(m_folder / "stdout.txt");
        result.err = m_mergeOutput ? std::string() : ReadAll(m_folder / "stderr.txt");
        return result;
    }

    // Runs halvane with the library that stalls or fails the flush of a
    // save's file (fake/MisbehavingSync.c) preloaded.
    void PreloadMisbehavingSync()
    {
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        m_environment["LD_PRELOAD"] = MISBEHAVING_SYNC_LIBRARY;
        // The preloaded library comes before the sanitizer's runtime.
        m_environment["ASAN_OPTIONS"] =
            std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":verify_asan_link_order=0";
    }

    // Waits up to ten seconds for a file to appear.
    static bool AwaitFile(const fs::path& path)
    {
        for (int attempt = 0; attempt < 1000 && !fs::exists(path); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(path);
    }

    // An editor that notes each argument on a line of its own, one call per
    // file "call-<pid>.txt" in the folder given.
    std::string FakeEditor(const fs::path& calls)
    {
        fs::create_directories(calls);
        const fs::path editor = m_folder / "editor.sh";
        WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + calls.string() +
                              "/call-'$$.tmp\n"
                              "mv '" +
                              calls.string() + "/call-'$$.tmp '" + calls.string() + "/call-'$$.txt\n");
        fs::permissions(editor, fs::perms::owner_all);
        return editor.string();
    }

    // The calls the fake editor noted, waiting for the expected count (the
    // editor runs on after halvane has ended).
    static std::vector<std::string> EditorCalls(const fs::path& calls, size_t expected)
    {
        std::vector<std::string> found;
        for (int attempt = 0; attempt < 500; ++attempt)
        {
            found.clear();
            for (const fs::directory_entry& entry : fs::directory_iterator(calls))
                if (entry.path().extension() == ".txt")
                    found.push_back(ReadAll(entry.path()));
            if (found.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // A zenity that notes its arguments, one a line, and answers OK, alone
    // on the PATH (no desktop opener starts for a report), with a display
    // and no answer forced; the file of its arguments.
    fs::path RecordingZenity()
    {
        const fs::path zenity = m_folder / "bin" / "zenity";
        const fs::path arguments = m_folder / "zenity.txt";
        WriteFile(zenity,
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() + "'\necho OK\nexit 1\n");
        fs::permissions(zenity, fs::perms::owner_all);
        m_environment["PATH"] = zenity.parent_path().string();
        m_environment["DISPLAY"] = ":99";
        m_environment["HALVANE_MESSAGEBOX"] = "";
        return arguments;
    }

    // Where the error report goes, and the question of the box that offers
    // it, which names that place.
    fs::path Report() const { return m_folder / "data" / "halvane" / "ErrorReport.txt"; }
    std::string ReportQuestion() const
    {
        return "\n\nThe report goes to " + Report().string() + "\nCreate error report?";
    }

    CTestFolder m_scratch;
    const fs::path m_folder = m_scratch.Path();
    std::map<std::string, std::string> m_environment;
    // Standard error into the same file as standard output, as a pipe to
    // both would have it.
    bool m_mergeOutput = false;
};

TEST_F(Program, ExitCodes)
{
    WriteFile(m_folder / "scripts" / "fine.lua", "function fine() end");
    fs::create_directories(m_folder / "folder.lua");
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* says; // on standard error, after the argument as given
    };
    const Case cases[] = {
        {{}, 2, ""},
        {{"folder.lua"}, 2, " is a folder; name its entry script"},
        {{"absent.lua"}, 2, ""},
        // Options other than --version and --help, or with more arguments.
        {{"--verbose"}, 2, ""},
        {{"--version", "extra"}, 2, ""},
        {{"scripts/fine.lua"}, 0, ""},
        // Names written on Windows: found as scripts open, without case.
        {{"SCRIPTS/Fine.LUA"}, 0, ""},
        {{(m_folder / "scripts" / "fine.lua").string(), "extra"}, 0, ""},
    };
    for (const Case& c : cases)
    {
        const SResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << (c.arguments.empty() ? "" : c.arguments[0]) << "\n"
                                               << result.err;
        // The log console is hidden: what went wrong is on standard error,
        // with the path as given.
        EXPECT_EQ(result.out, "");
        if (c.exitCode == 2)
        {
            EXPECT_NE(result.err.find("Usage: "), std::string::npos) << result.err;
            if (!c.arguments.empty())
            {
                const std::string says = *c.says != 0
                                             ? "[halvane] " + c.arguments[0] + c.says
                                             : "[halvane] Script file not found: " + c.arguments[0] + "\n";
                EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
            }
        }
    }
}

TEST_F(Program, WithoutAScriptExitsWith2AndPrintsTheUsageOnStandardError)
{
    const SResult result = Run({});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    const std::string program = HALVANE_BINARY;
    EXPECT_EQ(result.err, "Usage: " + program + " script.lua [args...]\n       " + program +
                              " --version\n       " + program + " --help\n");
}

// A game's zip archive or its folder given in place of the entry script:
// nothing runs (no Lua error from the zip's bytes, no error dialog), and
// standard error says what was given and where the guide tells what to do.
TEST_F(Program, AZipOrAFolderGivenAsTheEntrySaysWhatItIs)
{
    WriteFile(m_folder / "game.zip", std::string("PK\x03\x04", 4) + std::string(60, '\0'));
    WriteFile(m_folder / "empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    WriteFile(m_folder / "marble" / "main.lua", "function main() end");
    const std::string guide = " (the guide, \"Shipping a game\": " HALVANE_SOURCE_DIR "/docs/guide.md)\n";
    const std::pair<const char*, std::string> cases[] = {
        {"game.zip", "[halvane] game.zip is a zip archive, not a script; a boot script mounts it" + guide},
        {"empty.zip", "[halvane] empty.zip is a zip archive, not a script; a boot script mounts it" + guide},
        {"marble", "[halvane] marble is a folder; name its entry script" + guide},
        {"marble/", "[halvane] marble/ is a folder; name its entry script" + guide},
    };
    for (const auto& [given, says] : cases)
    {
        const SResult result = Run({given, "an argument"});
        EXPECT_EQ(result.exitCode, 2) << given;
        EXPECT_EQ(result.out, "") << given;
        EXPECT_EQ(result.err.rfind(says, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("Usage: "), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Create error report?"), std::string::npos) << result.err;
    }
    // A FIFO is not opened to look for an archive (it would wait for a
    // writer): it reads as an empty script, as before.
    ASSERT_EQ(::mkfifo((m_folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(Run({"pipe"}).exitCode, 0);
}

// --version and --help (or -h) answer on standard output and end with 0
// (another option ends with 2, see ExitCodes); a script of such a name runs.
TEST_F(Program, VersionAndHelpAnswerAndEndWith0)
{
    const std::string program = HALVANE_BINARY;
    const std::string help =
        "Usage: " + program + " script.lua [args...]\n       " + program + " --version\n       " + program +
        " --help\nRuns script.lua as the first state, handing it the arguments after it.\n"
        "The guide: " HALVANE_SOURCE_DIR "/docs/guide.md\n";
    const std::pair<const char*, std::string> cases[] = {
        {"--version", "Halvane 2010: 3D Engine 3.16\n"},
        {"--help", help},
        {"-h", help},
    };
    for (const auto& [option, out] : cases)
    {
        const SResult result = Run({option});
        EXPECT_EQ(result.exitCode, 0) << option << "\n" << result.err;
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, "");
    }
    WriteFile(m_folder / "--help", "print('a script named --help')");
    const SResult script = Run({"--help"});
    EXPECT_EQ(script.exitCode, 0) << script.err;
    EXPECT_EQ(script.out, "a script named --help\n");
}

TEST_F(Program, PrintedOutputComesBeforeTheErrorText)
{
    WriteFile(m_folder / "fails.lua", "print('printed first')\nerror('then the error')\n");
    m_mergeOutput = true;
    const SResult result = Run({"fails.lua"});
    const size_t printed = result.out.find("printed first");
    ASSERT_NE(printed, std::string::npos) << result.out;
    EXPECT_LT(printed, result.out.find("then the error")) << result.out;
}

TEST_F(Program, TheBundledExampleRuns)
{
    const SResult result = Run({HALVANE_SOURCE_DIR "/examples/hello/main.lua", "one", "", "three"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Hello from Halvane"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("12 script interfaces published"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  2: nil\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("state 'loop'\nThe loop ran "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Skin: METALLIC, 1 sprite(s) in the bank"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("GUI: 'sound' is now on"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("GUI: 3 controls, the caption reads 'Hello from Halvane'"), std::string::npos)
        << result.out;
    // The world: boxes fall onto the ground and come to rest on it.
    EXPECT_NE(result.out.find("World: 4 units, "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  box 3 rests at height 0.5"), std::string::npos) << result.out;
    // The animated model it ships.
    EXPECT_NE(result.out.find("Model: bobber.x, 40 frames, joint Top"), std::string::npos) << result.out;
}

// Lua for the signal tests: mark(name) makes an empty file, the marker a
// test waits for.
const std::string kMarkFunction = R"(
local function mark(name)
    assert(io.open(name, "w")):close()
end
)";

// One SIGINT, SIGTERM or SIGHUP ends the program in every state, sent by
// `kill` or by `timeout` (which delivers it twice at once). In the loop it
// ends the loop as a window close would: the run returns, the state goes
// on, the quit event goes out at shutdown (its save lands). A script busy
// outside the loop is stopped and the quit event still goes out; code the
// program cannot stop (compiled to machine code, blocked opening a FIFO)
// ends within about a second. The exit code is the shell's for the signal.
TEST_F(Program, OneSignalEndsTheProgramInEveryState)
{
    WriteFile(m_folder / "ends.lua", kMarkFunction + R"(function ends(state)
    IEvents:subscribeClose(function()
        IApp:setOption("[saved]", "on quit")
        IApp:saveOptions("saved.kvocfg", "UTF8")
    end, nil, 0)
    if state == "loop" then
        IEvents:subscribeTickSingle(function() mark("ready.txt") end, nil, 0, 0)
        IApp:run(0)
        mark("after.txt")
        -- Later runs end at once.
        IApp:run(0)
    elseif state == "busy" then
        jit.off()
        mark("ready.txt")
        while true do end
    elseif state == "compiled" then
        mark("ready.txt")
        while true do end
    elseif state == "fifo" then
        mark("ready.txt")
        io.open("fifo", "r")
    end
end
)");
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    const std::vector<std::string> timeout = {"timeout", "-s", "TERM", "3600"};
    struct Case
    {
        const char* state;
        int signal;
        bool throughTimeout;
        bool saves; // the quit event's save lands
    };
    const Case cases[] = {
        {"loop", SIGTERM, false, true},      {"loop", SIGINT, false, true},
        {"loop", SIGHUP, false, true},       {"loop", SIGTERM, true, true},
        {"busy", SIGTERM, false, true},      {"busy", SIGINT, false, true},
        {"busy", SIGHUP, false, true},       {"busy", SIGTERM, true, true},
        {"compiled", SIGTERM, false, false}, {"compiled", SIGTERM, true, false},
        {"fifo", SIGTERM, false, false},     {"fifo", SIGTERM, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " signal " + std::to_string(c.signal) +
                     (c.throughTimeout ? " through timeout" : ""));
        for (const char* name : {"ready.txt", "after.txt", "saved.kvocfg"})
            fs::remove(m_folder / name);
        const pid_t child =
            Start({"ends.lua", c.state}, c.throughTimeout ? timeout : std::vector<std::string>{});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(AwaitFile(m_folder / "ready.txt"));
        ::kill(child, c.signal);
        const SResult result = Wait(child);
        EXPECT_EQ(result.exitCode, 128 + c.signal) << result.err;
        if (c.saves)
        {
            EXPECT_NE(ReadAll(m_folder / "saved.kvocfg").find("on quit"), std::string::npos) << result.err;
        }
        EXPECT_EQ(fs::exists(m_folder / "after.txt"), std::string(c.state) == "loop");
    }
}

// After a request that ended the loop, the program may hang: a further
// signal ends it, at once when it comes a second or more after the first.
// One stuck in a system call in the loop's tick ends by a signal repeated
// after a second (the watchdog gives a tick two).
TEST_F(Program, ALaterSignalEndsAProgramThatHangs)
{
    WriteFile(m_folder / "hangs.lua", kMarkFunction + R"(function hangs(state)
    if state == "after the loop" then
        IEvents:subscribeTickSingle(function() mark("ready.txt") end, nil, 0, 0)
        IApp:run(0)
        mark("hanging.txt")
        while true do end
    else
        IEvents:subscribeTickSingle(function()
            mark("ready.txt")
            io.open("fifo", "r")
        end, nil, 0, 0)
        IApp:run(0)
    end
end
)");
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    for (const char* state : {"after the loop", "in a tick"})
    {
        SCOPED_TRACE(state);
        for (const char* name : {"ready.txt", "hanging.txt"})
            fs::remove(m_folder / name);
        const pid_t child = Start({"hangs.lua", state});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(AwaitFile(m_folder / "ready.txt"));
        ::kill(child, SIGTERM);
        if (std::string(state) == "after the loop")
        {
            ASSERT_TRUE(AwaitFile(m_folder / "hanging.txt"));
            ::kill(child, SIGTERM);
            const SResult result = Wait(child);
            EXPECT_TRUE(result.exitCode == 128 + SIGTERM || result.exitCode == 1000 + SIGTERM)
                << result.exitCode << " " << result.err;
            continue;
        }
        const SResult result = Wait(child, [child] { ::kill(child, SIGTERM); });
        EXPECT_EQ(result.exitCode, 1000 + SIGTERM) << result.err;
    }
}

// The script (entry.lua, its state function `entry`) saves an option on the
// quit event, where the program's quit path runs.
const std::string kQuitSave = R"(
local function subscribeQuitSave()
    IEvents:subscribeClose(function()
        IApp:setOption("[saved]", "on quit")
        IApp:saveOptions("saved.kvocfg", "UTF8")
    end, nil, 0)
end
)";

// One signal ends a tick that computes or waits for ever: a waiting script
// (IApp:sleep) wakes at once and the loop ends after the tick; a computing
// one is stopped when the tick has not ended a second later, and the quit
// path runs; what cannot be stopped (code compiled to machine code, a
// blocked system call) ends by the watchdog a second after that.
TEST_F(Program, OneSignalEndsATickThatRunsLong)
{
    WriteFile(m_folder / "entry.lua", kMarkFunction + kQuitSave + R"(function entry(state)
    subscribeQuitSave()
    IEvents:subscribeTickSingle(function()
        mark("ready.txt")
        if state == "computes" then
            jit.off()
            while true do end
        elseif state == "sleeps" then
            IApp:sleep(3600000)
        elseif state == "compiled" then
            while true do end
        else
            io.open("fifo", "r")
        end
    end, nil, 0, 0)
    IApp:run(0)
end
)");
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    struct Case
    {
        const char* state;
        int signal;
        bool saves; // the quit path ran
    };
    const Case cases[] = {
        {"computes", SIGTERM, true}, {"computes", SIGHUP, true},  {"sleeps", SIGINT, true},
        {"compiled", SIGHUP, false}, {"blocked", SIGTERM, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " signal " + std::to_string(c.signal));
        for (const char* name : {"ready.txt", "saved.kvocfg"})
            fs::remove(m_folder / name);
        const pid_t child = Start({"entry.lua", c.state});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(AwaitFile(m_folder / "ready.txt"));
        ::kill(child, c.signal);
        const SResult result = Wait(child);
        EXPECT_EQ(result.exitCode, 128 + c.signal) << result.err;
        EXPECT_EQ(ReadAll(m_folder / "saved.kvocfg").find("on quit") != std::string::npos, c.saves)
            << result.err;
        EXPECT_EQ(result.err.find("Create error report?"), std::string::npos) << result.err;
    }
}

// A signal that stops a script outside the loop is never a script error,
// wherever the script runs: the entry script's own chunk (computing, right
// after a save, waiting) or a state's error handler. No error dialog, the
// quit path runs, and the status is the signal's.
TEST_F(Program, ASignalIsNeverAScriptError)
{
    struct Case
    {
        const char* name;
        const char* script;
        int signal;
    };
    const Case cases[] = {
        {"the chunk computes", "subscribeQuitSave()\nmark('ready.txt')\njit.off()\nwhile true do end\n",
         SIGTERM},
        {"the chunk computes after a save",
         "subscribeQuitSave()\nIApp:setOption('[a]', 'b')\nassert(IApp:saveOptions('other.kvocfg', 'UTF8'))\n"
         "mark('ready.txt')\njit.off()\nlocal t = {}\nwhile true do t[#t % 64 + 1] = tostring(#t) end\n",
         SIGINT},
        {"the chunk waits", "subscribeQuitSave()\nmark('ready.txt')\nIApp:sleep(3600000)\n", SIGHUP},
        {"an error handler computes",
         "function entry()\n    subscribeQuitSave()\n    IState:setErrorHandler(function()\n"
         "        mark('ready.txt')\n        jit.off()\n        while true do end\n    end)\n"
         "    error('the handler runs')\nend\n",
         SIGTERM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const char* name : {"ready.txt", "saved.kvocfg"})
            fs::remove(m_folder / name);
        WriteFile(m_folder / "entry.lua", kMarkFunction + kQuitSave + c.script);
        const pid_t child = Start({"entry.lua"});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(AwaitFile(m_folder / "ready.txt"));
        ::kill(child, c.signal);
        const SResult result = Wait(child);
        EXPECT_EQ(result.exitCode, 128 + c.signal) << result.err;
        EXPECT_NE(ReadAll(m_folder / "saved.kvocfg").find("on quit"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Create error report?"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Unhandled error"), std::string::npos) << result.err;
    }
}

// A signal that ends the program while a save is halfway (its file written,
// not yet in place: a preloaded library holds the save's flush for ever)
// leaves no partial file: the old file stays and the save's temporary file
// goes, whether the save runs in a state outside the loop, in a tick, or
// in the quit path.
TEST_F(Program, ASignalDuringASaveLeavesNoPartialFile)
{
    WriteFile(m_folder / "entry.lua", R"(function entry(where)
    local function save()
        IApp:setOption("[new]", "value")
        IApp:saveOptions("target.kvocfg", "UTF8")
    end
    if where == "state" then
        save()
    elseif where == "tick" then
        IEvents:subscribeTickSingle(save, nil, 0, 0)
        IApp:run(0)
    else
        IEvents:subscribeClose(save, nil, 0)
    end
end
)");
    PreloadMisbehavingSync();
    m_environment["HALVANE_STALL_SYNC_OF"] = "/target.kvocfg.~";
    m_environment["HALVANE_STALL_SYNC_MARK"] = (m_folder / "halfway.txt").string();
    const std::pair<const char*, int> cases[] = {{"state", SIGTERM}, {"tick", SIGINT}, {"quit", SIGHUP}};
    for (const auto& [where, signal] : cases)
    {
        SCOPED_TRACE(where);
        fs::remove(m_folder / "halfway.txt");
        WriteFile(m_folder / "target.kvocfg", "old");
        const pid_t child = Start({"entry.lua", where});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(AwaitFile(m_folder / "halfway.txt"));
        ::kill(child, signal);
        const SResult result = Wait(child);
        EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
        EXPECT_EQ(ReadAll(m_folder / "target.kvocfg"), "old");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// A world save and a layout save that the disk refuses ("No space left on
// device" where the file is flushed, as a full disk answers when the file
// system allocates late) answer false, keep the old files, leave no
// temporary file and say why on standard error, naming the file.
TEST_F(Program, ASaveTheDiskRefusesSaysWhy)
{
    WriteFile(m_folder / "entry.lua", R"(function entry()
    assert(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false))
    assert(IGraphics:createButton("button", "A button", "0 0 0.2 0.1"))
    IWorld:createUnit()
    print("world", IWorld:save(".", "world.kvoworld", "BINARY", true))
    print("layout", IGraphics:saveGui("layout.kvogui", "UTF8", true))
end
)");
    PreloadMisbehavingSync();
    m_environment["HALVANE_FAIL_SYNC_OF"] = ".~";
    WriteFile(m_folder / "world.kvoworld", "old");
    WriteFile(m_folder / "layout.kvogui", "old");
    const SResult result = Run({"entry.lua"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("world\tfalse\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("layout\tfalse\n"), std::string::npos) << result.out;
    for (const std::string name : {"world.kvoworld", "layout.kvogui"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(m_folder / name), "old");
        // One line names the file (as the save was given it) and the reason.
        const std::string prefix = "[CSaveFile::Commit] Save failed [";
        const std::string suffix = name + "]: No space left on device";
        bool said = false;
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);)
            said = said || (line.rfind(prefix, 0) == 0 && line.size() >= prefix.size() + suffix.size() &&
                            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0);
        EXPECT_TRUE(said) << result.err;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(Program, DebuggingOpensTheReportAndTheScriptAtTheLineWithoutAShell)
{
    // The script's name comes from script-controlled text: were it handed to
    // a shell, the command in it would run.
    const fs::path script = m_folder / "it's $(touch pwned); x.lua";
    WriteFile(script, "local a = 1\n\nfunction OnStateRun()\n    error('boom')\nend\n");
    const fs::path calls = m_folder / "calls";
    m_environment["HALVANE_EDITOR"] = FakeEditor(calls);
    m_environment["HALVANE_MESSAGEBOX"] = "yes";

    const SResult result = Run({script.string()});
    EXPECT_EQ(result.exitCode, 1);
    const std::string message = script.string() + "|4|boom";
    EXPECT_NE(result.err.find(message + "\n\nDebug code now?"), std::string::npos) << result.err;

    const fs::path report = Report();
    std::vector<std::string> expected = {"-open:" + report.string() + "\n",
                                         "-open:" + script.string() + "\n-goto:4\n"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EditorCalls(calls, 2), expected);
    EXPECT_FALSE(fs::exists(m_folder / "pwned"));
    EXPECT_FALSE(fs::exists(script.parent_path() / "pwned"));

    // Below the message the Lua traceback, innermost call first.
    EXPECT_EQ(ReadAll(report),
              "==============================\nERROR REPORT\n==============================\n" + message +
                  "\nstack traceback:\n\t[C]: in function 'error'\n\t" + script.string() +
                  ":4: in function <" + script.string() +
                  ":3>\n\n==============================\nENGINE INFORMATION\n"
                  "==============================\n"
                  "- Halvane 2010: 3D Engine 3.16\n"
                  "- Copyright (c) 2010 The Halvane makers\n"
                  "- Build: Jan 14 2010 14:32:15  \n\n");
}

// An error in a callback is raised again at the line that called into the
// engine (IApp:run); the report names the callback's own file and line,
// and the traceback on standard error leads from it to the state function.
TEST_F(Program, ACallbackErrorNamesTheCallbackAndShowsTheTraceback)
{
    const fs::path helper = m_folder / "helper.lua";
    WriteFile(helper, "function onTick()\n    local t = nil\n    return t.field\nend\n");
    const fs::path script = m_folder / "game.lua";
    WriteFile(script, "dofile('helper.lua')\nfunction game()\n    IEvents:subscribeTick(onTick, nil, 0)\n"
                      "    IApp:run(0)\nend\n");
    const SResult result = Run({"game.lua"});
    EXPECT_EQ(result.exitCode, 1);
    // dofile names the chunk by the path it was given.
    const std::string message = "helper.lua|3|attempt to index local 't' (a nil value)";
    const std::string traceback =
        "stack traceback:\n\thelper.lua:3: in function <helper.lua:1>\n\t[C]: in function 'run'\n\t" +
        script.string() + ":4: in function <" + script.string() + ":2>\n";
    EXPECT_NE(result.err.find(message + "\n" + traceback), std::string::npos) << result.err;
    // The dialog's text is the message alone.
    EXPECT_NE(result.err.find("] " + message + ReportQuestion()), std::string::npos) << result.err;
}

// A script without a state function runs its chunk and ends with 0; one
// line on standard error says which functions were looked for.
TEST_F(Program, AnEntryScriptWithoutAStateFunctionSaysWhatWasLookedFor)
{
    WriteFile(m_folder / "level.lua", "print('the chunk ran')\nfunction other() end\n");
    const SResult result = Run({"level.lua"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "the chunk ran\n");
    EXPECT_EQ(result.err, "[halvane] " + (m_folder / "level.lua").string() +
                              " ran without a state function: no global function 'level', 'OnStateRun_level' "
                              "or 'OnStateRun'\n");
}

// The state function is one the script defined: an entry file named after
// a standard function ("load", "print", "error") that defines none runs
// its chunk alone, or its own "OnStateRun".
TEST_F(Program, AnEntryScriptNamedAfterAStandardFunctionRunsOnlyFunctionsItDefined)
{
    const std::string chunk = "io.write('the chunk ran\\n')\n";
    const struct
    {
        const char* file;
        std::string text;
        std::string out;
        bool reportsNone;
    } cases[] = {
        {"load.lua", chunk, "the chunk ran\n", true},
        {"print.lua", chunk, "the chunk ran\n", true},
        {"error.lua", chunk + "function OnStateRun() io.write('OnStateRun ran\\n') end\n",
         "the chunk ran\nOnStateRun ran\n", false},
        {"print.lua", chunk + "function print() io.write('its own print ran\\n') end\n",
         "the chunk ran\nits own print ran\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        WriteFile(m_folder / c.file, c.text);
        const SResult result = Run({c.file});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err.find("ran without a state function") != std::string::npos, c.reportsNone)
            << result.err;
    }
}

TEST_F(Program, TheReportIsWrittenOnlyWhenAsked)
{
    WriteFile(m_folder / "fails.lua", "function fails() error({}) end");
    const fs::path report = Report();
    // No desktop opener to start: the report is only written.
    m_environment["PATH"] = "/nonexistent";
    struct Case
    {
        const char* answer;
        bool written;
    };
    for (const Case& c : {Case{"no", false}, Case{"cancel", false}, Case{"ok", true}})
    {
        m_environment["HALVANE_MESSAGEBOX"] = c.answer;
        const SResult result = Run({"fails.lua"});
        EXPECT_EQ(result.exitCode, 1) << c.answer;
        EXPECT_NE(result.err.find("(error object is not a string)" + ReportQuestion()), std::string::npos)
            << result.err;
        EXPECT_EQ(fs::exists(report), c.written) << c.answer;
        // Where the report went is said on standard error, only when it was
        // written.
        EXPECT_EQ(result.err.find("[halvane] Error report written: " + report.string() + "\n") !=
                      std::string::npos,
                  c.written)
            << result.err;
        if (c.written)
        {
            const std::string start = "==============================\nERROR REPORT\n"
                                      "==============================\n"
                                      "(error object is not a string)\n"
                                      "stack traceback:\n\t[C]: in function 'error'\n";
            EXPECT_EQ(ReadAll(report).substr(0, start.size()), start);
        }
    }
}

// Started from a desktop (a display, no terminal, no answer forced), a
// script error shows its box on the display with zenity; standard error
// still has the message and the answer, and the report is written when
// asked for.
TEST_F(Program, AScriptErrorWithADisplayAndNoTerminalShowsItsBoxThere)
{
    WriteFile(m_folder / "fails.lua", "function fails() error('the game broke', 0) end");
    const fs::path arguments = RecordingZenity();

    const SResult result = Run({"fails.lua"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("] the game broke" + ReportQuestion() + "\n-> OK\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadAll(arguments), "--question\n--no-markup\n--text=the game broke" + ReportQuestion() +
                                      "\n"
                                      "--title=Halvane 2010: 3D Engine\n--switch\n--extra-button=OK\n"
                                      "--extra-button=Cancel\n");
    EXPECT_TRUE(fs::exists(Report()));
}

// The report goes into the user's own folder for the program, never
// through whatever holds its name (a FIFO would hang the program, a file
// open to everyone would take the report), and not to the temporary folder
// another user may share. The box names the place before the player
// chooses.
TEST_F(Program, TheReportGoesToTheUsersOwnFolderWhateverHoldsItsName)
{
    WriteFile(m_folder / "fails.lua", "function fails() error('the game broke', 0) end");
    m_environment["PATH"] = "/nonexistent";
    m_environment["HALVANE_MESSAGEBOX"] = "ok";
    // The temporary folder reports went to once, shared and planted.
    fs::create_directories(m_folder / "tmp");
    ASSERT_EQ(::mkfifo((m_folder / "tmp" / "ErrorReport.txt").c_str(), 0666), 0);
    m_environment["TMPDIR"] = (m_folder / "tmp").string();
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"nothing", [](const fs::path&) {}},
        {"a FIFO", [](const fs::path& report) { ASSERT_EQ(::mkfifo(report.c_str(), 0666), 0); }},
        {"a file open to everyone",
         [](const fs::path& report)
         {
             WriteFile(report, "planted");
             fs::permissions(report, fs::perms::all);
         }},
    };
    for (const auto& [planted, plant] : cases)
    {
        SCOPED_TRACE(planted);
        fs::remove_all(m_folder / "data");
        fs::create_directories(Report().parent_path());
        fs::permissions(Report().parent_path(), fs::perms::owner_all);
        plant(Report());
        const SResult result = Run({"fails.lua"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("] the game broke" + ReportQuestion() + "\n-> OK\n"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("[halvane] Error report written: " + Report().string() + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Report())));
        EXPECT_EQ(ReadAll(Report()).rfind("==============================\nERROR REPORT\n", 0), 0u);
        EXPECT_EQ(fs::status(Report()).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
    }
    EXPECT_EQ(fs::status(m_folder / "tmp" / "ErrorReport.txt").type(), fs::file_type::fifo);

    // A folder that is not the user's alone is not written into; the
    // program still ends, saying why.
    fs::remove_all(m_folder / "data");
    fs::create_directories(m_folder / "data");
    fs::create_symlink(m_folder / "tmp", m_folder / "data" / "halvane");
    const SResult result = Run({"fails.lua"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("[CApplication::WriteErrorReport] The error report was not written: "),
              std::string::npos)
        << result.err;
}

// On a display, a message longer than the box can show is cut, never the
// question and the report's place below it; standard error and the report
// have it whole. A NUL in the message does not end it anywhere.
TEST_F(Program, TheBoxKeepsItsQuestionWhateverTheMessage)
{
    const fs::path arguments = RecordingZenity();
    const struct
    {
        const char* name;
        const char* error; // Lua
        std::string message;
        bool cut;
    } cases[] = {
        {"a long message", "string.rep('the game broke; ', 500)",
         []
         {
             std::string text;
             for (int index = 0; index < 500; ++index)
                 text += "the game broke; ";
             return text;
         }(),
         true},
        {"a NUL", "'before\\0after'", "before\\x00after", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(m_folder / "fails.lua", std::string("function fails() error(") + c.error + ", 0) end");
        const SResult result = Run({"fails.lua"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("] " + c.message + ReportQuestion() + "\n-> OK\n"), std::string::npos)
            << result.err;
        const std::string shown = ReadAll(arguments);
        const std::string tail = ReportQuestion() + "\n--title=";
        EXPECT_NE(shown.find(tail), std::string::npos) << shown;
        EXPECT_EQ(shown.find("--text=" + c.message + tail) == std::string::npos, c.cut) << shown;
        EXPECT_NE(ReadAll(Report()).find("\n" + c.message + "\n"), std::string::npos);
    }
}

// A signal that comes while the error box is shown ends the program as
// the signal asks (128 + its number), with no report written.
TEST_F(Program, ASignalWhileTheErrorBoxIsShownEndsWithTheSignalsStatus)
{
    WriteFile(m_folder / "fails.lua", "function fails() error('the game broke', 0) end");
    m_environment["DISPLAY"] = ":99";
    m_environment["HALVANE_MESSAGEBOX"] = "";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        // The box: the signal comes, then the player answers OK.
        const fs::path zenity = m_folder / "bin" / "zenity";
        WriteFile(zenity, "#!/bin/sh\nkill -" + std::to_string(signal) + " $PPID\necho OK\nexit 1\n");
        fs::permissions(zenity, fs::perms::owner_all);
        m_environment["PATH"] = zenity.parent_path().string() + ":/usr/bin:/bin";
        const SResult result = Run({"fails.lua"});
        EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
        EXPECT_FALSE(fs::exists(Report()));
    }
}

TEST_F(Program, AnErrorOutsideAnyScriptEndsWithItsMessage)
{
    // A kernel file that claims more bytes than it gives: the engine cannot
    // read it whole, and that error escapes every script call.
    const char* const file = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (!fs::exists(file) || fs::file_size(file) <= ReadAll(file).size())
        GTEST_SKIP() << "no short-reading kernel file here";
    const SResult result = Run({file});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("[halvane] Unhandled error: [LuaUtilities::LoadFile] Failed to read data"),
              std::string::npos)
        << result.err;
}

} // namespace
