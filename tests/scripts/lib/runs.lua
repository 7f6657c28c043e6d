-- A script whose checks run in a second halvane, so that the first can read
-- what the second printed (its log, shown on the console):
--   local runs = dofile(os.getenv("HALVANE_TEST_LIB") .. "/runs.lua")
--   if not runs.inside("NAME") then
--       local text = runs.again(check, "NAME", work)   -- checked to have passed
--       ... checks of text ...
--       check.done()
--       return
--   end
--   ... the second run's own checks ...
--   runs.passed("NAME")
--   runs.count(text, piece)   how often piece (plain text) is in text
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local runs = {}

local function variable(name) return "HALVANE_TEST_" .. name .. "_RUN" end

-- Whether this is the second run; it shows its log on the console, for the
-- first to read.
function runs.inside(name)
    if os.getenv(variable(name)) == nil then return false end
    IApp:showConsoleWindow(65001, 0)
    ILog:setOutputLevel(ILog:getSystemLevel())
    return true
end

-- Runs the calling script again as the second run; answers its output.
function runs.again(check, name, work)
    local out = work .. "/" .. name .. ".out"
    local status = os.execute(string.format("%s=1 '%s' '%s' > '%s' 2>&1", variable(name),
        os.getenv("HALVANE_TEST_PROGRAM"), debug.getinfo(2, "S").source:sub(2), out))
    local text = files.read(out) or ""
    check.eq(status, 0, "the run passes: " .. text)
    check.truthy(text:find(name .. " CHECKS PASSED", 1, true), "the run's checks: " .. text)
    return text
end

function runs.passed(name) print(name .. " CHECKS PASSED") end

function runs.count(text, piece)
    local _, count = text:gsub(piece:gsub("%p", "%%%0"), "")
    return count
end

return runs
