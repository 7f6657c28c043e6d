--! stdout: CHECKS PASSED
-- A sound script run as a player runs it, with no ALSOFT_DRIVERS: OpenAL
-- tries each of its backends (ALSA among them, which keeps allocations of
-- its configuration to the end) before a device or the silent device
-- opens. The script plays a sound and ends clean, with exit code 0: in the
-- sanitizer build with no leak reported (ALSA's own are excused, nothing
-- else is).
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")

local function read(path)
    local file = assert(io.open(path, "r"))
    local text = file:read("*a")
    file:close()
    return text
end

local script = assert(io.open(work .. "/plays.lua", "w"))
script:write([[
function OnStateRun()
    assert(ISound:init("", 50, false), "sound")
    assert(ISound:load("tone", "tone.wav", false, 1, false) == "tone", "loaded")
    assert(ISound:play("tone", 0, 0), "played")
    IApp:sleep(50)
    ISound:destroy()
    print("sound played")
end
]])
script:close()
sounds.wave(work .. "/tone.wav", 0.2)

local command = string.format("env -u ALSOFT_DRIVERS ASAN_OPTIONS=detect_leaks=1 '%s' '%s/plays.lua' "
    .. ">'%s/plays.out' 2>'%s/plays.err' </dev/null", program, work, work, work)
local status = os.execute(command)
local err = read(work .. "/plays.err")
check.eq(status, 0, "the script ends with 0: " .. err)
check.eq(read(work .. "/plays.out"), "sound played\n", "the script ran")
check.truthy(not err:find("LeakSanitizer", 1, true), "no leak reported: " .. err)
check.done()
