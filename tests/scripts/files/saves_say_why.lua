--! stdout: CHECKS PASSED
--! xvfb
-- A save that the system refuses halfway (the file-size limit, `ulimit -f`;
-- a full disk) answers false, keeps the old file, leaves no temporary file
-- and says why: one line on standard error (and in the log) that names the
-- file and the system's reason. Past the file-size limit the write fails
-- (the program ignores SIGXFSZ) instead of the program being killed. Every
-- kind of save is tried; this script runs itself again under each limit.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
-- Set in the runs under a limit: the folder the saves go to, and whether
-- the disk is to be filled first.
local folder = os.getenv("HALVANE_TEST_SAVE_FOLDER")
local fill = os.getenv("HALVANE_TEST_FILL_DISK") == "1"

local function shell(command) return os.execute(command) == 0 end
local quoted = files.quoted

-- Each save, by the name of the file it writes.
local G = IGraphics
local unit
local saves = {
    ["world.kvoworld"] = function(path) return IWorld:save(folder, path:match("[^/]+$"), "UTF8", true) end,
    ["unit.kvoentity"] = function(path) return IWorld:saveEntity(unit, path, "BINARY") end,
    ["options.kvocfg"] = function(path) return IApp:saveOptions(path, "UTF8") end,
    ["texts.kvolanguage"] = function(path) return IApp:saveTranslations(path, "COMPRESSED") end,
    ["layout.kvogui"] = function(path) return G:saveGui(path, "UTF8", true) end,
    ["control.kvogui"] = function(path) return G:saveGuiControl(path, "BINARY", false, "button") end,
    ["skin.kvoskin"] = function(path) return ISkin:save(path, "UTF8") end,
    ["sprites.kvosprites"] = function(path) return G:saveSpriteBank(path, "UTF8") end,
    ["keys.kvokeys"] = function(path) return IKey:saveCodes(path, "UTF8") ~= 0 end,
    ["texture.bmp"] = function(path) return G:textureWriteToFile("shot", path, 0) end,
    ["screen.bmp"] = function(path) return G:draw(false, false, true) and G:screenShot(path, 0) end,
}

if folder then
    local function open()
        for _ = 1, 5 do
            if G:init("SOFTWARE", 64, 48, false, 32, false, false, false, 100, true) then return true end
        end
        return false
    end
    check.truthy(open(), "the software renderer opens")
    G:setBackgroundRenderingEnabled(true)
    check.truthy(G:createTexture("shot", "32 32", 2), "a texture")
    check.eq(G:createButton("button", "A button", "0 0 0.2 0.1"), true, "a button")
    ISkin:activate("Saved", false)
    G:addSpriteBankEntry("", {}, 0, "nothing")
    IKey:addActionKeyCode("Forward", "W key", 0x57, false, false)
    IApp:setOption("[section]", "value")
    IApp:setTranslation("section", "code", "text")
    unit = IWorld:createUnit()

    for name in pairs(saves) do files.write(folder .. "/" .. name, "old") end
    if fill then
        -- Every page of the small disk taken.
        local filler = assert(io.open(folder .. "/filler", "wb"))
        local block = string.rep("f", 4096)
        while filler:write(block) and filler:flush() do end
        filler:close()
    end
    for name, save in pairs(saves) do
        local ok, answer = pcall(save, folder .. "/" .. name)
        check.eq(ok and answer, false, name .. ": the save answers false")
        check.eq(files.read(folder .. "/" .. name), "old", name .. ": the old file is kept")
        print("saved " .. name)
    end
    for entry in io.popen("ls -A " .. quoted(folder)):lines() do
        check.truthy(not entry:find("%.tmp$"), "no temporary file is left: " .. entry)
    end
    check.done()
    return
end

local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
local script = debug.getinfo(1, "S").source:sub(2)

-- Runs this script under the wrapper with the saves going to the folder;
-- its standard output and error (through a pipe: the file-size limit does
-- not reach them), and its exit status.
local function run(wrapper, saveFolder, fillDisk)
    local command = "HALVANE_TEST_SAVE_FOLDER=" .. quoted(saveFolder) .. " HALVANE_TEST_FILL_DISK=" ..
        (fillDisk and "1" or "0") .. " " .. wrapper .. " " .. quoted(program) .. " " .. quoted(script) ..
        " 2>&1; echo \"status=$?\""
    local pipe = io.popen(command)
    local output = pipe:read("*a")
    pipe:close()
    return output
end

local function expectReasons(output, reason, saveFolder)
    check.truthy(output:find("CHECKS PASSED", 1, true), "the run's checks: " .. output)
    check.truthy(output:find("status=0\n", 1, true), "the run ends normally: " .. output)
    for name in pairs(saves) do
        check.truthy(output:find("] Save failed [" .. saveFolder .. "/" .. name .. "]: " .. reason .. "\n", 1, true),
            name .. " says why: " .. output)
    end
end

-- The file-size limit, well below every save's size.
assert(shell("mkdir " .. quoted(work .. "/limited")))
expectReasons(run("prlimit --fsize=40", work .. "/limited", false), "File too large", work .. "/limited")
for entry in io.popen("ls -A " .. quoted(work .. "/limited")):lines() do
    check.truthy(not entry:find("%.tmp$"), "no temporary file is left: " .. entry)
end

-- A full disk: a small file system of the test's own, mounted on a folder
-- of its own in a mount namespace of its own (which goes with the run).
assert(shell("mkdir " .. quoted(work .. "/full")))
local namespace = "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$@\"' " ..
    quoted(work .. "/full")
if shell(namespace .. " true 2>/dev/null") then
    expectReasons(run(namespace, work .. "/full", true), "No space left on device", work .. "/full")
else
    print("SKIPPED: a full disk: no mount namespace can be made here")
end

check.done()
