--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- setEntityCollisionType takes the shapes there are (0 box, 1 sphere, 2
-- convex hull) and refuses any other with the system's error, leaving the
-- type as it was; it takes hostile arguments without a crash. A convex hull
-- asked of an entity without vertices becomes a box, reads back 0, and the
-- log says so once.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local meshes = dofile(os.getenv("HALVANE_TEST_LIB") .. "/meshes.lua")
local runs = dofile(os.getenv("HALVANE_TEST_LIB") .. "/runs.lua")
local P, W = IPhysics, IWorld
local work = os.getenv("HALVANE_TEST_WORK")

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local cube = meshes.cube(work .. "/cube.obj", 0.5)
local told = "[CPhysicsEngine::AddEntity] Entity "
local fellBack = " has no vertices to make a convex hull of: its body is a box, and its collision type 0"

-- The run itself happens in a second halvane, whose log this one reads.
if not runs.inside("SHAPES") then
    local text = runs.again(check, "SHAPES", work)
    local bare = text:match("bare unit (%S+)")
    check.truthy(bare, "the run names its bare unit: " .. text)
    check.eq(runs.count(text, told .. bare .. fellBack), 1, "the log says it once: " .. text)
    check.eq(runs.count(text, told), 1, "and of no other entity: " .. text)
    check.done()
    return
end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")

local function unit(mesh)
    local id = W:createUnit()
    if mesh then W:setEntityModelName(id, mesh) end
    W:addUnit(id, "", "")
    P:setEntityMass(id, 1)
    return id
end

-- Every shape there is builds a body of its kind and reads back.
for _, shape in ipairs({ 0, 1, 2 }) do
    local id = unit(cube)
    P:setEntityCollisionType(id, shape)
    check.eq(P:getEntityCollisionType(id), shape, "shape " .. shape .. " stored")
    P:refreshEntity(id)
    check.eq(P:isEntityInitialised(id), true, "shape " .. shape .. " has a body")
    check.eq(P:getEntityCollisionType(id), shape, "shape " .. shape .. " built")
end

-- Any other type is refused, and the shape stays.
local id = unit(cube)
P:setEntityCollisionType(id, 1)
for _, shape in ipairs({ 3, 12, -1, 100, 2 ^ 31 - 1, -(2 ^ 31) }) do
    check.raises(string.format("[CPhysicalEntity::SetCollisionType] Unknown collision type:%d", shape),
        P.setEntityCollisionType, P, id, shape)
    check.eq(P:getEntityCollisionType(id), 1, "still a sphere after " .. shape)
end

-- Hostile arguments: each returns or fails with a clear message.
for _, value in ipairs(hostile.values({ id, "not an id" })) do
    hostile.expectCleanCall(check, P, "setEntityCollisionType", nil, id, value)
    hostile.expectCleanCall(check, P, "setEntityCollisionType", nil, value, 1)
    local shape = P:getEntityCollisionType(id)
    check.truthy(shape == 0 or shape == 1 or shape == 2, "a shape there is: " .. tostring(shape))
end
local gone = unit(cube)
W:deleteEntity(gone)
check.raises("Unit not found", P.setEntityCollisionType, P, gone, 1)

-- A hull of nothing: a unit without a model.
local bare = unit(nil)
print("bare unit " .. bare)
P:setEntityCollisionType(bare, 2)
P:refreshEntity(bare)
check.eq(P:isEntityInitialised(bare), true, "the bare unit has a body")
check.eq(P:getEntityCollisionType(bare), 0, "a box")
P:refreshEntity(bare)

runs.passed("SHAPES")
check.done()
