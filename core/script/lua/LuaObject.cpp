/*
 * Implements the out-of-line parts of LuaObject and LuaStackObject. A LuaObject holds its value as
 * a registry reference (m_ref) plus the state's shared token, whose state pointer is cleared when
 * the state is destroyed, so every access goes through Acquire, which throws from then on. Values
 * come in through Bind, which releases any earlier reference, then references and pops the stack
 * top. Reads push a copy from the registry with PushCopy, and LuaStackRestore drops it again. A
 * LuaStackObject only names a stack slot, so its methods work on that stack directly.
 */
#include "core/script/lua/LuaObject.h"

#include <cmath>
#include <cstring>

namespace LuaPlus
{

void PushValue(lua_State* L, const LuaObject& object)
{
    object.Push(L);
}

// On the same thread the slot is pushed directly. Otherwise both threads must map to the same
// engine state, because lua_xmove only moves values between threads of one state. The copy is made
// on its own thread first.
void PushValue(lua_State* L, const LuaStackObject& object)
{
    lua_State* from = object.GetCState();
    if (from == L)
    {
        lua_pushvalue(L, object.GetIndex());
        return;
    }
    const LuaState* state = LuaState::CastState(L);
    if (state == nullptr || state != LuaState::CastState(from))
        throw LuaException("[LuaStackObject::Push] The value belongs to another script state");
    lua_pushvalue(from, object.GetIndex());
    lua_xmove(from, L, 1);
}

LuaObject::LuaObject(LuaState* state, int stackIndex) : LuaObject(CheckedState(state), stackIndex) {}

// The value is copied to the top and Bind pops it, so the caller's stack ends as it began. L may
// be any thread, since the reference lives in the registry all of them share.
LuaObject::LuaObject(lua_State* L, int stackIndex)
{
    LuaState* state = LuaState::CastState(L);
    if (!state)
        throw LuaException("[LuaObject] The Lua state was not created by the engine");
    lua_pushvalue(L, stackIndex);
    Bind(state, L);
}

LuaObject::LuaObject(const LuaStackObject& object) : LuaObject(object.GetCState(), object.GetIndex()) {}

// Each copy takes its own registry reference rather than sharing m_ref, so each object's Release
// unrefs only its own slot and destroying one never invalidates the other.
LuaObject::LuaObject(const LuaObject& other)
{
    if (other.m_token && other.m_token->state)
    {
        lua_State* L = other.m_token->state->GetCState();
        other.Push(L);
        Bind(other.m_token->state, L);
    }
    else
    {
        // None stays none; an object of a closed state stays dead.
        m_token = other.m_token;
        m_ref = other.m_ref;
    }
}

// The source is left with no token and LUA_NOREF, so its destructor releases nothing.
LuaObject::LuaObject(LuaObject&& other) noexcept : m_token(std::move(other.m_token)), m_ref(other.m_ref)
{
    other.m_ref = LUA_NOREF;
}

LuaObject& LuaObject::operator=(const LuaObject& other)
{
    // The new reference is built before the move-assignment releases the old one, so if the copy
    // throws, this object keeps its value.
    if (this != &other)
        *this = LuaObject(other);
    return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_token = std::move(other.m_token);
        m_ref = other.m_ref;
        other.m_ref = LUA_NOREF;
    }
    return *this;
}

LuaState* LuaObject::GetState() const
{
    if (!m_token)
        return nullptr;
    Acquire();
    return m_token->state;
}

int LuaObject::Type() const
{
    if (!m_token)
        return LUA_TNONE;
    lua_State* L = Acquire();
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

void LuaObject::Push() const
{
    if (!m_token)
        throw LuaException("[LuaObject::Push] The object holds no value");
    Push(Acquire());
}

void LuaObject::ThrowForeignState()
{
    throw LuaException("[LuaObject::Push] The object belongs to another script state");
}

void LuaObject::AssignNewTable(LuaState* state, int arraySize, int fieldCount)
{
    lua_State* L = CheckedState(state);
    // Negative size hints are clamped to 0.
    lua_createtable(L, arraySize > 0 ? arraySize : 0, fieldCount > 0 ? fieldCount : 0);
    Bind(state, L);
}

void LuaObject::Register(const char* name, lua_CFunction function,
                         std::initializer_list<std::string_view> upvalue)
{
    // The key is checked before the userdata is made. The restore counts the table as pushed, so a
    // throw from CheckKey leaves the stack as it was before the call.
    lua_State* L = PushTable("Register");
    LuaStackRestore restore(L, 1);
    lua_pushstring(L, name);
    CheckKey(L);
    size_t size = 0;
    for (std::string_view piece : upvalue)
        size += piece.size();
    auto* block = static_cast<char*>(lua_newuserdata(L, size));
    // Each copy advances block by the bytes written. Pieces "ab" and "cde" give the 5-byte block
    // "abcde".
    for (std::string_view piece : upvalue)
        block += piece.copy(block, piece.size());
    lua_pushcclosure(L, function, 1);
    lua_rawset(L, -3);
}

size_t LuaObject::GetCount() const
{
    if (!m_token)
        return 0;
    lua_State* L = PushCopy();
    LuaStackRestore restore(L, 1);
    return lua_objlen(L, -1);
}

LuaObject LuaObject::GetMetaTable() const
{
    if (!m_token)
        return LuaObject();
    lua_State* L = PushCopy();
    LuaStackRestore restore(L, 1);
    // Pushing nil when there is no metatable gives Bind a value to reference, so the result holds
    // nil rather than being none.
    if (!lua_getmetatable(L, -1))
        lua_pushnil(L);
    LuaObject metaTable;
    metaTable.Bind(m_token->state, L);
    return metaTable;
}

void LuaObject::SetMetaTable(const LuaObject& metaTable)
{
    // Type throws for none or a closed state before anything is pushed.
    const int type = Type();
    if (type != LUA_TTABLE && type != LUA_TUSERDATA)
        throw LuaException("[LuaObject::SetMetaTable] Only tables and userdata take a metatable");
    lua_State* L = PushCopy();
    LuaStackRestore restore(L, 1);
    metaTable.Push(L);
    if (!lua_istable(L, -1) && !lua_isnil(L, -1))
        throw LuaException("[LuaObject::SetMetaTable] The metatable must be a table or nil");
    lua_setmetatable(L, -2);
}

lua_State* LuaObject::PushCopy() const
{
    lua_State* L = Acquire();
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    return L;
}

void LuaObject::ThrowUnusable() const
{
    if (!m_token)
        throw LuaException("[LuaObject] The object holds no value");
    throw LuaException("[LuaObject] The script state of the object has been closed");
}

lua_State* LuaObject::CheckedState(LuaState* state)
{
    if (!state)
        throw LuaException("[LuaObject] No script state given");
    return state->GetCState();
}

lua_State* LuaObject::PushTable(const char* operation) const
{
    if (m_token)
    {
        lua_State* L = PushCopy();
        if (lua_istable(L, -1))
            return L;
        lua_pop(L, 1);
    }
    throw LuaException(std::string("[LuaObject::") + operation + "] The object is not a table");
}

void LuaObject::CheckKey(lua_State* L)
{
    // Lua rejects nil and NaN as table keys; checking first reports them as a LuaException.
    if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1))))
        throw LuaException("[LuaObject::Set] A table key cannot be nil or NaN");
}

void LuaObject::Bind(LuaState* state, lua_State* L)
{
    // Releasing first keeps a reused object from leaking its previous slot.
    Release();
    m_token = state->GetToken();
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaObject::Release() noexcept
{
    // m_ref >= 0 skips LUA_NOREF and LUA_REFNIL, which luaL_ref returns for nil; neither holds a
    // slot. After Destroy the token's state is null, so nothing is unrefed.
    if (m_token && m_token->state && m_ref >= 0)
        luaL_unref(m_token->state->GetCState(), LUA_REGISTRYINDEX, m_ref);
    m_token.reset();
    m_ref = LUA_NOREF;
}

LuaStackObject::LuaStackObject(lua_State* L, int index) : m_state(L), m_index(index)
{
    // Relative indices become absolute so the object survives later pushes.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        m_index = lua_gettop(L) + index + 1;
}

LuaStackObject::LuaStackObject(LuaState* state, int index) : LuaStackObject(StackOf(state), index) {}

lua_State* LuaStackObject::StackOf(LuaState* state)
{
    if (!state)
        throw LuaException("[LuaStackObject] No script state given");
    return state->GetCState();
}

LuaObject LuaStackObject::GetMetaTable() const
{
    LuaStackRestore restore(m_state);
    if (!lua_getmetatable(m_state, m_index))
        lua_pushnil(m_state);
    // The LuaObject constructor pushes its own copy and Bind pops it. The restore then drops the
    // metatable (or nil) pushed above.
    return LuaObject(m_state, -1);
}

} // namespace LuaPlus
