--! stdout: CHECKS PASSED
-- A save refused before anything is written answers false (IKey:saveCodes
-- 0) and says why: one line on standard error, the same in the log. Every
-- save is tried with the names that name no file ("", a NUL inside), and
-- the saves that can fail before their file: an entity that does not
-- exist, a picture the driver cannot give, an image format nobody writes.
-- This script runs itself again to read what it said.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local G = IGraphics

-- Each save, with the path given.
local saves = {
    world = function(path) return IWorld:save(work, path:match("[^/]*$"), "UTF8", true) end,
    entity = function(path) return IWorld:saveEntity(IWorld:createUnit(), path, "BINARY") end,
    options = function(path) return IApp:saveOptions(path, "UTF8") end,
    translations = function(path) return IApp:saveTranslations(path, "COMPRESSED") end,
    gui = function(path) return G:saveGui(path, "UTF8", true) end,
    control = function(path) return G:saveGuiControl(path, "BINARY", false, "button") end,
    skin = function(path) return ISkin:save(path, "UTF8") end,
    sprites = function(path) return G:saveSpriteBank(path, "UTF8") end,
    keys = function(path) return IKey:saveCodes(path, "UTF8") ~= 0 end,
    texture = function(path) return G:textureWriteToFile("shot", path, 0) end,
    screen = function(path) return G:screenShot(path, 0) end,
}
-- The names, and what each save says of them ("%s" the path as shown).
local names = {
    {"", "[CSaveFile::Open] Save refused, the name is empty"},
    {"a\0b.bmp", "[CSaveFile::Open] Save refused, the name holds a NUL character: %s\\x00b.bmp"},
}
-- Saves whose picture the NULL driver cannot give fail for that first.
local noPicture = {
    texture = "[CImageFileWriter::Write] Save failed [%s]: the texture's pixels cannot be read",
    screen = "[CImageFileWriter::Write] Save failed [%s]: the graphics driver gives no picture of the screen",
}

if os.getenv("HALVANE_TEST_CHILD") then
    check.truthy(G:init("NULL", 64, 48, false, 32, false, false, false, 100, true), "a device")
    check.truthy(G:createTexture("shot", "32 32", 2), "a texture")
    check.eq(G:createButton("button", "A button", "0 0 0.2 0.1"), true, "a button")
    for _, name in ipairs(names) do
        for save, call in pairs(saves) do
            print("save " .. save .. " " .. #name[1])
            check.eq(call(name[1] == "" and "" or work .. "/" .. name[1]), false, save .. " answers false")
        end
    end
    check.eq(IWorld:saveEntity("no such unit", work .. "/unit.kvo", "UTF8"), false, "no entity")
    check.done()
    return
end

local output = files.runSelf()
check.truthy(output:find("CHECKS PASSED", 1, true), "the saves: " .. output)

-- After each save's line, the line that says why.
local said = {}
local current
for line in output:gmatch("[^\n]+") do
    local save, length = line:match("^save (%a+) (%d+)$")
    if save then
        current = save .. " " .. length
    elseif current and line:find("^%[") then
        said[current] = said[current] or line
    end
end
for _, name in ipairs(names) do
    for save in pairs(saves) do
        local key = save .. " " .. #name[1]
        local shownPath = name[1] == "" and "" or work .. "/" .. name[1]
        local expected
        if noPicture[save] then
            expected = noPicture[save]:format(shownPath:gsub("%z", "\\x00"))
        elseif save == "world" and name[1] ~= "" then
            expected = name[2]:format(work .. "/a")
        elseif save == "world" then
            expected = "[CSaveFile::Open] Save refused, the target is not a regular file: " .. work
        else
            expected = name[2]:format(work .. "/a")
        end
        check.eq(said[key], expected, key .. " says why")
    end
end
check.truthy(output:find("[IWorld::saveEntity] Save refused, no entity has the id no such unit: " .. work ..
    "/unit.kvo\n", 1, true), "the unknown entity: " .. output)

check.done()
