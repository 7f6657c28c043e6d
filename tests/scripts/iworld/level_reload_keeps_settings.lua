--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- What a game set survives a save and a load of its level, in every mode:
-- a trigger zone (a static body that lets bodies pass) stays monitored and
-- reports a box falling through it again, the ambient loop plays on across
-- the load and the music paused in the middle stays paused where it was; a
-- sound whose settings changed since the save plays on with the saved
-- settings, and one that was no longer loaded is loaded again from its file.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local P, S, W = IPhysics, ISound, IWorld

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
check.eq(S:init("", 60, true), true, "sound")
local cube = meshes.cube(work .. "/box.obj", 0.5)

-- A box above a trigger zone, which it falls through.
local function level()
    local zone = W:createTrigger()
    W:setEntityName(zone, "goal")
    W:addTrigger(zone, "", "")
    W:setEntityScale(zone, V(4, 4, 4))
    P:setEntityMass(zone, P:getMaxMass())
    P:refreshEntity(zone)
    check.eq(P:getEntityMassType(zone), 2, "the zone is a static body")
    P:monitorEntityCollisions(zone, 1)
    return zone
end

-- Runs the world until the box has fallen through the zone; the ids the
-- zone reported as entering.
local function fall(zone)
    local box = bodies.unit(check, cube, 1, 0, 6, 0)
    local entered = {}
    local subscription = IEvents:subscribeCollisionEnter(function(a, b)
        if a == zone then entered[#entered + 1] = b end
    end, nil, 0)
    bodies.run(1500)
    IEvents:unsubscribe(subscription)
    check.truthy(W:getEntityPosition(box):getY() < -4, "the box fell through the zone")
    W:deleteEntity(box)
    local seen = {}
    for _, id in ipairs(entered) do seen[id] = true end
    check.truthy(seen[box], "the zone reported the box")
end

local zone = level()
fall(zone)

-- A volume the text form rounds to six decimals.
S:load("music", sounds.ogg(work .. "/music.ogg", 30), true, 1 / 3, 1)
S:load("ambient", sounds.wave(work .. "/ambient.wav", 20), false, 0.25, 1)
S:load("door", sounds.wave(work .. "/door.wav", 5), false, 1, 1)
S:load("bell", sounds.wave(work .. "/bell.wav", 5), false, 1, 0)
for _, name in ipairs({ "music", "ambient", "door", "bell" }) do check.eq(S:play(name, 0, 0), true, name .. " plays") end
IApp:run(100)
check.eq(S:pause("music"), true, "the music pauses")

for _, mode in ipairs({ "UTF8", "BINARY", "COMPRESSED" }) do
    local name = "level." .. mode
    check.eq(W:save(work, name, mode, true), true, mode .. ": saved")
    -- After the save: the door plays louder, the bell is gone.
    S:setVolume("door", 0.75)
    S:unload("bell")
    IApp:run(50)
    local music = S:getPlayPosition("music")
    W:unload()
    check.eq(W:load(work, name, nil, true, true), true, mode .. ": loaded")
    check.eq(S:isPaused("music"), true, mode .. ": the music stays paused")
    check.eq(S:getPlayPosition("music"), music, mode .. ": where it was")
    check.eq(S:isPlaying("ambient"), true, mode .. ": the ambient loop plays on")
    check.eq(S:isPlaying("door"), true, mode .. ": the changed sound plays on")
    check.eq(S:getVolume("door"), 1, mode .. ": with the saved volume")
    check.eq(S:soundExists("bell"), true, mode .. ": the unloaded sound is loaded again")
    check.eq(S:isPlaying("bell"), false, mode .. ": stopped")
    check.eq(P:getMonitorCollisionType(zone), 1, mode .. ": the zone is monitored")
    fall(zone)
    S:play("door", 0, 0)
    S:play("bell", 0, 0)
end
check.done()
