--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Every kind of file the engine saves, in each mode (UTF-8 text, binary,
-- compressed), has the bytes kept under fixtures/saved/: those the engine
-- wrote before any key was added to its files, version 1030 in the head.
-- What is saved holds nothing that older files could not hold; it is built
-- here, or read from files in the original's layout (a world, a skin, a
-- layout), so the original's files load too; and files this engine wrote
-- for a while in version 1031 load as well.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local lib = os.getenv("HALVANE_TEST_LIB")
local work = os.getenv("HALVANE_TEST_WORK")
local kept = lib .. "/../files/fixtures/saved/"
local G = IGraphics

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(G:init("NULL", 320, 240, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")

-- Options and translations, with text a byte-order mark must carry.
IApp:clearOptions()
IApp:setOption("Video", "Driver", "NULL")
IApp:setOptionInt("Video", "Width", 640)
IApp:setOptionFloat("Sound", "Volume", 0.75)
IApp:setOptionBool("Sound", "Music", true)
IApp:setOption("Player", "Name", "Zoë \"the quick\"")
IApp:clearTranslations()
IApp:setTranslation("menu", "start", "Démarrer")
IApp:setTranslation("menu", "quit", "Quitter le jeu")

-- A key map.
IKey:clear()
IKey:addActionKeyCode("Forward", "W key", 0x57, false, false)
IKey:addActionKeyCode("Forward", "Up", 0x26, true, false)
IKey:addActionKeyCode("Fire", "Ctrl:Alt", 0x11, false, true)

-- A layout read from a file in the original's layout, and a skin.
check.eq(G:loadGui(lib .. "/../../gui/fixtures/lists_v1030.kvogui", ""), true, "the layout loads")
check.eq(ISkin:activate(lib .. "/../../gui/fixtures/skin_own_v1030.kvoskin", true), true, "the skin loads")

-- A sprite bank of textures made here (their names are saved).
check.eq(G:createTexture("coin.png", "16 16", 2), true, "a texture")
check.eq(G:createTexture("hero.png", "32 32", 2), true, "another")
check.eq(G:addSpriteBankEntry("coin.png", {}, 250, "big coin"), "big coin", "a sprite without frames")
check.eq(G:addSpriteBankEntry("hero.png", { "0 0 16 32", "16 0 32 32" }, 100, "walk"), "walk", "an animated one")

-- The world of the original's layout with an entity of each kind whose
-- record gained a field; and one unit saved on its own.
os.execute("mkdir -p '" .. work .. "/level'")
files.write(work .. "/level/world.kvoworld", files.read(lib .. "/../../world/fixtures/world-1030.kvoworld"))
check.eq(IWorld:load(work .. "/level", "world.kvoworld", "", true, true), true, "the original's world loads")
check.eq(IWorld:getNumberOfEntities(), 6, "with its entities")
local unit = "00000000-0000-4000-8000-000000000004"

local saves = {
    options = function(path, mode) return IApp:saveOptions(path, mode) end,
    translations = function(path, mode) return IApp:saveTranslations(path, mode) end,
    keys = function(path, mode) return IKey:saveCodes(path, mode) == 2 end,
    layout = function(path, mode) return G:saveGui(path, mode, true) end,
    skin = function(path, mode) return ISkin:save(path, mode) end,
    sprites = function(path, mode) return G:saveSpriteBank(path, mode) end,
    entity = function(path, mode) return IWorld:saveEntity(unit, path, mode) end,
    world = function(path, mode)
        local folder, name = path:match("^(.*)/([^/]*)$")
        return IWorld:save(folder, name, mode, true)
    end,
}
local kinds = { "options", "translations", "keys", "layout", "skin", "sprites", "entity", "world" }

for _, kind in ipairs(kinds) do
    for _, mode in ipairs({ "UTF8", "BINARY", "COMPRESSED" }) do
        local name = kind .. "." .. mode
        check.eq(saves[kind](work .. "/" .. name, mode), true, name .. " saved")
        local bytes = files.read(work .. "/" .. name)
        local expected = files.read(kept .. name)
        check.truthy(expected, name .. " is kept")
        check.truthy(bytes == expected, name .. " has the kept bytes")
    end
end

-- A text file this engine once saved in version 1031 loads as any other.
local loads = {
    options = function(path) return IApp:loadOptions(path) end,
    translations = function(path) return IApp:loadTranslations(path) end,
    keys = function(path) return IKey:loadCodes(path) == 2 end,
    layout = function(path)
        G:removeGui()
        return G:loadGui(path, "")
    end,
    skin = function(path) return ISkin:activate(path, true) end,
    sprites = function(path) return G:loadSpriteBank(path) end,
    entity = function(path) return IWorld:loadUnit(path, "") == unit end,
    world = function(path)
        IWorld:unload()
        local folder, name = path:match("^(.*)/([^/]*)$")
        return IWorld:load(folder, name, "", true, true) and IWorld:getNumberOfEntities() == 6
    end,
}
for _, kind in ipairs(kinds) do
    local text, count = files.read(work .. "/" .. kind .. ".UTF8"):gsub("\t%-Version 1030\r\n", "\t-Version 1031\r\n")
    check.eq(count, 1, kind .. ": one version line")
    local path = work .. "/" .. kind .. "-1031"
    files.write(path, text)
    if kind == "entity" then IWorld:deleteEntity(unit) end
    check.eq(loads[kind](path), true, kind .. " in version 1031 loads")
end
check.done()
