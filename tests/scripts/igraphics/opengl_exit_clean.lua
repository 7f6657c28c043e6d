--! stdout: CHECKS PASSED
--! xvfb
--! not-stderr: LeakSanitizer
-- A game that draws with OpenGL and ends ends clean in the sanitizer build:
-- what Mesa's GL driver keeps to the end of the process is the driver's,
-- excused by its libraries, not reported as the program's leak.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

local opened = false
-- The X server may refuse a connection right after another client's.
for _ = 1, 5 do
    opened = opened or IGraphics:init("OPENGL", 64, 48, false, 32, false, false, false, 100, true)
end
check.truthy(opened, "an OpenGL window opens")
IGraphics:setBackgroundRenderingEnabled(true)
check.truthy(IGraphics:draw(true, true, true), "a frame is drawn")
IGraphics:destroy()
check.truthy(IGraphics:init("OPENGL", 64, 48, false, 32, false, false, false, 100, true), "and again")
check.truthy(IGraphics:draw(true, true, true), "a frame is drawn")
check.done()
