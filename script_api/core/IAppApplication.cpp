// IApp functions on the application as a whole: product and system
// information, the main loop and its frame counters, the console and the
// clocks.

#include "core/app/Application.h"
#include "core/foundation/PathUtilities.h"
#include "core/script/ScriptManager.h"
#include "graphics/engine/GraphicsEngine.h"
#include "script_api/core/EngineAccess.h"
#include "script_api/core/IAppFunctions.h"
#include "script_api/core/ScriptFastCalls.h"

#include <cstdint>
#include <ctime>
#include <string>

using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;

namespace
{

// Throws when the program has no graphics engine, so each system query below raises a script error
// instead of reaching through a null pointer.
Graphics::CGraphicsEngine& GraphicsEngine()
{
    return GetScriptGraphicsEngine();
}

// Product and system information.

std::wstring getAppName(LuaState*)
{
    return GetScriptApplication().GetAppName();
}

std::wstring getAppCopyright(LuaState*)
{
    return GetScriptApplication().GetAppCopyright();
}

std::wstring getAppWebsite(LuaState*)
{
    return GetScriptApplication().GetAppWebsite();
}

int32_t getAppMajorVersion(LuaState*)
{
    return GetScriptApplication().GetAppMajorVersion();
}

int32_t getAppMinorVersion(LuaState*)
{
    return GetScriptApplication().GetAppMinorVersion();
}

// True when the application's version is at least major.minor. With version 2.5, the pairs (2, 5)
// and (1, 9) pass, while (2, 6) and (3, 0) fail. The minor number counts only when the major
// numbers are equal.
bool testAppVersion(LuaState*, uint32_t major, uint32_t minor)
{
    const CApplication& application = GetScriptApplication();
    // Both sides are compared as unsigned values, so a negative version number would compare as a
    // very large one.
    const auto ownMajor = static_cast<uint32_t>(application.GetAppMajorVersion());
    const auto ownMinor = static_cast<uint32_t>(application.GetAppMinorVersion());
    return ownMajor > major || (ownMajor == major && ownMinor >= minor);
}

std::wstring getAppBuildDate(LuaState*)
{
    return GetScriptApplication().GetAppBuildDate();
}

std::wstring getAppBuildTime(LuaState*)
{
    return GetScriptApplication().GetAppBuildTime();
}

std::wstring getExeFilePath(LuaState*)
{
    return GetScriptApplication().GetExeFolder();
}

// The executable in its folder, under the name it really has.
std::wstring getExeFileName(LuaState*)
{
    const CApplication& application = GetScriptApplication();
    // Joins the executable's name and extension, taken from its path, to the executable folder.
    // CleanPath then normalises the joined path with "/" separators.
    std::wstring path = application.GetExeFolder() + L"/" +
                        ExtractFilenameComponents(application.GetExePath(), false, false, true, true);
    CleanPath(path, L"/");
    return path;
}

std::wstring getOperatingSystemVersion(LuaState*)
{
    return GraphicsEngine().GetOperatingSystemVersion();
}

uint32_t getProcessorSpeed(LuaState*)
{
    return GraphicsEngine().GetOperatingSystemMHz();
}

uint32_t getMemoryTotal(LuaState*)
{
    return GraphicsEngine().GetOperatingSystemMemoryTotal();
}

uint32_t getMemoryFree(LuaState*)
{
    return GraphicsEngine().GetOperatingSystemMemoryFree();
}

// The main loop: only the main script state may drive it.

// b1 and b2 skip the clearing of the back buffer and the z-buffer, b3 the
// idle sleep; a value that is not a boolean leaves its setting alone.
void run(LuaState*, uint32_t duration, const LuaStackObject& b1, const LuaStackObject& b2,
         const LuaStackObject& b3)
{
    // The graphics settings are applied only when a graphics engine exists and is running.
    // Throttling belongs to the script manager, so it is set in either case, before Run starts.
    CScriptManager& engine = GetScriptEngine();
    Graphics::CGraphicsEngine* graphics = FindScriptGraphicsEngine();
    if (graphics != nullptr && graphics->IsRunning())
    {
        // The flags ask for clearing to be skipped, so the enable call receives the negation: b1 =
        // true disables clearing of the back buffer.
        if (b1.IsBoolean())
            graphics->EnableBackBuffer(!b1.GetBoolean());
        if (b2.IsBoolean())
            graphics->EnableZBuffer(!b2.GetBoolean());
    }
    if (b3.IsBoolean())
        engine.EnableThrottling(!b3.GetBoolean());
    engine.Run(duration);
}

bool tick(LuaState*)
{
    return GetScriptEngine().Tick();
}

void stop(LuaState*)
{
    GetScriptEngine().RequestQuit();
}

bool isThrottlingEnabled(LuaState*)
{
    return GetScriptEngine().IsThrottlingEnabled();
}

void enableThrottling(LuaState*, bool enable)
{
    GetScriptEngine().EnableThrottling(enable);
}

// The frame and time totals are the manager's counters, returned without any conversion of units.
uint32_t getTotalFrames(LuaState*)
{
    return GetScriptEngine().GetTotalFrames();
}

uint32_t getTotalProcessingTime(LuaState*)
{
    return GetScriptEngine().GetTotalProcessingTime();
}

uint32_t getTotalFrameTime(LuaState*)
{
    return GetScriptEngine().GetTotalFrameTime();
}

float getAveProcessingTime(LuaState*)
{
    return GetScriptEngine().GetAveProcessingTime();
}

float getAveFrameTime(LuaState*)
{
    return GetScriptEngine().GetAveFrameTime();
}

void enableFrameCounter(LuaState*, bool enable, bool reset)
{
    GetScriptEngine().EnableFrameCounter(enable, reset);
}

bool isFrameCounterEnabled(LuaState*)
{
    return GetScriptEngine().IsFrameCounterEnabled();
}

// The console: standard output, written to only while it is shown.

// Shows the console (code pages have no meaning here: it is UTF-8), prints
// the engine information and sets the standard caption.
bool showConsoleWindow(LuaState*, uint32_t outputCodePage, uint32_t inputCodePage)
{
    // The code pages are passed on unchanged. The caption is set only after the window is shown,
    // and the function returns the result of setting the caption.
    CApplication& application = GetScriptApplication();
    application.ShowConsoleWindow(outputCodePage, inputCodePage);
    const std::wstring caption = application.GetAppName() + L" v" +
                                 std::to_wstring(application.GetAppMajorVersion()) + L"." +
                                 std::to_wstring(application.GetAppMinorVersion()) + L" " +
                                 application.GetAppCopyright() + L" [" + application.GetAppWebsite() + L"]";
    return application.SetConsoleCaption(caption);
}

void hideConsoleWindow(LuaState*)
{
    GetScriptApplication().HideConsoleWindow();
}

bool isConsoleWindowVisible(LuaState*)
{
    return GetScriptApplication().IsConsoleWindowVisible();
}

// The console is the terminal the program runs in: no window of its own.
uint32_t getConsoleWindowHandle(LuaState*)
{
    return 0;
}

bool setConsoleCaption(LuaState*, const std::wstring& caption)
{
    return GetScriptApplication().SetConsoleCaption(caption);
}

std::wstring getConsoleCaption(LuaState*)
{
    return GetScriptApplication().GetConsoleCaption();
}

bool setConsoleIcon(LuaState*, const std::wstring&)
{
    return false;
}

// Clocks.

// Seconds since 1970-01-01 UTC, the low 32 bits.
uint32_t getSystemTime(LuaState*)
{
    // Converting through uint64_t makes the narrowing a defined modular conversion, so the low 32
    // bits survive even when time_t is wider.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

uint32_t getTime(LuaState*)
{
    return GetScriptApplication().GetTime();
}

// getTime's fast call: -1 without an application (the binding raises its
// error).
double FastTime() noexcept
{
    // Mirrors getTime without the throwing lookups. A missing engine, a missing application or any
    // exception each become -1, the negative reading that tells the wrapper to call the binding
    // instead.
    try
    {
        const CScriptManager* engine = CScriptManager::GetInstance();
        const CApplication* application = engine != nullptr ? engine->GetApplication() : nullptr;
        return application != nullptr ? application->GetTime() : -1.0;
    }
    catch (...)
    {
        return -1.0;
    }
}

} // namespace

// None of the information functions carries kMainStateOnly, so coroutines and other states may
// call them.
void RegisterIAppInfoFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("getAppName", &getAppName);
    table.RegisterHelper("getAppCopyright", &getAppCopyright);
    table.RegisterHelper("getAppWebsite", &getAppWebsite);
    table.RegisterHelper("getAppMajorVersion", &getAppMajorVersion);
    table.RegisterHelper("getAppMinorVersion", &getAppMinorVersion);
    table.RegisterHelper("testAppVersion", &testAppVersion);
    table.RegisterHelper("getAppBuildDate", &getAppBuildDate);
    table.RegisterHelper("getAppBuildTime", &getAppBuildTime);
    table.RegisterHelper("getExeFilePath", &getExeFilePath);
    table.RegisterHelper("getExeFileName", &getExeFileName);
    table.RegisterHelper("getOperatingSystemVersion", &getOperatingSystemVersion);
    table.RegisterHelper("getProcessorSpeed", &getProcessorSpeed);
    table.RegisterHelper("getMemoryTotal", &getMemoryTotal);
    table.RegisterHelper("getMemoryFree", &getMemoryFree);
}

void RegisterIAppLoopFunctions(CScriptMetaTable& table)
{
    // kMainStateOnly restricts these five to the main script state's main thread
    // (IsMainScriptThread), because they drive or reconfigure the loop. The counters below remain
    // callable from any state.
    table.RegisterHelper("run", &run, LuaPlus::kMainStateOnly);
    table.RegisterHelper("tick", &tick, LuaPlus::kMainStateOnly);
    table.RegisterHelper("stop", &stop, LuaPlus::kMainStateOnly);
    table.RegisterHelper("isThrottlingEnabled", &isThrottlingEnabled, LuaPlus::kMainStateOnly);
    table.RegisterHelper("enableThrottling", &enableThrottling, LuaPlus::kMainStateOnly);
    table.RegisterHelper("getTotalFrames", &getTotalFrames);
    table.RegisterHelper("getTotalProcessingTime", &getTotalProcessingTime);
    table.RegisterHelper("getTotalFrameTime", &getTotalFrameTime);
    table.RegisterHelper("getAveProcessingTime", &getAveProcessingTime);
    table.RegisterHelper("getAveFrameTime", &getAveFrameTime);
    table.RegisterHelper("enableFrameCounter", &enableFrameCounter);
    table.RegisterHelper("isFrameCounterEnabled", &isFrameCounterEnabled);
}

// None of the console functions is restricted to the main state.
void RegisterIAppConsoleFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("showConsoleWindow", &showConsoleWindow);
    table.RegisterHelper("hideConsoleWindow", &hideConsoleWindow);
    table.RegisterHelper("isConsoleWindowVisible", &isConsoleWindowVisible);
    table.RegisterHelper("getConsoleWindowHandle", &getConsoleWindowHandle);
    table.RegisterHelper("setConsoleCaption", &setConsoleCaption);
    table.RegisterHelper("getConsoleCaption", &getConsoleCaption);
    table.RegisterHelper("setConsoleIcon", &setConsoleIcon);
}

void RegisterIAppTimeFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("getSystemTime", &getSystemTime);
    table.RegisterHelper("getTime", &getTime);
    // Declared after getTime is registered under the same name. On a negative reading from
    // FastTime, the wrapper falls back to the getTime binding, which raises the missing-engine
    // error.
    ScriptFastCalls::Declare(table, "getTime", ScriptFastCalls::Clock(&FastTime));
}
