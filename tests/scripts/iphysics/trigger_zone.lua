--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A trigger zone is a static body (a mass at or above the maximum mass):
-- monitored, it reports a box falling through it and lets the box pass. A
-- trigger as made, or one whose mass is below the minimum, gets no body and
-- reports nothing; the first monitoring call on such a part says why in the
-- log, once a run. The call takes hostile arguments without a crash.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local runs = dofile(os.getenv("HALVANE_TEST_LIB") .. "/runs.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local P, W = IPhysics, IWorld

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local told = "[IPhysics::monitorEntityCollisions] Entity "

-- The run itself happens in a second halvane, whose log this one reads.
if not runs.inside("ZONE") then
    local text = runs.again(check, "ZONE", work)
    check.eq(runs.count(text, told), 1, "the log says it once: " .. text)
    check.truthy(text:find("reports no collisions: its mass -1.000000 is below the minimum mass 0.010000. "
        .. "A trigger zone takes a mass at or above the maximum mass 1000.000000 (a static body that lets "
        .. "bodies pass), then refreshEntity", 1, true), "and why: " .. text)
    check.done()
    return
end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
local cube = meshes.cube(work .. "/box.obj", 0.5)

local function zone(x, mass)
    local id = W:createTrigger()
    W:addTrigger(id, "", "")
    W:setEntityPosition(id, V(x, 0, 0))
    W:setEntityScale(id, V(4, 4, 4))
    if mass then
        P:setEntityMass(id, mass)
        P:refreshEntity(id)
    end
    P:monitorEntityCollisions(id, 1)
    return id
end

-- A trigger as made, one below the minimum mass, and two static zones (one
-- monitored before its body was made); a box falls through each.
local made, light = zone(0), zone(10, 0)
check.eq(P:getEntityMass(made), -1, "a trigger as made has no mass")
local static = zone(20, 1000)
local early = W:createTrigger()
W:addTrigger(early, "", "")
W:setEntityPosition(early, V(30, 0, 0))
W:setEntityScale(early, V(4, 4, 4))
P:monitorEntityCollisions(early, 1)
P:setEntityMass(early, P:getMaxMass())
P:refreshEntity(early)
local zones = { made, light, static, early }
local boxes = {}
for i, id in ipairs(zones) do
    boxes[id] = bodies.unit(check, cube, 1, (i - 1) * 10, 6, 0)
end
local entered = {}
local subscription = IEvents:subscribeCollisionEnter(function(a, b) entered[a .. ">" .. b] = true end, nil, 0)
bodies.run(1500)
IEvents:unsubscribe(subscription)
for _, id in ipairs(zones) do
    check.truthy(W:getEntityPosition(boxes[id]):getY() < -4, "the box fell through " .. id)
end
check.eq(P:isEntityInitialised(made), false, "no body for a trigger as made")
check.eq(P:isEntityInitialised(light), false, "no body below the minimum mass")
check.eq(entered[made .. ">" .. boxes[made]], nil, "a trigger as made reports nothing")
check.eq(entered[light .. ">" .. boxes[light]], nil, "nor one below the minimum mass")
check.eq(entered[static .. ">" .. boxes[static]], true, "the static zone reports the box")
check.eq(entered[early .. ">" .. boxes[early]], true, "so does one monitored before its body was made")

-- Hostile arguments: an answer or a clear error, never a crash.
local values = hostile.values({ made, static, "no such entity" })
for i = 1, #values do
    for j = 1, #values do
        hostile.expectCleanCall(check, P, "monitorEntityCollisions", nil, values[i], values[j])
    end
end
W:deleteEntity(static)
hostile.expectCleanCall(check, P, "monitorEntityCollisions", nil, static, 1)
hostile.fromCoroutine(check, function() P:monitorEntityCollisions(made, 2) end)
runs.passed("ZONE")
