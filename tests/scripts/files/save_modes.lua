--! stdout: CHECKS PASSED
-- Every save function takes "COMPRESSED", "BINARY" or the name of a text
-- encoding ("UTF8", "UTF16", "UTF16LE", "UTF16BE", their lower-case forms,
-- "ANSI" for text without a byte-order mark). Any other mode raises, as
-- other bad arguments do, and writes nothing: a name the program does not
-- know ("UTF-8", "Binary"), or anything that is no such text.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.truthy(IGraphics:init("NULL", 64, 48, false, 32, false, false, false, 100, true), "a device")
check.eq(IGraphics:createButton("button", "A button", "0 0 0.2 0.1"), true, "a button")
local unit = IWorld:createUnit()
IApp:setOption("[section]", "key", "value")
IKey:addActionKeyCode("Forward", "W key", 0x57, false, false)

-- Each save: its qualified name, the argument position of its mode, and
-- the call with a path and a mode.
local G = IGraphics
local saves = {
    {"IApp::saveOptions", 2, function(path, mode) return IApp:saveOptions(path, mode) end},
    {"IApp::saveTranslations", 2, function(path, mode) return IApp:saveTranslations(path, mode) end},
    {"IGraphics::saveGui", 2, function(path, mode) return G:saveGui(path, mode, true) end},
    {"IGraphics::saveGuiControl", 2, function(path, mode) return G:saveGuiControl(path, mode, false, "button") end},
    {"IGraphics::saveSpriteBank", 2, function(path, mode) return G:saveSpriteBank(path, mode) end},
    {"ISkin::save", 2, function(path, mode) return ISkin:save(path, mode) end},
    {"IKey::saveCodes", 2, function(path, mode) return IKey:saveCodes(path, mode) ~= 0 end},
    {"IWorld::saveEntity", 3, function(path, mode) return IWorld:saveEntity(unit, path, mode) end},
    {"IWorld::save", 3, function(path, mode)
        return IWorld:save(path:match("^(.*)/"), path:match("[^/]+$"), mode, true)
    end},
}

local function exists(path)
    local file = io.open(path, "rb")
    if file then file:close() end
    return file ~= nil
end

local known = {"COMPRESSED", "BINARY", "UTF8", "utf8", "UTF16", "utf16", "UTF16LE", "utf16le", "UTF16BE",
    "utf16be", "ANSI", "ansi"}
-- The modes refused: names the program does not know, then values that
-- are no text at all (nil first, which a list cannot hold).
local unknown = {"UTF-8", "utf-8", "Binary", "compressed", "ASCII", "UTF32", "UTF8\0", "UTF8 ", " BINARY", "",
    "\255\254 not utf-8", string.rep("w", 20000), false, true, 0, 0 / 0, 1e308, -1, {}, hostile.weak(),
    coroutine.create(function() end), function() error("callback failed") end}
table.insert(unknown, 1, "nil")
local function modeAt(number) if number == 1 then return nil end return unknown[number] end

for index, save in ipairs(saves) do
    local name, position, call = save[1], save[2], save[3]
    for number, mode in ipairs(known) do
        local path = work .. "/known-" .. index .. "-" .. number
        check.eq(call(path, mode), true, name .. " saves with " .. mode)
    end
    for number = 1, #unknown do
        local mode = modeAt(number)
        local path = work .. "/unknown-" .. index .. "-" .. number
        local ok, message = pcall(call, path, mode)
        local shown = type(mode) == "string" and ("%q"):format(mode:sub(1, 20)) or tostring(mode)
        check.eq(ok, false, name .. " refuses " .. shown)
        check.truthy(tostring(message):find("[" .. name .. "] Unknown save mode for argument " .. position .. ": ",
            1, true), name .. " says why for " .. shown .. ": " .. tostring(message))
        check.eq(exists(path), false, name .. " wrote nothing for " .. shown)
    end
end

-- The message shows the mode as the script gave it, control characters
-- escaped, and the modes it takes.
local ok, message = pcall(IApp.saveOptions, IApp, work .. "/x", "UTF-8\r")
check.eq(ok, false, "refused")
check.truthy(message:find('Unknown save mode for argument 2: "UTF-8\\x0D" (COMPRESSED, BINARY, UTF8, UTF16, UTF16LE, '
    .. 'UTF16BE or ANSI)', 1, true), message)

-- ANSI text has no byte-order mark and loads back.
check.eq(IApp:saveOptions(work .. "/ansi.kvocfg", "ANSI"), true, "ANSI saves")
local file = assert(io.open(work .. "/ansi.kvocfg", "rb"))
check.eq(file:read(10), "KVOOPTIONS", "no byte-order mark")
file:close()
IApp:clearOptions()
check.eq(IApp:loadOptions(work .. "/ansi.kvocfg"), true, "loads back")
check.eq(IApp:getOption("[section]", "key"), "value", "the option came back")

check.done()
