-- A world as a level script builds it, for the world-scale benchmark:
-- units with names, a light among every ten entities, and bodies (a box
-- model with a mass) on every fourth unit, spread on a grid, with the NULL
-- graphics device and physics running.
--
-- Loaded by a script state it returns { build = ..., measure = ... }.
-- Run by halvane (halvane world_scale.lua <what> <entities> <box model>
-- [<folder>]; an empty model builds the level without bodies) it prints
-- the CPU seconds of one measurement:
--   create  the level built from nothing (its createUnit and createLight
--           calls, names, positions, models, bodies);
--   delete  every entity of a built level deleted one by one, in the order
--           it was made;
--   unload  a built level unloaded;
--   unload-loaded  the same level saved into the folder (which is the
--           caller's to remove), loaded from its file and
--           unloaded: a loaded world's scene is built kind by kind, not in
--           the order the script made the entities.

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local function start()
    IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false)
    IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false)
end

-- The level's entities; their ids in the order they were made.
local function build(count, model)
    local W, P = IWorld, IPhysics
    local ids = {}
    for i = 1, count do
        local light = i % 10 == 0
        local id = light and W:createLight() or W:createUnit()
        W:setEntityName(id, (light and "light" or "unit") .. i)
        local body = not light and model ~= nil and i % 4 == 1
        if body then
            W:setEntityModelName(id, model)
        end
        W:setEntityPosition(id, V((i % 100) * 2, math.floor(i / 100) * 2, 0))
        if light then
            W:addLight(id, "", "")
        else
            W:addUnit(id, "", "")
        end
        if body then
            P:setEntityMass(id, 1)
            P:refreshEntity(id)
        end
        ids[i] = id
    end
    return ids
end

local function deleteEach(ids)
    local W = IWorld
    for i = 1, #ids do
        W:deleteEntity(ids[i])
    end
end

-- Writes the world into the folder and reads it back; its file, as a
-- level's, is compressed.
local function save(folder)
    assert(IWorld:save(folder, "world.kvoworld", "COMPRESSED", false))
end
local function load(folder)
    assert(IWorld:load(folder, "world.kvoworld", nil, false, true))
end

-- The CPU seconds of one measurement, from a collected heap; the world is
-- empty before and after.
local function measure(what, count, model, folder)
    if model == "" then
        model = nil
    end
    collectgarbage("collect")
    local seconds
    if what == "create" then
        local begin = os.clock()
        build(count, model)
        seconds = os.clock() - begin
        IWorld:unload()
    elseif what == "delete" then
        local ids = build(count, model)
        collectgarbage("collect")
        local begin = os.clock()
        deleteEach(ids)
        seconds = os.clock() - begin
    elseif what == "unload" then
        build(count, model)
        collectgarbage("collect")
        local begin = os.clock()
        IWorld:unload()
        seconds = os.clock() - begin
    elseif what == "unload-loaded" then
        build(count, model)
        save(assert(folder, "unload-loaded needs a folder"))
        IWorld:unload()
        load(folder)
        collectgarbage("collect")
        local begin = os.clock()
        IWorld:unload()
        seconds = os.clock() - begin
    else
        error("unknown measurement: " .. tostring(what))
    end
    return seconds
end

function world_scale(what, count, model, folder)
    start()
    print(string.format("%.9f", measure(what, tonumber(count), model, folder)))
end

return { start = start, build = build, deleteEach = deleteEach, save = save, load = load, measure = measure }
