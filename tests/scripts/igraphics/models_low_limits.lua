--! stdout: CHECKS PASSED
--! not-stderr: could not be started
-- A program whose hard limits are below the model reader's own (open files,
-- processor time) still reads models: the reader gets the program's limits.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local writer = assert(os.getenv("HALVANE_TEST_MODEL_WRITER"), "HALVANE_TEST_MODEL_WRITER is not set")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
check.truthy(os.execute(writer .. " '" .. work .. "'") == 0, "model fixtures written")

local child = io.open(work .. "/child.lua", "w")
child:write([[
IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 100, false)
local unit = IWorld:createUnit()
IWorld:setEntityModelName(unit, "]] .. work .. [[/skinned.b3d")
IWorld:addUnit(unit, "", "")
print("vertices " .. IGraphics:getNumberOfMeshVertices(unit))
function child() end
]])
child:close()
for _, limits in ipairs({"--nofile=48:48", "--cpu=100:100", "--nofile=48:48 --cpu=100:100"}) do
    local command = "prlimit " .. limits .. " '" .. program .. "' '" .. work .. "/child.lua' > '" .. work ..
        "/child.txt' 2>&1"
    os.execute(command)
    local output = io.open(work .. "/child.txt"):read("*a")
    check.truthy(output:find("vertices 4", 1, true) ~= nil, limits .. ": the model loads (" .. output .. ")")
end
check.done()
