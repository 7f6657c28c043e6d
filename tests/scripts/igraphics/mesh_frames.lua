--! stdout: CHECKS PASSED
-- getMeshId by frame on every kind of mesh the engine loads: frame 0 of a
-- static mesh (a skinned mesh without keys counts no frames) is the mesh, a
-- map's frame 1 is the mesh of its shader-script faces, interpolated meshes
-- answer frames up to their count, lists of frames only the frames they
-- hold; nothing above the count, nothing negative, and hostile frames
-- return 0 or fail with a clear message.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local writer = assert(os.getenv("HALVANE_TEST_MODEL_WRITER"), "HALVANE_TEST_MODEL_WRITER is not set")
check.truthy(os.execute(writer .. " '" .. work .. "'") == 0, "model fixtures written")

-- A static text X file: one triangle, no frames, no animation.
local file = assert(io.open(work .. "/static.x", "w"))
file:write("xof 0303txt 0032\nMesh Triangle {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n",
    " 1;\n 3;0,1,2;;\n}\n")
file:close()

check.truthy(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 100, false), "NULL device")
check.truthy(IApp:addSearchPath(work, false, 0), "search path for the map's scripts")

-- The vertex count of the file's mesh at the frame; 0 without a handle.
local function vertices(name, frame)
    local mesh = IGraphics:getMeshId(work .. "/" .. name, frame)
    return mesh ~= 0 and IGraphics:getNumberOfMeshVertices(mesh) or 0
end

-- File, frame, vertices (0: no handle).
local cases = {
    {"static.x", 0, 3}, {"static.x", 1, 0},
    {"map.bsp", 0, 4}, {"map.bsp", 1, 81}, {"map.bsp", 2, 0},
    {"run.md2", 0, 3}, {"run.md2", 7, 3}, {"run.md2", 8, 3}, {"run.md2", 9, 0},
    {"tagged.md3", 0, 3}, {"tagged.md3", 1, 3}, {"tagged.md3", 2, 0},
    {"skinned.b3d", 0, 4}, {"skinned.b3d", 20, 4}, {"skinned.b3d", 21, 0},
    {"keyed.ms3d", 9, 3}, {"keyed.ms3d", 10, 0},
    {"textured.obj", 0, 3}, {"textured.obj", 1, 0},
    {"triangle.3ds", 0, 3}, {"triangle.3ds", 1, 0},
    {"quads.dae", 0, 8}, {"quads.dae", 1, 0},
    {"static.x", -1, 0}, {"run.md2", -1, 0}, {"map.bsp", 2 ^ 31, 0}, {"skinned.b3d", -(2 ^ 31), 0},
    {"absent.x", 0, 0},
}
for _, case in ipairs(cases) do
    local name, frame, expected = unpack(case)
    check.eq(vertices(name, frame), expected, name .. " frame " .. frame)
end

-- The frame at the count is the end of the last key: the MD2's second frame
-- (a corner at 200 x 0.1) and the skinned mesh's hand at its top (1 + 2).
local function farthest(name, frame)
    local mesh = IGraphics:getMeshId(work .. "/" .. name, frame)
    local far = -1 / 0
    for index = 0, IGraphics:getNumberOfMeshVertices(mesh) - 1 do
        local position = IGraphics:getMeshVertexPosition(mesh, index)
        far = math.max(far, position:getX(), position:getY(), position:getZ())
    end
    return far
end
check.near(farthest("run.md2", 8), 20, 1e-4, "MD2 at its count")
check.near(farthest("skinned.b3d", 20), 3, 1e-4, "skinned mesh at its count")

-- Hostile frames and files: 0 or a clear error, never a crash.
local values = hostile.values({work .. "/static.x", work .. "/map.bsp", work .. "/run.md2", 1, 8, 20, 21})
for _, name in ipairs({"static.x", "map.bsp", "run.md2", "tagged.md3", "skinned.b3d", "textured.obj"}) do
    for index = 1, #values do
        hostile.expectCleanCall(check, IGraphics, "getMeshId", {}, work .. "/" .. name, values[index])
        hostile.expectCleanCall(check, IGraphics, "getMeshId", {}, values[index], 0)
    end
end
hostile.fromCoroutine(check, function() check.eq(vertices("static.x", 0), 3, "from a coroutine") end)
check.done()
