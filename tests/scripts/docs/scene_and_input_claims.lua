--! args: $HALVANE_TEST_LIB/../../../docs/guide.md $HALVANE_TEST_LIB/../../../docs/reference.md
--! env: DISPLAY=
--! env: LSAN_OPTIONS=suppressions=$HALVANE_TEST_LIB/fontconfig.supp
--! stdout: CHECKS PASSED
-- What the guide and the reference say of handles no longer live, bounding
-- boxes, cameras that follow a player (hidden or scaled), subscriptions
-- and trigger zones across a world load, saved edit marks, key maps that
-- add and their bounds, the font builder's character sets, the search
-- cache and editlaunch: each case names phrases the pages hold (line
-- breaks read as spaces) and checks that the program does what they say;
-- the guide's snippets run as written.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local md2 = dofile(os.getenv("HALVANE_TEST_LIB") .. "/md2.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local pages = {}

-- The page holds the phrase (line breaks read as spaces).
local function says(page, phrase)
    check.truthy(pages[page].flat:find((phrase:gsub("%s+", " ")), 1, true), "the " .. page .. " says: " .. phrase)
end

-- The guide's fenced Lua block that holds the text, run on this state.
local function snippet(text)
    for block in pages.guide.text:gmatch("\n```lua\n(.-)\n```") do
        if block:find(text, 1, true) then
            assert(loadstring(block, "=guide"))()
            return
        end
    end
    check.fail("the guide has no snippet with " .. text)
end

local function near(vector, x, y, z, what)
    check.near(vector:getX(), x, 1e-4, what .. " x")
    check.near(vector:getY(), y, 1e-4, what .. " y")
    check.near(vector:getZ(), z, 1e-4, what .. " z")
end

-- Runs the loop for the number of ticks.
local function ticks(count)
    local seen = 0
    local handle = IEvents:subscribeTick(function()
        seen = seen + 1
        if seen >= count then IApp:stop() end
    end, nil, 0)
    IApp:run(600000)
    IEvents:unsubscribe(handle)
end

local function physics()
    check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
end

-- A trigger zone of 4 x 4 x 4 around the origin that reports bodies.
local function zone()
    local id = IWorld:createTrigger()
    IWorld:setEntityScale(id, V(4, 4, 4))
    IWorld:addTrigger(id, "", "")
    IPhysics:setEntityMass(id, IPhysics:getMaxMass())
    IPhysics:refreshEntity(id)
    IPhysics:monitorEntityCollisions(id, 1)
    return id
end

local cases = {
    {"handles no longer live", function()
        says("guide", "A handle that no longer names a subscription (one unsubscribed already) is no error: "
            .. "`unsubscribe` and `setTickPeriod` answer false and `setUserData` does nothing, so a clean-up may "
            .. "run twice.")
        says("reference", "false for a handle that names no live subscription (0, one unsubscribed already, any "
            .. "other value), so a clean-up may run twice.")
        local handle = IEvents:subscribeTick(function() end, nil, 0)
        check.eq(IEvents:unsubscribe(handle), true, "the first clean-up")
        check.eq(IEvents:unsubscribe(handle), false, "the second")
        check.eq(IEvents:setTickPeriod(handle, 10), false, "its period")
        check.eq(select("#", IEvents:setUserData(handle, 1)), 0, "its user data")
    end},
    {"bounding boxes", function()
        says("guide", "`IGraphics:getBoundingBox(id)` of a unit or an agent with a model is the model's own box, "
            .. "as its file has it: not scaled, turned or moved by the entity")
        says("reference", "for a unit or an agent with a model the model's own box, not scaled, turned or moved by "
            .. "the entity; for an entity without a mesh (a light, a billboard, a unit whose model did not load) "
            .. "the unit cube scaled by the entity's scale around its position.")
        IWorld:unload()
        local cube = meshes.cube(work .. "/cube.obj", 0.5)
        local rows = {
            {"Unit", cube, {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}},
            {"Agent", work .. "/quake2.md2", nil},
            {"Unit", "", {3.5, 2, 3.5, 6.5, 8, 6.5}},
            {"Unit", work .. "/missing.obj", {3.5, 2, 3.5, 6.5, 8, 6.5}},
            {"Light", "", {3.5, 2, 3.5, 6.5, 8, 6.5}},
            {"Billboard", "", {3.5, 2, 3.5, 6.5, 8, 6.5}},
        }
        local model
        for _, row in ipairs(rows) do
            local id = IWorld["create" .. row[1]](IWorld)
            if row[2] ~= "" then IWorld:setEntityModelName(id, row[2]) end
            IWorld["add" .. row[1]](IWorld, id, "", "")
            model = model or IGraphics:getBoundingBox(id)
            local first = IGraphics:getBoundingBox(id)
            IWorld:setEntityScale(id, V(3, 6, 3))
            IWorld:setEntityRotation(id, V(0, 30, 0))
            IWorld:setEntityPosition(id, V(5, 5, 5))
            IGraphics:draw(false, false, true)
            local box = IGraphics:getBoundingBox(id)
            local expected = row[3] or {first.min:getX(), first.min:getY(), first.min:getZ(), first.max:getX(),
                                        first.max:getY(), first.max:getZ()}
            local what = row[1] .. " " .. (row[2]:match("[^/]*$") or "")
            near(box.min, expected[1], expected[2], expected[3], what .. " min")
            near(box.max, expected[4], expected[5], expected[6], what .. " max")
        end
        IWorld:unload()
    end},
    {"a camera that follows", function()
        says("guide", "an offset of (0, 1, -3) under a player of scale 2 sits 2 above and 6 behind it")
        says("guide", "hides it alone: what hangs on it keeps following, and a camera on it keeps its view")
        says("guide", "The camera module (`lenscart`, below) has no follow mode")
        says("reference", "under a parent it is measured in the parent's frame, so it is turned and scaled with "
            .. "the parent.")
        says("reference", "what hangs on a hidden entity (entities added under it, a camera) keeps following it.")
        says("reference", "The camera module flies a free camera; it has no mode that follows an entity")
        IWorld:unload()
        local player = IWorld:createUnit()
        IWorld:setEntityScale(player, V(2, 2, 2))
        IWorld:setEntityPosition(player, V(10, 0, 0))
        IWorld:addUnit(player, "", "")
        local camera = IWorld:createCamera()
        snippet("function followPlayer(")
        local tick = followPlayer(camera, player)
        IWorld:setCameraOffset(camera, V(0, 1, -3))
        ticks(3)
        -- (0, 2, -4) and the offset, scaled by 2.
        near(IGraphics:getEntityAbsolutePosition(camera), 10, 6, -14, "hung on the scaled player")
        near(IWorld:getCameraLookAt(camera), 10, 1, 0, "looking at the player's head")
        IGraphics:setEntityVisible(player, false)
        IWorld:setEntityPosition(player, V(20, 0, 0))
        ticks(3)
        near(IGraphics:getEntityAbsolutePosition(camera), 20, 6, -14, "following the hidden player")
        near(IWorld:getCameraLookAt(camera), 20, 1, 0, "still looking at it")
        local screen = IGraphics:getScreenPosFrom3DPos(V(20, 1, 0), camera)
        check.near(screen:getX(), 0.5, 1e-3, "the player in the middle of the view")
        IEvents:unsubscribe(tick)
        require "lenscart"
        for name in pairs(lenscart) do
            check.truthy(not name:lower():find("follow", 1, true), "no follow function: " .. name)
        end
        IWorld:unload()
    end},
    {"subscriptions and trigger zones across a load", function()
        says("guide", "Nor are event subscriptions, which stay as they are through `unload` and `load`: the ones "
            .. "for one entity (`subscribeEntityCollisionEnter(callback, id, ...)` and the others that take an id) "
            .. "are kept by the entity's id, so they hear the entity a load brings back under that id, with nothing "
            .. "to subscribe again.")
        says("guide", "A body inside a zone when the world is unloaded reports an Exit as the physics runs on, and "
            .. "one inside it when a world loads reports an Enter as soon as the physics runs, as if it had just "
            .. "come in")
        IWorld:unload()
        physics()
        IPhysics:setGravity(V(0, 0, 0))
        local trigger = zone()
        local heard = {}
        local enter = IEvents:subscribeEntityCollisionEnter(function(id, other) heard[#heard + 1] = "enter" end,
            trigger, nil, 0)
        local exit = IEvents:subscribeEntityCollisionExit(function(id, other) heard[#heard + 1] = "exit" end,
            trigger, nil, 0)
        bodies.unit(check, meshes.cube(work .. "/ball.obj", 0.25), 1, 0, 0, 0)
        bodies.run(100)
        check.eq(table.concat(heard, " "), "enter", "the ball came in")
        check.eq(IWorld:save(work .. "/zone", "level.txt", "UTF8", true), true, "saved")
        heard = {}
        IWorld:unload()
        check.eq(#heard, 0, "nothing while the world goes")
        bodies.run(40)
        check.eq(table.concat(heard, " "), "exit", "it left with the world")
        heard = {}
        check.eq(IWorld:load(work .. "/zone", "level.txt", nil, true, false), true, "loaded")
        check.eq(#heard, 0, "nothing before a step")
        -- Two steps of 16 ms: contacts found in a step are reported at the next.
        bodies.run(40)
        check.eq(table.concat(heard, " "), "enter", "in again at once, heard by the same subscription")
        IEvents:unsubscribe(enter)
        IEvents:unsubscribe(exit)
        IWorld:unload()
        IPhysics:destroy()
    end},
    {"edit marks saved", function()
        says("guide", "The flags are saved with the entity (in the world and in its own file) and come back with a "
            .. "load, marks and all.")
        says("reference", "the flags are saved with the entity, in a world and in its own file.")
        IWorld:unload()
        local trigger = IWorld:createTrigger()
        IWorld:setEntityScale(trigger, V(4, 2, 4))
        IWorld:setEntityEditMode(trigger, true, 1)
        IWorld:addTrigger(trigger, "", "")
        IWorld:save(work .. "/marks", "level.txt", "BINARY", true)
        IWorld:unload()
        IWorld:load(work .. "/marks", "level.txt", nil, true, false)
        check.eq(IWorld:getEntityEditMode(trigger, 0), 1, "the mark is back")
        local box = IGraphics:getBoundingBox(trigger)
        check.near(box.max:getX() - box.min:getX(), 4, 1e-4, "and drawn")
        IWorld:unload()
    end},
    {"key maps add", function()
        says("guide", "`IKey:loadCodes(file)` adds the file's bindings to the ones already made (loading a file "
            .. "twice binds every key twice), so a player's saved key map replaces the defaults only after "
            .. "`IKey:clear()`; a file that is not found changes nothing, and loadCodes answers the number of "
            .. "actions as they are.")
        says("reference", "Adds the bindings of the key file (\".kvokey\") to those already made (clear first to "
            .. "replace them)")
        IKey:clear()
        IKey:addActionKeyCode("fire", "", 0x46, false, false)
        IKey:saveCodes(work .. "/player.kvokey", "UTF8")
        IKey:clear()
        IKey:addActionKeyCode("fire", "", 0x20, false, false)
        IKey:addActionKeyCode("jump", "", 0x4A, false, false)
        check.eq(IKey:loadCodes(work .. "/player.kvokey"), 2, "added")
        check.eq(IKey:getActionKeyCount("fire"), 2, "the old key and the new")
        check.eq(IKey:loadCodes(work .. "/missing.kvokey"), 2, "a missing file: the count as it is")
        snippet("function loadPlayerKeys(")
        local defaults = function() IKey:addActionKeyCode("fire", "", 0x20, false, false) end
        check.eq(loadPlayerKeys(work .. "/player.kvokey", defaults), true, "the player's keys")
        check.eq(IKey:getActionKeyCount("fire") .. " " .. IKey:getActionKeyCode("fire", 1), "1 70", "only F fires")
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        check.eq(IKey:isActionClicked("fire"), false, "the old default no longer fires")
        check.eq(loadPlayerKeys(work .. "/missing.kvokey", defaults), false, "no file: the defaults")
        check.eq(IKey:getActionKeyCode("fire", 1), 0x20, "Space fires")
        says("guide", "A key map file gives an action at most 256 bindings, and 65,536 in all (an action without "
            .. "bindings counting as one): a file with more does not read.")
        files.write(work .. "/many.kvokey", "KVOKEYMAP\r\nVersion{\r\n\t-Version 1030\r\n}\r\n\r\nData{\r\n\t-fire "
            .. string.rep("0x46:|", 257) .. "\r\n}\r\n")
        check.eq(IKey:loadCodes(work .. "/many.kvokey"), 1, "257 bindings do not read")
        check.eq(IKey:getActionKeyCount("fire"), 1, "as they were")
        IKey:clear()
    end},
    {"the font builder's character sets", function()
        says("guide", "the options' charSet only chooses that list, in which fontName must be. The font built "
            .. "holds every character the font file has, whatever the set")
        says("reference", "charSet only chooses the list of fonts (as getFontnames) in which fontName must be: the "
            .. "font holds every character the font file has, whatever the set.")
        local tool = IGraphics:createFontTool()
        local counts = {}
        for _, set in ipairs({"ANSI", "All Available", "Russian"}) do
            local base = work .. "/font_" .. #counts
            check.eq(IGraphics:createFont(tool, {charSet = set, fontName = "DejaVu Sans Mono", fontSize = 6,
                textureWidth = 1024, textureHeight = 1024, filenameBase = base}), true, set)
            -- The description is wide text, four bytes a character.
            local _, count = files.read(base .. ".xml"):gsub("<%z%z%zc%z%z%z ", "")
            counts[#counts + 1] = count
        end
        check.truthy(counts[1] > 1000, "thousands of characters: " .. counts[1])
        check.eq(counts[2], counts[1], "All Available: the same")
        check.eq(counts[3], counts[1], "Russian: the same")
        local listed = false
        for _, name in ipairs(IGraphics:getFontnames(tool, "Japanese") or {}) do
            listed = listed or name == "DejaVu Sans Mono"
        end
        check.eq(IGraphics:createFont(tool, {charSet = "Japanese", fontName = "DejaVu Sans Mono",
            filenameBase = work .. "/japanese"}), listed, "a font the set does not list")
        IGraphics:destroyFontTool(tool)
    end},
    {"the search cache", function()
        says("guide", "a name it did not find stays not found, and one it found stays found, until "
            .. "`IApp:clearSearchCache()` (or a search path is added or removed)")
        says("reference", "the cache keeps each look-up's answer through the search paths, found or not found, "
            .. "until clearSearchCache or a change of the search paths")
        IApp:pathCreate(work .. "/late")
        IApp:addSearchPath(work .. "/late", false, 7)
        check.eq(IApp:isSearchCacheEnabled(), true, "on at start")
        check.eq(IApp:getFilenameFromFileSystem("later.txt", ""), nil, "not there yet")
        files.write(work .. "/late/later.txt", "x")
        check.eq(IApp:getFilenameFromFileSystem("later.txt", ""), nil, "still not found")
        IApp:clearSearchCache()
        check.truthy(IApp:getFilenameFromFileSystem("later.txt", ""), "found once cleared")
        os.remove(work .. "/late/later.txt")
        check.truthy(IApp:getFilenameFromFileSystem("later.txt", ""), "still found once deleted")
        IApp:clearSearchCache()
        check.eq(IApp:getFilenameFromFileSystem("later.txt", ""), nil, "gone once cleared")
        IApp:clearSearchPaths(7)
    end},
    {"editlaunch", function()
        says("guide", "When no editor is found, or it cannot be started, it prints \"editlaunch: the script editor "
            .. "could not be started for '<script>'\" on standard error (the path with `/` for `\\`) and still ends "
            .. "with 0.")
        local editlaunch = program:gsub("halvane$", "editlaunch")
        for _, environment in ipairs({"HALVANE_EDITOR='" .. work .. "/no/editor'", "-u HALVANE_EDITOR PATH=/"}) do
            local status = os.execute(string.format("env %s '%s' 'levels\\\\one.lua' 2>'%s/err.txt'", environment,
                editlaunch, work))
            check.truthy(status == 0 or status == true, environment .. ": ends with 0")
            check.eq(files.read(work .. "/err.txt"),
                "editlaunch: the script editor could not be started for 'levels/one.lua'\n", environment)
        end
    end},
}

function OnStateRun(guide, reference)
    for name, path in pairs({guide = guide, reference = reference}) do
        local text = files.read(path)
        pages[name] = {text = text, flat = (text:gsub("%s+", " "))}
    end
    check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "graphics")
    md2.quake2(work .. "/quake2.md2")
    for _, case in ipairs(cases) do
        case[2]()
    end
    check.done()
end
