/*
 * Raises binding errors in Lua and formats the message of a caught exception.
 */
#include "core/script/lua/CallGuarded.h"

#include "core/script/lua/ScriptArg.h"

namespace LuaPlus
{

int RaiseScriptError(lua_State* L, const std::string& message)
{
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    return lua_error(L);
}

std::string DescribeBindingError(const char* qualifiedName)
{
    try
    {
        // Rethrows the exception in flight so the catch clauses can sort it by type.
        throw;
    }
    catch (const ScriptArgumentError& error)
    {
        return std::string("[") + qualifiedName + "] " + error.what();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
}

} // namespace LuaPlus
