#include "script_api/core/ScriptFastCalls.h"

#include "core/script/lua/CallGuarded.h"
#include "core/script/lua/LuaObject.h"
#include "core/script/lua/LuaState.h"
#include "core/script/lua/ScriptArg.h"

#include <lua.hpp>

#include <atomic>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

namespace ScriptFastCalls
{

namespace Detail
{
std::atomic<int> g_lengthWord{0};
} // namespace Detail

namespace
{

// The message a fast call kept for its wrapper to raise.
thread_local std::string g_kept;

} // namespace

int32_t KeepError(const char* qualifiedName) noexcept
{
    try
    {
        try
        {
            throw;
        }
        catch (const LuaPlus::ScriptArgumentError& error)
        {
            g_kept = std::string("[") + qualifiedName + "] " + error.what();
        }
        catch (const std::exception& error)
        {
            g_kept = error.what();
        }
    }
    catch (...)
    {
        // No message, or not even room for it: what Lua says of a C++
        // exception (short enough to need no allocation).
        g_kept.assign("C++ exception");
    }
    return kRaise;
}

} // namespace ScriptFastCalls

#if defined(LUAJIT_VERSION)

namespace
{

using namespace ScriptFastCalls;
using ValueScript::EValueClass;

// Run once per state: what every wrapper shares (the FFI, the JIT's
// switch, fresh vectors, entity slots); answers the function that wraps the
// state's tables, called again when they are published again.
const char kWrappersSource[] = R"LUA(
local ffi, jit, builtins, fill, raise, lengthWord, sealed, tags = ...
local cast, typeof = ffi.cast, ffi.typeof
local type, getmetatable, rawget, rawset, ipairs, pairs =
    builtins.type, builtins.getmetatable, builtins.rawget, builtins.rawset, builtins.ipairs, builtins.pairs
local status, jitOn, jitOff = jit.status, jit.on, jit.off

ffi.cdef [[
typedef struct { uint32_t tag; float c[4]; } halvane_value;
typedef struct { void* entity; uint64_t stamp; } halvane_entity_slot;
int32_t halvane_color_set(void* block, double r, double g, double b, double a);
int32_t halvane_vector_combine(int32_t operation, void* out, const void* a, const void* b);
int32_t halvane_vector_scale(void* out, const void* a, double scalar);
float halvane_vector_measure(int32_t operation, const void* a, const void* b);
double halvane_app_time(void);
int32_t halvane_entity_exists(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size);
int32_t halvane_entity_get(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size, int32_t what,
    void* out);
int32_t halvane_entity_set(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size, int32_t what,
    const void* value);
int32_t halvane_entity_get_velocity(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size,
    int32_t what, void* out);
int32_t halvane_entity_set_velocity(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size,
    int32_t what, const void* value);
]]
local C = ffi.C
local colorSet, vectorCombine, vectorScale, vectorMeasure, appTime =
    C.halvane_color_set, C.halvane_vector_combine, C.halvane_vector_scale, C.halvane_vector_measure,
    C.halvane_app_time
local entityExists, entityGet, entitySet = C.halvane_entity_exists, C.halvane_entity_get, C.halvane_entity_set
local velocityGet, velocitySet = C.halvane_entity_get_velocity, C.halvane_entity_set_velocity
local words, Value, Slots = typeof("const uint32_t*"), typeof("halvane_value*"), typeof("halvane_entity_slot[?]")
local vectorTag = tags.vector

-- Whether the JIT is on. Switching the whole compiler (jit.on or jit.off
-- with no argument or nil first) also puts the bindings themselves back in
-- the tables while it is off, and the wrappers again after; switching one
-- function's compilation changes nothing here.
local jitIsOn = (status())
local swaps = {}
local function swap(on)
    for _, s in ipairs(swaps) do
        local from, to = s[4], s[3]
        if not on then from, to = to, from end
        if rawget(s[1], s[2]) == from then rawset(s[1], s[2], to) end
    end
end
jit.on = function(...)
    if (...) == nil then
        jitIsOn = true
        swap(true)
    end
    return jitOn(...)
end
jit.off = function(...)
    if (...) == nil then
        jitIsOn = false
        swap(false)
    end
    return jitOff(...)
end
local function install(table, name, make)
    local binding = rawget(table, name)
    if type(binding) ~= "function" then return end
    local wrapper = make(binding)
    rawset(table, name, jitIsOn and wrapper or binding)
    swaps[#swaps + 1] = { table, name, wrapper, binding }
end

-- A value object as the bindings check one: a full userdata (a light one
-- has no class's metatable) whose block has the class's size and starts
-- with its tag.
local function isObject(v, size, tag)
    return type(v) == "userdata" and getmetatable(v) == sealed and cast(words, v)[lengthWord] == size
        and cast(words, v)[0] == tag
end
local function isVector(v)
    return type(v) == "userdata" and getmetatable(v) == sealed and cast(words, v)[lengthWord] == 16
        and cast(words, v)[0] == vectorTag
end

-- Fresh vector objects, made by the C function many at a time; one that a
-- fast call did not use goes back.
local pool, left = {}, 0
local function newVector()
    local v = pool[left]
    if v == nil then
        left = fill(pool)
        v = pool[left]
    end
    pool[left] = nil
    left = left - 1
    return v
end
local function keepVector(v)
    left = left + 1
    pool[left] = v
end

-- The slot of each id string that named an entity lately. The table holds
-- the strings, so a string is one id for as long as it has its slot; the
-- slots grow to a bound, past which every id starts again.
local known, used, room, slots = {}, 0, 256, Slots(256)
local mostSlots = 65536
local function newSlot(id)
    if used == room then
        if room < mostSlots then
            local larger = Slots(room * 2)
            ffi.copy(larger, slots, ffi.sizeof("halvane_entity_slot") * room)
            slots, room = larger, room * 2
        else
            known, used = {}, 0
        end
    end
    local k = used
    used = used + 1
    slots[k].stamp = 0
    known[id] = k
    return k
end

-- The value classes: the component getters, and `set` of numbers (a
-- colour's through its component rule, in C); a table holding the object,
-- a number as text or a missing component goes to the binding.
local function wrapValues(classes)
    local function getters(class, size, tag, names)
        for i, name in ipairs(names) do
            local at = i - 1
            install(class, name, function(binding)
                return function(self)
                    if jitIsOn and type(self) == "userdata" and getmetatable(self) == sealed
                        and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag then
                        return cast(Value, self).c[at]
                    end
                    return binding(self)
                end
            end)
        end
    end
    local point, vector, rect, color = classes.CPointScript, classes.CVectorScript, classes.CRectScript,
        classes.CColorScript
    local pointTag, rectTag, colorTag = tags.point, tags.rect, tags.color

    getters(point, 12, pointTag, { "getX", "getY" })
    install(point, "set", function(binding)
        return function(self, x, y)
            if jitIsOn and isObject(self, 12, pointTag) and type(x) == "number" and type(y) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1] = x, y
                return
            end
            return binding(self, x, y)
        end
    end)

    getters(vector, 16, vectorTag, { "getX", "getY", "getZ" })
    install(vector, "set", function(binding)
        return function(self, x, y, z)
            if jitIsOn and isVector(self) and type(x) == "number" and type(y) == "number"
                and type(z) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1], block.c[2] = x, y, z
                return
            end
            return binding(self, x, y, z)
        end
    end)

    getters(rect, 20, rectTag, { "getX1", "getY1", "getX2", "getY2" })
    install(rect, "set", function(binding)
        return function(self, x1, y1, x2, y2)
            if jitIsOn and isObject(self, 20, rectTag) and type(x1) == "number" and type(y1) == "number"
                and type(x2) == "number" and type(y2) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1], block.c[2], block.c[3] = x1, y1, x2, y2
                return
            end
            return binding(self, x1, y1, x2, y2)
        end
    end)

    getters(color, 20, colorTag, { "getRed", "getGreen", "getBlue", "getAlpha" })
    install(color, "set", function(binding)
        return function(self, r, g, b, a)
            if jitIsOn and isObject(self, 20, colorTag) and type(r) == "number" and type(g) == "number"
                and type(b) == "number" and type(a) == "number" and colorSet(self, r, g, b, a) == 1 then
                return
            end
            return binding(self, r, g, b, a)
        end
    end)
end

-- IMisc: vectorCreate from three numbers; the sum, difference, cross
-- product, unit vector, multiple, length, distance and dot product of
-- vector objects, computed in C as the bindings compute them.
local function wrapMisc(functions)
    install(functions, "vectorCreate", function(binding)
        return function(self, x, y, z)
            if jitIsOn and type(x) == "number" and type(y) == "number" and type(z) == "number" then
                local v = newVector()
                local block = cast(Value, v)
                block.c[0], block.c[1], block.c[2] = x, y, z
                return v
            end
            return binding(self, x, y, z)
        end
    end)
    -- 0: a + b, 1: a - b, 2: a x b, 3: a normalised (b unused).
    local function combine(name, operation)
        install(functions, name, function(binding)
            return function(self, a, b)
                if jitIsOn and isVector(a) and (operation == 3 or isVector(b)) then
                    local v = newVector()
                    if vectorCombine(operation, v, a, b) == 1 then return v end
                    keepVector(v)
                end
                return binding(self, a, b)
            end
        end)
    end
    combine("vectorAdd", 0)
    combine("vectorSubtract", 1)
    combine("vectorCrossProduct", 2)
    combine("vectorNormalise", 3)
    install(functions, "vectorMultiply", function(binding)
        return function(self, a, s)
            if jitIsOn and isVector(a) and type(s) == "number" then
                local v = newVector()
                if vectorScale(v, a, s) == 1 then return v end
                keepVector(v)
            end
            return binding(self, a, s)
        end
    end)
    -- 0: |a| (b unused), 1: |a - b|, 2: a . b.
    local function measure(name, operation)
        install(functions, name, function(binding)
            return function(self, a, b)
                if jitIsOn and isVector(a) and (operation == 0 or isVector(b)) then
                    return vectorMeasure(operation, a, b)
                end
                return binding(self, a, b)
            end
        end)
    end
    measure("vectorGetLength", 0)
    measure("vectorGetDistanceFrom", 1)
    measure("vectorDotProduct", 2)
end

-- IApp:getTime: the application's clock.
local function wrapApp(functions)
    install(functions, "getTime", function(binding)
        return function(self)
            if jitIsOn then
                local time = appTime()
                if time >= 0 then return time end
            end
            return binding(self)
        end
    end)
end

-- An entity named by a string id is found through its slot; an id that
-- names none (or an entity without the part) goes to the binding, which
-- raises the documented error (entityExists answers false itself). A value
-- set must be a vector object; any other value is read by the binding's
-- rule. what: 0 position, 1 rotation, 2 scale (for the C functions that
-- take it).
local function wrapEntities(functions, getters, setters, entityGet, entitySet)
    for what, name in pairs(getters) do
        install(functions, name, function(binding)
            return function(self, id)
                if jitIsOn and type(id) == "string" then
                    local k = known[id]
                    if k == nil then k = newSlot(id) end
                    local v = newVector()
                    if entityGet(slots, k, id, #id, what, v) == 1 then return v end
                    keepVector(v)
                end
                return binding(self, id)
            end
        end)
    end
    for what, name in pairs(setters) do
        install(functions, name, function(binding)
            return function(self, id, value)
                if jitIsOn and type(id) == "string" and isVector(value) then
                    local k = known[id]
                    if k == nil then k = newSlot(id) end
                    local done = entitySet(slots, k, id, #id, what, value)
                    if done == 1 then return end
                    if done == 2 then return raise() end
                end
                return binding(self, id, value)
            end
        end)
    end
end

local function wrapWorld(functions)
    install(functions, "entityExists", function(binding)
        return function(self, id)
            if jitIsOn and type(id) == "string" then
                local k = known[id]
                if k == nil then k = newSlot(id) end
                local exists = entityExists(slots, k, id, #id)
                if exists >= 0 then return exists == 1 end
            end
            return binding(self, id)
        end
    end)
    wrapEntities(functions, { [0] = "getEntityPosition", "getEntityRotation", "getEntityScale" },
        { [0] = "setEntityPosition", "setEntityRotation", "setEntityScale" }, entityGet, entitySet)
end

return function(classes, misc, app, world, physics)
    swaps = {}
    wrapValues(classes)
    if misc then wrapMisc(misc) end
    if app then wrapApp(app) end
    if world then wrapWorld(world) end
    if physics then
        wrapEntities(physics, { [0] = "getEntityVelocity" }, { [0] = "setEntityVelocity" }, velocityGet, velocitySet)
    end
end
)LUA";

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

// raise(): the message a fast call kept, at the position of the Lua code
// that called the wrapper (which tail-calls this).
int RaiseKept(lua_State* L)
{
    std::string message;
    message.swap(g_kept);
    return LuaPlus::RaiseScriptError(L, message);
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

// The function table of the interface published as the global of the name
// (its metatable's "__index"); false when there is none.
bool PushInterfaceFunctions(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TUSERDATA || lua_getmetatable(L, -1) == 0)
    {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, "__index");
    lua_rawget(L, -2);
    lua_replace(L, -3);
    lua_pop(L, 1);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    return true;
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
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
    return true;
}

// The standard functions the wrappers use, as the state's globals hold
// them; false (nothing pushed) unless each is a C function. A script of a
// state that requires the engine late may have made a global of one of
// these names its own; the wrappers then stay away.
const char* const kBuiltins[] = {"type", "getmetatable", "rawget", "rawset", "ipairs", "pairs"};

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

// Pushes the state's kit ({wrap = ..., ffi = ...}), made on first use;
// false (nothing pushed) when the state cannot have one.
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
    // The switches of the JIT, as the VM made them.
    if (!PushLoaded(L, "jit"))
        return false;
    const int jit = lua_gettop(L);
    for (const char* name : {"status", "on", "off"})
    {
        bool builtin = false;
        if (lua_istable(L, jit))
        {
            lua_getfield(L, jit, name);
            builtin = lua_iscfunction(L, -1) != 0;
            lua_pop(L, 1);
        }
        if (!builtin)
        {
            lua_pop(L, 1);
            return false;
        }
    }
    if (!PushBuiltins(L))
    {
        lua_pop(L, 1);
        return false;
    }
    const int builtins = lua_gettop(L);
    ValueScript::PushClassTables(L);
    const int vectorClass = builtins + 1 + ValueScript::kVectorClass;

    // The chunk sees no globals: only what it is given.
    if (luaL_loadbuffer(L, kWrappersSource, sizeof kWrappersSource - 1, "=engine") != 0)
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
    const int ffi = lua_gettop(L);
    lua_pushvalue(L, jit);
    lua_pushvalue(L, builtins);
    lua_pushvalue(L, vectorClass);
    lua_pushcclosure(L, &FillVectorPool, 1);
    lua_pushcfunction(L, &RaiseKept);
    lua_pushinteger(L, lengthWord);
    lua_pushstring(L, "Metatable is readonly");
    lua_createtable(L, 0, ValueScript::kValueClassCount);
    const char* const tagNames[] = {"point", "vector", "rect", "color"};
    for (int valueClass = 0; valueClass < ValueScript::kValueClassCount; ++valueClass)
    {
        lua_pushnumber(L, ValueScript::g_classTags[valueClass]);
        lua_setfield(L, -2, tagNames[valueClass]);
    }
    // chunk(ffi, jit, builtins, fill, raise, lengthWord, sealed, tags), with
    // the module kept below it.
    lua_pushvalue(L, ffi);
    lua_insert(L, chunk);
    if (lua_pcall(L, 8, 1, 0) != 0)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] " + LuaPlus::GetErrorText(L, -1));
    // The kit holds the wrapping function alone: the module stays where the
    // wrappers hold it.
    lua_createtable(L, 0, 1);
    lua_insert(L, -2);
    lua_setfield(L, -2, "wrap");
    lua_replace(L, jit);
    lua_settop(L, jit);
    lua_pushlightuserdata(L, &g_kitKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

// Pushes the function table of the interface, or nil.
void PushInterfaceOrNil(lua_State* L, const char* name)
{
    if (!PushInterfaceFunctions(L, name))
        lua_pushnil(L);
}

} // namespace

void InstallScriptFastCalls(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    const LuaPlus::LuaStackRestore restore(L);
    if (!PushKit(L))
        return;
    lua_getfield(L, -1, "wrap");
    // The class tables, by their names.
    lua_createtable(L, 0, ValueScript::kValueClassCount);
    const int classes = lua_gettop(L);
    ValueScript::PushClassTables(L);
    for (int valueClass = ValueScript::kValueClassCount - 1; valueClass >= 0; --valueClass)
        lua_setfield(L, classes, ValueScript::GetClassName(static_cast<EValueClass>(valueClass)));
    for (const char* name : {"IMisc", "IApp", "IWorld", "IPhysics"})
        PushInterfaceOrNil(L, name);
    if (lua_pcall(L, 5, 0, 0) != 0)
        throw LuaPlus::LuaException("[InstallScriptFastCalls] " + LuaPlus::GetErrorText(L, -1));
}

namespace
{

// Pushes the upvalue named "ffi" of the function on top, or of a function
// among its upvalues (to the depth); false (nothing pushed) for none.
bool PushFfiUpvalue(lua_State* L, int depth)
{
    for (int n = 1;; ++n)
    {
        const char* name = lua_getupvalue(L, -1, n);
        if (name == nullptr)
            return false;
        if (std::string_view(name) == "ffi" && lua_istable(L, -1))
            return true;
        if (depth > 0 && lua_isfunction(L, -1) && PushFfiUpvalue(L, depth - 1))
        {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
}

} // namespace

bool PushScriptFfi(lua_State* L)
{
    lua_pushlightuserdata(L, &g_kitKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, "wrap");
    lua_remove(L, -2);
    const bool found = lua_isfunction(L, -1) && PushFfiUpvalue(L, 3);
    lua_remove(L, found ? -2 : -1);
    return found;
}

#else

// Stock Lua 5.1 has no FFI: the bindings stay.
void InstallScriptFastCalls(LuaPlus::LuaState*) {}

bool PushScriptFfi(lua_State*)
{
    return false;
}

#endif
