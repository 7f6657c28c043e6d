--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- What a world file keeps beside a body's dynamic settings, in every save
-- mode: a static slab made not collidable stays so (a box falls through
-- it, and lands on the one left collidable), and so does a trigger zone
-- made collidable (a box lands on it); whether the bodies of each
-- kind of joint collide, also for two joints that share a body; and where
-- a fixed joint was made, although its parent moved since. Building a
-- jointed body again (refreshEntity) keeps them too.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local P, W = IPhysics, IWorld
local work = os.getenv("HALVANE_TEST_WORK")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
P:setGravity(V(0, -9.8, 0))
local cube = meshes.cube(work .. "/cube.obj", 0.5)
local slabMesh = meshes.box(work .. "/slab.obj", -3, -0.5, -3, 3, 0.5, 3)

local function unit(mesh, mass, x, y, z)
    local id = W:createUnit()
    W:setEntityModelName(id, mesh)
    W:addUnit(id, "", "")
    W:setEntityPosition(id, V(x, y, z))
    P:setEntityMass(id, mass)
    P:refreshEntity(id)
    return id
end

local x, y, z = V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)
-- Each kind made between a child and a parent, both falling boxes.
local kinds = {
    hinge = function(id, p, c, at) return P:createJointHinge(id, p, c, at, y) end,
    hingeLimited = function(id, p, c, at) return P:createJointHingeLimited(id, p, c, at, y, -30, 30) end,
    corkscrew = function(id, p, c, at) return P:createJointCorkscrew(id, p, c, at, x) end,
    slider = function(id, p, c, at) return P:createJointSliderLimited(id, p, c, at, x, -1, 1) end,
    spring = function(id, p, c, at) return P:createJointSpring(id, p, c, at, x, -1, 1, 0.5, 2, 1) end,
    ball = function(id, p, c, at) return P:createJointBallAndSocket(id, p, c, at) end,
    cone = function(id, p, c, at) return P:createJointBallAndSocketLimited(id, p, c, at, 30, y) end,
    up = function(id, _, c) return P:createJointUpVector(id, c, y) end,
    pulley = function(id, p, c) return P:createJointPulley(id, p, c, x, x, 1) end,
    gear = function(id, p, c) return P:createJointGear(id, p, c, z, z, 2) end,
    fixed = function(id, p, c) return P:createJointFixed(id, p, c) end,
}

-- The level; answers what its joints should say.
local function build()
    local level = { slabs = {}, boxes = {}, joints = {} }
    -- A collidable slab and one that is not, then a trigger zone (not
    -- collidable when made) made collidable and one left as made; a box
    -- above each.
    for index, collidable in ipairs({ true, false, true, false }) do
        local slab
        if index <= 2 then
            slab = unit(slabMesh, 1000, 10 * index, 0, 0)
        else
            slab = W:createTrigger()
            W:addTrigger(slab, "", "")
            W:setEntityPosition(slab, V(10 * index, 0, 0))
            W:setEntityScale(slab, V(6, 1, 6))
            check.eq(P:isEntityCollidable(slab), false, "a trigger zone as made")
            P:setEntityMass(slab, 1000)
            P:refreshEntity(slab)
        end
        P:setEntityCollidable(slab, collidable)
        level.slabs[index] = { id = slab, collidable = collidable }
        level.boxes[index] = unit(cube, 1, 10 * index, 3, 0)
    end
    local at = 40
    for kind, make in pairs(kinds) do
        for _, on in ipairs({ false, true }) do
            local parent = unit(cube, 1, at, 20, 0)
            local child = unit(cube, 1, at + 1.5, 20, 0)
            local id = kind .. (on and "_on" or "_off")
            check.eq(make(id, parent, child, V(at + 0.75, 20, 0)), true, "made " .. id)
            P:setJointCollidable(id, on)
            level.joints[id] = on
            at = at + 5
        end
    end
    -- Two links of a chain share a body: the first's bodies collide, the
    -- second's parent (that body) then says it collides too.
    local top, middle, bottom = unit(cube, 1, 0, 40, 0), unit(cube, 1, 0, 38, 0), unit(cube, 1, 0, 36, 0)
    check.eq(P:createJointBallAndSocket("link1", top, middle, V(0, 39, 0)), true, "link1")
    check.eq(P:createJointBallAndSocket("link2", middle, bottom, V(0, 37, 0)), true, "link2")
    P:setJointCollidable("link1", true)
    level.joints.link1 = true
    level.joints.link2 = true
    -- The fixed joints' parents move after the joints were made.
    level.pivots = {}
    for _, id in ipairs({ "fixed_on", "fixed_off" }) do
        level.pivots[id] = P:getJointPivotPosition(id)
        local parent = P:getJointParentId(id)
        local there = W:getEntityPosition(parent)
        W:setEntityPosition(parent, V(there:getX(), there:getY() + 2, 3))
    end
    return level
end

local function expectAsMade(level, when)
    for index, slab in ipairs(level.slabs) do
        check.eq(P:isEntityCollidable(slab.id), slab.collidable, when .. ": slab " .. index .. " collidable")
    end
    for id, on in pairs(level.joints) do
        check.eq(P:isJointCollidable(id), on, when .. ": joint " .. id .. " collidable")
    end
    for id, pivot in pairs(level.pivots) do
        local now = P:getJointPivotPosition(id)
        check.eq(string.format("%.4f %.4f %.4f", now:getX(), now:getY(), now:getZ()),
            string.format("%.4f %.4f %.4f", pivot:getX(), pivot:getY(), pivot:getZ()), when .. ": " .. id .. " pivot")
    end
end

for _, mode in ipairs({ "UTF8", "UTF16", "UTF16BE", "ANSI", "BINARY", "COMPRESSED" }) do
    W:unload()
    local level = build()
    expectAsMade(level, mode .. " as made")
    check.eq(W:save(work, "flags." .. mode, mode, false), true, mode .. ": saved")
    W:unload()
    check.eq(W:load(work, "flags." .. mode, nil, false, true), true, mode .. ": loaded")
    expectAsMade(level, mode .. " loaded")
    -- A body built again keeps its joints as they were.
    for _, id in ipairs({ "hinge_on", "fixed_on", "link2" }) do
        P:refreshEntity(P:getJointChildId(id))
    end
    expectAsMade(level, mode .. " rebuilt")

    -- A box over a collidable slab lands on it; the others fall through.
    bodies.run(1000)
    for index, slab in ipairs(level.slabs) do
        local y = W:getEntityPosition(level.boxes[index]):getY()
        if slab.collidable then
            check.truthy(y > 0.9, mode .. ": the box rests on slab " .. index .. " at " .. y)
        else
            check.truthy(y < 0, mode .. ": the box fell through slab " .. index .. " to " .. y)
        end
    end
end

check.done()
