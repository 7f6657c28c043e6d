--! args: $HALVANE_TEST_LIB/../../../docs/guide.md
--! env: DISPLAY=
--! stdout: CHECKS PASSED
--! not-stderr: [Irrlicht]
-- What the guide tells a newcomer does what it says: the values' getters
-- side by side, animations and the camera they need, what a load does not
-- restore, trigger zones, controls inside a window, names taken twice, key
-- toggles, streamed sounds, files that do not read, the error box on the
-- display and shipping a game. Each case names a phrase the guide holds
-- (line breaks read as spaces) and checks it; the guide's own snippets run
-- as written.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local md2 = dofile(os.getenv("HALVANE_TEST_LIB") .. "/md2.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local zip = dofile(os.getenv("HALVANE_TEST_LIB") .. "/zip.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local function read(path)
    local file = assert(io.open(path, "rb"))
    local text = file:read("*a")
    file:close()
    return text
end

local function write(path, text)
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
    return path
end

local guide, flat, blocks

-- The guide holds the phrase (line breaks read as spaces).
local function says(phrase)
    check.truthy(flat:find((phrase:gsub("%s+", " ")), 1, true), "the guide says: " .. phrase)
end

-- The guide's fenced Lua block that holds the text, run on this state.
local function snippet(text)
    for _, block in ipairs(blocks) do
        if block:find(text, 1, true) then
            assert(loadstring(block, "=guide"))()
            return block
        end
    end
    check.fail("the guide has no snippet with " .. text)
end

-- Runs halvane on the script with the environment changes (a shell's
-- words) in the folder; answers the exit status, standard output and error.
local function run(environment, script, arguments)
    local command = string.format("cd '%s' && env %s '%s' %s >'%s/run.out' 2>'%s/run.err' </dev/null", work,
        environment, program, script .. " " .. (arguments or ""), work, work)
    local status = os.execute(command)
    return status, read(work .. "/run.out"), read(work .. "/run.err")
end

-- Draws frames with time between them: animations follow Irrlicht's clock.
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

local function agent()
    local id = IWorld:createAgent()
    IWorld:setEntityModelName(id, work .. "/quake2.md2")
    IWorld:addAgent(id, "", "")
    return id
end

local cases = {
    {"the values' getters", function()
        says("their components are read by methods of the value or by `IMisc` functions, whose names differ")
        local values = {p = IMisc:pointCreate(1, 2), v = V(3, 4, 5), r = IMisc:rectCreate(6, 7, 8, 9),
                        c = IMisc:colorCreate(0.1, 0.2, 0.3, 0.4)}
        local rows = 0
        for row in guide:match("| value | method | IMisc function |\n|%-%-%-|%-%-%-|%-%-%-|\n(.-)\n\n"):gmatch("[^\n]+") do
            local _, methods, functions = row:match("^| (%w+) | (.-) | (.-) |$")
            local left, right = {}, {}
            for call in methods:gmatch("`([^`]+)`") do left[#left + 1] = call end
            for call in functions:gmatch("`([^`]+)`") do right[#right + 1] = call end
            check.truthy(#left > 1 and #left == #right, "a method for each function: " .. row)
            for index, call in ipairs(left) do
                local a = setfenv(assert(loadstring("return " .. call)), setmetatable(values, {__index = _G}))()
                local b = setfenv(assert(loadstring("return " .. right[index])), setmetatable(values, {__index = _G}))()
                check.truthy(type(a) == "number" and a == b, call .. " and " .. right[index] .. ": " .. tostring(a)
                    .. ", " .. tostring(b))
            end
            rows = rows + 1
        end
        check.eq(rows, 4, "points, vectors, rectangles and colours")
    end},
    {"silent errors", function()
        says("then it answers false and prints nothing (Irrlicht's own lines go to the log only)")
        -- Standard error holds no Irrlicht line (see the directives).
        IGraphics:destroy()
        snippet('IGraphics:init("SOFTWARE"')
        check.eq(IGraphics:getCurrentDriverName(), "NULL", "the fallback")
    end},
    {"animations need a camera", function()
        says("the scene through a camera, as everywhere, so without an active (or secondary) camera no animation "
            .. "advances")
        says("Frames advance only while the scene is drawn through a camera (the active one or a secondary one), "
            .. "on the NULL driver too: with none, an animation stays at its first frame and never ends.")
        IWorld:unload()
        local id = agent()
        IGraphics:setEntityAnimationEx(id, 0, 7, false, 1000)
        IGraphics:setEntityAnimationFrame(id, 0, 0)
        drawFrames(10)
        check.eq(IGraphics:getEntityAnimationFrame(id), 0, "no camera: the first frame")
        check.eq(IGraphics:isAnimationComplete(id), false, "never ends")
        IWorld:addCamera(IWorld:createCamera(), "", "")
        drawUntil(function() return IGraphics:isAnimationComplete(id) end, "the end with a camera")
        IWorld:unload()
    end},
    {"MD2 frames and names", function()
        says("an MD2 model has four frames for each frame of its file (a 198-frame file counts 792, and Quake 2's "
            .. "\"wave\", file frames 112 to 122, is 448 to 491)")
        IWorld:addCamera(IWorld:createCamera(), "", "")
        local id = agent()
        check.eq(IGraphics:getEntityAnimationFrameCount(id), 792, "792 frames")
        IGraphics:setEntityAnimation(id, "wave", true, 40)
        check.eq(IGraphics:getEntityAnimationStartFrame(id) .. "-" .. IGraphics:getEntityAnimationEndFrame(id),
            "448-491", "the wave")
        local names = flat:match("a Quake 2 model has (.-); \"MD2_STAND\" to \"MD2_BOOM\"")
        local count, last = 0, -1
        for name in names:gmatch('"(%w+)"') do
            IGraphics:setEntityAnimation(id, name, true, 40)
            check.eq(IGraphics:getEntityAnimationStartFrame(id), last + 1, name .. " follows the one before")
            last = IGraphics:getEntityAnimationEndFrame(id)
            count = count + 1
        end
        check.eq(count .. " " .. last, "16 791", "sixteen names over every frame")
        IGraphics:setEntityAnimation(id, "MD2_WAVE", true, 40)
        check.eq(IGraphics:getEntityAnimationStartFrame(id), 448, "MD2_WAVE")
        IWorld:unload()
    end},
    {"an unknown animation name", function()
        says("A name the model lacks changes nothing and is reported once, in the log and on standard error.")
        write(work .. "/names.lua", [[
function names()
    IGraphics:init("NULL", 64, 48, false, 16, false, false, false, 60, false)
    local id = IWorld:createAgent()
    IWorld:setEntityModelName(id, "quake2.md2")
    IWorld:addAgent(id, "", "")
    IGraphics:setEntityAnimation(id, "run", true, 40)
    for _ = 1, 3 do IGraphics:setEntityAnimation(id, "walk", true, 40) end
    IApp:showConsoleWindow(65001, 0)
    ILog:setOutputLevel(ILog:getSystemLevel())
    IGraphics:setEntityAnimation(id, "walk", true, 40)
    IGraphics:setEntityAnimation(id, "dance", true, 40)
    print("frames " .. IGraphics:getEntityAnimationStartFrame(id))
end
]])
        local status, out, err = run("", "names.lua")
        check.eq(status, 0, "ran: " .. err)
        local _, walks = err:gsub("Animation not found:walk %[quake2.md2%]\n", "")
        check.eq(walks, 1, "walk reported once: " .. err)
        check.truthy(err:find("Animation not found:dance [quake2.md2]\n", 1, true), "dance too: " .. err)
        check.truthy(out:find("Animation not found:dance [quake2.md2]", 1, true), "in the log: " .. out)
        check.truthy(out:find("frames 160\n", 1, true), "still the run: " .. out)
    end},
    {"end events on every frame", function()
        says("A non-looping animation that stands at its end is reported to `subscribeAnimationComplete` after "
            .. "every drawn frame, not once")
        IWorld:addCamera(IWorld:createCamera(), "", "")
        local id = agent()
        local ended = 0
        local handle = IEvents:subscribeAnimationComplete(function() ended = ended + 1 end, nil, 0)
        IGraphics:setEntityAnimationEx(id, 0, 3, false, 1000)
        drawUntil(function() return ended > 0 end, "the end")
        drawFrames(3)
        check.eq(ended, 4, "after every frame")
        IEvents:unsubscribe(handle)
        -- The guide's way to act once.
        snippet("function attackOnce(")
        attackOnce(id)
        check.eq(IGraphics:getEntityAnimationStartFrame(id), 184, "attacking")
        drawUntil(function() return IGraphics:getEntityAnimationLooping(id) end, "back to standing")
        check.eq(IGraphics:getEntityAnimationStartFrame(id) .. "-" .. IGraphics:getEntityAnimationEndFrame(id),
            "0-159", "standing")
        IWorld:unload()
    end},
    {"what a load does not restore", function()
        says("The active camera is not in the world file either: after `unload` there is none, and the first camera "
            .. "a load adds (in the order of their ids) becomes the active one")
        says("windows, and what is inside them, are not saved")
        IWorld:unload()
        local camera = IWorld:createCamera()
        IWorld:saveEntity(camera, work .. "/camera.txt", "UTF8")
        IWorld:deleteCamera(camera)
        local first, last = "20000000-0000-4000-8000-000000000000", "e0000000-0000-4000-8000-000000000000"
        for _, id in ipairs({last, first}) do
            IWorld:loadCamera(work .. "/camera.txt", id)
            IWorld:addCamera(id, "", "")
        end
        IWorld:setActiveCameraId(last)
        check.eq(IWorld:save(work .. "/level", "level.txt", "UTF8", true), true, "saved")
        IWorld:unload()
        check.eq(IWorld:getActiveCameraId(), "", "none after unload")
        IWorld:load(work .. "/level", "level.txt", nil, true, false)
        check.eq(IWorld:getActiveCameraId(), first, "the first by id")
        IWorld:unload()
        IGraphics:removeGui()
        IGraphics:createWindow("pause", "", "Paused", "0.3 0.3 0.7 0.7", false, "", "", "")
        IGraphics:setGuiParent("pause")
        IGraphics:createButton("resume", "Resume", "0.1 0.1 0.2 0.2", "", false, "", "", false)
        IGraphics:setGuiParent("")
        check.eq(IGraphics:saveGui(work .. "/gui.kvogui", "UTF8", true), true, "saved")
        IGraphics:removeGui()
        IGraphics:loadGui(work .. "/gui.kvogui", "")
        check.eq(IGraphics:controlExists("pause") or IGraphics:controlExists("resume"), false, "nothing of them")
    end},
    {"trigger zones", function()
        says("Given the maximum mass it becomes a static box of its scale around its position: bodies pass through "
            .. "it, and with `monitorEntityCollisions` it reports each body that enters and leaves it.")
        says("Made as it comes, it has no body either and reports nothing.")
        IWorld:unload()
        check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
        -- A trigger as made, in the ball's way too: it reports nothing.
        local plain = IWorld:createTrigger()
        IWorld:setEntityPosition(plain, V(10, 4, 0))
        IWorld:setEntityScale(plain, V(4, 2, 4))
        IWorld:addTrigger(plain, "", "")
        check.eq(IPhysics:getEntityMass(plain), -1, "no mass")
        IPhysics:monitorEntityCollisions(plain, 1)
        local heard = 0
        IEvents:subscribeEntityCollisionEnter(function() heard = heard + 1 end, plain, nil, 0)
        snippet("function makeGoal(")
        local goals = {}
        local zone = makeGoal(function(other) goals[#goals + 1] = other end)
        local ball = bodies.unit(check, meshes.cube(work .. "/ball.obj", 0.25), 1, 10, 6, 0)
        bodies.run(2000)
        check.eq(#goals, 1, "the goal heard the ball once")
        check.eq(goals[1], ball, "the ball")
        check.eq(heard, 0, "the plain trigger heard nothing")
        check.truthy(IWorld:getEntityPosition(ball):getY() < -1, "the ball passed through: "
            .. IWorld:getEntityPosition(ball):getY())
        says("A trigger is an entity that is never drawn")
        local box = IGraphics:getBoundingBox(zone)
        check.eq(box.max:getDistanceFrom(box.min), 0, "nothing to draw")
        says("with any flag bit set (`IWorld:setEntityEditMode(zone, true, 1)` before `addTrigger`, or followed by "
            .. "`IGraphics:refreshEntity(zone)`) it is drawn as a wireframe box of its scale")
        IWorld:setEntityEditMode(zone, true, 1)
        IGraphics:refreshEntity(zone)
        box = IGraphics:getBoundingBox(zone)
        check.near(box.max:getX() - box.min:getX(), 4, 1e-4, "marked: its scale")
        IWorld:setEntityEditMode(zone, false, 0)
        IGraphics:refreshEntity(zone)
        box = IGraphics:getBoundingBox(zone)
        check.eq(box.max:getDistanceFrom(box.min), 0, "not drawn again")
        IPhysics:destroy()
        IWorld:unload()
    end},
    {"controls inside a window", function()
        says("its rectangle is measured from the parent's upper-left corner")
        IGraphics:removeGui()
        snippet("function makePauseWindow(")
        makePauseWindow()
        check.eq(IGraphics:getGuiParent(), nil, "the parent set back")
        for _, name in ipairs({"resume", "quit"}) do
            check.eq(IGraphics:getControlParentId(name), "pause", name .. " in the window")
            local corner = IGraphics:getControlPosAbsolute(name)
            local size = IGraphics:getControlSize(name)
            check.eq(IGraphics:getControlAtPoint("", corner:getX() + size:getX() / 2, corner:getY() + size:getY() / 2),
                name, name .. " found at its middle, inside the window")
        end
        check.near(IGraphics:getControlPosAbsolute("resume"):getX(), 0.35, 1e-3, "0.05 into the window")
    end},
    {"names taken twice", function()
        says("one made under a name already taken is made all the same, and the name finds the newer control from "
            .. "then on")
        IGraphics:removeGui()
        IGraphics:createButton("go", "Old", "0.1 0.1 0.2 0.2", "", false, "", "", false)
        check.eq(IGraphics:createButton("go", "New", "0.1 0.3 0.2 0.4", "", false, "", "", false), true, "made")
        check.eq(IGraphics:getControlText("go"), "New", "the newer")
        says("a GUI callback that answers true to every event also takes on the \"name taken\" event (100), and the "
            .. "new control is then named after it, with \"::\" and a unique text after the name")
        local handle = IEvents:subscribeGui(function() return true end, nil, 0)
        IGraphics:createButton("go", "Newest", "0.1 0.5 0.2 0.6", "", false, "", "", false)
        IEvents:unsubscribe(handle)
        local renamed
        IGraphics:forEachControl(function(name) if name:find("^go::.") then renamed = name end end, nil)
        check.eq(renamed and IGraphics:getControlText(renamed), "Newest", "named go:: and more")
        check.eq(IGraphics:getControlText("go"), "New", "the name kept")
    end},
    {"key toggles", function()
        says("`IKey:isActionToggled` flips when a bound key is released, not when it is pressed, and "
            .. "`isActionClicked` reads the flip and clears it: a key pressed and released twice between two reads "
            .. "reports nothing.")
        IKey:clear()
        IKey:addActionKeyCode("fire", "", 0x46, false, false)
        IEvents:publishKeyEvent(0x46, true, false, false, false)
        check.eq(IKey:isActionToggled("fire"), false, "pressed")
        IEvents:publishKeyEvent(0x46, false, false, false, false)
        check.eq(IKey:isActionClicked("fire"), true, "released")
        IEvents:publishKeyClickEvents(0x46, false, false, false)
        IEvents:publishKeyClickEvents(0x46, false, false, false)
        check.eq(IKey:isActionClicked("fire"), false, "twice: nothing")
        IKey:clear()
    end},
    {"streams", function()
        says("Ogg Vorbis files always stream from their file (`isStreamMode` answers true), whichever way they were "
            .. "loaded; a WAVE file asked to stream that fits in a quarter of a second loads whole.")
        check.eq(ISound:init("", 50, false), true, "sound")
        check.eq(ISound:load("music", sounds.ogg(work .. "/music.ogg", 1), false, 1, true), "music", "ogg")
        check.eq(ISound:isStreamMode("music"), true, "streams")
        check.eq(ISound:load("click", sounds.wave(work .. "/click.wav", 0.2), true, 1, false), "click", "wave")
        check.eq(ISound:isStreamMode("click"), false, "whole")
        ISound:destroy()
    end},
    {"stream positions", function()
        says("`getPlayPosition` and `setPlayPosition` count seconds into the whole file for a stream as for a sound "
            .. "loaded whole.")
        check.eq(ISound:init("", 50, false), true, "sound")
        local file = sounds.wave(work .. "/speech.wav", 3)
        check.eq(ISound:load("stream", file, true, 1, false), "stream", "streamed")
        check.eq(ISound:load("whole", file, false, 1, false), "whole", "whole")
        for _, name in ipairs({ "stream", "whole" }) do
            check.eq(ISound:play(name, 0, 0) and ISound:pause(name), true, name .. " plays and pauses")
            check.eq(ISound:setPlayPosition(name, 2.5), true, name .. " moves past a stream's queue")
            check.near(ISound:getPlayPosition(name), 2.5, 1e-3, name .. " is there")
        end
        ISound:destroy()
    end},
    {"a failed load gives the sounds back", function()
        says("A load that fails (a damaged file, or links in it that would hang an entity below itself) raises its "
            .. "error and gives back all it took: the entities it added leave the world, the physics types and "
            .. "joints it made or replaced, its sounds, sky, fog and data are as before")
        IWorld:unload()
        check.eq(ISound:init("", 50, false), true, "sound")
        check.eq(ISound:load("hum", sounds.wave(work .. "/hum.wav", 1), false, 1, true), "hum", "loaded")
        check.eq(ISound:load("door", work .. "/hum.wav", false, 1, false), "door", "loaded")
        IWorld:createUnit()
        check.eq(IWorld:save(work .. "/sounds", "level.txt", "UTF8", true), true, "saved")
        IWorld:unload()
        ISound:unload("door")
        ISound:setVolume("hum", 0.5)
        local file = assert(io.open(work .. "/sounds/level.txt", "rb"))
        local text = file:read("*a")
        file:close()
        file = assert(io.open(work .. "/sounds/level.txt", "wb"))
        file:write(text:sub(1, -30))
        file:close()
        check.eq(pcall(IWorld.load, IWorld, work .. "/sounds", "level.txt", nil, true, false), false, "fails")
        check.eq(IWorld:getNumberOfEntities(), 0, "the unit it read is gone")
        check.eq(ISound:soundExists("door"), false, "the sound it loaded is gone")
        check.eq(ISound:getVolume("hum"), 0.5, "the sound it changed is as it was")
        ISound:destroy()
        IWorld:unload()
    end},
    {"files that do not read", function()
        says("A file that is found but does not read, damaged, cut short or of another kind, raises an error that "
            .. "names it: \"Error reading:o.kvocfg, Line: 3, Expected:}\".")
        snippet("function loadPlayerOptions(")
        IApp:setOption("video", "width", "800")
        IApp:saveOptions(work .. "/options.kvocfg", "UTF8")
        write(work .. "/o.kvocfg", read(work .. "/options.kvocfg"):gsub("}", "", 1))
        check.eq(loadPlayerOptions(work .. "/missing.kvocfg"), false, "missing")
        check.eq(loadPlayerOptions(work .. "/o.kvocfg"), false, "damaged")
        local message = check.raises("Error reading:" .. work .. "/o.kvocfg, Line: ", IApp.loadOptions, IApp,
            work .. "/o.kvocfg")
        check.truthy(message:find(", Expected:}", 1, true), "what was expected: " .. message)
        check.eq(loadPlayerOptions(work .. "/options.kvocfg"), true, "read")
        says("A key map (`IKey:loadCodes`) that does not read leaves the bindings as they were")
        IKey:addActionKeyCode("fire", "", 0x46, false, false)
        check.eq(IKey:loadCodes(work .. "/o.kvocfg"), 1, "no error")
        IKey:clear()
    end},
    {"the error box on the display", function()
        says("without one (a game started from the desktop), where a display and `zenity` exist, it asks in a box on "
            .. "the display")
        IApp:pathCreate(work .. "/bin")
        write(work .. "/bin/zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" .. work .. "/zenity.txt'\necho Cancel\n"
            .. "exit 1\n")
        os.execute("chmod +x '" .. work .. "/bin/zenity'")
        write(work .. "/broken.lua", "function broken() error('the level is broken', 0) end\n")
        local data = "XDG_DATA_HOME='" .. work .. "/data'"
        local status, _, err = run("PATH='" .. work .. "/bin' DISPLAY=:97 HALVANE_MESSAGEBOX= " .. data, "broken.lua")
        check.truthy(status ~= 0, "a script error")
        says("goes into the engine's folder among the user's own data, `$XDG_DATA_HOME/halvane` (by default "
            .. "`~/.local/share/halvane`), as a new file")
        says("the box names it before the player chooses")
        local question = "\n\nThe report goes to " .. work .. "/data/halvane/ErrorReport.txt\nCreate error report?"
        check.truthy(err:find("the level is broken" .. question .. "\n-> Cancel\n", 1, true),
            "standard error as before: " .. err)
        check.truthy(read(work .. "/zenity.txt"):find("--text=the level is broken" .. question .. "\n", 1, true),
            "the box's text")
        status, _, err = run("PATH=/nonexistent HALVANE_MESSAGEBOX=ok " .. data, "broken.lua")
        check.truthy(err:find("[halvane] Error report written: " .. work .. "/data/halvane/ErrorReport.txt\n", 1, true),
            "the report where the box said: " .. err)
    end},
    {"files that are not written", function()
        says("A save that answers false (`IKey:saveCodes` 0) says why on standard error and in the log: a name that "
            .. "names no file (`\"\"`, one with a NUL)")
        local status, _, err = run("", write(work .. "/unnamed.lua", "assert(IApp:saveOptions('', 'UTF8') == false)\n"))
        check.eq(status, 0, "answers false: " .. err)
        check.truthy(err:find("[CSaveFile::Open] Save refused, the name is empty", 1, true), "says why: " .. err)
        says("any other mode raises.")
        check.raises("[IApp::saveOptions] Unknown save mode for argument 2: \"UTF-8\"", IApp.saveOptions, IApp,
            work .. "/options.kvocfg", "UTF-8")
    end},
    {"shipping a game", function()
        says("`halvane` runs a script, not a folder or a zip archive: given one it says so and ends with 2.")
        IApp:pathCreate(work .. "/marble/game")
        zip.write(work .. "/marble/game/marble.zip", {
            {"main.lua", "function main(level)\n    print('main from the archive, level ' .. tostring(level))\n"
                .. "    IApp:loadScript('rules.lua')\n    print(rules())\n    IState:queue('levels/end.lua')\nend\n"},
            {"rules.lua", "function rules() return 'rules from the archive' end\n"},
            {"levels/end.lua", "function OnStateRun() print('a state from the archive') end\n"},
        })
        local boot = assert(guide:match("```lua\n(%-%- start%.lua.-)\n```"), "the boot script")
        write(work .. "/marble/game/start.lua", boot)
        local status, out, err = run("", "marble/game/start.lua", "3")
        check.eq(status, 0, "the game ran: " .. err)
        check.eq(out, "main from the archive, level 3\nrules from the archive\na state from the archive\n", "its states")
        status, _, err = run("", "marble/game/marble.zip")
        check.truthy(status ~= 0 and err:find("marble.zip is a zip archive, not a script", 1, true), "the zip: " .. err)
        status, _, err = run("", "marble/game")
        check.truthy(status ~= 0 and err:find("marble/game is a folder; name its entry script", 1, true),
            "the folder: " .. err)

        says("options into `$XDG_CONFIG_HOME/<game>` (by default `~/.config/<game>`), saves into "
            .. "`$XDG_DATA_HOME/<game>` (by default `~/.local/share/<game>`)")
        local folders = assert(guide:match("```lua\n(%-%- The user's folder.-)\n```"), "the user's folder snippet")
        write(work .. "/folders.lua", folders .. "\nfunction OnStateRun()\n"
            .. "    print(userFolder('config', 'marble'))\n    print(userFolder('data', 'marble'))\nend\n")
        status, out, err = run("-u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" .. work .. "/home'", "folders.lua")
        check.eq(out, work .. "/home/.config/marble\n" .. work .. "/home/.local/share/marble\n", "by default: " .. err)
        check.eq(IApp:pathExists(work .. "/home/.local/share/marble"), true, "made")
        status, out = run("XDG_CONFIG_HOME='" .. work .. "/config' XDG_DATA_HOME='" .. work .. "/data'", "folders.lua")
        check.eq(out, work .. "/config/marble\n" .. work .. "/data/marble\n", "as the environment says")
    end},
}

function OnStateRun(path)
    guide = read(path)
    flat = guide:gsub("%s+", " ")
    blocks = {}
    for block in guide:gmatch("\n```lua\n(.-)\n```") do
        blocks[#blocks + 1] = block
    end
    check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "graphics")
    md2.quake2(work .. "/quake2.md2")
    for _, case in ipairs(cases) do
        case[2]()
    end
    check.done()
end
