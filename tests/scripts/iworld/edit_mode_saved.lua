--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Edit-mode flags (setEntityEditMode) come back with a load: through a
-- world save and an entity's own file, in every save mode, for entities of
-- several kinds with the flags a level editor sets. An entity without flags
-- is saved as before: a world whose flags were set and cleared again is
-- saved byte for byte as one that never had any.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")

-- Each kind with the flags a case gives it ({on, mask} as for
-- setEntityEditMode) and the word getEntityEditMode then answers.
local kinds = {
    {kind = "Trigger", edit = {{true, 1}}, word = 1},
    {kind = "Unit", edit = {{true, 0x400}, {true, 4}}, word = 0x404},
    {kind = "Camera", edit = {{true, 2048}}, word = 2048},
    {kind = "Light", edit = {{true, 0}}},
    {kind = "Waypoint", edit = {{true, 0x80000000}}},
    {kind = "Billboard", edit = {}, word = 0},
}

local function build(plain)
    IWorld:unload()
    local made = {}
    for _, row in ipairs(kinds) do
        local id = IWorld["create" .. row.kind](IWorld)
        IWorld:setEntityPosition(id, V(#made * 3, 0, 0))
        IWorld:setEntityScale(id, V(4, 2, 4))
        for _, edit in ipairs(plain and {} or row.edit) do IWorld:setEntityEditMode(id, edit[1], edit[2]) end
        IWorld["add" .. row.kind](IWorld, id, "", "")
        made[#made + 1] = id
    end
    return made
end

-- The words as set, read back from the entities built.
local made = build()
for index, row in ipairs(kinds) do
    row.word = IWorld:getEntityEditMode(made[index], 0)
end
check.eq(kinds[1].word, 1, "the trigger's mark")
check.eq(kinds[2].word, 0x404, "the unit's bits")
check.truthy(kinds[4].word ~= 0 and kinds[5].word ~= 0, "all ones and the top bit")

local function flagsOf(ids, what)
    for index, row in ipairs(kinds) do
        check.eq(IWorld:getEntityEditMode(ids[index], 0), row.word, what .. ": " .. row.kind)
    end
    -- A marked trigger is drawn as a wireframe box of its scale.
    local box = IGraphics:getBoundingBox(ids[1])
    check.near(box.max:getX() - box.min:getX(), 4, 1e-4, what .. ": the trigger's mark is drawn")
end

for _, mode in ipairs({"UTF8", "UTF16", "BINARY", "COMPRESSED"}) do
    made = build()
    check.eq(IWorld:save(work .. "/" .. mode, "level.txt", mode, true), true, mode .. ": saved")
    IWorld:unload()
    check.eq(IWorld:load(work .. "/" .. mode, "level.txt", nil, true, false), true, mode .. ": loaded")
    flagsOf(made, mode .. " world")

    -- Each entity saved to a file of its own and loaded under a new id.
    local again = {}
    for index, row in ipairs(kinds) do
        local file = work .. "/" .. mode .. "/" .. row.kind .. ".entity"
        check.eq(IWorld:saveEntity(made[index], file, mode), true, mode .. ": " .. row.kind .. " saved")
        IWorld["delete" .. row.kind](IWorld, made[index])
        local id = IWorld["load" .. row.kind](IWorld, file, "")
        check.truthy(id ~= "", mode .. ": " .. row.kind .. " loaded")
        IWorld["add" .. row.kind](IWorld, id, "", "")
        again[index] = id
    end
    flagsOf(again, mode .. " entity files")
end

-- Without flags, nothing is written for them: the files keep the bytes they
-- had before flags were saved, however often they were set and cleared.
made = build(true)
local function save(name)
    check.eq(IWorld:save(work .. "/" .. name, "level.txt", "UTF8", true), true, name .. " saved")
    return files.read(work .. "/" .. name .. "/level.txt")
end
local never = save("never")
check.truthy(not never:find("-Flags", 1, true), "no flags written")
for _, id in ipairs(made) do
    IWorld:setEntityEditMode(id, true, 0)
    IWorld:setEntityEditMode(id, false, 0)
end
check.eq(save("cleared"), never, "set and cleared: the same bytes")
IWorld:unload()
IWorld:load(work .. "/never", "level.txt", nil, true, false)
check.eq(save("again"), never, "loaded and saved again: the same bytes")

-- A flags value that does not read is an error naming it.
made = build()
local file = work .. "/trigger.entity"
IWorld:saveEntity(made[1], file, "UTF8")
files.write(file, (files.read(file):gsub("%-Flags 1", "-Flags many")))
check.raises("-Flags", IWorld.loadTrigger, IWorld, file, "")
IWorld:unload()
check.done()
