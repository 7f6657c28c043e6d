// A call from C into a script function, bare (lua_pcall) and through the
// bound on nested script calls every engine callback takes
// (LuaPlus::BoundedPCall): what the bound costs each callback.
#include "core/script/lua/ScriptCallDepth.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{

lua_State* StateWithFunction()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "function f(x) return x end");
    return L;
}

template <int (*Call)(lua_State*, int, int, int)> void CallScript(benchmark::State& state)
{
    lua_State* L = StateWithFunction();
    for (auto _ : state)
    {
        lua_getglobal(L, "f");
        lua_pushnumber(L, 1);
        Call(L, 1, 1, 0);
        lua_pop(L, 1);
    }
    lua_close(L);
}

int PlainPCall(lua_State* L, int nargs, int nresults, int errfunc)
{
    return lua_pcall(L, nargs, nresults, errfunc);
}

} // namespace

BENCHMARK(CallScript<&PlainPCall>)->Name("script_call/lua_pcall");
BENCHMARK(CallScript<&LuaPlus::BoundedPCall>)->Name("script_call/bounded");
