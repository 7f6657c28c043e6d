--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A level built the way a game script builds one (units with names, a light
-- among every ten entities, box bodies on every fourth unit) is saved in each
-- mode and loaded back whole: every entity with its name, position and mass.
-- The level is small: world files larger than the 64 MiB the small formats
-- read are covered by the world file tests with a lowered limit.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local count = 120
local box = work .. "/box.obj"
files.write(box, table.concat({
    "v -0.4 -0.4 -0.4", "v 0.4 -0.4 -0.4", "v -0.4 0.4 -0.4", "v 0.4 0.4 -0.4",
    "v -0.4 -0.4 0.4", "v 0.4 -0.4 0.4", "v -0.4 0.4 0.4", "v 0.4 0.4 0.4",
    "f 1 3 4 2", "f 5 6 8 7", "f 1 2 6 5", "f 3 7 8 4", "f 1 5 7 3", "f 2 4 8 6", "" }, "\n"))

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false)

local level = {}
for i = 1, count do
    local light = i % 10 == 0
    local id = light and IWorld:createLight() or IWorld:createUnit()
    local name = (light and "light" or "unit") .. i
    IWorld:setEntityName(id, name)
    local body = not light and i % 4 == 1
    if body then IWorld:setEntityModelName(id, box) end
    IWorld:setEntityPosition(id, IMisc:vectorCreate((i % 10) * 2, math.floor(i / 10) * 2, 0))
    if light then IWorld:addLight(id, "", "") else IWorld:addUnit(id, "", "") end
    if body then
        IPhysics:setEntityMass(id, 1)
        IPhysics:refreshEntity(id)
    end
    level[#level + 1] = { id = id, name = name, x = (i % 10) * 2, y = math.floor(i / 10) * 2, body = body }
end

for _, mode in ipairs({ "BINARY", "COMPRESSED", "UTF8" }) do
    local name = "level." .. mode
    check.eq(IWorld:save(work, name, mode, true), true, mode .. ": saved")
    IWorld:unload()
    check.eq(IWorld:getNumberOfEntities(), 0, mode .. ": unloaded")
    check.eq(IWorld:load(work, name, nil, true, true), true, mode .. ": loaded")
    check.eq(IWorld:getNumberOfEntities(), count, mode .. ": every entity back")
    for _, e in ipairs(level) do
        check.eq(IWorld:entityExists(e.id), true, mode .. ": " .. e.name .. " exists")
        check.eq(IWorld:getEntityName(e.id), e.name, mode .. ": " .. e.name .. "'s name")
        local position = IWorld:getEntityPosition(e.id)
        check.near(position:getX(), e.x, 1e-4, mode .. ": " .. e.name .. " x")
        check.near(position:getY(), e.y, 1e-4, mode .. ": " .. e.name .. " y")
        if e.body then check.near(IPhysics:getEntityMass(e.id), 1, 1e-6, mode .. ": " .. e.name .. "'s mass") end
    end
    -- The loaded level is the one the next mode saves.
end

check.done()
