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

-- Each wrapped function: its table, its name, and its binding (the
-- wrapper's upvalue `binding`, which a counting stand-in takes over).
local interfaces = { IWorld = debug.getmetatable(W).__index, IPhysics = debug.getmetatable(P).__index,
    IMisc = debug.getmetatable(M).__index, IApp = debug.getmetatable(A).__index }
local classes = { CPointScript = CPointScript, CVectorScript = CVectorScript, CRectScript = CRectScript,
    CColorScript = CColorScript }
local bindingCalls = 0
local wrapped = {}
local function wrappedFunction(tableName, name)
    local key = tableName .. "." .. name
    if wrapped[key] then return wrapped[key] end
    local table = interfaces[tableName] or classes[tableName]
    local wrapper = rawget(table, name)
    check.eq(debug.getinfo(wrapper, "S").what, "Lua", key .. " is wrapped")
    local binding, at
    for i = 1, 32 do
        local upName, value = debug.getupvalue(wrapper, i)
        if upName == nil then break end
        if upName == "binding" then binding, at = value, i end
    end
    check.truthy(type(binding) == "function" and debug.getinfo(binding, "S").what == "C", key .. " binding")
    debug.setupvalue(wrapper, at, function(...)
        bindingCalls = bindingCalls + 1
        return binding(...)
    end)
    wrapped[key] = { table = table, name = name, wrapper = wrapper, binding = binding, key = key }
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

local placement = { "Position", "Rotation", "Scale" }
local function resetEntities()
    for _, id in ipairs(live) do
        bound("IWorld", "setEntityPosition")(W, id, V(1, 2, 3))
        bound("IWorld", "setEntityRotation")(W, id, V(0, 0, 0))
        bound("IWorld", "setEntityScale")(W, id, V(1, 1, 1))
        bound("IPhysics", "setEntityVelocity")(P, id, V(0, 0, 0))
    end
end
local function entityState()
    local parts = {}
    for _, id in ipairs(live) do
        for _, what in ipairs(placement) do
            parts[#parts + 1] = describe(bound("IWorld", "getEntity" .. what)(W, id))
        end
        parts[#parts + 1] = describe(bound("IPhysics", "getEntityVelocity")(P, id))
    end
    return table.concat(parts, " ")
end

-- A case: the function, its arguments (the object before the colon first),
-- whether the fast way answers it, how to reset and read what it changes.
local cases = {}
local function case(tableName, name, fast, reset, state, ...)
    cases[#cases + 1] = { fn = wrappedFunction(tableName, name), fast = fast, reset = reset, state = state,
        n = select("#", ...), args = { ... } }
end

local ids = { unit, body, light, bare, gone, "no such id", "", unit .. "\0tail", string.upper(unit), 5, 0 / 0,
    1e308, nil, true, {}, print, coroutine.create(function() end), V(1, 2, 3), W, setmetatable({}, { __mode = "k" }) }
local idCount = 20
local function isLive(id)
    for _, liveId in ipairs(live) do if id == liveId then return true end end
    return false
end
local values = { V(4, 5, 6), V(0 / 0, 1e300, -0.0), V(-1e-45, 3.4e38, 1e39), V(0, 0, 0), pointCreate(M, 1, 2),
    rectCreate(M, 1, 2, 3, 4), colorCreate(M, 0.1, 0.2, 0.3, 0.4), "7 8 9", "nan inf", 7, nil, {},
    { __object = V(1, 1, 1) }, true, W }
local valueCount = 15
local function isVector(value) return debug.getmetatable(value) == CVectorScript end

for i = 1, idCount do
    local id = ids[i]
    local fast = type(id) == "string" and isLive(id)
    for _, what in ipairs(placement) do
        case("IWorld", "getEntity" .. what, fast, resetEntities, entityState, W, id)
    end
    case("IPhysics", "getEntityVelocity", fast, resetEntities, entityState, P, id)
    case("IWorld", "entityExists", type(id) == "string", resetEntities, entityState, W, id)
    for j = 1, valueCount do
        local value = values[j]
        for _, what in ipairs(placement) do
            case("IWorld", "setEntity" .. what, fast and isVector(value), resetEntities, entityState, W, id, value)
        end
        case("IPhysics", "setEntityVelocity", fast and isVector(value), resetEntities, entityState, P, id, value)
    end
end
-- Missing arguments.
case("IWorld", "getEntityPosition", false, resetEntities, entityState, W)
case("IWorld", "setEntityPosition", false, resetEntities, entityState, W, unit)
case("IWorld", "entityExists", false, resetEntities, entityState, W)

-- The value classes: getters and set on objects of every class, a table
-- holding one, and what is no object.
local objects = { CPointScript = pointCreate(M, 0, 0), CVectorScript = V(0, 0, 0),
    CRectScript = rectCreate(M, 0, 0, 0, 0), CColorScript = colorCreate(M, 0, 0, 0, 0) }
local function resetObjects()
    for name, object in pairs(objects) do
        local components = #getters[name]
        bound(name, "set")(object, 0.5, 0.25, 0.125, 2)
        check.truthy(components > 0, name)
    end
end
local function objectState()
    local parts = {}
    for _, name in ipairs({ "CPointScript", "CVectorScript", "CRectScript", "CColorScript" }) do
        parts[#parts + 1] = describe(objects[name])
    end
    return table.concat(parts, " ")
end
local selves = { objects.CPointScript, objects.CVectorScript, objects.CRectScript, objects.CColorScript,
    { __object = objects.CVectorScript }, { __object = 5 }, {}, nil, 5, "1 2 3", W, true }
local selfCount = 12
local components = {
    { 1, 2, 3, 4 }, { 0 / 0, 1e300, -0.0, -1e-45 }, { 300, 255, 1.5, 0.5 }, { "1.5", 2, 3, 4 },
    { 1, 2 }, { nil, nil, nil, nil }, { true, {}, print, W },
}
for className, names in pairs(getters) do
    local fastSelf = objects[className]
    for s = 1, selfCount do
        local self = selves[s]
        for _, name in ipairs(names) do
            case(className, name, self == fastSelf, resetObjects, objectState, self)
        end
        for _, set in ipairs(components) do
            local numbers = true
            for k = 1, #names do numbers = numbers and type(set[k]) == "number" end
            case(className, "set", self == fastSelf and numbers, resetObjects, objectState, self, set[1], set[2],
                set[3], set[4])
        end
        case(className, "set", false, resetObjects, objectState, self)
    end
end

-- IMisc's vector functions over objects, text and what is neither.
local operands = { V(1, 2, 3), V(0 / 0, 1e300, -0.0), V(0, 0, 0), V(3.4e38, -3.4e38, 1e-45),
    pointCreate(M, 1, 2), "1 2 3", 4, nil, {}, W }
local operandCount = 10
local function none() end
local function noState() return "" end
for a = 1, operandCount do
    local x = operands[a]
    local vx = isVector(x)
    for _, name in ipairs({ "vectorNormalise", "vectorGetLength" }) do
        case("IMisc", name, vx, none, noState, M, x)
    end
    for b = 1, operandCount do
        local y = operands[b]
        local both = vx and isVector(y)
        for _, name in ipairs({ "vectorAdd", "vectorSubtract", "vectorCrossProduct", "vectorGetDistanceFrom",
            "vectorDotProduct" }) do
            case("IMisc", name, both, none, noState, M, x, y)
        end
    end
    for _, s in ipairs({ 2, 0 / 0, 1e300, -0.0, "3", nil, {} }) do
        case("IMisc", "vectorMultiply", vx and type(s) == "number", none, noState, M, x, s)
    end
end
for _, set in ipairs(components) do
    case("IMisc", "vectorCreate", type(set[1]) == "number" and type(set[2]) == "number" and type(set[3]) == "number",
        none, noState, M, set[1], set[2], set[3])
end
case("IMisc", "vectorCreate", false, none, noState, M)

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

-- IApp:getTime reads the same clock in every way.
local getTime = wrappedFunction("IApp", "getTime")
for _, f in ipairs({ getTime.wrapper, getTime.binding }) do
    local before = getTime.binding(A)
    local time
    for _ = 1, 200 do time = f(A) end
    local after = getTime.binding(A)
    check.truthy(type(time) == "number" and time >= before and time <= after and time % 1 == 0, "getTime")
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
