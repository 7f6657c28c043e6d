--! stdout: CHECKS PASSED
-- A save never reports success for a file its own loader would refuse
-- (larger than the 64 MiB a small format reads, or in COMPRESSED mode more
-- repeated text than a read allows): the old file stays, no temporary file
-- is left, and the save says why. IApp:saveOptions, saveTranslations and
-- IGraphics:saveGui raise, as IWorld:save does; IKey:saveCodes answers 0
-- and says why on standard error. A file the loader reads is saved as
-- before. This script runs itself again to read what it said.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local G = IGraphics

local quoted = files.quoted

-- 16 MiB of text in 4 Mi characters (each of four UTF-8 bytes).
local big = string.rep("\240\159\152\128", 4 * 1024 * 1024)
-- 1 Mi characters, written once and referred to again in COMPRESSED mode.
local repeated = string.rep("\226\130\172", 1024 * 1024)

local cases = {
    {name = "options.kvocfg", refusal = "[COptions::Save] File too large to load back: ",
     fill = function() for i = 1, 5 do IApp:setOption("[section]", "key" .. i, big) end end,
     small = function() IApp:setOption("[section]", "key", "value") end,
     save = function(path) return IApp:saveOptions(path, "UTF8") end,
     load = function(path) return IApp:loadOptions(path) and IApp:getOption("[section]", "key") == "value" end,
     clear = function() IApp:clearOptions() end},
    {name = "texts.kvolanguage", refusal = "[CLanguage::Save] File too large to load back: ",
     repeated = true,
     fill = function() for i = 1, 20 do IApp:setTranslation("section", "code" .. i, repeated) end end,
     small = function() IApp:setTranslation("section", "code", "text") end,
     save = function(path) return IApp:saveTranslations(path, "COMPRESSED") end,
     load = function(path) return IApp:loadTranslations(path) and IApp:translate("section", "code") == "text" end,
     clear = function() IApp:clearTranslations() end},
    {name = "layout.kvogui", refusal = "[CGuiManager::Save] File too large to load back: ",
     fill = function()
         for i = 1, 5 do G:createButton("button" .. i, big, "0 0 0.2 0.1") end
     end,
     small = function() G:createButton("button", "A button", "0 0 0.2 0.1") end,
     save = function(path) return G:saveGui(path, "UTF8", true) end,
     load = function(path) return G:loadGui(path, "") and G:getControlText("button") == "A button" end,
     clear = function() G:removeGui() end},
    {name = "keys.kvokey", refusal = "[CInputKeyMap::Save] File too large to load back: ", answersZero = true,
     fill = function()
         for i = 1, 5 do IKey:addActionKeyCode("action" .. i, big, 0x40 + i, false, false) end
     end,
     small = function() IKey:addActionKeyCode("Forward", "W key", 0x57, false, false) end,
     save = function(path) return IKey:saveCodes(path, "BINARY") ~= 0 end,
     load = function(path) return IKey:loadCodes(path) == 1 and IKey:actionExists("Forward") end,
     clear = function() IKey:clear() end},
}

if os.getenv("HALVANE_TEST_CHILD") then
    check.truthy(G:init("NULL", 64, 48, false, 32, false, false, false, 100, true), "a device")
    for _, case in ipairs(cases) do
        local path = work .. "/" .. case.name
        files.write(path, "old")
        case.fill()
        print("save " .. case.name)
        local ok, answer = pcall(case.save, path)
        if case.answersZero then
            check.eq(ok and answer, false, case.name .. ": answers 0")
        else
            check.eq(ok, false, case.name .. ": raises")
            check.truthy(tostring(answer):find(case.refusal .. path .. " (", 1, true),
                case.name .. ": says why: " .. tostring(answer))
            check.truthy(tostring(answer):find(case.repeated and " bytes of repeated text; at most " or
                " bytes; at most 67108864 are read); the old file is kept", 1, true), tostring(answer))
        end
        check.eq(files.read(path), "old", case.name .. ": the old file is kept")
        for entry in io.popen("ls -A " .. quoted(work)):lines() do
            check.truthy(not entry:find("%.tmp$"), case.name .. ": no temporary file is left: " .. entry)
        end
        -- What the loader reads is saved and read back.
        case.clear()
        case.small()
        check.eq(case.save(path), true, case.name .. ": a small file is saved")
        case.clear()
        check.eq(case.load(path), true, case.name .. ": and loads back")
        case.clear()
    end
    check.done()
    return
end

local output = files.runSelf()
check.truthy(output:find("CHECKS PASSED", 1, true), "the saves: " .. output)
-- The key map's refusal is on standard error.
local path = work .. "/keys.kvokey"
check.truthy(output:find("save keys.kvokey\n[CInputKeyMap::Save] File too large to load back: " .. path .. " (", 1,
    true), "the key map says why: " .. output)

check.done()
