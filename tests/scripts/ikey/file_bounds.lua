--! stdout: CHECKS PASSED
--! stdout: Too many key codes for the action Fire (257, at most 256)
--! stdout: Too many key codes (more than 65536)
-- A key map file holds at most 256 bindings for an action and 65,536 in
-- all (an action without bindings counting as one): one with more is
-- refused whole, as a damaged file is, the bindings left as they were and
-- the reason logged. Within the bounds every binding is read. A file of
-- empty alternatives ("||||...") is refused within a small multiple of its
-- size: with 400 MB of address space a 16 MB one is read and refused.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
IApp:showConsoleWindow(65001, 0)
ILog:setOutputLevel(ILog:getSystemLevel())

-- A key map file of the entries {name, value}.
local function keyMap(path, entries)
    local lines = {"KVOKEYMAP", "Version{", "\t-Version 1030", "}", "", "Data{"}
    for _, entry in ipairs(entries) do lines[#lines + 1] = "\t-" .. entry[1] .. " " .. entry[2] end
    lines[#lines + 1] = "}"
    lines[#lines + 1] = ""
    files.write(path, table.concat(lines, "\r\n"))
    return path
end

-- count actions named a1, a2, ... with the value each.
local function actions(count, value)
    local entries = {}
    for index = 1, count do entries[index] = {"a" .. index, value} end
    return entries
end

local full = string.rep("0x41:A|", 256)
local cases = {
    {"256 bindings", {{"Fire", full}}, 256},
    {"257 bindings", {{"Fire", full .. "0x42"}}, nil},
    {"257 empty alternatives", {{"Fire", string.rep("|", 257)}}, nil},
    {"256 and one after the last separator", {{"Fire", string.rep("|", 256) .. "x"}}, nil},
    {"65,536 in all", actions(256, full), 65536},
    {"one more action", (function() local e = actions(256, full); e[257] = {"b", "0x20|"}; return e end)(), nil},
    {"one more, without bindings", (function() local e = actions(256, full); e[257] = {"b", ""}; return e end)(),
        nil},
    {"65,537 actions without bindings", actions(65537, ""), nil},
    {"a megabyte of empty alternatives", {{"Fire", string.rep("|", 1024 * 1024)}}, nil},
}
for _, case in ipairs(cases) do
    local name, entries, bindings = case[1], case[2], case[3]
    IKey:clear()
    IKey:addActionKeyCode("Keep", "", 0x4B, false, false)
    local loaded = IKey:loadCodes(keyMap(work .. "/case.kvokey", entries))
    if bindings then
        local total = 0
        IKey:forEachKeyCode(function(action)
            if action ~= "Keep" then total = total + IKey:getActionKeyCount(action) end
        end)
        check.eq(total, bindings, name .. ": every binding read")
        check.eq(loaded, #entries + 1, name .. ": every action")
    else
        check.eq(loaded, 1, name .. ": refused, the bindings as they were")
        check.eq(IKey:getActionKeyCount("Keep"), 1, name .. ": the binding kept")
    end
end

-- A script may bind more than a file holds: such a map is never saved (the
-- loader would refuse it), and a file already there is kept.
IKey:clear()
IKey:addActionKeyCode("Fire", "", 0x20, false, false)
for _, mode in ipairs({"COMPRESSED", "BINARY", "UTF8"}) do
    local path = work .. "/many-" .. mode .. ".kvokey"
    check.eq(IKey:saveCodes(path, mode), 1, mode .. ": a small map saved")
    for _ = 1, 300 do IKey:addActionKeyCode("Fire", "", 0x20, false, false) end
    check.eq(IKey:saveCodes(path, mode), 0, mode .. ": too many to load back, not saved")
    IKey:clear()
    check.eq(IKey:loadCodes(path), 1, mode .. ": the old file kept")
    check.eq(IKey:getActionKeyCount("Fire"), 1, mode .. ": with its one binding")
end

-- What a hostile file costs, in a halvane of its own with its address space
-- limited (the sanitizers need far more address space of their own).
if not os.getenv("HALVANE_TEST_SANITIZED") then
    local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
    local big = keyMap(work .. "/big.kvokey", {{"Fire", string.rep("|", 16 * 1024 * 1024)}})
    files.write(work .. "/load.lua", "function load(path) print('loaded ' .. IKey:loadCodes(path)) end\n")
    local command = string.format("cd '%s' && ulimit -v 400000 && '%s' load.lua '%s' >'%s/out.txt' 2>&1", work,
        program, big, work)
    local status = os.execute(command)
    local out = files.read(work .. "/out.txt")
    check.truthy(status == 0 or status == true, "ran within the limit: " .. out)
    check.truthy(out:find("loaded 0\n", 1, true), "refused: " .. out)
end
check.done()
