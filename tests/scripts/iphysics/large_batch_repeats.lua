--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A heap of boxes made row by row in one batch (large enough to enter the
-- physics world in a balanced order, not the order made), falling onto a
-- ground and onto each other: two runs of the same script, in two
-- processes, leave every box at the very same place, to the last bit.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local runs = dofile(os.getenv("HALVANE_TEST_LIB") .. "/runs.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local P = IPhysics

local NAME = "LARGE_BATCH"

if not runs.inside(NAME) then
    local function digest(text) return text:match("DIGEST (%S+)") end
    local first = runs.again(check, NAME, work)
    local second = runs.again(check, NAME, work)
    check.truthy(digest(first) ~= nil, "the first run reports its boxes: " .. first)
    check.eq(digest(second), digest(first), "the second run's boxes")
    check.done()
    return
end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
bodies.unit(check, meshes.box(work .. "/ground.obj", -40, -1, -40, 40, 0, 40), 1000, 0, 0, 0)
local cube = meshes.cube(work .. "/cube.obj", 0.5)

-- Three layers of 30 x 30 boxes a little apart, each a little above the one
-- below and shifted by a quarter box, so that they land on each other.
local boxes = {}
for layer = 0, 2 do
    for row = 0, 29 do
        for column = 0, 29 do
            local shift = layer * 0.25
            boxes[#boxes + 1] = bodies.unit(check, cube, 1, column * 1.1 - 16 + shift, 1 + layer * 1.3,
                row * 1.1 - 16 + shift)
        end
    end
end
check.eq(#boxes, 2700, "boxes made")

for _ = 1, 90 do check.eq(P:update(), true, "a step") end

-- Each coordinate written exactly, folded into a short text.
local hash, resting = 0, 0
for _, id in ipairs(boxes) do
    local position = IWorld:getEntityPosition(id)
    local text = string.format("%a %a %a", position:getX(), position:getY(), position:getZ())
    for i = 1, #text do hash = (hash * 31 + text:byte(i)) % 4294967291 end
    if position:getY() < 3 then resting = resting + 1 end
end
check.truthy(resting > 2000, "the boxes fell: " .. resting .. " low")
print(string.format("DIGEST %d", hash))
check.done()
runs.passed(NAME)
