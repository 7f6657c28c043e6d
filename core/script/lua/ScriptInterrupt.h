#pragma once

// Stopping running scripts when the program is asked to end and no main
// loop runs, or a tick runs long (see Platform::CQuitSignals): the watched
// state's script code fails at its next step with kScriptInterrupted, and
// goes on failing (whatever catches it) until the shutdown begins. Code the
// VM has compiled to machine code runs on without steps; the watchdog ends
// the program then.

#include <lua.hpp>

namespace LuaPlus
{

extern const char* const kScriptInterrupted;

// The state whose scripts InterruptScripts stops; null for none (before
// the state is closed).
void WatchForInterrupt(lua_State* L);
// Async-signal-safe.
void InterruptScripts();

} // namespace LuaPlus
