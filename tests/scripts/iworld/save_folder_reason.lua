--! stdout: CHECKS PASSED
--! stderr: ] Save failed [
--! stderr: /blocker/level/world.kvoworld]: Not a directory
-- A world saved into a folder that cannot be made (a file stands where the
-- folder would go) answers false and says why, naming the file.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")

assert(IGraphics:init("NULL", 64, 48, 32, false, false, false))
local blocker = assert(io.open(work .. "/blocker", "wb"))
blocker:write("a file, not a folder")
blocker:close()
IWorld:addUnit(IWorld:createUnit(), "")
check.eq(IWorld:save(work .. "/blocker/level", "world.kvoworld", "UTF8", false), false, "the save answers false")
local kept = assert(io.open(work .. "/blocker", "rb"))
check.eq(kept:read("*a"), "a file, not a folder", "the file in the way is kept")
kept:close()
check.done()
