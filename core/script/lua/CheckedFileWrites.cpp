#include "core/script/lua/CheckedFileWrites.h"

namespace LuaPlus
{

namespace
{

// Calls the standard function kept as the upvalue with every argument and
// answers all it answers.
int CallStandard(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Puts the standard table[name] behind CallStandard; the table is at the
// top of the stack.
void Wrap(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, &CallStandard, 1);
    lua_setfield(L, -2, name);
}

} // namespace

void InstallCheckedFileWrites(lua_State* L)
{
    lua_getglobal(L, "io");
    if (lua_istable(L, -1))
    {
        Wrap(L, "write");
        Wrap(L, "flush");
    }
    lua_pop(L, 1);
    // The methods every file shares (io.open's, io.stdout's...).
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_FILEHANDLE);
    if (lua_istable(L, -1))
    {
        Wrap(L, "write");
        Wrap(L, "flush");
    }
    lua_pop(L, 1);
}

} // namespace LuaPlus
