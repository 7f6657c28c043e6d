--! args: $HALVANE_TEST_LIB/../../../docs/guide.md
--! env: DISPLAY=
--! stdout: CHECKS PASSED
-- The guide's Lua snippets work as written: each fenced Lua block is taken
-- from the guide as it stands now. The script's shape is run as a program
-- of its own, as the guide says to; the driver fallback opens the NULL
-- driver without a display; the camera snippet flies a camera with the
-- keys it binds, keeps the view still until the right mouse button is held,
-- and turns it while it is.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local function read(path)
    local file = assert(io.open(path, "r"))
    local text = file:read("*a")
    file:close()
    return text
end

-- The fenced Lua blocks of the page, in order.
local function snippets(path)
    local found = {}
    for block in read(path):gmatch("\n```lua\n(.-)\n```") do
        found[#found + 1] = block
    end
    return found
end

local function write(path, text)
    local file = assert(io.open(path, "w"))
    file:write(text)
    file:close()
end

-- The block that holds the text.
local function find(blocks, text)
    for _, block in ipairs(blocks) do
        if block:find(text, 1, true) then
            return block
        end
    end
    check.fail("the guide has no snippet with " .. text)
end

function OnStateRun(guide)
    local blocks = snippets(guide)
    check.truthy(#blocks >= 3, "the guide's Lua snippets: " .. #blocks)
    for index, block in ipairs(blocks) do
        check.truthy(loadstring(block, "=guide snippet " .. index), "snippet " .. index .. " compiles")
    end

    -- The shape of a script, saved as main.lua and run with an argument.
    write(work .. "/main.lua", find(blocks, "function main("))
    local command = string.format("'%s' '%s/main.lua' 3 >'%s/main.out' 2>'%s/main.err'",
        assert(os.getenv("HALVANE_TEST_PROGRAM")), work, work, work)
    check.eq(os.execute(command), 0, "the program ends with 0: " .. read(work .. "/main.err"))
    local out = read(work .. "/main.out")
    check.truthy(out:find("Playing level 3\n", 1, true), "the argument reaches the state: " .. out)
    check.truthy(out:find("%d+ ticks\n"), "the loop ran: " .. out)

    -- The driver fallback: no display here, so the NULL driver.
    assert(loadstring(find(blocks, 'IGraphics:init("SOFTWARE"'), "=guide"))()
    check.eq(IGraphics:getCurrentDriverName(), "NULL", "the fallback opened the NULL driver")

    -- The camera snippet on a camera at the origin looking along z.
    assert(loadstring(find(blocks, "function flyCamera("), "=guide"))()
    local V = function(x, y, z) return IMisc:vectorCreate(x, y, z) end
    local camera = IWorld:createCamera()
    IWorld:addCamera(camera, "", "")
    IWorld:setEntityPosition(camera, V(0, 0, 0))
    IWorld:setCameraLookAt(camera, V(0, 0, 10))
    IWorld:setActiveCameraId(camera)
    flyCamera(camera)

    -- The cursor far off the middle: the view stays where it is.
    IEvents:publishMouseEvent(6, 0.95, 0.5, 0, false)
    IApp:run(300)
    local position, target = IWorld:getEntityPosition(camera), IWorld:getCameraLookAt(camera)
    check.truthy(position:getLength() < 1e-4, "no key held: the camera stays")
    check.truthy(target:getDistanceFrom(V(0, 0, 10)) < 1e-4, "no button held: the view stays")

    -- W flies forward.
    IEvents:publishKeyEvent(0x57, true, false, false, false)
    IApp:run(300)
    IEvents:publishKeyEvent(0x57, false, false, false, false)
    local z = IWorld:getEntityPosition(camera):getZ()
    check.truthy(z > 0.3, "W flies forward: z = " .. z)
    position = IWorld:getEntityPosition(camera)
    IApp:run(100)
    check.truthy(IWorld:getEntityPosition(camera):getDistanceFrom(position) < 1e-4, "the key released: it stops")

    -- The right button held, the mouse moved right: the view turns.
    IEvents:publishMouseEvent(1, 0.95, 0.5, 0, false)
    IEvents:publishMouseEvent(6, 0.95, 0.5, 0, false)
    IApp:run(300)
    local turned = IWorld:getCameraLookAtVector(camera)
    check.truthy(math.abs(turned:getX() / turned:getLength()) > 0.05, "the view turned: x = " .. turned:getX())
    -- Released: it stops turning.
    IEvents:publishMouseEvent(4, 0.95, 0.5, 0, false)
    local still = IWorld:getCameraLookAtVector(camera)
    IApp:run(300)
    local now = IWorld:getCameraLookAtVector(camera)
    check.truthy(now:getDistanceFrom(still) < 1e-3, "the button released: the view stays")
    lenscart.stop()
    check.done()
end
