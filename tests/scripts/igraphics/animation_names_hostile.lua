--! stdout: CHECKS PASSED
--! stderr: Animation not found:walk [
--! stderr: Animation not found:walkwalk
--! stderr: walkwalk... [
-- Animation names an MD2 model does not have, and hostile values in every
-- argument of setEntityAnimation: each call returns or fails with a clear
-- message; a name the model lacks changes nothing and is reported once for
-- the model, however often it is asked for; thousands of different names
-- are each reported (the names remembered are bounded) and the process
-- lives on; a long name is shown cut; a stale or deleted entity fails
-- cleanly.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local md2 = dofile(os.getenv("HALVANE_TEST_LIB") .. "/md2.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.truthy(IGraphics:init("NULL", 64, 48, false, 16, false, false, false, 100, false), "NULL device")
md2.quake2(work .. "/quake2.md2")

local function agent()
    local id = IWorld:createAgent()
    IWorld:setEntityModelName(id, work .. "/quake2.md2")
    IWorld:addAgent(id, "", "")
    return id
end

local id = agent()
IGraphics:setEntityAnimation(id, "run", true, 40)
local names = {"walk", "", "\0run", "run\0", "r\255un", string.rep("walk", 5000), "stand ", " stand", "STAND",
               "MD", "MD1_STAND", "12", "run1"}
for _ = 1, 3 do
    for _, name in ipairs(names) do
        IGraphics:setEntityAnimation(id, name, true, 40)
        check.eq(IGraphics:getEntityAnimationStartFrame(id), 160, "a name the model lacks: " .. name:sub(1, 20))
    end
end
-- Many different names: each reported, none kept without bound.
for index = 1, 3000 do
    IGraphics:setEntityAnimation(id, "missing" .. index, true, 40)
end
check.eq(IGraphics:getEntityAnimationStartFrame(id), 160, "still the run")

-- Hostile values in every argument.
local values = hostile.values({id, "stand", "MD2_WAVE", "MD2_", "MD2_DANCE"})
local stale = agent()
IWorld:deleteAgent(stale)
values[#values + 1] = stale
local function restore()
    if not IWorld:agentExists(id) then id = agent() end
end
for position = 1, 4 do
    for index = 1, #values do
        restore()
        local arguments = {id, "run", true, 40}
        arguments[position] = values[index]
        hostile.expectCleanCall(check, IGraphics, "setEntityAnimation", {"Unit not found", "Unknown MD2 animation"},
            unpack(arguments, 1, 4))
    end
end
hostile.fromCoroutine(check, function()
    IGraphics:setEntityAnimation(id, "not in a coroutine either", true, 40)
end)
check.done()
