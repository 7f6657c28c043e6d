--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- IWorld:entityExists answers through the id cache the entity calls use:
-- whatever a script hands it, it answers true only for an id an entity
-- holds now, raises nothing for a value that is no id, and never answers
-- from what a deleted entity left in the cache.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local count = 300
local ids = {}
for i = 1, count do
    local id = i % 10 == 0 and IWorld:createLight() or IWorld:createUnit()
    if i % 10 == 0 then IWorld:addLight(id, "", "") else IWorld:addUnit(id, "", "") end
    ids[i] = id
end

-- Every entity, walked twice as a frame loop does (the second walk is
-- served by the cache), and under a copy of its id made afresh.
for walk = 1, 2 do
    for i = 1, count do
        check.eq(IWorld:entityExists(ids[i]), true, "walk " .. walk .. ": " .. i)
    end
end
for i = 1, count, 37 do
    local copy = string.sub("x" .. ids[i], 2)
    check.eq(IWorld:entityExists(copy), true, "copied id " .. i)
end

-- Values that are no entity's id.
local unit = ids[1]
local notIds = {
    { "nothing" },
    { "nil", nil },
    { "number", 5 },
    { "NaN", 0 / 0 },
    { "huge number", 1e308 },
    { "boolean", true },
    { "table", {} },
    { "function", print },
    { "vector", IMisc:vectorCreate(1, 2, 3) },
    { "coroutine", coroutine.create(function() end) },
    { "empty text", "" },
    { "the id and more after a NUL", unit .. "\0" .. unit },
    { "the id cut short", string.sub(unit, 1, -2) },
    { "a long text", string.rep(unit, 20) },
}
for _, case in ipairs(notIds) do
    local name = case[1]
    local ok, exists = pcall(IWorld.entityExists, IWorld, unpack(case, 2, 2))
    check.eq(ok, true, name .. " raises nothing")
    check.eq(exists, false, name)
end

-- From a coroutine, and through a weak table.
local co = coroutine.create(function(id) return IWorld:entityExists(id) end)
local resumed, inside = coroutine.resume(co, unit)
check.eq(resumed and inside, true, "from a coroutine")
local weak = setmetatable({ unit }, { __mode = "v" })
collectgarbage("collect")
check.eq(IWorld:entityExists(weak[1]), true, "through a weak table")

-- Deleted ones are gone at once, also for an id the cache has just served;
-- the others stay.
for i = 1, count, 3 do
    check.eq(IWorld:entityExists(ids[i]), true, "before delete " .. i)
    check.eq(IWorld:deleteEntity(ids[i]), true, "deleted " .. i)
    check.eq(IWorld:entityExists(ids[i]), false, "after delete " .. i)
end
for i = 1, count do
    check.eq(IWorld:entityExists(ids[i]), i % 3 ~= 1, "after the deletes " .. i)
end

-- The same ids back again from a file: found again, gone again on unload.
check.eq(IWorld:save(work, "world.kvoworld", "BINARY", false), true, "saved")
for i = 1, count, 3 do
    check.eq(IWorld:entityExists(ids[i]), false, "still gone " .. i)
end
IWorld:unload()
for i = 1, count do
    check.eq(IWorld:entityExists(ids[i]), false, "unloaded " .. i)
end
check.eq(IWorld:load(work, "world.kvoworld", nil, false, true), true, "loaded")
for i = 1, count do
    check.eq(IWorld:entityExists(ids[i]), i % 3 ~= 1, "loaded again " .. i)
end
check.done()
