--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Settings few entities change (constant and impulse motion, buoyancy,
-- collision prediction, contact monitoring, script data), each away from
-- its default on a body of its own beside one left at the defaults: a world
-- saved with them loads with every one, saves again to the same bytes, and
-- plays as it did. A -0 is kept as set.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local P, W = IPhysics, IWorld
local work = os.getenv("HALVANE_TEST_WORK")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end
local function text(v) return string.format("%.6f %.6f %.6f", v:getX(), v:getY(), v:getZ()) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
P:setGravity(V(0, -1, 0))
local cube = meshes.cube(work .. "/cube.obj", 0.5)

local setups = {
    { name = "defaults", set = function() end },
    { name = "constant force", set = function(id)
        P:setEntityConstantForce(id, V(0.5, 0, 0))
        P:setEntityConstantTorque(id, V(0, 0.05, 0))
    end },
    { name = "constant velocity", set = function(id)
        P:setEntityConstantVelocity(id, V(0, 0, 0.25))
        P:setEntityConstantOmega(id, V(0, 0.5, 0))
    end },
    -- An impulse itself is a push of the moment, not saved: its damping is.
    { name = "impulse damping", set = function(id) P:setEntityImpulseDamping(id, 0.25) end },
    { name = "buoyancy", set = function(id) P:setEntityBuoyancyParams(id, V(2, 0.5, 0.5)) end },
    { name = "prediction", set = function(id)
        P:enableCollisionPredictionEx(id, true, V(0.5, 0.25, 0.5), V(2, 2, 3), V(0.5, 0.5, 0.75))
    end },
    { name = "negative zero", set = function(id) P:setEntityConstantForce(id, V(-0.0, 0, -0.0)) end },
    { name = "monitored", set = function(id) P:monitorEntityCollisions(id, 2) end },
    { name = "data", set = function(id) W:setEntityData(id, "key", "value") end },
}
for index, setup in ipairs(setups) do
    setup.id = bodies.unit(check, cube, 1, 4 * index, 0, 0, setup.set)
end

-- Every setting as scripts read it back.
local function settings(id)
    return table.concat({
        text(P:getEntityConstantForce(id)), text(P:getEntityConstantTorque(id)),
        text(P:getEntityConstantVelocity(id)), text(P:getEntityConstantOmega(id)),
        string.format("%.6f", P:getEntityImpulseDamping(id)), text(P:getEntityBuoyancyParams(id)),
        tostring(P:isCollisionPredictionEnabled(id)), tostring(P:getMonitorCollisionType(id)),
        tostring(W:getEntityDataCount(id)), tostring(W:getEntityData(id, "key")),
    }, " | ")
end
local before = {}
for _, setup in ipairs(setups) do before[setup.name] = settings(setup.id) end
check.truthy(before["negative zero"]:find("^%-0%.000000 0%.000000 %-0%.000000"), "-0 kept: " .. before["negative zero"])
check.eq(before["defaults"] == before["monitored"], false, "the monitored body differs from the defaults")

local function play()
    bodies.run(1000)
    local placed = {}
    for _, setup in ipairs(setups) do
        placed[setup.name] = { W:getEntityPosition(setup.id), W:getEntityRotation(setup.id) }
    end
    return placed
end

for _, mode in ipairs({ "UTF8", "BINARY" }) do
    W:unload()
    for index, setup in ipairs(setups) do
        setup.id = bodies.unit(check, cube, 1, 4 * index, 0, 0, setup.set)
    end
    check.eq(W:save(work, "first." .. mode, mode, true), true, mode .. ": saved")
    local played = play()
    -- The settings act: what the world plays again is worth comparing.
    local function at(name) return played[name][1] end
    check.truthy(at("constant force"):getX() > 4 * 2 + 0.1, mode .. ": the constant force pushed")
    check.truthy(at("constant velocity"):getZ() > 0.2, mode .. ": the constant velocity moved")
    check.truthy(at("buoyancy"):getY() > at("defaults"):getY() + 0.1, mode .. ": the fluid lifted")

    W:unload()
    check.eq(W:load(work, "first." .. mode, nil, true, false), true, mode .. ": loaded")
    for _, setup in ipairs(setups) do
        check.eq(P:isEntityInitialised(setup.id), true, mode .. ": " .. setup.name .. " has its body")
        check.eq(settings(setup.id), before[setup.name], mode .. ": " .. setup.name .. " settings")
    end
    check.eq(W:save(work, "again." .. mode, mode, true), true, mode .. ": saved again")
    check.eq(files.read(work .. "/again." .. mode) == files.read(work .. "/first." .. mode), true,
        mode .. ": the same bytes")

    -- The world is given about the same time (whole updates): a body may be
    -- a step further on.
    local replayed = play()
    for index, setup in ipairs(setups) do
        local start = V(4 * index, 0, 0)
        for part = 1, 2 do
            local was, is = played[setup.name][part], replayed[setup.name][part]
            local moved = part == 1 and IMisc:vectorGetDistanceFrom(was, start) or 0
            local apart = IMisc:vectorGetDistanceFrom(was, is)
            check.truthy(apart <= 0.02 + 0.15 * moved + (part == 2 and 5 or 0),
                string.format("%s: %s %s played as %s", mode, setup.name, text(is), text(was)))
        end
    end
end
check.done()
