#pragma once

#include <lua.hpp>

namespace LuaPlus
{

// LuaJIT compiles io.write, io.flush, file:write and file:flush into its
// traces, and a compiled call that fails (a full disk, the file-size limit)
// answers as if it had succeeded. Scripts that check what a write answers
// (a game writing its own save) get the standard functions behind a C
// function instead: the trace leaves the compiler there and the call runs
// as the interpreter runs it, answering nil and the reason on failure.
// Needs the io library open.
void InstallCheckedFileWrites(lua_State* L);

} // namespace LuaPlus
