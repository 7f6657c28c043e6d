--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Every kind of file the engine saves, in each mode (UTF-8 text, binary,
-- compressed), has the bytes kept under fixtures/saved/: those the engine
-- wrote before any key was added to its files, version 1030 in the head.
-- What is saved holds nothing that older files could not hold; it is built
-- here, or read from files in the original's layout (a world, a skin, a
-- layout), so the original's files load too.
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
check.done()
