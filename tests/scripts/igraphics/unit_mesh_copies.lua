--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Units of one model with a normal-map material share one tangent copy of
-- the model's mesh; a unit whose script changes its vertices changes its
-- own (the others stay as they are), also when the change is made from a
-- coroutine, and hostile arguments to the vertex setters change nothing
-- of the other units. Waters and octree units keep drawing from the
-- model's mesh itself, which a script changes for all of them.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local G = IGraphics

check.eq(G:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")

-- A grid of 4 x 4 quads.
local model = work .. "/grid.obj"
local file = assert(io.open(model, "w"))
for z = 0, 4 do
    for x = 0, 4 do file:write("v ", x, " 0 ", z, "\n") end
end
for z = 0, 3 do
    for x = 0, 3 do
        local a, b, c, d = z * 5 + x + 1, (z + 1) * 5 + x + 1, (z + 1) * 5 + x + 2, z * 5 + x + 2
        file:write("f ", a, " ", b, " ", c, "\nf ", a, " ", c, " ", d, "\n")
    end
end
file:close()

local add = dofile(os.getenv("HALVANE_TEST_LIB") .. "/model_entities.lua")(model)

-- Every vertex's position, colour, normal and coordinates, as one text.
local function vertices(id)
    local lines = {}
    for index = 0, G:getNumberOfMeshVertices(id) - 1 do
        lines[#lines + 1] = table.concat({tostring(G:getMeshVertexPosition(id, index)),
            tostring(G:getMeshVertexColor(id, index)), tostring(G:getMeshVertexNormal(id, index)),
            tostring(G:getMeshVertexUV(id, index, 0))}, " ")
    end
    return table.concat(lines, "\n")
end

local first, second, third = add("Unit", false, true), add("Unit", false, true), add("Unit", true, true)
local shared = vertices(first)
check.truthy(G:getNumberOfMeshVertices(first) > 0, "the tangent copy has vertices")
check.eq(vertices(second), shared, "units share what they draw")

-- A change of one unit stays with it, made directly or from a coroutine.
local moved = IMisc:vectorCreate(7, 8, 9)
G:setMeshVertexPosition(first, 0, moved)
check.eq(tostring(G:getMeshVertexPosition(first, 0)), tostring(moved), "the unit's own change")
check.eq(vertices(second), shared, "the second unit stays as it was")
check.eq(vertices(third), shared, "the octree unit stays as it was")
hostile.fromCoroutine(check, function()
    G:setMeshVertexColor(second, 1, IMisc:colorCreate(1, 0, 0, 1))
    G:setMeshVertexUV(third, 2, 0, IMisc:pointCreate(0.25, 0.75))
end)
check.truthy(vertices(second) ~= shared and vertices(third) ~= shared, "changed from a coroutine")
check.eq(tostring(G:getMeshVertexPosition(first, 0)), tostring(moved), "the first keeps its change")
check.truthy(vertices(first) ~= vertices(second) and vertices(second) ~= vertices(third), "three of their own")

-- Hostile arguments to the setters on a unit that still shares its copy:
-- a clean return or a clear error, and the other units as they were.
local fourth, fifth = add("Unit", false, true), add("Unit", false, true)
local values = hostile.values({fourth, 0, 1, 2 ^ 32, IMisc:vectorCreate(0 / 0, 1 / 0, -1 / 0),
    IMisc:colorCreate(0 / 0, 2, -1, 1e308), IMisc:pointCreate(1 / 0, 0 / 0)})
local setters = {
    {"setMeshVertexPosition", 3}, {"setMeshVertexColor", 3}, {"setMeshVertexNormal", 3},
    {"setMeshVertexUV", 4},
}
local calls = 0
for _, setter in ipairs(setters) do
    local name, count = setter[1], setter[2]
    for position = 2, count do
        for index = 1, #values do
            local arguments = {fourth, 0, 0, IMisc:vectorCreate(1, 2, 3)}
            if name == "setMeshVertexColor" then arguments[3] = IMisc:colorCreate(0, 1, 0, 1) end
            if name == "setMeshVertexUV" then arguments[4] = IMisc:pointCreate(0.5, 0.5) end
            arguments[position] = values[index]
            hostile.expectCleanCall(check, G, name, {}, unpack(arguments, 1, count))
            calls = calls + 1
        end
    end
end
check.truthy(calls > 0, "hostile calls made")
check.eq(vertices(fifth), shared, "the other units stay as they were")

-- Waters and octree units draw the model's mesh itself: a change through
-- one shows through every other, as before.
local water, octree, plain = add("Water"), add("Unit", true), add("Unit")
G:setMeshVertexPosition(water, 3, IMisc:vectorCreate(-1, -2, -3))
check.eq(tostring(G:getMeshVertexPosition(octree, 3)), tostring(IMisc:vectorCreate(-1, -2, -3)), "octree")
check.eq(tostring(G:getMeshVertexPosition(plain, 3)), tostring(IMisc:vectorCreate(-1, -2, -3)), "plain")
G:setMeshVertexPosition(octree, 4, IMisc:vectorCreate(4, 4, 4))
check.eq(tostring(G:getMeshVertexPosition(water, 4)), tostring(IMisc:vectorCreate(4, 4, 4)), "water")

-- Deleted units take their copies with them; the survivors keep theirs.
IWorld:deleteEntity(second)
IWorld:deleteEntity(fourth)
check.eq(tostring(G:getMeshVertexPosition(first, 0)), tostring(moved), "the first after deletions")
IWorld:unload()
check.done()
