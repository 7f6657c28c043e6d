--! stdout: CHECKS PASSED
-- A script's own writes through the io library answer nil and the reason
-- when the system refuses them, in a loop hot enough to be compiled as in
-- one the interpreter runs: the compiled write and flush would answer true
-- whatever happened. The refusal here is the file-size limit (the program
-- ignores SIGXFSZ, so the write fails with "File too large"); this script
-- runs itself again under the limit.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local limited = os.getenv("HALVANE_TEST_LIMITED")

local quoted = files.quoted

if limited then
    -- Counts the refused rounds of each kind over 400, each kind in its own
    -- file: the first 256 fit under the limit (the loop is compiled while
    -- the calls succeed), the other 144 do not.
    local block = string.rep("x", 4096)
    local function refusedMethods(name)
        local file = assert(io.open(limited .. "/" .. name, "wb"))
        local refused, reason = 0, nil
        for _ = 1, 400 do
            local written, writeError = file:write(block)
            local flushed, flushError = file:flush()
            if not written or not flushed then
                refused = refused + 1
                reason = writeError or flushError
            end
        end
        file:close()
        return refused, reason
    end
    local function refusedIo(name)
        local file = assert(io.open(limited .. "/" .. name, "wb"))
        io.output(file)
        local refused, reason = 0, nil
        for _ = 1, 400 do
            local written, writeError = io.write(block)
            local flushed, flushError = io.flush()
            if not written or not flushed then
                refused = refused + 1
                reason = writeError or flushError
            end
        end
        io.output(io.stdout)
        file:close()
        return refused, reason
    end
    for _, jitOn in ipairs({ true, false }) do
        if jitOn then jit.on() else jit.off() end
        local mode = jitOn and "compiled" or "interpreted"
        for kind, count in pairs({ methods = refusedMethods, io = refusedIo }) do
            local refused, reason = count(kind .. "-" .. mode)
            check.eq(refused, 144, mode .. " " .. kind .. ": refused writes answer nil")
            check.truthy(tostring(reason):find("File too large", 1, true), mode .. " " .. kind .. ": " .. tostring(reason))
        end
    end
    check.done()
    return
end

local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
local script = debug.getinfo(1, "S").source:sub(2)
assert(os.execute("mkdir " .. quoted(work .. "/limited")) == 0)
local pipe = io.popen("HALVANE_TEST_LIMITED=" .. quoted(work .. "/limited") .. " prlimit --fsize=1048576 " ..
    quoted(program) .. " " .. quoted(script) .. " 2>&1; echo \"status=$?\"")
local output = pipe:read("*a")
pipe:close()
check.truthy(output:find("CHECKS PASSED", 1, true), "the limited run's checks: " .. output)
check.truthy(output:find("status=0\n", 1, true), "the limited run ends normally: " .. output)
check.done()
