-- The engine's fast calls (ScriptFastCalls.h): what every wrapper shares
-- (the FFI, the JIT's switch, fresh vectors, entity slots) and one maker of
-- wrappers per shape. Run once per state, with nothing but what it is
-- given; answers the function that installs the wrappers of a list of
-- declarations, called again whenever the interfaces are published again.
local ffi, jit, builtins, rawMetatable, fill, raise, lengthWord, valueClasses, declarations = ...
local type, rawget, rawset, ipairs = builtins.type, builtins.rawget, builtins.rawset, builtins.ipairs
local status, jitOn, jitOff = jit.status, jit.on, jit.off

-- The C types and signatures, as FastCallSignatures.h declares them.
ffi.cdef(declarations)
local cast, typeof = ffi.cast, ffi.typeof
local words, Value, Slots = typeof("const uint32_t*"), typeof("halvane_value*"), typeof("halvane_entity_slot[?]")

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
local function install(table, name, wrapperOf)
    local binding = rawget(table, name)
    if type(binding) ~= "function" then return end
    local wrapper = wrapperOf(binding)
    rawset(table, name, jitIsOn and wrapper or binding)
    swaps[#swaps + 1] = { table, name, wrapper, binding }
end

-- The test of a value object of the class: a full userdata whose own
-- metatable is the class's table, whose block then has the class's size
-- and starts with its tag. The metatable is read raw and compared before
-- the FFI reads anything: any script may give another metatable (an io
-- file's) the class's `__metatable` text, and the FFI reads an io file or
-- a string buffer as another pointer than its block.
local function objectTest(class)
    local table, size, tag = class.table, class.size, class.tag
    return function(v)
        return type(v) == "userdata" and rawMetatable(v) == table and cast(words, v)[lengthWord] == size
            and cast(words, v)[0] == tag
    end
end
local isVector = objectTest(valueClasses.vector)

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
-- slots grow to a bound, past which every id starts again. A slot given to
-- another string forgets what it held; the C side answers from a slot only
-- for the string that filled it, as Lua may run between finding a slot and
-- the call that uses it (a finaliser while a vector is made, a hook).
local known, used, room, slots = {}, 0, 256, Slots(256)
local mostSlots = 65536
local function slotOf(id)
    local k = known[id]
    if k ~= nil then return k end
    if used == room then
        if room < mostSlots then
            local larger = Slots(room * 2)
            ffi.copy(larger, slots, ffi.sizeof("halvane_entity_slot") * room)
            slots, room = larger, room * 2
        else
            known, used = {}, 0
        end
    end
    k = used
    used = used + 1
    slots[k].id = nil
    known[id] = k
    return k
end

-- The makers of wrappers, one per shape (ScriptFastCalls::EShape): each
-- takes the binding and the declaration's row (its entry point, detail,
-- value class and qualified name).
local shapes = {}

-- A component of a value object.
function shapes.valueGetter(binding, row)
    local isObject, at = objectTest(valueClasses[row.class]), row.detail
    return function(self)
        if jitIsOn and isObject(self) then return cast(Value, self).c[at] end
        return binding(self)
    end
end

-- `set` of numbers: stored as given, or by the class's store rule in C.
-- A table holding the object, a number as text or a missing component
-- goes to the binding.
function shapes.valueSetter(binding, row)
    local isObject, count = objectTest(valueClasses[row.class]), row.detail
    if row.entry ~= nil then
        local store = cast("halvane_value_store", row.entry)
        return function(self, a, b, c, d)
            if jitIsOn and isObject(self) and type(a) == "number" and type(b) == "number"
                and type(c) == "number" and type(d) == "number" and store(self, a, b, c, d) == 1 then
                return
            end
            return binding(self, a, b, c, d)
        end
    elseif count == 2 then
        return function(self, x, y)
            if jitIsOn and isObject(self) and type(x) == "number" and type(y) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1] = x, y
                return
            end
            return binding(self, x, y)
        end
    elseif count == 3 then
        return function(self, x, y, z)
            if jitIsOn and isObject(self) and type(x) == "number" and type(y) == "number"
                and type(z) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1], block.c[2] = x, y, z
                return
            end
            return binding(self, x, y, z)
        end
    end
    return function(self, a, b, c, d)
        if jitIsOn and isObject(self) and type(a) == "number" and type(b) == "number" and type(c) == "number"
            and type(d) == "number" then
            local block = cast(Value, self)
            block.c[0], block.c[1], block.c[2], block.c[3] = a, b, c, d
            return
        end
        return binding(self, a, b, c, d)
    end
end

-- A new vector from three numbers.
function shapes.vectorCreate(binding)
    return function(self, x, y, z)
        if jitIsOn and type(x) == "number" and type(y) == "number" and type(z) == "number" then
            local v = newVector()
            local block = cast(Value, v)
            block.c[0], block.c[1], block.c[2] = x, y, z
            return v
        end
        return binding(self, x, y, z)
    end
end

-- A new vector from one vector object (detail 1) or two.
function shapes.vectorResult(binding, row)
    local entry = cast("halvane_vector_result", row.entry)
    if row.detail == 1 then
        return function(self, a, b)
            if jitIsOn and isVector(a) then
                local v = newVector()
                if entry(v, a, a) == 1 then return v end
                keepVector(v)
            end
            return binding(self, a, b)
        end
    end
    return function(self, a, b)
        if jitIsOn and isVector(a) and isVector(b) then
            local v = newVector()
            if entry(v, a, b) == 1 then return v end
            keepVector(v)
        end
        return binding(self, a, b)
    end
end

-- A new vector from a vector object and a number.
function shapes.vectorScaled(binding, row)
    local entry = cast("halvane_vector_scaled", row.entry)
    return function(self, a, s)
        if jitIsOn and isVector(a) and type(s) == "number" then
            local v = newVector()
            if entry(v, a, s) == 1 then return v end
            keepVector(v)
        end
        return binding(self, a, s)
    end
end

-- A number from one vector object (detail 1) or two.
function shapes.vectorMeasure(binding, row)
    local entry = cast("halvane_vector_measure", row.entry)
    if row.detail == 1 then
        return function(self, a, b)
            if jitIsOn and isVector(a) then return entry(a, a) end
            return binding(self, a, b)
        end
    end
    return function(self, a, b)
        if jitIsOn and isVector(a) and isVector(b) then return entry(a, b) end
        return binding(self, a, b)
    end
end

-- A clock's reading; a negative one goes to the binding.
function shapes.clock(binding, row)
    local entry = cast("halvane_clock", row.entry)
    return function(self)
        if jitIsOn then
            local time = entry()
            if time >= 0 then return time end
        end
        return binding(self)
    end
end

-- An entity named by a string id is found through its slot (found before
-- `slots` is read: finding it may make the slots larger). An id that names
-- none, or an entity without the part, goes to the binding, which raises
-- the documented error (the test answers false itself). A value set must be
-- a vector object; any other value is read by the binding's rule.
function shapes.entityTest(binding, row)
    local entry = cast("halvane_entity_test", row.entry)
    return function(self, id)
        if jitIsOn and type(id) == "string" then
            local k = slotOf(id)
            local exists = entry(slots, k, id, #id)
            if exists >= 0 then return exists == 1 end
        end
        return binding(self, id)
    end
end

function shapes.entityGetter(binding, row)
    local entry = cast("halvane_entity_get", row.entry)
    return function(self, id)
        if jitIsOn and type(id) == "string" then
            local v = newVector()
            local k = slotOf(id)
            if entry(slots, k, id, #id, v) == 1 then return v end
            keepVector(v)
        end
        return binding(self, id)
    end
end

function shapes.entitySetter(binding, row)
    local entry, qualifiedName = cast("halvane_entity_set", row.entry), row.qualifiedName
    return function(self, id, value)
        if jitIsOn and type(id) == "string" and isVector(value) then
            local k = slotOf(id)
            local done = entry(slots, k, id, #id, value)
            if done == 1 then return end
            if done == 2 then return raise(qualifiedName) end
        end
        return binding(self, id, value)
    end
end

-- Installs the wrapper of each declaration in the table that calls find
-- the function through (the table's __index: an interface's published
-- copy, a value class's table itself); answers the shape of the first
-- declaration that has no maker (nothing is installed then).
return function(rows)
    for _, row in ipairs(rows) do
        if shapes[row.shape] == nil then return row.shape end
    end
    swaps = {}
    for _, row in ipairs(rows) do
        local make = shapes[row.shape]
        local functions = rawget(row.functions, "__index")
        if type(functions) ~= "table" then functions = row.functions end
        install(functions, row.name, function(binding) return make(binding, row) end)
    end
end
