--! stdout: CHECKS PASSED
--! xvfb
-- A game started from the desktop (no terminal) where no dialog program
-- exists shows a script error in its own window, until the player presses a
-- key or closes the window (a signal ends it too, with the signal's
-- status). Where the player can be asked otherwise (a dialog program, a
-- forced answer) or there is no window, the error ends the game at once.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")

local quoted = files.quoted

-- The game: a window of the driver given, then an error.
files.write(work .. "/game.lua", [[
function game(driver)
    local opened = false
    -- The X server may refuse a connection right after another client's.
    for _ = 1, 5 do
        opened = opened or IGraphics:init(driver, 160, 120, false, 32, false, false, false, 60, true)
    end
    assert(opened, "the window opens")
    error("the level is broken", 0)
end
]])
assert(os.execute("mkdir -p " .. quoted(work .. "/bin")) == 0)
files.write(work .. "/bin/zenity", "#!/bin/sh\necho Cancel\nexit 1\n")
assert(os.execute("chmod +x " .. quoted(work .. "/bin/zenity")) == 0)

local shown = "[halvane] The error is shown in the game's window until a key is pressed or the window is closed"

-- Runs the game with the environment given; once the error shows in the
-- window (waiting up to a minute), sends SIGTERM. The status and standard
-- error.
local function run(environment, driver)
    local err = work .. "/err.txt"
    os.remove(err)
    local command = "env -u HALVANE_MESSAGEBOX XDG_DATA_HOME=" .. quoted(work .. "/data") .. " " .. environment ..
        " " .. quoted(program) .. " " .. quoted(work .. "/game.lua") .. " " .. driver .. " </dev/null 2>" ..
        quoted(err) .. " >/dev/null & pid=$!; i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null && " ..
        "! grep -qF " .. quoted(shown) .. " " .. quoted(err) .. "; do sleep 0.1; i=$((i+1)); done; " ..
        "kill -TERM $pid 2>/dev/null; wait $pid; echo $?"
    local pipe = io.popen("sh -c " .. quoted(command))
    local status = tonumber(pipe:read("*a"))
    pipe:close()
    return status, files.read(err) or ""
end

local cases = {
    {name = "no dialog program", environment = "PATH=/nonexistent", driver = "SOFTWARE", screen = true},
    {name = "a dialog program", environment = "PATH=" .. quoted(work .. "/bin"), driver = "SOFTWARE"},
    {name = "a forced answer", environment = "PATH=/nonexistent HALVANE_MESSAGEBOX=no", driver = "SOFTWARE"},
    {name = "no window", environment = "PATH=/nonexistent", driver = "NULL"},
}
for _, case in ipairs(cases) do
    local status, err = run(case.environment, case.driver)
    check.truthy(err:find("] the level is broken\n", 1, true), case.name .. ": the message on standard error: " .. err)
    check.eq(err:find(shown, 1, true) ~= nil, case.screen == true, case.name .. ": in the window: " .. err)
    -- Shown in the window, the game waits for the player (here the signal).
    check.eq(status, case.screen and 128 + 15 or 1, case.name .. ": the status: " .. err)
end

check.done()
