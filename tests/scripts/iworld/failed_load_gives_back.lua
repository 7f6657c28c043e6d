--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A world file that fails to load, in every save mode: cut short, damaged in
-- its last section (after everything else was read), or, in text, with links
-- that would hang two of its units under each other (the load fails in the
-- graphics phase, after its entities joined the engines). The load raises,
-- nothing the file brought stays (entities, physics types and joints, links,
-- sounds, sky, fog, data, search path), what the world held before is as it
-- was, and a save afterwards writes the bytes a save before the load wrote;
-- that save loads back whole.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
os.execute("mkdir -p '" .. work .. "/failing'")

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false)
check.eq(ISound:init("", 50, false), true, "sound")

local box = work .. "/box.obj"
files.write(box, table.concat({
    "v -0.4 -0.4 -0.4", "v 0.4 -0.4 -0.4", "v -0.4 0.4 -0.4", "v 0.4 0.4 -0.4",
    "v -0.4 -0.4 0.4", "v 0.4 -0.4 0.4", "v -0.4 0.4 0.4", "v 0.4 0.4 0.4",
    "f 1 3 4 2", "f 5 6 8 7", "f 1 2 6 5", "f 3 7 8 4", "f 1 5 7 3", "f 2 4 8 6", "" }, "\n"))
sounds.wave(work .. "/beep.wav", 0.05)
sounds.wave(work .. "/hum.wav", 0.05)
local zero = IMisc:vectorCreate(0, 0, 0)
local up = IMisc:vectorCreate(0, 1, 0)

local function body(x)
    local id = IWorld:createUnit()
    IWorld:setEntityModelName(id, box)
    IWorld:addUnit(id, "", "")
    IWorld:manipulateEntity(id, "move", x, 0, 0, true)
    IPhysics:setEntityMass(id, 1)
    IPhysics:refreshEntity(id)
    return id
end

-- The level that fails: five units, two of them hung one under the other,
-- types and joints of its own (one joint and one type of the same name as
-- the world's), a sound, its sky, fog and data. Saved in every mode, then
-- unloaded.
local modes = { "UTF8", "UTF16", "BINARY", "COMPRESSED" }
local level = {}
for i = 1, 5 do level[i] = body(i * 2) end
IGraphics:attachToEntity(level[1], level[2], "")
IPhysics:createType("wood", 0.9, 0.8, 0.1)
IPhysics:createType("stone", 0.7, 0.6, 0)
check.eq(IPhysics:createJointHinge("j1", nil, level[1], zero, up), true, "level's hinge")
check.eq(IPhysics:createJointFixed("j2", level[1], level[3]), true, "level's fixed joint")
check.truthy(ISound:load("beep", work .. "/beep.wav", false, 1, false), "level's sound")
IWorld:setSkyBox("lt.png", "lb.png", "ll.png", "lr.png", "lf.png", "lk.png")
IWorld:setFog(1, 50, IMisc:colorCreate(1, 0, 0, 1))
IWorld:setData("shared", "level")
IWorld:setData("level", "2")
for _, mode in ipairs(modes) do
    check.eq(IWorld:save(work .. "/level", mode, mode, true), true, "level saved in " .. mode)
end
IWorld:unload()
ISound:unload("beep")

-- The world that is there when the level fails.
local base = { body(-2), IWorld:createLight() }
IWorld:addLight(base[2], "", "")
IPhysics:createType("wood", 0.3, 0.2, 0.05)
check.eq(IPhysics:createJointHinge("j1", nil, base[1], zero, up), true, "world's hinge")
check.truthy(ISound:load("hum", work .. "/hum.wav", false, 1, false), "world's sound")
IWorld:setSkyBox("bt.png", "bb.png", "bl.png", "br.png", "bf.png", "bk.png")
IWorld:setFog(5, 100, IMisc:colorCreate(0, 0, 1, 1))
IWorld:setData("shared", "base")

-- The text in the file, as its mode stores it (UTF-8, UTF-16 either way,
-- or the binary archives' inverted bytes), replaced; nil when it is not
-- there.
local encodings = {
    function(text) return text end,
    function(text) return (text:gsub(".", "%0\0")) end,
    function(text) return (text:gsub(".", "\0%0")) end,
    function(text) return (text:gsub(".", function(c) return string.char(255 - c:byte()) end)) end,
}
local function replace(bytes, old, new)
    for _, encode in ipairs(encodings) do
        local at = bytes:find(encode(old), 1, true)
        if at then return bytes:sub(1, at - 1) .. encode(new) .. bytes:sub(at + #encode(old)) end
    end
end

-- The ways the level's file fails.
local damages = {
    { name = "cut", error = "", make = function(bytes) return bytes:sub(1, #bytes - 6) end },
    { name = "last section damaged", error = "Agents{", make = function(bytes)
        local damaged = replace(bytes, "Agents{", "Agentz{")
        check.truthy(damaged, "the last section's name")
        return damaged
    end },
    -- Each of two units hangs under the other: the graphics phase raises.
    { name = "links in a loop", error = "Invalid child entity", text = true, make = function(bytes)
        local at = bytes:find("GraphicsTypes{\r\n", 1, true)
        check.truthy(at, "the graphics block")
        local link = "Joint{\r\n-Id \"" .. level[1] .. "\"\r\n-ParentId \"" .. level[2] .. "\"\r\n}\r\n"
        at = at + #"GraphicsTypes{\r\n"
        return bytes:sub(1, at - 1) .. link .. bytes:sub(at)
    end },
}

local function sameAsBefore(what, before)
    check.eq(IWorld:getNumberOfEntities(), #base, what .. ": the world's entities")
    for _, id in ipairs(base) do check.eq(IWorld:entityExists(id), true, what .. ": " .. id) end
    for _, id in ipairs(level) do check.eq(IWorld:entityExists(id), false, what .. ": level's " .. id) end
    check.eq(IPhysics:typeExists("stone"), false, what .. ": level's type")
    check.near(IPhysics:getStaticFriction("wood"), 0.3, 1e-6, what .. ": world's type")
    check.eq(IPhysics:jointExists("j2"), false, what .. ": level's joint")
    check.eq(IPhysics:jointExists("j1"), true, what .. ": world's joint")
    check.eq(ISound:soundExists("beep"), false, what .. ": level's sound")
    check.eq(ISound:soundExists("hum"), true, what .. ": world's sound")
    check.eq(IWorld:getSkyFront(), "bf.png", what .. ": sky")
    check.eq(IWorld:getFogEnd(), 100, what .. ": fog")
    check.eq(IWorld:getData("shared"), "base", what .. ": data")
    check.eq(IWorld:getData("level"), "", what .. ": level's data")
    check.eq(IApp:getFilenameFromFileSystem("marker.txt", ""), nil, what .. ": level's search path")
    -- Saved again, the world is byte for byte what it was.
    for mode, bytes in pairs(before) do
        check.eq(IWorld:save(work .. "/after", mode, mode, true), true, what .. ": saved in " .. mode)
        check.truthy(files.read(work .. "/after/" .. mode) == bytes, what .. ": " .. mode .. " save as before")
    end
end

for _, mode in ipairs(modes) do
    local saved = files.read(work .. "/level/" .. mode)
    for _, damage in ipairs(damages) do
        if not damage.text or mode == "UTF8" then
            local what = mode .. ", " .. damage.name
            local before = {}
            for _, other in ipairs(modes) do
                check.eq(IWorld:save(work .. "/before", other, other, true), true, what .. ": saved before")
                before[other] = files.read(work .. "/before/" .. other)
            end
            files.write(work .. "/failing/world", damage.make(saved))
            files.write(work .. "/failing/marker.txt", "")
            check.raises(damage.error, IWorld.load, IWorld, work .. "/failing", "world", nil, false, true)
            sameAsBefore(what, before)
            -- The world saved after the failure loads back whole.
            IWorld:unload()
            check.eq(IWorld:load(work .. "/after", mode, nil, true, true), true, what .. ": loaded back")
            check.eq(IWorld:getNumberOfEntities(), #base, what .. ": loaded back whole")
            check.eq(IPhysics:jointExists("j1"), true, what .. ": joint loaded back")
            check.near(IPhysics:getStaticFriction("wood"), 0.3, 1e-6, what .. ": type loaded back")
        end
    end
end

check.done()
