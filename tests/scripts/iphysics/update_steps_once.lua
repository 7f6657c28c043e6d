--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- IPhysics:update moves the world by exactly one of its fixed steps, however
-- long the script waited before it (none, a step's time, several steps'
-- time) and whatever time the running loop left over: an impulse eased by a
-- damping of one half halves once per update, and a body woken by
-- activateEntity is reported awake by the second update (the first one
-- steps the world, which notes the wake; the second publishes it first).
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local P = IPhysics

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
P:setGravity(V(0, 0, 0))
local box = bodies.unit(check, meshes.cube(work .. "/box.obj", 0.5), 1, 0, 0, 0)

-- Waits before each update, in milliseconds: none, about a step, several.
local waits = { 17, 0, 120, 17, 40, 1 }

local function impulses(label)
    P:setEntityImpulseDamping(box, 0.5)
    P:setEntityImpulseForce(box, V(10, 0, 0))
    local expected = 10
    for i, wait in ipairs(waits) do
        IApp:sleep(wait)
        check.eq(P:update(), true, label .. ": update " .. i)
        expected = expected / 2
        check.eq(P:getEntityImpulseForce(box):getX(), expected, label .. ": impulse after update " .. i)
    end
end
impulses("before the loop ran")

-- The loop's paced steps leave time over for the next one; an update still
-- takes exactly one step, and the loop goes on as before.
check.truthy(bodies.run(100) >= 1, "the loop steps the world")
impulses("after the loop ran")

-- Asleep, then woken: the event comes with the second update.
local events = {}
local subscription = IEvents:subscribeActivated(function(id, activated)
    events[#events + 1] = { id = id, activated = activated }
end, nil, 0)
P:setEntityAutoDeactivationMode(box, true)
P:deactivateEntity(box)
for _ = 1, 2 do P:update() end
check.eq(P:isEntityActive(box), false, "asleep")
events = {}
P:activateEntity(box)
IApp:sleep(17)
P:update()
IApp:sleep(17)
P:update()
local woken = 0
for _, event in ipairs(events) do
    if event.id == box and event.activated == true then woken = woken + 1 end
end
check.eq(woken, 1, "one Activated(true) after activateEntity and two updates")
IEvents:unsubscribe(subscription)

-- Without a world an update only delivers what is queued.
P:destroy()
check.eq(P:update(), true, "an update without a world")
check.done()
