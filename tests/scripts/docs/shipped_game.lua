--! env: DISPLAY=
--! env: LSAN_OPTIONS=suppressions=$HALVANE_TEST_LIB/fontconfig.supp
--! stdout: CHECKS PASSED
-- A game shipped as the guide's "Shipping a game" says, its files in a zip
-- archive that the guide's boot script mounts, runs as it does from its
-- folder: models with material libraries and textures, a bitmap font the
-- font builder made, a skin, a layout, a sound and a world (whose model
-- lies in its own folder), every one of them in a folder of the game, load
-- alike, in both ways of mounting the archive. So does the bundled example
-- with its model moved into a folder.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local zip = dofile(os.getenv("HALVANE_TEST_LIB") .. "/zip.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
local here = debug.getinfo(1, "S").source:sub(2):match("^(.*)/[^/]*$")

local quoted = files.quoted

-- Runs halvane on the script from the work folder: the exit status, the
-- standard output and the standard error.
local function run(script, ...)
    local arguments = {}
    for index, argument in ipairs({...}) do arguments[index] = quoted(argument) end
    local command = "cd " .. quoted(work) .. " && TMPDIR=" .. quoted(work) .. " " .. quoted(program) .. " "
        .. quoted(script) .. " " .. table.concat(arguments, " ") .. " >" .. quoted(work .. "/out.txt") .. " 2>"
        .. quoted(work .. "/err.txt")
    local status = os.execute(command)
    return status, files.read(work .. "/out.txt"), files.read(work .. "/err.txt")
end

-- Every file below the folder, by its path inside it, in name order.
local function tree(folder)
    local list = {}
    local found = io.popen("cd " .. quoted(folder) .. " && find . -type f | LC_ALL=C sort")
    for line in found:lines() do list[#list + 1] = line:sub(3) end
    found:close()
    return list
end

-- The folder zipped, its files in folders as they are.
local function zipFolder(folder, archive)
    local entries = {}
    for _, name in ipairs(tree(folder)) do entries[#entries + 1] = {name, files.read(folder .. "/" .. name)} end
    zip.write(archive, entries)
end

-- Writes the file, making its folder first.
local function put(path, text)
    IApp:pathCreate(path:match("^(.*)/[^/]*$"))
    files.write(path, text)
end

local function copy(from, to)
    put(to, files.read(from))
end

-- The guide's boot script, as the guide has it.
local guide = files.read(here .. "/../../../docs/guide.md")
local boot = assert(guide:match("```lua\n(%-%- start%.lua.-)\n```"), "the guide's boot script")

-- The game's entry script: it loads what the game holds, each by its name
-- in the game, and says what loaded (nothing that depends on where the game
-- lies).
local game = [==[
local function say(...) print(table.concat({...}, " ")) end

local function model(name)
    local id = IWorld:createUnit()
    IWorld:setEntityModelName(id, name)
    IWorld:addUnit(id, "", "")
    return id
end

function main(level)
    say("level", tostring(level))
    IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 60, false)
    ISound:init("", 50, true)
    for _, name in ipairs{"models/box.obj", "models/triangle.3ds", "models/skinned.b3d"} do
        local id = model(name)
        say(name, "materials", IGraphics:getEntityMaterialCount(id), "frames",
            IGraphics:getEntityAnimationFrameCount(id))
    end
    say("textures", IGraphics:getNumberOfLoadedTextures())
    say("font", tostring(ISkin:setFont("title", "fonts/title.xml")), ISkin:getFontTextureCount("title"),
        tostring((ISkin:getFontTextureName("title", 0) or ""):match("[^/]*$")))
    say("skin", tostring(ISkin:activate("skins/game.kvoskin", false)),
        tostring((ISkin:getImage("GUIICON_CURSOR_UP") or ""):match("[^/]*$")),
        string.format("%.2f", ISkin:getColor(2):getRed()), "textures", IGraphics:getNumberOfLoadedTextures())
    say("layout", tostring(IGraphics:loadGui("layouts/menu.kvogui", "")), IGraphics:getControlText("play"),
        tostring(IGraphics:getImageTexture("logo"):match("[^/]*$")), "textures", IGraphics:getNumberOfLoadedTextures())
    say("sound", tostring(ISound:load("click", "sounds/click.wav", false, 1, false)))
    IWorld:unload()
    local found = IApp:getFilenameFromFileSystem("worlds/first/level.kvoworld", "")
    say("world file", tostring(found ~= nil), tostring(IApp:fileExists(found)))
    local folder = found:match("^(.*)/[^/]*$")
    say("world folder", tostring(IApp:pathExists(folder)))
    say("world", tostring(IWorld:load(folder, "level.kvoworld", nil, false, false)), IWorld:getNumberOfUnits())
    local tower
    IWorld:forEachUnit(function(id) tower = id return true end)
    say("tower", IWorld:getEntityModelName(tower), "materials", IGraphics:getEntityMaterialCount(tower))
    say("textures", IGraphics:getNumberOfLoadedTextures())
    say("world sound", tostring(ISound:isLooping("wind")))
    IWorld:unload()
    ISound:destroy()
    IGraphics:destroy()
end
]==]

-- The game's assets, made as a game's author makes them.
local loose = work .. "/loose/game"
IApp:pathCreate(loose)
put(loose .. "/main.lua", game)
local models = work .. "/written-models"
IApp:pathCreate(models)
check.eq(os.execute(quoted(os.getenv("HALVANE_TEST_MODEL_WRITER")) .. " " .. quoted(models)), 0, "model fixtures")
put(loose .. "/models/box.obj", "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
    .. "usemtl skin\nf 1/1 2/2 3/3\n")
put(loose .. "/models/box.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd box.png\n")
copy(models .. "/skin.png", loose .. "/models/box.png")
copy(models .. "/skinned.b3d", loose .. "/models/skinned.b3d")
copy(models .. "/skin.png", loose .. "/models/skin.png")
-- A 3DS whose texture is a TGA: the fixture's texture name, renamed.
put(loose .. "/models/triangle.3ds", (files.read(models .. "/triangle.3ds"):gsub("skin%.png", "skin.tga")))
put(loose .. "/models/skin.tga", "\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\24\0" .. string.rep("\30\200\10", 4))
copy(models .. "/skin.png", loose .. "/skins/icons.png")
copy(models .. "/skin.png", loose .. "/layouts/button.png")
copy(models .. "/skin.png", loose .. "/layouts/logo.png")
IApp:pathCreate(loose .. "/sounds")
sounds.wave(loose .. "/sounds/click.wav", 0.1)
IApp:pathCreate(loose .. "/worlds/first")
put(loose .. "/worlds/first/tower.obj", files.read(loose .. "/models/box.obj"):gsub("box", "tower"))
put(loose .. "/worlds/first/tower.mtl", files.read(loose .. "/models/box.mtl"):gsub("box", "tower"))
copy(models .. "/skin.png", loose .. "/worlds/first/tower.png")
sounds.wave(loose .. "/worlds/first/wind.wav", 0.1)

check.eq(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 60, false), true, "a device")
check.eq(ISound:init("", 50, true), true, "sound")
IApp:pathCreate(loose .. "/fonts")
local tool = IGraphics:createFontTool()
check.eq(IGraphics:createFont(tool, {fontName = "DejaVu Sans Mono", fontSize = 12, textureWidth = 512,
    textureHeight = 512, alpha = 1, filenameBase = loose .. "/fonts/title"}), true, "a bitmap font")
IGraphics:destroyFontTool(tool)
-- Names in files are the game's own: relative to its folder, or to the
-- folder of the world that names them.
IApp:addSearchPath(loose, false, 1)
check.eq(ISkin:activate("game", false), true, "an own skin")
ISkin:setColor(2, IMisc:colorCreate(0.2, 0.4, 0.6, 1))
check.eq(ISkin:setImage("GUIICON_CURSOR_UP", "skins/icons.png", {IMisc:rectCreate(0, 0, 2, 2)}, 0), true, "image")
check.eq(ISkin:save(loose .. "/skins/game.kvoskin", "UTF8"), true, "the skin saved")
ISkin:activate("CLASSIC", false)
check.eq(IGraphics:createButton("play", "Play", "0 0 0.5 0.2", "", false, "layouts/button.png", "", false), true,
    "a button")
check.eq(IGraphics:createImage("logo", "layouts/logo.png", "0 0.5 0.5 1", false, false), true, "an image")
check.eq(IGraphics:saveGui(loose .. "/layouts/menu.kvogui", "UTF8", true), true, "the layout saved")
IGraphics:removeGui()
IApp:addSearchPath(loose .. "/worlds/first", false, 2)
local tower = IWorld:createUnit()
IWorld:setEntityModelName(tower, "tower.obj")
IWorld:addUnit(tower, "", "")
check.eq(ISound:load("wind", "wind.wav", false, 1, true), "wind", "the world's sound")
check.eq(IWorld:save(loose .. "/worlds/first", "level.kvoworld", "UTF8", true), true, "the world saved")
IWorld:unload()
ISound:destroy()
IGraphics:destroy()
IApp:clearAllSearchPaths()
-- The files name what they were made from by its full path on the author's
-- disk: a game names it as it lies in the game (the world, beside it).
local function relative(path, prefix)
    put(path, (files.read(path):gsub(prefix:gsub("%p", "%%%0"), "")))
end
relative(loose .. "/skins/game.kvoskin", loose .. "/")
relative(loose .. "/layouts/menu.kvogui", loose .. "/")
relative(loose .. "/worlds/first/level.kvoworld", loose .. "/worlds/first/")

-- The game run from its folder, then from its archive mounted both ways.
local status, fromFolder, err = run(loose .. "/main.lua", "3")
check.eq(status, 0, "the game ran from its folder: " .. err)
print(fromFolder)
check.truthy(fromFolder:find("tower tower.obj materials 1", 1, true), "the world's model: " .. fromFolder)
check.eq(err:find("refused", 1, true), nil, "nothing refused from the folder: " .. err)
for _, namesOnly in ipairs{false, true} do
    local shipped = work .. "/shipped/game"
    IApp:pathCreate(shipped)
    zipFolder(loose, shipped .. "/marble.zip")
    put(shipped .. "/start.lua", namesOnly and boot:gsub('"marble%.zip", false', '"marble.zip", true') or boot)
    local fromZip
    status, fromZip, err = run(shipped .. "/start.lua", "3")
    check.eq(status, 0, "the game ran from its archive: " .. err)
    check.eq(fromZip, fromFolder, "what loads from the archive (names only: " .. tostring(namesOnly) .. ")")
    check.eq(err:find("refused", 1, true), nil, "nothing refused from the archive: " .. err)
end

-- The bundled example, its model moved into a folder, from its folder and
-- from its archive: the same output.
local example = work .. "/example/game"
IApp:pathCreate(example .. "/models")
put(example .. "/main.lua", (files.read(here .. "/../../../examples/hello/main.lua")
    :gsub('here %.%. "bobber%.x"', 'here .. "models/bobber.x"')))
copy(here .. "/../../../examples/hello/bobber.x", example .. "/models/bobber.x")
local exampleFromFolder
status, exampleFromFolder, err = run(example .. "/main.lua", "one", "two", "three")
check.eq(status, 0, "the example ran from its folder: " .. err)
check.truthy(exampleFromFolder:find("Model: bobber.x, 40 frames, joint Top", 1, true), "its model: " .. exampleFromFolder)
local shippedExample = work .. "/example-shipped/game"
IApp:pathCreate(shippedExample)
zipFolder(example, shippedExample .. "/marble.zip")
put(shippedExample .. "/start.lua", boot)
local exampleFromZip
status, exampleFromZip, err = run(shippedExample .. "/start.lua", "one", "two", "three")
check.eq(status, 0, "the example ran from its archive: " .. err)
-- The lengths and frame counts of its timed loops are the machine's.
local function steady(text)
    return (text:gsub("%d+ frames", "N frames"):gsub("[%d.]+ ms", "T ms"))
end
check.eq(steady(exampleFromZip), steady(exampleFromFolder), "the example's output from its archive")
check.done()
