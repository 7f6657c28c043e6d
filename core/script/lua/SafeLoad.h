#pragma once

#include <lua.hpp>

#include <string_view>

namespace LuaPlus
{

// The loading functions scripts get. Precompiled chunks (LuaJIT's "\27LJ"
// as well as Lua 5.1's "\27Lua") can break the virtual machine's memory
// safety, and LuaJIT's FFI reads and writes any memory, so the engine's
// states never load either: this replaces loadstring, load, loadfile,
// dofile, package.loadlib and require's searchers with versions that load
// source text only and hand out no opener of the script runtime itself
// (they otherwise behave as the standard ones; package.loadlib loads only
// a module's opener, "luaopen_..."). The standard functions are gone from
// the state afterwards. Needs the base and package libraries open.
void InstallSafeLoaders(lua_State* L);

// luaL_loadbuffer of source text only (the VM refuses a precompiled chunk).
int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName);

// Whether the chunk is precompiled: it starts with "\27" once what the VM's
// reader skips is passed (a UTF-8 byte-order mark, then a first line that
// starts with "#").
bool IsPrecompiledChunk(std::string_view chunk);
// The refusal as a failed load: pushes "[function] Precompiled chunks are
// not accepted: <chunk name without its '@' or '='>" and returns
// LUA_ERRSYNTAX.
int RefusePrecompiledChunk(lua_State* L, const char* function, const char* chunkName);

} // namespace LuaPlus
