--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- The bundled example run twice without a display: its boxes collide as
-- often and come to rest where they did the first time (the world moves in
-- fixed steps, whatever the pace of the loop). Its models go into this
-- test's folder.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
local here = debug.getinfo(1, "S").source:sub(2):match("^(.*)/[^/]*$")
local example = here .. "/../../../examples/hello/main.lua"

local quoted = files.quoted

-- What the example says of its world: the collisions and where each box
-- rests.
local function worldReport(run)
    local output = io.popen("TMPDIR=" .. quoted(work) .. " " .. quoted(program) .. " " .. quoted(example) ..
        " 2>" .. quoted(work .. "/stderr" .. run .. ".txt")):read("*a")
    local lines = {}
    for line in output:gmatch("[^\n]+") do
        if line:find("^World:") or line:find("rests at height") then lines[#lines + 1] = line end
    end
    return table.concat(lines, "\n")
end

local first = worldReport(1)
print(first)
check.truthy(first:find("collision%(s%)") ~= nil, "the example reports its world: " .. first)
check.eq(worldReport(2), first, "the second run's world")
check.done()
