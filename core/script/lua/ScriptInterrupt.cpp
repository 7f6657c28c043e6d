#include "core/script/lua/ScriptInterrupt.h"

#include "platform/QuitSignals.h"

#include <atomic>

namespace LuaPlus
{

const char* const kScriptInterrupted = "[halvane] The program was asked to end";

namespace
{

std::atomic<lua_State*> g_watched{nullptr};

void StopAtNextStep(lua_State* L, lua_Debug*)
{
    // The shutdown runs the quit event's handlers: they run undisturbed.
    if (Platform::CQuitSignals::ShuttingDown())
    {
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    luaL_error(L, "%s", kScriptInterrupted);
}

} // namespace

void WatchForInterrupt(lua_State* L)
{
    g_watched.store(L);
}

void InterruptScripts()
{
    // The VM's own interpreter sets a hook from its signal handler the
    // same way.
    if (lua_State* L = g_watched.load())
        lua_sethook(L, &StopAtNextStep, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

} // namespace LuaPlus
