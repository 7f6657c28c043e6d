--! env: DISPLAY=
--! args: $HALVANE_TEST_LIB/../../../examples/hello/main.lua
--! stdout: Quit
--! stdout: CHECKS PASSED
-- The bundled example's window state on the NULL driver: a click on its
-- "Quit" button (the GUI event the button sends when clicked) ends the
-- state's loop, and no state follows: the program ends.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

function OnStateRun(example)
    dofile(example)
    -- The state the window would queue next.
    world = function() check.fail("a state ran after Quit") end

    local clicked = false
    IEvents:subscribeTick(function()
        if not clicked and IGraphics:isInitialised() and IGraphics:controlExists("quit") then
            clicked = true
            IEvents:publishGuiEvent("quit", 5, false)
        end
    end, nil, 0)
    -- Without a working button the loop would run for ten minutes.
    local guard = IEvents:subscribeTickSingle(function() check.fail("Quit did not end the loop") end, 60000, nil, 0)
    window(600000)
    IEvents:unsubscribe(guard)
    check.truthy(clicked, "the button was clicked")
    check.done()
end
