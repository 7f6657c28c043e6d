--! args: $HALVANE_TEST_LIB/../../../docs/reference.md
--! env: DISPLAY=
--! stdout: CHECKS PASSED
--! stdout: [Irrlicht]
--! not-stderr: [Irrlicht]
--! stderr: [CGraphicalEntity::SetAnimation] Animation not found:dance
-- What the reference says of child controls' rectangles, names taken
-- twice, saved layouts, animation frames, names and end events, files that
-- do not read, key toggles, streamed sounds, the sky dome's ranges, the
-- active camera after a load and silent device errors: each case names the
-- function's section and line (or a section's introduction), a phrase that
-- line must hold, and checks that the program does what it says.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local md2 = dofile(os.getenv("HALVANE_TEST_LIB") .. "/md2.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")

-- "section name" -> the text of the function's line; the introductions
-- under "intro <section>", the page's own under "intro page".
local function entries(path)
    local file = assert(io.open(path, "r"))
    local lines, section, sub = {}, "page", nil
    for line in file:lines() do
        local heading = line:match("^## (%S+)")
        if heading then
            section, sub = heading, nil
        end
        sub = line:match("^### (.+)") or sub
        local name = line:match("^%- `([%w_]+)%(")
        if name then
            lines[section .. " " .. name] = line
        elseif not line:match("^%- ") then
            local key = "intro " .. (sub or section)
            lines[key] = (lines[key] or "") .. " " .. line
        end
    end
    file:close()
    return lines
end

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local function write(path, text)
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
    return path
end

local function read(path)
    local file = assert(io.open(path, "rb"))
    local text = file:read("*a")
    file:close()
    return text
end

-- The file cut short: found, but it does not read.
local function cutShort(path, to)
    return write(to, read(path):sub(1, -30))
end

-- A window whose upper-left corner is at (0.25, 0.25) of the window.
local function window(name)
    IGraphics:createWindow(name, "", name, "0.25 0.25 0.75 0.75", false, "", "", "")
end

local function near(point, x, y, what)
    if x then check.near(point:getX(), x, 1e-3, what .. " x") end
    check.near(point:getY(), y, 1e-3, what .. " y")
end

-- An agent showing the Quake 2 model, in the scene.
local function agent()
    local id = IWorld:createAgent()
    IWorld:setEntityModelName(id, work .. "/quake2.md2")
    IWorld:addAgent(id, "", "")
    return id
end

-- Draws frames with time between them (Irrlicht animates by its own clock,
-- and a frame in the same millisecond as the one before moves nothing).
local function drawFrames(count)
    for _ = 1, count do
        IApp:sleep(2)
        IGraphics:draw(false, false, true)
    end
end

local function drawUntil(done, what)
    for _ = 1, 100000 do
        if done() then return end
        drawFrames(1)
    end
    check.fail(what .. " never happened")
end

-- The create functions that take a rect, each making its control at
-- "0.1 0.1 0.2 0.2" under the GUI parent.
local creators = {
    createWindow = function(r) return IGraphics:createWindow("made", "", "W", r, false, "", "", "") end,
    createButton = function(r) return IGraphics:createButton("made", "B", r, "", false, "", "", false) end,
    createImage = function(r) return IGraphics:createImage("made", "", r, false, false) end,
    createText = function(r) return IGraphics:createText("made", "T", r, false, false, false, "1 1 1 1", "") end,
    createEditText = function(r) return IGraphics:createEditText("made", "E", r, true, "", 0) end,
    createSpinbox = function(r) return IGraphics:createSpinbox("made", "", r, 0, 10, 5, 0, "", "") end,
    createContextMenu = function(r) return IGraphics:createContextMenu("made", r) end,
    createToolbar = function(r) return IGraphics:createToolbar("made", r) end,
    createCheckbox = function(r) return IGraphics:createCheckbox("made", "C", r, false) end,
    createCombobox = function(r) return IGraphics:createCombobox("made", r, "", "") end,
    createListbox = function(r) return IGraphics:createListbox("made", r, true, "", "", "") end,
    createTabControl = function(r) return IGraphics:createTabControl("made", r, true, true) end,
    createTab = function(r) return IGraphics:createTab("made", r, true, "1 1 1 1") end,
    createScrollBar = function(r) return IGraphics:createScrollBar("made", true, r, 10, 0, "", "") end,
    createTable = function(r) return IGraphics:createTable("made", r, true) end,
}

-- The reference's lines, read when the state runs.
local lines = {}

local cases = {}
for name, create in pairs(creators) do
    cases[#cases + 1] = {"IGraphics " .. name, "The rect is measured from the parent's upper-left corner.", function()
        IGraphics:removeGui()
        window("parent")
        IGraphics:setGuiParent("parent")
        check.eq(create("0.1 0.1 0.2 0.2"), true, name)
        IGraphics:setGuiParent("")
        check.eq(IGraphics:getControlParentId("made"), "parent", name .. " under the GUI parent")
        -- A tool bar spans its parent's width.
        near(IGraphics:getControlPosAbsolute("made"), name ~= "createToolbar" and 0.35, 0.35, name)
    end}
end
table.sort(cases, function(a, b) return a[1] < b[1] end)

local more = {
    {"IGraphics setGuiParent", "their rects are measured from its upper-left corner, not the window's", function()
        IGraphics:removeGui()
        window("pause")
        IGraphics:setGuiParent("pause")
        check.eq(IGraphics:getGuiParent(), "pause", "the parent")
        IGraphics:createButton("misplaced", "B", "0.25 0.25 0.75 0.75", "", false, "", "", false)
        IGraphics:setGuiParent("")
        check.eq(IGraphics:getGuiParent(), nil, "the root again")
        near(IGraphics:getControlPosAbsolute("misplaced"), 0.5, 0.5, "lands at the window's middle")
        check.eq(IGraphics:getControlAtPoint("", 0.74, 0.74), "misplaced", "seen inside the window")
        check.eq(IGraphics:getControlAtPoint("", 0.8, 0.8), nil, "cut off outside it")
    end},
    {"intro GUI controls", "has its corner at (0.35, 0.35) on the screen", function()
        IGraphics:removeGui()
        window("pause")
        IGraphics:setGuiParent("pause")
        IGraphics:createButton("resume", "Resume", "0.1 0.1 0.3 0.2", "", false, "", "", false)
        IGraphics:setGuiParent("")
        near(IGraphics:getControlPosAbsolute("resume"), 0.35, 0.35, "on the screen")
        near(IGraphics:getControlPos("resume"), 0.1, 0.1, "in its parent")
    end},
    {"intro GUI controls", "A control made under a name another control has is made all the same", function()
        IGraphics:removeGui()
        check.eq(IGraphics:createButton("ok", "First", "0.1 0.1 0.2 0.2", "", false, "", "", false), true, "first")
        check.eq(IGraphics:createButton("ok", "Second", "0.3 0.3 0.4 0.4", "", false, "", "", false), true,
            "made all the same")
        check.eq(IGraphics:getControlText("ok"), "Second", "the name finds the newer control")
        local taken
        local handle = IEvents:subscribeGui(function(name, eventType)
            if IGraphics:controlConflictId(name, eventType) then taken = name end
            return true
        end, nil, 0)
        check.eq(IGraphics:createButton("ok", "Third", "0.5 0.5 0.6 0.6", "", false, "", "", false), true, "third")
        IEvents:unsubscribe(handle)
        check.truthy(taken and taken:find("^ok::.") ~= nil, "the event names the name, '::' and more: "
            .. tostring(taken))
        check.eq(IGraphics:getControlText(taken), "Third", "a callback that answered true: the new name")
        check.eq(IGraphics:getControlText("ok"), "Second", "the name kept its control")
    end},
    {"IGraphics controlConflictId", "True when eventType is the event of a control name that was taken already (100",
        function()
            check.eq(IGraphics:controlConflictId("any", 100), true, "100")
            check.eq(IGraphics:controlConflictId("any", 5), false, "another event")
        end},
    {"IGraphics saveGui", "of which nothing is saved, the controls inside them neither", function()
        IGraphics:removeGui()
        window("pause")
        IGraphics:setGuiParent("pause")
        IGraphics:createButton("resume", "Resume", "0.1 0.1 0.3 0.2", "", false, "", "", false)
        IGraphics:setGuiParent("")
        IGraphics:createButton("menu", "Menu", "0.1 0.1 0.3 0.2", "", false, "", "", false)
        check.eq(IGraphics:saveGui(work .. "/gui.kvogui", "UTF8", true), true, "saved")
        IGraphics:removeGui()
        check.eq(IGraphics:loadGui(work .. "/gui.kvogui", ""), true, "loaded")
        check.eq(IGraphics:controlExists("menu"), true, "the button at the root")
        check.eq(IGraphics:controlExists("pause"), false, "no window")
        check.eq(IGraphics:controlExists("resume"), false, "nothing inside it")
    end},
    {"intro Entity animation, joints and attachments", "a file of 198 frames answers 792 frames", function()
        local id = agent()
        check.eq(IGraphics:getEntityAnimationFrameCount(id), 792, "four frames a file frame")
        IGraphics:setEntityAnimation(id, "wave", true, 40)
        check.eq(IGraphics:getEntityAnimationStartFrame(id) .. "-" .. IGraphics:getEntityAnimationEndFrame(id),
            "448-491", "wave")
        IWorld:deleteAgent(id)
    end},
    {"intro Entity animation, joints and attachments", "without a camera its frame stays where it is", function()
        IWorld:unload()
        local id = agent()
        local ended = 0
        local handle = IEvents:subscribeAnimationComplete(function() ended = ended + 1 end, nil, 0)
        IGraphics:setEntityAnimationEx(id, 0, 7, false, 1000)
        IGraphics:setEntityAnimationFrame(id, 0, 0)
        drawFrames(10)
        check.eq(IGraphics:getEntityAnimationFrame(id), 0, "no camera: no frame")
        check.eq(IGraphics:isAnimationComplete(id), false, "not complete")
        check.eq(ended, 0, "no end event")
        local camera = IWorld:createCamera()
        IWorld:addCamera(camera, "", "")
        drawUntil(function() return ended > 0 end, "the end with a camera")
        check.eq(IGraphics:getEntityAnimationFrame(id), 7, "at the end")
        IEvents:unsubscribe(handle)
        IWorld:unload()
    end},
    {"IEvents subscribeAnimationComplete", "not once: 60 frames a second make 60 calls a second", function()
        local camera = IWorld:createCamera()
        IWorld:addCamera(camera, "", "")
        local id = agent()
        local ended = 0
        local handle = IEvents:subscribeAnimationComplete(function(which)
            if which == id then ended = ended + 1 end
        end, nil, 0)
        IGraphics:setEntityAnimationEx(id, 0, 7, false, 1000)
        IGraphics:setEntityAnimationFrame(id, 0, 0)
        drawUntil(function() return ended > 0 end, "the end")
        check.eq(IGraphics:isAnimationComplete(id), true, "complete")
        local before = ended
        drawFrames(5)
        check.eq(ended - before, 5, "one call for each frame drawn at the end")
        -- Another animation ends the calls.
        IGraphics:setEntityAnimation(id, "stand", true, 40)
        before = ended
        drawFrames(5)
        check.eq(ended, before, "no more calls")
        IEvents:unsubscribe(handle)
        IWorld:unload()
    end},
    {"IGraphics isAnimationComplete", "it stays true, also while a looping animation plays, and is false again once looping is set off", function()
        IWorld:addCamera(IWorld:createCamera(), "", "")
        local id = agent()
        IGraphics:setEntityAnimationEx(id, 0, 3, false, 1000)
        drawUntil(function() return IGraphics:isAnimationComplete(id) end, "the end")
        IGraphics:setEntityAnimation(id, "stand", true, 40)
        drawFrames(2)
        check.eq(IGraphics:isAnimationComplete(id), true, "a looping animation leaves it")
        IGraphics:setEntityAnimationEx(id, 0, 3, false, 1000)
        check.eq(IGraphics:isAnimationComplete(id), false, "setEntityAnimationEx with looping false")
        IWorld:unload()
    end},
    {"IGraphics setEntityAnimation", "a Quake 2 model has \"stand\", \"run\", \"attack\"", function()
        local id = agent()
        local line = lines["IGraphics setEntityAnimation"]
        local names = line:match("a Quake 2 model has (.-)%. ")
        local count, last = 0, -1
        for name in names:gmatch('"([%w_]+)"') do
            IGraphics:setEntityAnimation(id, name, true, 40)
            local first = IGraphics:getEntityAnimationStartFrame(id)
            check.eq(first, last + 1, name .. " follows the one before")
            last = IGraphics:getEntityAnimationEndFrame(id)
            count = count + 1
        end
        check.eq(count, 16, "names listed")
        check.eq(last, 791, "the names cover every frame")
        local md2Names = line:match("The names (.-) play Quake 2's frame ranges")
        count = 0
        for name in md2Names:gmatch('"([%w_]+)"') do
            IGraphics:setEntityAnimation(id, name, true, 40)
            count = count + 1
        end
        check.eq(count, 21, "MD2_ names listed")
        check.raises("[convertMD2Animation] Unknown MD2 animation type:MD2_DANCE", IGraphics.setEntityAnimation,
            IGraphics, id, "MD2_DANCE", true, 40)
        -- An unknown name changes nothing (and is reported on standard error).
        IGraphics:setEntityAnimation(id, "wave", true, 40)
        IGraphics:setEntityAnimation(id, "dance", false, 5)
        check.eq(IGraphics:getEntityAnimationStartFrame(id), 448, "still the wave")
        IWorld:deleteAgent(id)
    end},
    {"intro page", "raises \"Error reading:file, Line: n,\nExpected:what\"", function() end},
    {"intro page", "\"ANSI\" (UTF-8 without a byte-order mark); any other mode raises", function()
        IApp:setOption("video", "width", "800")
        check.eq(IApp:saveOptions(work .. "/ansi.kvocfg", "ANSI"), true, "ANSI")
        check.eq(IApp:saveOptions(work .. "/utf16.kvocfg", "utf16be"), true, "lower case")
        check.raises("[IApp::saveOptions] Unknown save mode for argument 2: \"UTF-8\"", IApp.saveOptions, IApp,
            work .. "/other.kvocfg", "UTF-8")
        IApp:clearOptions()
    end},
    -- (script/files/saves_load_back checks it)
    {"intro page", "repeated text in COMPRESSED mode) is not saved: the save raises", function() end},
    {"IApp loadOptions", "false when not found; a file that does not read raises", function()
        IApp:setOption("video", "width", "800")
        check.eq(IApp:saveOptions(work .. "/options.kvocfg", "UTF8"), true, "saved")
        check.eq(IApp:loadOptions(work .. "/missing.kvocfg"), false, "missing")
        cutShort(work .. "/options.kvocfg", work .. "/damaged.kvocfg")
        check.raises("Error reading:" .. work .. "/damaged.kvocfg, Line:", IApp.loadOptions, IApp,
            work .. "/damaged.kvocfg")
    end},
    {"IApp loadTranslations", "false when not found; a file that does not read raises", function()
        IApp:setTranslation("menu", "quit", "Quit")
        check.eq(IApp:saveTranslations(work .. "/english.kvolanguage", "UTF8"), true, "saved")
        check.eq(IApp:loadTranslations(work .. "/missing.kvolanguage"), false, "missing")
        cutShort(work .. "/english.kvolanguage", work .. "/damaged.kvolanguage")
        check.raises("Error reading:", IApp.loadTranslations, IApp, work .. "/damaged.kvolanguage")
        check.raises("Error reading:", IApp.loadSingleTranslation, IApp, work .. "/damaged.kvolanguage")
    end},
    {"IGraphics loadSpriteBank", "false when no file is found; a file that does not read raises", function()
        check.eq(IGraphics:saveSpriteBank(work .. "/sprites.kvosprites", "UTF8"), true, "saved")
        check.eq(IGraphics:loadSpriteBank(work .. "/missing"), false, "missing")
        cutShort(work .. "/sprites.kvosprites", work .. "/damaged.kvosprites")
        check.raises("Error reading:", IGraphics.loadSpriteBank, IGraphics, work .. "/damaged.kvosprites")
    end},
    {"IGraphics loadGui", "false when the file is not found; a file that does not read raises", function()
        IGraphics:removeGui()
        IGraphics:createButton("b", "B", "0.1 0.1 0.2 0.2", "", false, "", "", false)
        check.eq(IGraphics:saveGui(work .. "/layout.kvogui", "UTF8", true), true, "saved")
        check.eq(IGraphics:loadGui(work .. "/missing.kvogui", ""), false, "missing")
        cutShort(work .. "/layout.kvogui", work .. "/damaged.kvogui")
        check.raises("Error reading:", IGraphics.loadGui, IGraphics, work .. "/damaged.kvogui", "")
    end},
    {"ISkin activate", "a file that does not read raises \"Error reading:...\"", function()
        check.eq(ISkin:activate(work .. "/missing", false), true, "missing: the engine's own skin")
        check.eq(ISkin:save(work .. "/look.kvoskin", "UTF8"), true, "saved")
        cutShort(work .. "/look.kvoskin", work .. "/damaged.kvoskin")
        check.raises("Error reading:", ISkin.activate, ISkin, work .. "/damaged.kvoskin", false)
        ISkin:activate("CLASSIC", false)
    end},
    {"IKey loadCodes", "a file that does not read leaves the bindings as they were (the error is logged)", function()
        IKey:clear()
        IKey:addActionKeyCode("jump", "", 0x20, false, false)
        check.eq(IKey:saveCodes(work .. "/keys.kvokey", "UTF8"), 1, "saved")
        cutShort(work .. "/keys.kvokey", work .. "/damaged.kvokey")
        check.eq(IKey:loadCodes(work .. "/damaged.kvokey"), 1, "no error, the bindings as they were")
        IKey:clear()
    end},
    {"IWorld load", "false when the file is missing (a file that does not read raises", function()
        IWorld:unload()
        IWorld:createUnit()
        check.eq(IWorld:save(work .. "/world", "level.txt", "UTF8", true), true, "saved")
        IWorld:unload()
        check.eq(IWorld:load(work .. "/world", "missing.txt", nil, true, false), false, "missing")
        cutShort(work .. "/world/level.txt", work .. "/world/damaged.txt")
        check.raises("Error reading:", IWorld.load, IWorld, work .. "/world", "damaged.txt", nil, true, false)
        IWorld:unload()
    end},
    {"IWorld load", "the first camera added, in the order of their ids, becomes active: set it again", function()
        IWorld:unload()
        local camera = IWorld:createCamera()
        check.truthy(IWorld:saveEntity(camera, work .. "/camera.txt", "UTF8"), "camera saved")
        IWorld:deleteCamera(camera)
        local first, last = "10000000-0000-4000-8000-000000000000", "f0000000-0000-4000-8000-000000000000"
        for _, id in ipairs({last, first}) do
            check.eq(IWorld:loadCamera(work .. "/camera.txt", id), id, id)
            IWorld:addCamera(id, "", "")
        end
        IWorld:setActiveCameraId(last)
        check.eq(IWorld:save(work .. "/cameras", "level.txt", "UTF8", true), true, "saved")
        IWorld:unload()
        check.eq(IWorld:getActiveCameraId(), "", "none after unload")
        check.eq(IWorld:load(work .. "/cameras", "level.txt", nil, true, false), true, "loaded")
        check.eq(IWorld:getActiveCameraId(), first, "the first by id, not the one saved active")
        -- Loaded into a world that has one, it stays.
        IWorld:setActiveCameraId(last)
        IWorld:load(work .. "/cameras", "level.txt", nil, true, false)
        check.eq(IWorld:getActiveCameraId(), last, "kept")
        IWorld:unload()
    end},
    {"IWorld loadUnit", "or \"\" when the file is not found (one that does not read raises", function()
        local kinds = {"ParticleSystem", "Agent", "Unit", "Water", "Billboard", "Trigger", "Cursor", "Terrain",
                       "Light", "Camera", "Waypoint"}
        for _, kind in ipairs(kinds) do
            local line = lines["IWorld load" .. kind]
            check.truthy(line and line:find("when the file is not found (one that does not read raises", 1, true),
                "load" .. kind .. " says so")
            local id = IWorld["create" .. kind](IWorld)
            local file = work .. "/entity-" .. kind:lower() .. ".txt"
            check.truthy(IWorld:saveEntity(id, file, "UTF8"), kind .. " saved")
            check.eq(IWorld["load" .. kind](IWorld, work .. "/missing.txt", ""), "", kind .. " missing")
            cutShort(file, work .. "/damaged.txt")
            check.raises("Error reading:", IWorld["load" .. kind], IWorld, work .. "/damaged.txt", "")
        end
        IWorld:unload()
    end},
    {"IKey isActionToggled", "each release of a bound key flips its binding's toggle (the press does not)", function()
        IKey:clear()
        IKey:addActionKeyCode("jump", "", 0x20, false, false)
        IEvents:publishKeyEvent(0x20, true, false, false, false)
        check.eq(IKey:isActionToggled("jump"), false, "pressed: not yet")
        IEvents:publishKeyEvent(0x20, false, false, false, false)
        check.eq(IKey:isActionToggled("jump"), true, "released: flipped")
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        check.eq(IKey:isActionToggled("jump"), false, "a second release flips it back")
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        check.eq(IKey:isActionToggled("jump"), false, "two presses and releases: as it was")
    end},
    {"IKey isActionKeyToggled", "each release of its key flips it", function()
        IKey:setActionToggled("jump", false)
        IEvents:publishKeyEvent(0x20, true, false, false, false)
        check.eq(IKey:isActionKeyToggled("jump", 1), false, "pressed")
        IEvents:publishKeyEvent(0x20, false, false, false, false)
        check.eq(IKey:isActionKeyToggled("jump", 1), true, "released")
    end},
    {"IKey isActionClicked", "two between two reads flip the toggle back and report none", function()
        IKey:setActionToggled("jump", false)
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        check.eq(IKey:isActionClicked("jump"), true, "one click")
        check.eq(IKey:isActionClicked("jump"), false, "reported once")
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        IEvents:publishKeyClickEvents(0x20, false, false, false)
        check.eq(IKey:isActionClicked("jump"), false, "two clicks: none")
        IKey:clear()
    end},
    {"ISound isStreamMode", "an Ogg Vorbis file always does (also when loaded whole)", function()
        check.eq(ISound:init("", 50, false), true, "sound")
        sounds.ogg(work .. "/music.ogg", 1)
        sounds.wave(work .. "/short.wav", 0.1)
        sounds.wave(work .. "/long.wav", 1)
        check.eq(ISound:load("ogg", work .. "/music.ogg", false, 1, false), "ogg", "ogg loaded whole")
        check.eq(ISound:isStreamMode("ogg"), true, "streams all the same")
        check.eq(ISound:load("short", work .. "/short.wav", true, 1, false), "short", "short wave streamed")
        check.eq(ISound:isStreamMode("short"), false, "loaded whole")
        check.eq(ISound:load("long", work .. "/long.wav", true, 1, false), "long", "long wave streamed")
        check.eq(ISound:isStreamMode("long"), true, "streams")
        check.eq(ISound:load("whole", work .. "/long.wav", false, 1, false), "whole", "long wave whole")
        check.eq(ISound:isStreamMode("whole"), false, "whole")
        ISound:destroy()
    end},
    {"ISound setPlayPosition", "a stream anywhere in its file (a paused one stays paused there, a stopped one starts "
        .. "there at its next play)", function()
        check.eq(ISound:init("", 50, false), true, "sound")
        check.eq(ISound:load("music", sounds.ogg(work .. "/long.ogg", 3), true, 1, false), "music", "stream")
        check.eq(ISound:setPlayPosition("music", 2), true, "far past its queue")
        check.near(ISound:getPlayPosition("music"), 2, 1e-4, "there")
        check.eq(ISound:play("music", 0, 0) and ISound:pause("music"), true, "played and paused")
        check.eq(ISound:setPlayPosition("music", 1), true, "paused")
        check.eq(ISound:isPaused("music"), true, "stays paused")
        check.near(ISound:getPlayPosition("music"), 1, 1e-4, "there")
        check.eq(ISound:stop("music"), true, "stopped")
        check.eq(ISound:setPlayPosition("music", 0.5), true, "stopped")
        check.near(ISound:getPlayPosition("music"), 0.5, 1e-4, "where its next play starts")
        check.eq(ISound:setPlayPosition("music", 3), false, "at its end")
        ISound:destroy()
    end},
    {"IWorld load", "but for one already loaded under that name from the same file, which goes on as it was with "
        .. "the file's settings", function()
        IWorld:unload()
        check.eq(ISound:init("", 50, false), true, "sound")
        check.eq(ISound:load("hum", sounds.wave(work .. "/hum.wav", 1), false, 1, true), "hum", "loaded")
        check.eq(ISound:play("hum", 0, 0), true, "plays")
        check.eq(IWorld:save(work .. "/hum", "level.txt", "UTF8", true), true, "saved")
        ISound:setVolume("hum", 0.5)
        check.eq(IWorld:load(work .. "/hum", "level.txt", nil, true, false), true, "loaded")
        check.eq(ISound:isPlaying("hum"), true, "goes on")
        check.eq(ISound:getVolume("hum"), 1, "with the file's volume")
        ISound:destroy()
        IWorld:unload()
    end},
    {"IWorld setSkyDome", "less, or no number, is stored as 1, more as 255", function()
        local cases = {
            {{0, 300, 2, 2}, {1, 255, 1, 1}},
            {{-5, 0 / 0, -1, 0.5}, {1, 1, 0, 0.5}},
            {{64.7, 16, 0.25, 0.75}, {64, 16, 0.25, 0.75}},
        }
        for _, case in ipairs(cases) do
            local given, stored = case[1], case[2]
            check.eq(IWorld:setSkyDome("", given[1], given[2], given[3], given[4]), true, "set")
            check.eq(IWorld:getSkyDomeHorizontalResolution(), stored[1], "horizontal of " .. tostring(given[1]))
            check.eq(IWorld:getSkyDomeVerticalResolution(), stored[2], "vertical of " .. tostring(given[2]))
            check.near(IWorld:getSkyDomePercentage(), stored[3], 1e-6, "percentage of " .. given[3])
            check.near(IWorld:getSkyDomeSpherePercentage(), stored[4], 1e-6, "sphere percentage of " .. given[4])
        end
    end},
    {"IWorld getSkyDomeSpherePercentage", "(0.5 a half sphere, 1 the whole sphere)", function() end},
    {"IGraphics init", "unless silentErrors, which answers false and prints nothing", function()
        -- The log console shows the log on standard output: Irrlicht's lines
        -- are there, and none on standard error (see the directives).
        IApp:showConsoleWindow(65001, 0)
        ILog:setOutputLevel(ILog:getSystemLevel())
        IGraphics:destroy()
        check.eq(IGraphics:init("SOFTWARE", 320, 240, false, 32, false, false, false, 60, true), false,
            "no display: false")
        IApp:hideConsoleWindow()
        check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "NULL again")
    end},
}
for _, case in ipairs(more) do
    cases[#cases + 1] = case
end

function OnStateRun(reference)
    lines = entries(reference)
    check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "graphics")
    md2.quake2(work .. "/quake2.md2")
    for _, case in ipairs(cases) do
        local key, phrase, probe = case[1], case[2], case[3]
        local line = lines[key]
        check.truthy(line, "the reference has " .. key)
        -- Phrases may break across the lines of an introduction.
        local flat, wanted = line:gsub("%s+", " "), phrase:gsub("%s+", " ")
        check.truthy(flat:find(wanted, 1, true), key .. " says: " .. phrase)
        probe()
    end
    check.done()
end
