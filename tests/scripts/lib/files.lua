-- Whole-file reads and writes for tests (binary, no line-end changes).
--   local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local files = {}

function files.write(path, text)
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
end

-- The file's bytes; nil when it cannot be opened.
function files.read(path)
    local file = io.open(path, "rb")
    if not file then return nil end
    local text = file:read("*a")
    file:close()
    return text
end

-- The text quoted for a POSIX shell.
function files.quoted(text)
    return "'" .. text:gsub("'", "'\\''") .. "'"
end

-- Runs the calling script again with halvane (HALVANE_TEST_PROGRAM) and
-- HALVANE_TEST_CHILD=1 in its environment; what it wrote on standard
-- output and error together.
function files.runSelf()
    local quoted = files.quoted
    local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
    local script = debug.getinfo(2, "S").source:sub(2)
    local pipe = io.popen("HALVANE_TEST_CHILD=1 " .. quoted(program) .. " " .. quoted(script) .. " 2>&1")
    local output = pipe:read("*a")
    pipe:close()
    return output
end

return files
