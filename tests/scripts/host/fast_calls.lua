--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- The engine's own wrappers of its hot calls (entity placement, velocity
-- and existence, the value classes' getters and setters, IMisc's vector
-- functions, IApp:getTime) answer exactly as their bindings do. Every case
-- of a table (good arguments, every wrong type, NaN, huge numbers, stale
-- ids, deleted entities) runs through the binding itself, through the
-- wrapper once, through the wrapper in a loop the JIT compiles, from a
-- coroutine, and with the JIT off (the table's function and the wrapper
-- kept before): the results, the state they leave, the error texts with
-- their position and the tracebacks are the same. Good arguments take the
-- fast way (the binding is not called while the JIT is on). The FFI is
-- reachable by no name.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local W, P, M, A = IWorld, IPhysics, IMisc, IApp

check.truthy(jit.status(), "the JIT is on")
check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")

-- The FFI by every name a script has.
check.eq(package.loaded.ffi, nil, "package.loaded.ffi")
check.eq(package.preload.ffi, nil, "package.preload.ffi")
check.eq(debug.getregistry()._LOADED.ffi, nil, "the registry's loaded modules")
check.raises("module 'ffi' not found", require, "ffi")
check.eq(package.loaders[1]("ffi"), "\n\tno field package.preload['ffi']", "preload searcher")
for _, loader in ipairs({ package.loaders[3], package.loaders[4] }) do
    local ok, found = pcall(loader, "ffi")
    check.truthy(not ok or type(found) ~= "function", "C searcher")
end
for _, library in ipairs({ "libluajit-5.1.so.2" }) do
    local opened = package.loadlib(library, "luaopen_ffi")
    check.eq(opened, nil, "loadlib " .. library)
end
-- Nothing a script reaches without the debug library's upvalues holds it.
local seen = {}
local function holdsFfi(value, depth)
    if type(value) ~= "table" or seen[value] or depth > 4 then return false end
    seen[value] = true
    if rawget(value, "cdef") ~= nil or rawget(value, "typeof") ~= nil then return true end
    for key, inner in pairs(value) do
        if holdsFfi(key, depth + 1) or holdsFfi(inner, depth + 1) then return true end
    end
    return holdsFfi(debug.getmetatable(value), depth + 1)
end
check.eq(holdsFfi(_G, 0), false, "the globals")
check.eq(holdsFfi(debug.getregistry(), 0), false, "the registry")

-- What a script can hand in where the fast way reads an object: among
-- them an io file (open and closed) and a string buffer whose metatable
-- says what a value class's says, which the FFI would read as another
-- pointer than a block; a cdata; a userdata of a foreign metatable.
local sealed = getmetatable(M:vectorCreate(0, 0, 0))
check.eq(sealed, "Metatable is readonly", "a value object's metatable")
local closedFile = io.open(work .. "/closed.txt", "w")
closedFile:close()
local openFile = io.open(work .. "/open.txt", "w")
debug.getmetatable(openFile).__metatable = sealed
local buffer = require("string.buffer").new()
debug.getmetatable(buffer).__metatable = sealed
local proxy = newproxy(true)
getmetatable(proxy).__metatable = sealed
local cdata = loadstring("return 1LL")()
check.eq(type(cdata), "cdata", "a cdata")
check.eq(getmetatable(closedFile), sealed, "the io files' metatable")
local foreign = { closedFile, openFile, buffer, proxy, cdata }

-- Every function a declared fast call wraps, found where scripts call it:
-- the interfaces' function tables and the value classes' tables. A wrapper
-- is a Lua function whose upvalue `binding` holds the function's binding
-- (which a counting stand-in takes over).
local interfaces = { IWorld = W, IPhysics = P, IMisc = M, IApp = A }
local classes = { CPointScript = CPointScript, CVectorScript = CVectorScript, CRectScript = CRectScript,
    CColorScript = CColorScript }
local bindingCalls = 0
local wrapped = {}
local function bindingOf(f)
    if type(f) ~= "function" or debug.getinfo(f, "S").what ~= "Lua" then return nil end
    for i = 1, 64 do
        local upName, value = debug.getupvalue(f, i)
        if upName == nil then return nil end
        if upName == "binding" then return value, i end
    end
end
local function findWrappers(tableName, table, self)
    for name, wrapper in pairs(table) do
        local binding, at = bindingOf(wrapper)
        if binding ~= nil then
            local key = tableName .. "." .. name
            check.truthy(type(binding) == "function" and debug.getinfo(binding, "S").what == "C",
                key .. " binding")
            debug.setupvalue(wrapper, at, function(...)
                bindingCalls = bindingCalls + 1
                return binding(...)
            end)
            wrapped[key] = { table = table, name = name, wrapper = wrapper, binding = binding, key = key,
                self = self }
        end
    end
end
for name, object in pairs(interfaces) do findWrappers(name, debug.getmetatable(object).__index, object) end
for name, class in pairs(classes) do findWrappers(name, class) end
local function wrappedFunction(tableName, name)
    local key = tableName .. "." .. name
    check.truthy(wrapped[key], key .. " is wrapped")
    return wrapped[key]
end

-- Values made and read through bindings alone.
local function bound(tableName, name) return wrappedFunction(tableName, name).binding end
local vectorCreate = bound("IMisc", "vectorCreate")
local function V(x, y, z) return vectorCreate(M, x, y, z) end
local pointCreate, rectCreate, colorCreate = M.pointCreate, M.rectCreate, M.colorCreate
local getters = {
    CPointScript = { "getX", "getY" },
    CVectorScript = { "getX", "getY", "getZ" },
    CRectScript = { "getX1", "getY1", "getX2", "getY2" },
    CColorScript = { "getRed", "getGreen", "getBlue", "getAlpha" },
}

-- A value as text that tells every result apart: numbers to the bit (NaN,
-- -0), value objects by class and components, anything else by identity.
local function describe(value)
    local kind = type(value)
    if kind == "number" then
        if value ~= value then return "nan" end
        if value == 0 then return 1 / value < 0 and "-0" or "0" end
        return string.format("%.17g", value)
    elseif kind == "userdata" then
        local mt = debug.getmetatable(value)
        for name, class in pairs(classes) do
            if mt == class then
                local parts = {}
                for _, getter in ipairs(getters[name]) do
                    parts[#parts + 1] = describe(bound(name, getter)(value))
                end
                return name .. "(" .. table.concat(parts, " ") .. ")"
            end
        end
    elseif kind == "table" and type(rawget(value, "__object")) == "userdata" then
        return "table of " .. describe(rawget(value, "__object"))
    end
    return kind .. ":" .. tostring(value)
end

local function describeAll(n, ...)
    local parts = {}
    for i = 1, n do parts[i] = describe((select(i, ...))) end
    return n .. ":" .. table.concat(parts, ",")
end

-- Every call of a case is made from one line, so an error names the same
-- place whichever function raised it.
local function pack(...) return select("#", ...), { ... } end
local function invoke(f, n, a, b, c, d, e)
    local count, results = pack(f(unpack({ a, b, c, d, e }, 1, n)))
    return describeAll(count, unpack(results, 1, count))
end
-- The answer of one call: results or error, and the traceback of an error
-- (to this function: what called it is the test's own).
local function answer(f, n, a, b, c, d, e)
    local ok, result = pcall(invoke, f, n, a, b, c, d, e)
    local _, trace = xpcall(invoke, debug.traceback, f, n, a, b, c, d, e)
    return (ok and "ok " or "error ") .. result, ok and "" or (trace:gsub("in function 'answer'.*$", ""))
end

-- The fixture's entities: in the engines, with a body, a light, one in no
-- engine, one whose id had a slot when it was deleted.
local mesh = meshes.cube(work .. "/cube.obj", 0.5)
local unit = W:createUnit()
W:addUnit(unit, "", "")
local body = W:createUnit()
W:setEntityModelName(body, mesh)
W:addUnit(body, "", "")
P:setEntityMass(body, 1)
P:refreshEntity(body)
check.eq(P:isEntityInitialised(body), true, "the body")
local light = W:createLight()
W:addLight(light, "", "")
local bare = W:createUnit()
local gone = W:createUnit()
W:addUnit(gone, "", "")
check.eq(W:entityExists(gone), true, "gone before")
W:getEntityPosition(gone)
W:deleteEntity(gone)
local live = { unit, body, light, bare }

-- What the entity setters change, read and reset through the bindings of
-- every declared entity getter and setter (to zero but where zero is odd).
local entityGetters, entitySetters = {}, {}
local resetValues = { setEntityPosition = V(1, 2, 3), setEntityScale = V(1, 1, 1) }
local function resetEntities()
    for _, id in ipairs(live) do
        for _, setter in ipairs(entitySetters) do
            setter.binding(setter.self, id, resetValues[setter.name] or V(0, 0, 0))
        end
    end
end
local function entityState()
    local parts = {}
    for _, id in ipairs(live) do
        for _, getter in ipairs(entityGetters) do
            parts[#parts + 1] = describe(getter.binding(getter.self, id))
        end
    end
    return table.concat(parts, " ")
end

-- A case: the function, its arguments (the object before the colon first),
-- whether the fast way answers it, how to reset and read what it changes.
local cases = {}
local function case(fn, fast, reset, state, ...)
    cases[#cases + 1] = { fn = fn, fast = fast, reset = reset, state = state, n = select("#", ...),
        args = { ... } }
end
local function isLive(id)
    for _, liveId in ipairs(live) do if id == liveId then return true end end
    return false
end
local function isVector(value) return debug.getmetatable(value) == CVectorScript end
local function none() end
local function noState() return "" end

-- The arguments of the cases, each table with its count (it holds nils).
local function list(...) return { n = select("#", ...), ... } end
local ids = list(unit, body, light, bare, gone, "no such id", "", unit .. "\0tail", string.upper(unit), 5, 0 / 0,
    1e308, nil, true, {}, print, coroutine.create(function() end), V(1, 2, 3), W,
    setmetatable({}, { __mode = "k" }), closedFile, cdata)
local values = list(V(4, 5, 6), V(0 / 0, 1e300, -0.0), V(-1e-45, 3.4e38, 1e39), V(0, 0, 0), pointCreate(M, 1, 2),
    rectCreate(M, 1, 2, 3, 4), colorCreate(M, 0.1, 0.2, 0.3, 0.4), "7 8 9", "nan inf", 7, nil, {},
    { __object = V(1, 1, 1) }, true, W, unpack(foreign))
local objects = { CPointScript = pointCreate(M, 0, 0), CVectorScript = V(0, 0, 0),
    CRectScript = rectCreate(M, 0, 0, 0, 0), CColorScript = colorCreate(M, 0, 0, 0, 0) }
local selves = list(objects.CPointScript, objects.CVectorScript, objects.CRectScript, objects.CColorScript,
    { __object = objects.CVectorScript }, { __object = 5 }, {}, nil, 5, "1 2 3", W, true, unpack(foreign))
local components = {
    { 1, 2, 3, 4 }, { 0 / 0, 1e300, -0.0, -1e-45 }, { 300, 255, 1.5, 0.5 }, { "1.5", 2, 3, 4 },
    { 1, 2 }, { nil, nil, nil, nil }, { true, {}, print, W },
}
local operands = list(V(1, 2, 3), V(0 / 0, 1e300, -0.0), V(0, 0, 0), V(3.4e38, -3.4e38, 1e-45),
    pointCreate(M, 1, 2), "1 2 3", 4, nil, {}, W, unpack(foreign))
local scalars = list(2, 0 / 0, 1e300, -0.0, "3", nil, {}, closedFile, cdata)

local function resetObjects()
    for name, object in pairs(objects) do bound(name, "set")(object, 0.5, 0.25, 0.125, 2) end
end
local function objectState()
    local parts = {}
    for _, name in ipairs({ "CPointScript", "CVectorScript", "CRectScript", "CColorScript" }) do
        parts[#parts + 1] = describe(objects[name])
    end
    return table.concat(parts, " ")
end

-- The cases of each shape of fast call, over the tables above.
local shapes = {}
function shapes.entityGetter(fn)
    entityGetters[#entityGetters + 1] = fn
    for i = 1, ids.n do
        local id = ids[i]
        case(fn, type(id) == "string" and isLive(id), resetEntities, entityState, fn.self, id)
    end
    case(fn, false, resetEntities, entityState, fn.self)
end
function shapes.entitySetter(fn)
    entitySetters[#entitySetters + 1] = fn
    for i = 1, ids.n do
        local id = ids[i]
        for j = 1, values.n do
            local value = values[j]
            case(fn, type(id) == "string" and isLive(id) and isVector(value), resetEntities, entityState, fn.self,
                id, value)
        end
    end
    case(fn, false, resetEntities, entityState, fn.self, unit)
end
function shapes.entityTest(fn)
    for i = 1, ids.n do case(fn, type(ids[i]) == "string", resetEntities, entityState, fn.self, ids[i]) end
    case(fn, false, resetEntities, entityState, fn.self)
end
function shapes.valueGetter(fn)
    for s = 1, selves.n do
        local self = selves[s]
        case(fn, self == objects[fn.tableName], resetObjects, objectState, self)
    end
end
function shapes.valueSetter(fn)
    local count = #getters[fn.tableName]
    for s = 1, selves.n do
        local self = selves[s]
        for _, set in ipairs(components) do
            local numbers = true
            for k = 1, count do numbers = numbers and type(set[k]) == "number" end
            case(fn, self == objects[fn.tableName] and numbers, resetObjects, objectState, self, set[1], set[2],
                set[3], set[4])
        end
        case(fn, false, resetObjects, objectState, self)
    end
end
function shapes.threeNumbers(fn)
    for _, set in ipairs(components) do
        case(fn, type(set[1]) == "number" and type(set[2]) == "number" and type(set[3]) == "number", none, noState,
            M, set[1], set[2], set[3])
    end
    case(fn, false, none, noState, M)
end
function shapes.oneVector(fn)
    for a = 1, operands.n do case(fn, isVector(operands[a]), none, noState, M, operands[a]) end
end
function shapes.twoVectors(fn)
    for a = 1, operands.n do
        for b = 1, operands.n do
            local x, y = operands[a], operands[b]
            case(fn, isVector(x) and isVector(y), none, noState, M, x, y)
        end
    end
end
function shapes.vectorAndNumber(fn)
    for a = 1, operands.n do
        for s = 1, scalars.n do
            local x, y = operands[a], scalars[s]
            case(fn, isVector(x) and type(y) == "number", none, noState, M, x, y)
        end
    end
end
-- IApp:getTime reads the same clock in every way (checked below).
local clocks = {}
function shapes.clock(fn) clocks[#clocks + 1] = fn end

-- The equivalence table: one row per fast call. Every declared call has its
-- row, and every row its call.
local rows = {
    ["IWorld.entityExists"] = shapes.entityTest,
    ["IWorld.getEntityPosition"] = shapes.entityGetter,
    ["IWorld.getEntityRotation"] = shapes.entityGetter,
    ["IWorld.getEntityScale"] = shapes.entityGetter,
    ["IWorld.setEntityPosition"] = shapes.entitySetter,
    ["IWorld.setEntityRotation"] = shapes.entitySetter,
    ["IWorld.setEntityScale"] = shapes.entitySetter,
    ["IPhysics.getEntityVelocity"] = shapes.entityGetter,
    ["IPhysics.setEntityVelocity"] = shapes.entitySetter,
    ["IPhysics.getEntityOmega"] = shapes.entityGetter,
    ["IPhysics.setEntityOmega"] = shapes.entitySetter,
    ["IMisc.vectorCreate"] = shapes.threeNumbers,
    ["IMisc.vectorAdd"] = shapes.twoVectors,
    ["IMisc.vectorSubtract"] = shapes.twoVectors,
    ["IMisc.vectorCrossProduct"] = shapes.twoVectors,
    ["IMisc.vectorNormalise"] = shapes.oneVector,
    ["IMisc.vectorMultiply"] = shapes.vectorAndNumber,
    ["IMisc.vectorGetLength"] = shapes.oneVector,
    ["IMisc.vectorGetDistanceFrom"] = shapes.twoVectors,
    ["IMisc.vectorDotProduct"] = shapes.twoVectors,
    ["IApp.getTime"] = shapes.clock,
    ["CPointScript.getX"] = shapes.valueGetter,
    ["CPointScript.getY"] = shapes.valueGetter,
    ["CPointScript.set"] = shapes.valueSetter,
    ["CVectorScript.getX"] = shapes.valueGetter,
    ["CVectorScript.getY"] = shapes.valueGetter,
    ["CVectorScript.getZ"] = shapes.valueGetter,
    ["CVectorScript.set"] = shapes.valueSetter,
    ["CRectScript.getX1"] = shapes.valueGetter,
    ["CRectScript.getY1"] = shapes.valueGetter,
    ["CRectScript.getX2"] = shapes.valueGetter,
    ["CRectScript.getY2"] = shapes.valueGetter,
    ["CRectScript.set"] = shapes.valueSetter,
    ["CColorScript.getRed"] = shapes.valueGetter,
    ["CColorScript.getGreen"] = shapes.valueGetter,
    ["CColorScript.getBlue"] = shapes.valueGetter,
    ["CColorScript.getAlpha"] = shapes.valueGetter,
    ["CColorScript.set"] = shapes.valueSetter,
}
local keys = {}
for key in pairs(wrapped) do keys[#keys + 1] = key end
for key in pairs(rows) do
    if wrapped[key] == nil then check.fail("the row " .. key .. " names no fast call") end
end
table.sort(keys)
for _, key in ipairs(keys) do
    local fn = wrapped[key]
    if rows[key] == nil then check.fail("the fast call " .. key .. " has no row of cases") end
    fn.tableName = key:match("^[^.]+")
    rows[key](fn)
end

-- One call of a case in a way; its answer, traceback and state after.
local function run(c, f)
    c.reset()
    local result, trace = answer(f, c.n, unpack(c.args, 1, c.n))
    return result, trace, c.state()
end

-- The wrapper in a loop that the JIT compiles (a call that raises, from
-- a protected call), then its answer.
local function hot(c, f, raises)
    c.reset()
    local n, a, b, d, e, g = c.n, c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]
    if raises then
        for _ = 1, 120 do pcall(invoke, f, n, a, b, d, e, g) end
    else
        for _ = 1, 120 do invoke(f, n, a, b, d, e, g) end
    end
    local answered, trace = answer(f, n, a, b, d, e, g)
    return answered, trace, c.state()
end

local fastCases = 0
for index, c in ipairs(cases) do
    local what = c.fn.key .. " case " .. index .. " (" .. describeAll(c.n, unpack(c.args, 1, c.n)) .. ")"
    local expected, expectedTrace, expectedState = run(c, c.fn.binding)
    local function same(way, result, trace, state)
        check.eq(result, expected, what .. " " .. way)
        check.eq(trace, expectedTrace, what .. " " .. way .. " traceback")
        check.eq(state, expectedState, what .. " " .. way .. " state")
    end
    bindingCalls = 0
    same("through the wrapper", run(c, c.fn.wrapper))
    same("compiled", hot(c, c.fn.wrapper, expected:sub(1, 5) == "error"))
    local co = coroutine.create(function() return run(c, c.fn.wrapper) end)
    local resumed, result, trace, state = coroutine.resume(co)
    check.truthy(resumed, what .. " from a coroutine")
    -- A traceback from a coroutine has its own frames below the call.
    check.eq(result, expected, what .. " from a coroutine")
    check.eq(state, expectedState, what .. " from a coroutine state")
    if c.fast then
        check.eq(bindingCalls, 0, what .. " takes the fast way")
        fastCases = fastCases + 1
    end
    jit.off()
    local inTable = rawget(c.fn.table, c.fn.name)
    check.eq(inTable, c.fn.binding, what .. ": the binding itself with the JIT off")
    same("with the JIT off", run(c, inTable))
    bindingCalls = 0
    same("through the wrapper with the JIT off", run(c, c.fn.wrapper))
    check.truthy(bindingCalls > 0, what .. " calls its binding with the JIT off")
    jit.on()
    check.eq(rawget(c.fn.table, c.fn.name), c.fn.wrapper, what .. ": the wrapper with the JIT on again")
end
check.truthy(#cases > 1500 and fastCases > 100, "cases: " .. #cases .. ", fast: " .. fastCases)
-- A loop of wrapper calls compiles.
jit.flush()
local position
for _ = 1, 200 do position = W:getEntityPosition(unit) end
check.truthy(require("jit.util").traceinfo(1) ~= nil and position ~= nil, "a loop of wrapper calls compiled")

-- A function's own compilation switched leaves the wrappers in place; a
-- class function a script replaced is left alone by the switch.
jit.off(describe)
check.eq(rawget(CVectorScript, "getX"), wrapped["CVectorScript.getX"].wrapper, "jit.off of one function")
jit.on(describe)
local function mine() return "mine" end
CVectorScript.getY = mine
jit.off()
check.eq(rawget(CVectorScript, "getY"), mine, "a script's own method stays with the JIT off")
check.eq(rawget(CVectorScript, "getX"), wrapped["CVectorScript.getX"].binding, "the binding with the JIT off")
jit.on()
check.eq(rawget(CVectorScript, "getY"), mine, "a script's own method stays with the JIT on")
CVectorScript.getY = wrapped["CVectorScript.getY"].wrapper

-- A clock reads the same clock in every way.
check.truthy(#clocks > 0, "a clock")
for _, clock in ipairs(clocks) do
    for _, f in ipairs({ clock.wrapper, clock.binding }) do
        local before = clock.binding(clock.self)
        local time
        for _ = 1, 200 do time = f(clock.self) end
        local after = clock.binding(clock.self)
        check.truthy(type(time) == "number" and time >= before and time <= after and time % 1 == 0, clock.key)
    end
end

-- Ids beyond the slots' bound start again; an id a slot knew as no
-- entity's finds the entity made with it later, and a deleted one's is
-- gone at once.
for i = 1, 70000 do
    if W:entityExists("x" .. i) then check.fail("x" .. i .. " exists") end
end
check.eq(W:entityExists(unit), true, "an id after the bound")
local saved = work .. "/unit.kvoentity"
local comeBack = W:createUnit()
check.eq(W:saveEntity(comeBack, saved, "UTF8"), true, "saved")
for _ = 1, 3 do
    check.eq(W:entityExists(comeBack), true, "before the delete")
    W:deleteEntity(comeBack)
    check.eq(W:entityExists(comeBack), false, "after the delete")
    check.raises("Unit not found [" .. comeBack .. "]", W.getEntityPosition, W, comeBack)
    check.eq(W:loadUnit(saved, comeBack), comeBack, "loaded again")
    check.eq(W:entityExists(comeBack), true, "the id named again")
    W:setEntityPosition(comeBack, V(9, 8, 7))
    check.eq(describe(W:getEntityPosition(comeBack)), "CVectorScript(9 8 7)", "the new entity's position")
end

check.done()
