-- The engine's fast calls (ScriptFastCalls.h): what every wrapper shares
-- (the FFI, the JIT's switch, fresh vectors, entity slots) and one maker of
-- wrappers per shape. Run once per state, with nothing but what it is
-- given; answers the function that installs the wrappers of a list of
-- declarations, called again whenever the interfaces are published again.
local ffi, jit, builtins, rawMetatable, engine, valueClasses, declarations = ...
local fill, raise, lengthWord = engine.fill, engine.raise, engine.lengthWord
local type, rawget, rawset, ipairs = builtins.type, builtins.rawget, builtins.rawset, builtins.ipairs
local status, jitOn, jitOff = jit.status, jit.on, jit.off

-- The C types and signatures, as FastCallSignatures.h declares them.
ffi.cdef(declarations)
local cast, typeof = ffi.cast, ffi.typeof
local words, Value = typeof("const uint32_t*"), typeof("halvane_value*")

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

-- A value object of a class is a full userdata whose own metatable is the
-- class's table, whose block then has the class's size and starts with its
-- tag. The metatable is read raw and compared before the FFI reads
-- anything: any script may give another metatable (an io file's) the
-- class's `__metatable` text, and the FFI reads an io file or a string
-- buffer as another pointer than its block. Where Lua reads or writes the
-- block itself it checks the size and tag too; an entry point that answers
-- "the binding" checks them in C (ScriptFastCalls::ValueOf). The test is
-- written out in each wrapper: in a compiled loop a helper function costs
-- the guards of its call at every use.
local vectorTable, vectorSize, vectorTag = valueClasses.vector.table, valueClasses.vector.size,
    valueClasses.vector.tag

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

-- The key of each id string's entity slot (EntitySlotTable.h), given by
-- the C side. The table holds the strings, so a string is one id for as
-- long as it has its key. Once the C side starts a new generation of keys
-- (each slot was given), the ids of the old one start again; a key that Lua
-- running meanwhile made old (a finaliser while a vector is made, a hook)
-- answers by its id alone.
local slots = cast("halvane_entity_slots*", engine.slots)
local claim = cast("halvane_entity_claim", engine.claim)
local span = engine.keysPerGeneration
local known, newGeneration = {}, 0
local function newKey(id)
    local key = claim(slots)
    if key >= newGeneration then
        known = {}
        newGeneration = key - key % span + span
    end
    known[id] = key
    return key
end

-- The makers of wrappers, one per shape (ScriptFastCalls::EShape): each
-- takes the binding and the declaration's row (its entry point, detail,
-- value class and qualified name).
local shapes = {}

-- A component of a value object.
function shapes.valueGetter(binding, row)
    local class, at = valueClasses[row.class], row.detail
    local table, size, tag = class.table, class.size, class.tag
    return function(self)
        if jitIsOn and type(self) == "userdata" and rawMetatable(self) == table
            and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag then
            return cast(Value, self).c[at]
        end
        return binding(self)
    end
end

-- `set` of numbers: stored as given, or by the class's store rule in C.
-- A table holding the object, a number as text or a missing component
-- goes to the binding.
function shapes.valueSetter(binding, row)
    local class, count = valueClasses[row.class], row.detail
    local table, size, tag = class.table, class.size, class.tag
    if row.entry ~= nil then
        local store = cast("halvane_value_store", row.entry)
        return function(self, a, b, c, d)
            if jitIsOn and type(self) == "userdata" and rawMetatable(self) == table
                and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag
                and type(a) == "number" and type(b) == "number" and type(c) == "number" and type(d) == "number"
                and store(self, a, b, c, d) == 1 then
                return
            end
            return binding(self, a, b, c, d)
        end
    elseif count == 2 then
        return function(self, x, y)
            if jitIsOn and type(self) == "userdata" and rawMetatable(self) == table
                and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag
                and type(x) == "number" and type(y) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1] = x, y
                return
            end
            return binding(self, x, y)
        end
    elseif count == 3 then
        return function(self, x, y, z)
            if jitIsOn and type(self) == "userdata" and rawMetatable(self) == table
                and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag
                and type(x) == "number" and type(y) == "number" and type(z) == "number" then
                local block = cast(Value, self)
                block.c[0], block.c[1], block.c[2] = x, y, z
                return
            end
            return binding(self, x, y, z)
        end
    end
    return function(self, a, b, c, d)
        if jitIsOn and type(self) == "userdata" and rawMetatable(self) == table
            and cast(words, self)[lengthWord] == size and cast(words, self)[0] == tag
            and type(a) == "number" and type(b) == "number" and type(c) == "number" and type(d) == "number" then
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
            if jitIsOn and type(a) == "userdata" and rawMetatable(a) == vectorTable then
                local v = newVector()
                if entry(v, a, a) == 1 then return v end
                keepVector(v)
            end
            return binding(self, a, b)
        end
    end
    return function(self, a, b)
        if jitIsOn and type(a) == "userdata" and rawMetatable(a) == vectorTable and type(b) == "userdata"
            and rawMetatable(b) == vectorTable then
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
        if jitIsOn and type(a) == "userdata" and rawMetatable(a) == vectorTable and type(s) == "number" then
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
            if jitIsOn and type(a) == "userdata" and rawMetatable(a) == vectorTable
                and cast(words, a)[lengthWord] == vectorSize and cast(words, a)[0] == vectorTag then
                return entry(a, a)
            end
            return binding(self, a, b)
        end
    end
    return function(self, a, b)
        if jitIsOn and type(a) == "userdata" and rawMetatable(a) == vectorTable
            and cast(words, a)[lengthWord] == vectorSize and cast(words, a)[0] == vectorTag
            and type(b) == "userdata" and rawMetatable(b) == vectorTable
            and cast(words, b)[lengthWord] == vectorSize and cast(words, b)[0] == vectorTag then
            return entry(a, b)
        end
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

-- An entity named by a string id is found through its slot's key (found
-- before a result is made: no Lua runs between the two then, as a rule).
-- An id that names none, or an entity without the part, goes to the
-- binding, which raises the documented error (the test answers false
-- itself). A value set must be a vector object; any other value is read by
-- the binding's rule.
function shapes.entityTest(binding, row)
    local entry = cast("halvane_entity_test", row.entry)
    return function(self, id)
        if jitIsOn and type(id) == "string" then
            local key = known[id]
            if key == nil then key = newKey(id) end
            local exists = entry(slots, key, id, #id)
            if exists >= 0 then return exists == 1 end
        end
        return binding(self, id)
    end
end

function shapes.entityGetter(binding, row)
    local entry = cast("halvane_entity_get", row.entry)
    return function(self, id)
        if jitIsOn and type(id) == "string" then
            local key = known[id]
            if key == nil then key = newKey(id) end
            local v = newVector()
            if entry(slots, key, id, #id, v) == 1 then return v end
            keepVector(v)
        end
        return binding(self, id)
    end
end

function shapes.entitySetter(binding, row)
    local entry, qualifiedName = cast("halvane_entity_set", row.entry), row.qualifiedName
    return function(self, id, value)
        if jitIsOn and type(id) == "string" and type(value) == "userdata" and rawMetatable(value) == vectorTable then
            local key = known[id]
            if key == nil then key = newKey(id) end
            local done = entry(slots, key, id, #id, value)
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
