/*
 * Finds or makes a script table and publishes an object boxed with it. It also seals the table and
 * builds, in buffers reused across registrations, each function's qualified name and guard
 * message.
 */
#include "core/script/lua/ScriptMetaTable.h"

CScriptMetaTable::CScriptMetaTable(LuaPlus::LuaState* state, const char* name)
    : m_state(state), m_name(name ? name : ""), m_scriptName(m_name)
{
    LuaPlus::LuaObject globals = state->GetGlobals();
    if (!m_name.empty())
        m_table = globals.Get(m_name);
    if (!m_table.IsTable())
    {
        m_table.AssignNewTable(state);
        if (!m_name.empty())
            globals.Set(m_name, m_table);
    }
    // Userdata with this metatable look up missing fields here, so obj:fn() finds the registered
    // functions.
    m_table.Set("__index", m_table);
}

void CScriptMetaTable::SetGlobalObject(void* object, const char* name)
{
    lua_State* L = m_state->GetCState();
    // Pops the pushed userdata on return, after the globals hold it.
    LuaPlus::LuaStackRestore restore(L);
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = object;
    LuaPlus::LuaObject box(m_state, -1);
    box.SetMetaTable(m_table);
    m_state->GetGlobals().Set(name, box);
}

void CScriptMetaTable::Seal()
{
    m_table.Set("__metatable", "Metatable is readonly");
}

const std::string& CScriptMetaTable::Qualify(const char* name)
{
    m_qualifiedName.assign(m_scriptName);
    if (!m_scriptName.empty())
        m_qualifiedName += "::";
    m_qualifiedName += name;
    return m_qualifiedName;
}

const std::string& CScriptMetaTable::GuardMessage(const std::string& qualifiedName, unsigned flags)
{
    const char* const kText = "] Can only be called from the main Lua state.";
    if (flags & LuaPlus::kMainStateOnly)
        return m_guardMessage.assign("[").append(qualifiedName).append(kText);
    if (m_defaultFlags & LuaPlus::kMainStateOnly)
        return m_guardMessage.assign("[").append(m_scriptName).append(kText);
    // An empty message leaves the function unguarded; RegisterBinding then stores no main-state
    // test.
    m_guardMessage.clear();
    return m_guardMessage;
}
