--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- The getters that hand their value out through a reference, each bound as
-- a row of its own: every answer, to good and to hostile arguments, is the
-- one the hand-written functions they replaced gave (pinned in
-- fixtures/out_parameter_getters.txt; entity ids shown by their names).
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.eq(IGraphics:init("NULL", 800, 600, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")

local unit = IWorld:createUnit()
IWorld:setEntityModelName(unit, meshes.box(work .. "/box.obj", -0.5, -0.5, -0.5, 0.5, 0.5, 0.5))
IWorld:addUnit(unit)
IWorld:manipulateEntity(unit, "move", 1, 2, 3, true)
IWorld:manipulateEntity(unit, "scale", 2, 2, 2, true)
IPhysics:setEntityMass(unit, 1)
IPhysics:refreshEntity(unit)
IPhysics:setEntityVelocity(unit, IMisc:vectorCreate(0, 0, 4))
local loose = IWorld:createUnit()
local terrain = IWorld:createTerrain()
local stale = IWorld:createTrigger()
IWorld:deleteEntity(stale)
check.truthy(IGraphics:createCheckbox("item", "", "80 60 180 110", false), "control")
IWorld:setDataInt("int", 42)
IWorld:setDataFloat("float", 2.5)
IWorld:setDataBool("bool", true)
IWorld:setData("text", "words")

-- What a call answers, as text: its results, or its error without the
-- position.
local function show(value)
    if type(value) == "userdata" then
        local okZ, z = pcall(function() return value:getZ() end)
        if okZ then return string.format("v(%.4g %.4g %.4g)", value:getX(), value:getY(), z) end
        return string.format("p(%.4g %.4g)", value:getX(), value:getY())
    elseif type(value) == "number" then
        return string.format("%.4g", value)
    end
    return type(value) == "string" and string.format("%q", value) or tostring(value)
end
local function answer(ok, ...)
    if not ok then return "error " .. tostring((...)):gsub("^[^%[]*%[", "[") end
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
    return #parts .. ": " .. table.concat(parts, ", ")
end

local hostile = {
    {"none"}, {"nil", nil}, {"true", true}, {"number", 12345}, {"NaN", 0 / 0}, {"huge", 1e300},
    {"unknown", "nope"}, {"table", {}}, {"function", print}, {"stale", stale}, {"unit", unit},
    {"loose", loose}, {"terrain", terrain}, {"control", "item"}, {"root", ""}, {"int", "int"},
    {"float", "float"}, {"bool", "bool"}, {"text", "text"},
}
local cases = {
    {IWorld, "getTerrainCenter"}, {IPhysics, "getEntityVelocity"}, {IPhysics, "getEntityForce"},
    {IPhysics, "getEntityTorque"}, {IGraphics, "getEntityAbsolutePosition"},
    {IGraphics, "getEntityAbsoluteRotation"}, {IGraphics, "getEntityAbsoluteScale"},
    {IGraphics, "getControlPos"}, {IGraphics, "getControlPosAbsolute"}, {IGraphics, "getControlSize"},
    {IWorld, "getData"}, {IWorld, "getDataInt"}, {IWorld, "getDataFloat"}, {IWorld, "getDataBool"},
}
local lines = {}
for _, case in ipairs(cases) do
    local object, name = case[1], case[2]
    for _, argument in ipairs(hostile) do
        local call = function() return object[name](object, unpack(argument, 2, table.maxn(argument))) end
        lines[#lines + 1] = name .. " " .. argument[1] .. " -> " .. answer(pcall(call))
    end
    -- From a coroutine, and with a second argument too many.
    local thread = coroutine.create(function() return object[name](object, unit) end)
    lines[#lines + 1] = name .. " coroutine -> " .. answer(coroutine.resume(thread))
    lines[#lines + 1] = name .. " extra -> " .. answer(pcall(object[name], object, "item", 1))
end
local got = table.concat(lines, "\n") .. "\n"
for label, id in pairs({unit = unit, loose = loose, terrain = terrain, stale = stale}) do
    got = got:gsub(id:gsub("%p", "%%%0"), "<" .. label .. ">")
end
if os.getenv("DUMP_ANSWERS") then io.stdout:write(got) end

local folder = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local file = assert(io.open(folder .. "fixtures/out_parameter_getters.txt", "r"))
local expected = file:read("*a")
file:close()
local expectedLines = {}
for line in expected:gmatch("[^\n]+") do expectedLines[#expectedLines + 1] = line end
local index = 0
for line in got:gmatch("[^\n]+") do
    index = index + 1
    check.eq(line, expectedLines[index], "answer " .. index)
end
check.eq(index, #expectedLines, "answers")
check.done()
