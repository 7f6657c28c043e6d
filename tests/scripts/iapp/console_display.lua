--! xvfb
--! stdout: CHECKS PASSED
-- Started with a display (a virtual X server, where no key is down), the
-- program asks the server whether F7 is held: it is not, so the console
-- stays hidden until the script shows it.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

check.truthy(os.getenv("DISPLAY") ~= nil and os.getenv("DISPLAY") ~= "", "run with a display")
check.eq(IApp:isConsoleWindowVisible(), false, "hidden at start")
check.done()
