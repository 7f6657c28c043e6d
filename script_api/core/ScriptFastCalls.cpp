#include "script_api/core/ScriptFastCalls.h"

#include "script_api/core/EntitySlotTable.h"
#include "core/foundation/Color.h"
#include "core/foundation/Point.h"
#include "core/foundation/Rect.h"
#include "core/foundation/Vector.h"
#include "core/script/lua/CallGuarded.h"
#include "core/script/lua/LuaObject.h"
#include "core/script/lua/LuaState.h"
#include "core/script/lua/ScriptMetaTable.h"

#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

// The wrappers' Lua and their C declarations, embedded at build time from
// ScriptFastCalls.lua and FastCallSignatures.h.
extern const char g_scriptFastCallsLua[];
extern const std::size_t g_scriptFastCallsLuaSize;
extern const char g_fastCallSignatures[];
extern const std::size_t g_fastCallSignaturesSize;

// The wrappers read value objects through halvane_value.
static_assert(offsetof(halvane_value, c) == offsetof(ValueScript::SValueObject<CPoint>, value) &&
                  offsetof(halvane_value, c) == offsetof(ValueScript::SValueObject<CVector>, value) &&
                  offsetof(halvane_value, c) == offsetof(ValueScript::SValueObject<CRect>, value) &&
                  offsetof(halvane_value, c) == offsetof(ValueScript::SValueObject<CColor>, value),
              "a value object's components are not where the wrappers read them");
static_assert(sizeof(CPoint) == 2 * sizeof(float) && sizeof(CVector) == 3 * sizeof(float) &&
                  sizeof(CRect) == 4 * sizeof(float) && sizeof(CColor) == 4 * sizeof(float),
              "a value's components are not its floats in order");

namespace ScriptFastCalls
{

namespace Detail
{
std::atomic<int> g_lengthWord{0};
} // namespace Detail

namespace
{

// The exception an entry point kept for its wrapper to raise.
thread_local std::exception_ptr g_kept;

// Registry key of the state's declarations not installed yet.
char g_declarationsKey;

// The makers' names in ScriptFastCalls.lua, in EShape order.
const char* const kShapeNames[kShapeCount] = {"valueGetter",  "valueSetter",   "vectorCreate", "vectorResult",
                                              "vectorScaled", "vectorMeasure", "clock",        "entityTest",
                                              "entityGetter", "entitySetter"};

// Appends the row of a declaration to the state's list: the function table
// at the stack index, the function's name, the call, the value class of a
// value class's method (or -1).
void AddRow(lua_State* L, int functions, const char* name, const std::string& qualifiedName,
            const SFastCall& call, int valueClass)
{
    const LuaPlus::LuaStackRestore restore(L);
    if (call.shape < 0 || call.shape >= kShapeCount)
        throw LuaPlus::LuaException("[ScriptFastCalls::Declare] No such shape for " + qualifiedName);
    lua_pushstring(L, name);
    lua_rawget(L, functions);
    if (!lua_iscfunction(L, -1))
        throw LuaPlus::LuaException("[ScriptFastCalls::Declare] No binding of " + qualifiedName +
                                    " to declare a fast call of");
    lua_pushlightuserdata(L, &g_declarationsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &g_declarationsKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    const int rows = lua_gettop(L);
    lua_createtable(L, 0, 7);
    lua_pushvalue(L, functions);
    lua_setfield(L, -2, "functions");
    lua_pushstring(L, name);
    lua_setfield(L, -2, "name");
    lua_pushlstring(L, qualifiedName.data(), qualifiedName.size());
    lua_setfield(L, -2, "qualifiedName");
    lua_pushstring(L, kShapeNames[call.shape]);
    lua_setfield(L, -2, "shape");
    if (call.entry != nullptr)
    {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(call.entry));
        lua_setfield(L, -2, "entry");
    }
    lua_pushinteger(L, call.detail);
    lua_setfield(L, -2, "detail");
    if (valueClass >= 0)
    {
        lua_pushinteger(L, valueClass);
        lua_setfield(L, -2, "class");
    }
    lua_rawseti(L, rows, static_cast<int>(lua_objlen(L, rows)) + 1);
}

} // namespace

void Declare(CScriptMetaTable& table, const char* name, const SFastCall& call)
{
    lua_State* L = table.GetState()->GetCState();
    const LuaPlus::LuaStackRestore restore(L);
    table.GetTable().Push(L);
    AddRow(L, lua_gettop(L), name, table.Qualify(name), call, -1);
}

void Declare(ValueScript::CClassTable& table, const char* name, const SFastCall& call)
{
    const std::string qualifiedName = std::string(ValueScript::GetClassName(table.GetClass())) + "::" + name;
    AddRow(table.GetCState(), table.GetTableIndex(), name, qualifiedName, call, table.GetClass());
}

double ClaimEntitySlot(halvane_entity_slots* slots) noexcept
{
    if (slots->used >= kEntitySlotCount || slots->used == 0)
    {
        ++slots->generation;
        slots->used = 1;
    }
    const uint32_t index = slots->used++;
    slots->slot[index] = SEntitySlot{nullptr, 0};
    return static_cast<double>(slots->generation * kEntitySlotCount + index);
}

int32_t KeepError() noexcept
{
    try
    {
        try
        {
            throw;
        }
        catch (const std::exception&)
        {
            g_kept = std::current_exception();
        }
        catch (...)
        {
            // What Lua says of a C++ exception.
            g_kept = std::make_exception_ptr(std::runtime_error("C++ exception"));
        }
    }
    catch (...)
    {
        g_kept = nullptr;
    }
    return kRaise;
}

} // namespace ScriptFastCalls

#if defined(LUAJIT_VERSION)

namespace
{

using namespace ScriptFastCalls;
using ValueScript::EValueClass;

// Registry key of the state's kit.
char g_kitKey;

constexpr int kPoolSize = 64;

// fill(pool): pool[1 .. kPoolSize] = new vector objects (the class table
// is upvalue 1); answers kPoolSize.
int FillVectorPool(lua_State* L)
{
    using Object = ValueScript::SValueObject<CVector>;
    for (int i = 1; i <= kPoolSize; ++i)
    {
        auto* object = static_cast<Object*>(lua_newuserdata(L, sizeof(Object)));
        object->tag = ValueScript::g_classTags[ValueScript::kVectorClass];
        new (&object->value) CVector();
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_setmetatable(L, -2);
        lua_rawseti(L, 1, i);
    }
    lua_pushinteger(L, kPoolSize);
    return 1;
}

// raise(qualifiedName): the exception an entry point kept, as the binding
// of that name raises it, at the position of the Lua code that called the
// wrapper (which tail-calls this).
int RaiseKept(lua_State* L)
{
    const char* qualifiedName = lua_tostring(L, 1);
    std::string message = "C++ exception";
    const std::exception_ptr kept = std::exchange(g_kept, nullptr);
    if (kept != nullptr && qualifiedName != nullptr)
    {
        try
        {
            std::rethrow_exception(kept);
        }
        catch (const std::exception&)
        {
            message = LuaPlus::DescribeBindingError(qualifiedName);
        }
    }
    return LuaPlus::RaiseScriptError(L, message);
}

// Holds the state's FFI module as its upvalue, for PushScriptFfi.
int HoldFfi(lua_State*)
{
    return 0;
}

// The state's entity slots: a userdata holding the table, which its
// metatable's __gc frees when the state closes.
int FreeEntitySlots(lua_State* L)
{
    auto** table = static_cast<halvane_entity_slots**>(lua_touserdata(L, 1));
    if (table != nullptr)
    {
        std::free(*table);
        *table = nullptr;
    }
    return 0;
}

// Pushes the holder of a new table; answers the table (null when there is
// no memory for it: nothing pushed then).
halvane_entity_slots* PushEntitySlots(lua_State* L)
{
    auto** holder = static_cast<halvane_entity_slots**>(lua_newuserdata(L, sizeof(halvane_entity_slots*)));
    *holder = static_cast<halvane_entity_slots*>(std::calloc(1, sizeof(halvane_entity_slots)));
    if (*holder == nullptr)
    {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &FreeEntitySlots);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    return *holder;
}

// The word before a full userdata's block where the VM keeps its size: the
// same for blocks of every size. Read within the VM's header of the
// object, nearest first.
int FindLengthWord(lua_State* L)
{
    const size_t sizes[] = {12, 16, 20, 1000};
    for (int word = -1; word >= -12; --word)
    {
        bool everywhere = true;
        for (size_t size : sizes)
        {
            const auto* block = static_cast<const uint32_t*>(lua_newuserdata(L, size));
            everywhere = everywhere && block[word] == size;
            lua_pop(L, 1);
        }
        if (everywhere)
            return word;
    }
    return 0;
}

// The library the state opened (package.loaded[name]); false for none.
bool PushLoaded(lua_State* L, const char* name)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    return true;
}

// The C function library.field of the state's own libraries; false
// (nothing pushed) when that is no C function.
bool PushLibraryFunction(lua_State* L, const char* library, const char* field)
{
    if (!PushLoaded(L, library))
        return false;
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_iscfunction(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// debug.getmetatable, which reads the metatable past its `__metatable`
// field (tried on a userdata whose metatable hides itself); false (nothing
// pushed) when the state's is another function.
bool PushRawMetatableReader(lua_State* L)
{
    if (!PushLibraryFunction(L, "debug", "getmetatable"))
        return false;
    const int reader = lua_gettop(L);
    lua_createtable(L, 0, 1);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "__metatable");
    const int metatable = lua_gettop(L);
    lua_pushvalue(L, reader);
    lua_newuserdata(L, 1);
    lua_pushvalue(L, metatable);
    lua_setmetatable(L, -2);
    const bool raw = lua_pcall(L, 1, 1, 0) == 0 && lua_rawequal(L, -1, metatable) != 0;
    lua_settop(L, raw ? reader : reader - 1);
    return raw;
}

// The standard functions the wrappers use, as the state's globals hold
// them; false (nothing pushed) unless each is a C function. A script of a
// state that requires the engine late may have made a global of one of
// these names its own; the wrappers then stay away.
const char* const kBuiltins[] = {"type", "rawget", "rawset", "ipairs"};

bool PushBuiltins(lua_State* L)
{
    lua_createtable(L, 0, static_cast<int>(std::size(kBuiltins)));
    for (const char* name : kBuiltins)
    {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (!lua_iscfunction(L, -1))
        {
            lua_pop(L, 2);
            return false;
        }
        lua_setfield(L, -2, name);
    }
    return true;
}

// The value classes as the wrappers test their objects: by EValueClass,
// and the vector class as "vector" too, each {table, size, tag}.
void PushValueClasses(lua_State* L)
{
    const size_t sizes[ValueScript::kValueClassCount] = {
        sizeof(ValueScript::SValueObject<CPoint>), sizeof(ValueScript::SValueObject<CVector>),
        sizeof(ValueScript::SValueObject<CRect>), sizeof(ValueScript::SValueObject<CColor>)};
    const int base = lua_gettop(L);
    ValueScript::PushClassTables(L);
    lua_createtable(L, ValueScript::kValueClassCount, 1);
    const int classes = lua_gettop(L);
    for (int valueClass = 0; valueClass < ValueScript::kValueClassCount; ++valueClass)
    {
        lua_createtable(L, 0, 3);
        lua_pushvalue(L, base + 1 + valueClass);
        lua_setfield(L, -2, "table");
        lua_pushinteger(L, static_cast<lua_Integer>(sizes[valueClass]));
        lua_setfield(L, -2, "size");
        lua_pushnumber(L, ValueScript::g_classTags[valueClass]);
        lua_setfield(L, -2, "tag");
        lua_rawseti(L, classes, valueClass);
    }
    lua_rawgeti(L, classes, ValueScript::kVectorClass);
    lua_setfield(L, classes, "vector");
    lua_replace(L, base + 1);
    lua_settop(L, base + 1);
}

// Pushes the state's kit ({wrap = installer, ffi = holder}), made on first
// use; false (nothing pushed) when the state cannot have one.
bool PushKit(lua_State* L)
{
    lua_pushlightuserdata(L, &g_kitKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);

    if (Detail::g_lengthWord.load(std::memory_order_relaxed) == 0)
        Detail::g_lengthWord.store(FindLengthWord(L), std::memory_order_relaxed);
    const int lengthWord = Detail::g_lengthWord.load(std::memory_order_relaxed);
    if (lengthWord == 0)
        return false;
    const int base = lua_gettop(L);
    // The switches of the JIT, as the VM made them, and the functions the
    // wrappers use.
    const int jit = base + 1;
    bool usable = PushLoaded(L, "jit") && lua_istable(L, jit);
    for (const char* name : {"status", "on", "off"})
    {
        if (!usable)
            break;
        lua_pushstring(L, name);
        lua_rawget(L, jit);
        usable = lua_iscfunction(L, -1) != 0;
        lua_pop(L, 1);
    }
    if (!usable || !PushBuiltins(L) || !PushRawMetatableReader(L))
    {
        lua_settop(L, base);
        return false;
    }
    const int builtins = base + 2;
    const int rawMetatable = base + 3;

    lua_createtable(L, 0, 2);
    const int kit = lua_gettop(L);
    // The chunk sees no globals: only what it is given.
    if (luaL_loadbuffer(L, g_scriptFastCallsLua, g_scriptFastCallsLuaSize, "=engine") != 0)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] " + LuaPlus::GetErrorText(L, -1));
    const int chunk = lua_gettop(L);
    lua_newtable(L);
    lua_setfenv(L, chunk);
    // The VM keeps one set of C types per state: a state that has the
    // module already (not one of the engine's) keeps it as it is.
    if (!PushLoaded(L, LUA_FFILIBNAME) || !lua_istable(L, -1))
    {
        lua_settop(L, chunk);
        lua_pushcfunction(L, &luaopen_ffi);
        lua_call(L, 0, 1);
        // The module is the wrappers' alone.
        lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
        lua_pushnil(L);
        lua_setfield(L, -2, LUA_FFILIBNAME);
        lua_pop(L, 1);
    }
    const int ffi = chunk + 1;
    // Held where no table a script reaches holds it.
    lua_pushvalue(L, ffi);
    lua_pushcclosure(L, &HoldFfi, 1);
    lua_setfield(L, kit, "ffi");
    // The entity slots, held by the kit for as long as the state lives.
    halvane_entity_slots* slots = PushEntitySlots(L);
    if (slots == nullptr)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] No memory for the entity slots");
    lua_setfield(L, kit, "slots");
    // chunk(ffi, jit, builtins, rawMetatable, engine, valueClasses,
    // declarations), engine = {fill, raise, lengthWord, slots, claim,
    // keysPerGeneration}
    lua_pushvalue(L, jit);
    lua_pushvalue(L, builtins);
    lua_pushvalue(L, rawMetatable);
    lua_createtable(L, 0, 6);
    const int engine = lua_gettop(L);
    ValueScript::PushClassTables(L);
    lua_pushvalue(L, engine + 1 + ValueScript::kVectorClass);
    lua_pushcclosure(L, &FillVectorPool, 1);
    lua_setfield(L, engine, "fill");
    lua_settop(L, engine);
    lua_pushcfunction(L, &RaiseKept);
    lua_setfield(L, engine, "raise");
    lua_pushinteger(L, lengthWord);
    lua_setfield(L, engine, "lengthWord");
    lua_pushlightuserdata(L, slots);
    lua_setfield(L, engine, "slots");
    halvane_entity_claim claim = &ClaimEntitySlot;
    lua_pushlightuserdata(L, reinterpret_cast<void*>(claim));
    lua_setfield(L, engine, "claim");
    lua_pushinteger(L, kEntitySlotCount);
    lua_setfield(L, engine, "keysPerGeneration");
    PushValueClasses(L);
    lua_pushlstring(L, g_fastCallSignatures, g_fastCallSignaturesSize);
    if (lua_pcall(L, 7, 1, 0) != 0)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] " + LuaPlus::GetErrorText(L, -1));
    lua_setfield(L, kit, "wrap");
    lua_settop(L, kit);
    lua_replace(L, base + 1);
    lua_settop(L, base + 1);
    lua_pushlightuserdata(L, &g_kitKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

} // namespace

void InstallScriptFastCalls(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    const LuaPlus::LuaStackRestore restore(L);
    // The declarations since the last installation, taken from the registry.
    lua_pushlightuserdata(L, &g_declarationsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
        return;
    const int rows = lua_gettop(L);
    lua_pushlightuserdata(L, &g_declarationsKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    if (!PushKit(L))
        return;
    lua_getfield(L, -1, "wrap");
    lua_pushvalue(L, rows);
    if (lua_pcall(L, 1, 1, 0) != 0)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] " + LuaPlus::GetErrorText(L, -1));
    if (lua_type(L, -1) == LUA_TSTRING)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] No wrapper of the shape " +
                                    LuaPlus::GetErrorText(L, -1));
}

bool PushScriptFfi(lua_State* L)
{
    lua_pushlightuserdata(L, &g_kitKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, "ffi");
    lua_remove(L, -2);
    if (!lua_iscfunction(L, -1) || lua_getupvalue(L, -1, 1) == nullptr)
    {
        lua_pop(L, 1);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

#else

// Stock Lua 5.1 has no FFI: the bindings stay, and the declarations are
// dropped.
void InstallScriptFastCalls(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    lua_pushlightuserdata(L, &ScriptFastCalls::g_declarationsKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool PushScriptFfi(lua_State*)
{
    return false;
}

#endif
