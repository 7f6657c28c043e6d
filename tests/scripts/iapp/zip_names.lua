--! stdout: CHECKS PASSED
--! env: LSAN_OPTIONS=suppressions=$HALVANE_TEST_LIB/fontconfig.supp
--! not-stderr: refused
-- Every name the file system answers for a file of a mounted zip (by full
-- names and by file names alone) or of one unzipped into a search folder
-- opens back: IApp:fileExists and getFilenameFromFileSystem take it, and
-- so does the load function of its kind (textures, models, fonts, skins,
-- layouts, sprite banks, sounds, worlds, scripts); the folder it lies in
-- is a path that exists. In a zip, a skin, a layout, a sprite bank and a
-- font find the pictures they name beside them before a file of the same
-- name at the archive's root. Then hostile names for the changed lookups.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local zip = dofile(os.getenv("HALVANE_TEST_LIB") .. "/zip.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local quoted = files.quoted
local function put(path, text)
    IApp:pathCreate(path:match("^(.*)/[^/]*$"))
    files.write(path, text)
end
local function folderOf(path) return path:match("^(.*)/[^/]*$") end
local function nameOf(path) return path:match("[^/]*$") end

-- The files, made as an author makes them, in work/src.
local src = work .. "/src"
local models = work .. "/written-models"
IApp:pathCreate(models)
check.eq(os.execute(quoted(os.getenv("HALVANE_TEST_MODEL_WRITER")) .. " " .. quoted(models)), 0, "model fixtures")
local png = files.read(models .. "/skin.png")
put(src .. "/images/a.png", png)
put(src .. "/models/box.obj", "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl skin\n"
    .. "f 1/1 2/2 3/3\n")
put(src .. "/models/box.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd box.png\n")
put(src .. "/models/box.png", png)
IApp:pathCreate(src .. "/sounds")
sounds.wave(src .. "/sounds/click.wav", 0.1)
put(src .. "/scripts/rules.lua", "zipNamesRules = (zipNamesRules or 0) + 1\n")
for _, picture in ipairs{"skins/icons.png", "layouts/logo.png", "banks/sprite.png"} do
    put(src .. "/" .. picture, png)
    -- A file of the same name at the root, that is no picture.
    put(src .. "/" .. nameOf(picture), "not a picture")
end
put(src .. "/worlds/first/tower.obj", files.read(src .. "/models/box.obj"):gsub("box", "tower"))
put(src .. "/worlds/first/tower.mtl", files.read(src .. "/models/box.mtl"):gsub("box", "tower"))
put(src .. "/worlds/first/tower.png", png)

check.eq(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 60, false), true, "a device")
check.eq(ISound:init("", 50, true), true, "sound")
-- Two fonts: at the root with its page, and in a folder with its page
-- (and a file of the page's name at the root that is no picture).
local tool = IGraphics:createFontTool()
IApp:pathCreate(src .. "/fonts")
for _, base in ipairs{"root", "fonts/title"} do
    check.eq(IGraphics:createFont(tool, {fontName = "DejaVu Sans Mono", fontSize = 12, textureWidth = 512,
        textureHeight = 512, alpha = 1, filenameBase = src .. "/" .. base}), true, "a bitmap font " .. base)
end
IGraphics:destroyFontTool(tool)
put(src .. "/title0.png", "not a picture")
-- A skin, a layout and a sprite bank that name their pictures by the
-- names beside them (as saved they name the full path).
check.eq(ISkin:activate("own", false), true, "an own skin")
check.eq(ISkin:setImage("GUIICON_CURSOR_UP", src .. "/skins/icons.png", {IMisc:rectCreate(0, 0, 2, 2)}, 0), true,
    "a skin image")
check.eq(ISkin:save(src .. "/skins/own.kvoskin", "UTF8"), true, "the skin saved")
ISkin:activate("CLASSIC", false)
check.eq(IGraphics:createImage("logo", src .. "/layouts/logo.png", "0 0 1 1", false, false), true, "an image")
check.eq(IGraphics:saveGui(src .. "/layouts/menu.kvogui", "UTF8", true), true, "the layout saved")
IGraphics:removeGui()
check.truthy(IGraphics:addSpriteBankEntry(src .. "/banks/sprite.png", {IMisc:rectCreate(0, 0, 2, 2)}, 0, "dot"),
    "a sprite")
check.eq(IGraphics:saveSpriteBank(src .. "/banks/bank.kvosprites", "UTF8"), true, "the bank saved")
IGraphics:clearSpriteBank()
local tower = IWorld:createUnit()
IWorld:setEntityModelName(tower, "tower.obj")
check.eq(IWorld:save(src .. "/worlds/first", "level.kvoworld", "UTF8", true), true, "the world saved")
IWorld:unload()
for _, file in ipairs{"skins/own.kvoskin", "layouts/menu.kvogui", "banks/bank.kvosprites"} do
    local folder = folderOf(src .. "/" .. file) .. "/"
    put(src .. "/" .. file, (files.read(src .. "/" .. file):gsub(folder:gsub("%p", "%%%0"), "")))
end

-- Every file, by its path in src, and the archive of them all.
local entries, names = {}, {}
local found = io.popen("cd " .. quoted(src) .. " && find . -type f | LC_ALL=C sort")
for line in found:lines() do
    names[#names + 1] = line:sub(3)
    entries[#entries + 1] = {names[#names], files.read(src .. "/" .. names[#names])}
end
found:close()
zip.write(work .. "/game.zip", entries)
check.truthy(#names >= 25, "the files: " .. #names)

-- What each kind of file is loaded by, given the name the file system
-- answered; true when it loaded.
local loaders = {
    png = function(name) return IGraphics:loadTexture(name) and IGraphics:textureExists(name) end,
    obj = function(name)
        local id = IWorld:createUnit()
        IWorld:setEntityModelName(id, name)
        IWorld:addUnit(id, "", "")
        local loaded = IGraphics:getEntityMaterialCount(id) == 1
        IWorld:unload()
        return loaded
    end,
    xml = function(name)
        return ISkin:setFont(name, name) and ISkin:getFontTextureCount(name) >= 1
            and folderOf(ISkin:getFontTextureName(name, 0) or "") == folderOf(name)
    end,
    kvoskin = function(name)
        local loaded = ISkin:activate(name, false) and ISkin:getImage("GUIICON_CURSOR_UP") ~= nil
        ISkin:activate("CLASSIC", false)
        return loaded
    end,
    kvogui = function(name)
        local loaded = IGraphics:loadGui(name, "") and IGraphics:getImageTexture("logo") ~= "___NULL_IMAGE___"
        IGraphics:removeGui()
        return loaded
    end,
    kvosprites = function(name)
        local loaded = IGraphics:loadSpriteBank(name) and IGraphics:getSpriteBankCount() == 1
        IGraphics:clearSpriteBank()
        return loaded
    end,
    wav = function(name) return ISound:load("", name, false, 1, false) ~= nil end,
    kvoworld = function(name)
        local loaded = IWorld:load(folderOf(name), nameOf(name), nil, false, false)
            and IWorld:getNumberOfUnits() == 1
        IWorld:unload()
        return loaded
    end,
    lua = function(name)
        local before = zipNamesRules or 0
        return IApp:loadScript(name) and zipNamesRules == before + 1
    end,
    mtl = function() return true end,
}
-- The pictures that a skin, a layout or a bank names beside it, and the
-- files of the same names at the root (no pictures): found beside in a zip;
-- an unzipped archive is a folder whose root is searched. (A font's pages
-- are looked for beside it wherever it lies.)
local besideOnly = {["skins/own.kvoskin"] = true, ["layouts/menu.kvogui"] = true, ["banks/bank.kvosprites"] = true}
local noPicture = {["icons.png"] = true, ["logo.png"] = true, ["sprite.png"] = true, ["title0.png"] = true}

local mounts = {
    {"zip", function() return IApp:addSearchZip(work .. "/game.zip", false, 0, "") end, true},
    {"zip by file names", function() return IApp:addSearchZip(work .. "/game.zip", true, 0, "") end, true},
    {"unzipped", function()
        return IApp:addSearchZipDecompressed(work .. "/game.zip", false, 0, "", work .. "/out") ~= nil
    end, false},
}
for _, mount in ipairs(mounts) do
    local what, add, archived = mount[1], mount[2], mount[3]
    IApp:clearAllSearchPaths()
    IGraphics:clearCache()
    check.eq(add(), true, what .. ": mounted")
    for _, name in ipairs(names) do
        local answer = IApp:getFilenameFromFileSystem(name, "")
        check.truthy(answer, what .. ": found " .. name)
        check.eq(IApp:fileExists(answer), true, what .. ": fileExists " .. answer)
        check.eq(IApp:getFilenameFromFileSystem(answer, ""), answer, what .. ": found again " .. answer)
        -- (The archive itself, the folder of a file at its root, is a file.)
        check.eq(IApp:pathExists(folderOf(answer)), name:find("/") ~= nil or not archived,
            what .. ": pathExists " .. folderOf(answer))
        check.eq(IApp:pathExists(answer), false, what .. ": a file is no folder " .. answer)
        -- Looked up in its folder alone.
        if name:find("/") then
            check.eq(IApp:getFilenameFromFileSystem(nameOf(name), folderOf(answer)), answer,
                what .. ": found in its folder " .. answer)
            check.truthy(IApp:findFirstFile(folderOf(answer), "*." .. name:match("[^.]*$"), false),
                what .. ": a file like it in its folder " .. answer)
        end
        local kind = name:match("%.(%w+)$")
        local expected = not noPicture[name] and (archived or not besideOnly[name])
        if loaders[kind] then
            check.eq(loaders[kind](answer) == true, expected, what .. ": " .. answer .. " loads")
        end
    end
    -- A font whose page lies beside it at the root.
    check.eq(loaders.xml(IApp:getFilenameFromFileSystem("root.xml", "")), true, what .. ": the root font")
end

-- Hostile names for the lookups that now also answer for archives.
IApp:clearAllSearchPaths()
check.eq(IApp:addSearchZip(work .. "/game.zip", false, 0, ""), true, "mounted again")
local archive = work .. "/game.zip"
local values = hostile.values({archive, archive .. "/", archive .. "/../game.zip/images/a.png",
    archive .. "/images/a.png\0x", archive .. "/" .. string.rep("x/", 40000), archive .. "/images",
    archive .. "/*.png", archive .. "/images/?.png"})
for _, name in ipairs{"fileExists", "pathExists", "getFilenameFromFileSystem"} do
    for index = 1, #values do
        hostile.expectCleanCall(check, IApp, name, {"bad argument", "expected"}, values[index], "")
    end
end
check.eq(IApp:fileExists(archive .. "/../game.zip/images/a.png"), true, "a name that leaves and comes back")
check.eq(IApp:fileExists(archive .. "/images/a.png\0x"), false, "a NUL in the name")
check.eq(IApp:fileExists(archive .. "/images"), false, "a folder is no file")
check.eq(IApp:pathExists(archive .. "/images"), true, "a folder in the archive")
check.eq(IApp:fileExists(archive .. "/*.png"), false, "a pattern is no file")
hostile.fromCoroutine(check, function()
    check.eq(IApp:fileExists(IApp:getFilenameFromFileSystem("images/a.png", "")), true, "from a coroutine")
end)

ISound:destroy()
IGraphics:destroy()
check.done()
