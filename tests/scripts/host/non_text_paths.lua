--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A path whose bytes are not UTF-8 does not convert to text exactly (each
-- bad byte would become U+FFFD, and "c/\255.kvo" and "c/\254.kvo" would
-- name one file): every function that saves to, loads from or changes a
-- path on disk refuses it with an error naming the function and the bytes,
-- and nothing is written under another name. Text paths, the replacement
-- character itself included, save and load as before.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK") .. "/"

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
local unit = IWorld:createUnit()
IWorld:addUnit(unit, "", "")
IApp:pathCreate(work .. "c")
files.write(work .. "c/plain.txt", "plain")

local function listing()
    local names = {}
    local run = io.popen("cd '" .. work .. "' && find . | sort")
    for line in run:lines() do names[#names + 1] = line end
    run:close()
    return table.concat(names, "\n")
end

local bad, other = work .. "c/\255.kvo", work .. "c/\254.kvo"
local shown = work .. "c/\\xFF.kvo"
local calls = {
    { "IWorld::saveEntity", 2, function() return IWorld:saveEntity(unit, bad, "UTF8") end },
    { "IWorld::saveEntity", 2, function() return IWorld:saveEntity(unit, other, "BINARY") end, "\\xFE" },
    { "IWorld::loadUnit", 1, function() return IWorld:loadUnit(bad, "") end },
    { "IWorld::save", 1, function() return IWorld:save(bad, "world.kvo", "UTF8", true) end },
    { "IWorld::save", 2, function() return IWorld:save(work .. "w", "w\255.kvo", "UTF8", true) end, "w\\xFF.kvo" },
    { "IWorld::load", 1, function() return IWorld:load(bad, "world.kvo", nil, true, false) end },
    { "IApp::saveOptions", 1, function() return IApp:saveOptions(bad, "UTF8") end },
    { "IApp::loadOptions", 1, function() return IApp:loadOptions(bad) end },
    { "IApp::saveTranslations", 1, function() return IApp:saveTranslations(bad, "UTF8") end },
    { "IApp::loadTranslations", 1, function() return IApp:loadTranslations(bad) end },
    { "IApp::loadSingleTranslation", 1, function() return IApp:loadSingleTranslation(bad) end },
    { "IApp::loadScript", 1, function() return IApp:loadScript(bad) end },
    { "IApp::loadScriptEx", 1, function() return IApp:loadScriptEx(bad) end },
    { "IApp::fileCopy", 2, function() return IApp:fileCopy(work .. "c/plain.txt", bad, true) end },
    { "IApp::fileCopy", 1, function() return IApp:fileCopy(bad, work .. "c/copy.txt", true) end },
    { "IApp::fileDelete", 1, function() return IApp:fileDelete(bad) end },
    { "IApp::pathCreate", 1, function() return IApp:pathCreate(bad) end },
    { "IApp::pathDelete", 1, function() return IApp:pathDelete(bad, true) end },
    { "IApp::pathCopy", 2, function() return IApp:pathCopy(work .. "c", bad) end },
    { "IApp::pathMove", 2, function() return IApp:pathMove(work .. "c", bad) end },
    { "IApp::setBasePath", 1, function() return IApp:setBasePath(bad) end },
    { "IApp::addSearchPath", 1, function() return IApp:addSearchPath(bad, false, 0) end },
    { "IApp::addSearchZip", 1, function() return IApp:addSearchZip(bad, false, 0, "") end },
    { "IApp::addSearchZipDecompressed", 5,
        function() return IApp:addSearchZipDecompressed(work .. "c/plain.txt", false, 0, "", bad) end },
    { "IKey::saveCodes", 1, function() return IKey:saveCodes(bad, "UTF8") end },
    { "IKey::loadCodes", 1, function() return IKey:loadCodes(bad) end },
    { "ISkin::save", 1, function() return ISkin:save(bad, "UTF8") end },
    { "IGraphics::saveGui", 1, function() return IGraphics:saveGui(bad, "UTF8", false) end },
    { "IGraphics::saveGuiControl", 1, function() return IGraphics:saveGuiControl(bad, "UTF8", false, "") end },
    { "IGraphics::loadGui", 1, function() return IGraphics:loadGui(bad, "") end },
    { "IGraphics::saveSpriteBank", 1, function() return IGraphics:saveSpriteBank(bad, "UTF8") end },
    { "IGraphics::loadSpriteBank", 1, function() return IGraphics:loadSpriteBank(bad) end },
    { "IGraphics::loadTexture", 1, function() return IGraphics:loadTexture(bad) end },
    { "IGraphics::textureWriteToFile", 2, function() return IGraphics:textureWriteToFile("t", bad, 0) end },
    { "IGraphics::screenShot", 1, function() return IGraphics:screenShot(bad, 0) end },
    { "IGraphics::getMeshId", 1, function() return IGraphics:getMeshId(bad, 0) end },
    { "ISound::load", 2, function() return ISound:load("sound", bad, false, 1, 0) end },
    { "IPhysics::saveGeometryCache", 2, function() return IPhysics:saveGeometryCache(unit, bad) end },
}

local before = listing()
for _, call in ipairs(calls) do
    local name, argument, fn, bytes = call[1], call[2], call[3], call[4]
    local expected = "[" .. name .. "] The path of argument " .. argument .. " is not UTF-8 text: "
    local message = check.raises(expected, fn)
    check.truthy(message:find(bytes or shown, 1, true), name .. " shows the bytes: " .. message)
end
check.eq(listing(), before, "nothing was written, moved or removed")

-- Text paths work as before: accented letters, and the replacement
-- character written as such.
for _, name in ipairs({ "c/\195\169t\195\169.kvo", "c/\239\191\189.kvo" }) do
    check.eq(IWorld:saveEntity(unit, work .. name, "UTF8"), true, "save " .. name)
    check.truthy(files.read(work .. name), "saved " .. name)
    check.truthy(IWorld:loadUnit(work .. name, "") ~= nil, "load " .. name)
end
-- Arguments that are no string read as an empty path, as before.
for _, value in ipairs({ false, {}, IWorld }) do
    check.eq(IWorld:saveEntity(unit, value, "UTF8"), false, "save to " .. tostring(value))
    check.eq(IApp:loadOptions(value), false, "options from " .. tostring(value))
end
check.eq(IWorld:saveEntity(unit, nil, "UTF8"), false, "save to nil")
check.eq(IApp:loadOptions(0 / 0), false, "options from NaN")
check.done()
