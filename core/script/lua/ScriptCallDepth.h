#pragma once

// Script calls made from C nest on the C stack: an engine function that
// calls back into the script (IWorld:forEachUnit) called again from its own
// callback, a callback that publishes the event it handles, a reader of
// `load` that loads again. LuaJIT bounds only its own stack, not this
// nesting, so every call from C into a script goes through the functions
// below: past kMaxScriptCallDepth calls nested on one thread, or with too
// little of the thread's stack left for another, the call is refused with
// kScriptCallTooDeep as its error.

#include <lua.hpp>

namespace LuaPlus
{

constexpr int kMaxScriptCallDepth = 200;
extern const char* const kScriptCallTooDeep;

// lua_pcall of the function below the nargs arguments on top of the stack;
// when refused, the function and its arguments are replaced by the error
// message and LUA_ERRRUN is returned.
int BoundedPCall(lua_State* L, int nargs, int nresults, int errfunc);
// lua_call of the same; when refused, the error is raised in its place.
void BoundedCall(lua_State* L, int nargs, int nresults);

} // namespace LuaPlus
