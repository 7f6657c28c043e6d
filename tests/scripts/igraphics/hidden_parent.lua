--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- What hangs below a hidden entity keeps following it: a player hidden and
-- moved carries its children, their children and the camera hung on it, and
-- the view through that camera is the view it would have with the player
-- shown. Each case builds the same scene twice, with the player shown and
-- hidden (in the ways a game hides it), and compares what a script reads.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "graphics")

local function unit(parent, position)
    local id = IWorld:createUnit()
    IWorld:setEntityPosition(id, position)
    IWorld:addUnit(id, parent, "")
    return id
end

-- The scene: a player with a gun (and a sight on the gun) and a camera
-- behind it, looking at the player; the player moves, turns and grows, then
-- a frame is drawn. `hide(ids)` hides what the case hides, at its moment.
local function play(case, hidden)
    IWorld:unload()
    local ids = {}
    ids.player = IWorld:createUnit()
    if hidden and case.before then IGraphics:setEntityVisible(ids.player, false) end
    IWorld:addUnit(ids.player, "", "")
    ids.gun = unit(ids.player, V(1, 0, 0))
    ids.sight = unit(ids.gun, V(0, 0.5, 0))
    ids.camera = IWorld:createCamera()
    IWorld:setEntityPosition(ids.camera, V(0, 2, -10))
    IWorld:addCamera(ids.camera, ids.player, "")
    IWorld:setActiveCameraId(ids.camera)
    IWorld:setCameraLookAt(ids.camera, V(0, 0, 0))
    IGraphics:draw(false, false, true)
    if hidden and not case.before then
        for _, name in ipairs(case.hide) do IGraphics:setEntityVisible(ids[name], false) end
    end
    IWorld:setEntityPosition(ids.player, V(5, 1, 3))
    IWorld:setEntityRotation(ids.player, V(0, case.turn or 0, 0))
    IWorld:setEntityScale(ids.player, V(case.scale or 1, case.scale or 1, case.scale or 1))
    IWorld:setCameraLookAt(ids.camera, V(5, 1, 3))
    -- Moves reach the nodes after a frame; the second frame places them.
    for _ = 1, case.frames or 2 do IGraphics:draw(false, false, true) end
    if hidden and case.showAgain then
        IGraphics:setEntityVisible(ids.player, true)
        IGraphics:draw(false, false, true)
    end
    local seen = {}
    for _, name in ipairs({"player", "gun", "sight", "camera"}) do
        local at = IGraphics:getEntityAbsolutePosition(ids[name])
        seen[name] = {at:getX(), at:getY(), at:getZ()}
    end
    -- Where two points beside the player show through the camera: the
    -- view the camera last drew.
    for index, point in ipairs({V(6, 1, 3), V(5, 2, 4)}) do
        local screen = IGraphics:getScreenPosFrom3DPos(point, ids.camera)
        seen["screen" .. index] = {screen:getX(), screen:getY()}
    end
    return seen
end

local cases = {
    {name = "the player hidden", hide = {"player"}},
    {name = "hidden before it is added", before = true},
    {name = "turned and grown while hidden", hide = {"player"}, turn = 90, scale = 2},
    {name = "the player and its gun hidden", hide = {"player", "gun"}, turn = 45},
    {name = "only the gun hidden", hide = {"gun"}},
    {name = "the camera's carrier shown again", hide = {"player"}, showAgain = true},
    {name = "many frames hidden", hide = {"player"}, frames = 5},
}
for _, case in ipairs(cases) do
    local shown, hidden = play(case, false), play(case, true)
    for what, expected in pairs(shown) do
        for axis, value in ipairs(expected) do
            check.near(hidden[what][axis], value, 1e-4, case.name .. ": " .. what .. " axis " .. axis)
        end
    end
end
-- The figures the cases compare are the moved ones.
local moved = play(cases[1], true)
check.near(moved.gun[1], 6, 1e-4, "the gun followed")
check.near(moved.camera[3], -7, 1e-4, "the camera followed")
check.truthy(math.abs(moved.screen2[1] - 0.5) < 1e-3, "straight ahead of the camera: in the middle")
IWorld:unload()
check.done()
