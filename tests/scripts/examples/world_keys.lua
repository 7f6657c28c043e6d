--! env: DISPLAY=
--! env: TMPDIR=$HALVANE_TEST_WORK
--! args: $HALVANE_TEST_LIB/../../../examples/hello/main.lua
--! stdout: Back: C. Quit: Esc.
--! stdout: CHECKS PASSED
-- The bundled example's world state on the NULL driver, driven by the keys
-- a user presses: the camera stays put until a key is held; W held for a
-- second brings it a few units closer to the boxes, not past them (the
-- flight fits the small scene); C puts it back where it started; Escape
-- ends the state long before its time.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

local function same(a, b, what)
    check.truthy(a:getDistanceFrom(b) < 1e-3, what .. ": " .. a:getX() .. " " .. a:getY() .. " " .. a:getZ())
end

function OnStateRun(example)
    dofile(example)
    local step, start, camera, home, target, flown, held
    IEvents:subscribeTick(function(time)
        if not IGraphics:isInitialised() or IWorld:getNumberOfUnits() < 4 then
            return
        end
        if step == nil then
            camera = IWorld:getActiveCameraId()
            home, target = IWorld:getEntityPosition(camera), IWorld:getCameraLookAt(camera)
            start, step = time, "idle"
        elseif step == "idle" and time - start >= 300 then
            same(IWorld:getEntityPosition(camera), home, "no key held: the camera stays")
            same(IWorld:getCameraLookAt(camera), target, "no key held: the view stays")
            IEvents:publishKeyEvent(0x57, true, false, false, false)
            start, step = time, "fly"
        elseif step == "fly" and time - start >= 1000 then
            IEvents:publishKeyEvent(0x57, false, false, false, false)
            flown, held = IWorld:getEntityPosition(camera):getDistanceFrom(home), (time - start) / 1000
            IEvents:publishKeyClickEvents(0x43, false, false, false)
            same(IWorld:getEntityPosition(camera), home, "C: the camera is back")
            same(IWorld:getCameraLookAt(camera), target, "C: the view is back")
            IEvents:publishKeyEvent(0x1B, true, false, false, false)
            step = "escaped"
        end
    end, nil, 0)
    -- Without a working Escape the state would run for ten minutes.
    local guard = IEvents:subscribeTickSingle(function() check.fail("Escape did not end the state") end, 60000, nil, 0)
    world(600000)
    IEvents:unsubscribe(guard)
    check.eq(step, "escaped", "the keys were pressed")
    -- Three units a second (the camera started about nine from the boxes);
    -- the camera module may count the time before a tick twice when ticks
    -- are far apart.
    local speed = flown / held
    check.truthy(speed > 1 and speed < 7, string.format("%.2f units in %.3f s", flown, held))
    check.done()
end
