--! stdout: CHECKS PASSED
--! stderr: [CMeshGate::createMesh] File refused [
--! stderr: /fifo/skin.png]: not a regular file
--! stderr: /fifo/pipe.mtl]: not a regular file
--! not-stderr: Mesh file refused
-- Files a model names go through the engine's file access, which opens
-- regular files only: a material library, a texture or a map's shader
-- script that is a FIFO (whose open would wait for a writer for ever) or a
-- device is refused with one line, and the model loads without it.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local writer = assert(os.getenv("HALVANE_TEST_MODEL_WRITER"), "HALVANE_TEST_MODEL_WRITER is not set")
check.truthy(os.execute(writer .. " '" .. work .. "'") == 0, "model fixtures written")

local function copy(from, to)
    local bytes = io.open(work .. "/" .. from, "rb"):read("*a")
    local file = io.open(work .. "/" .. to, "wb")
    file:write(bytes)
    file:close()
end
local function write(name, text)
    local file = io.open(work .. "/" .. name, "wb")
    file:write(text)
    file:close()
end
local function fifo(name)
    check.truthy(os.execute("mkfifo '" .. work .. "/" .. name .. "'") == 0, "FIFO " .. name)
end
os.execute("mkdir -p '" .. work .. "/fifo' '" .. work .. "/map/scripts' '" .. work ..
    "/map/textures/halvane' '" .. work .. "/device'")

-- A texture of a model the reader reads, a material library the reader
-- asks for, and a map's shader script and texture (read in the engine).
copy("skinned.b3d", "fifo/skinned.b3d")
fifo("fifo/skin.png")
write("fifo/piped.obj", "mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
fifo("fifo/pipe.mtl")
copy("map.bsp", "map/map.bsp")
fifo("map/scripts/common.shader")
fifo("map/textures/halvane/plain.png")

check.truthy(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 100, false), "NULL device")
check.truthy(IApp:addSearchPath(work .. "/map", false, 0), "search path for the map's scripts")
local function unitOf(model)
    local unit = IWorld:createUnit()
    IWorld:setEntityModelName(unit, work .. "/" .. model)
    IWorld:addUnit(unit, "", "")
    return unit
end
check.eq(IGraphics:getNumberOfMeshVertices(unitOf("fifo/skinned.b3d")), 4, "B3D without its texture")
check.eq(IGraphics:getNumberOfMeshVertices(unitOf("fifo/piped.obj")), 3, "OBJ without its material library")
-- (The map's faces show only with their textures: the unit is there, no
-- refusal is logged.)
check.truthy(unitOf("map/map.bsp") ~= nil, "map without its shader script")

-- A device in place of the texture (made where the system lets a test).
copy("skinned.b3d", "device/skinned.b3d")
if os.execute("mknod '" .. work .. "/device/skin.png' c 1 5 2>/dev/null") == 0 then
    check.eq(IGraphics:getNumberOfMeshVertices(unitOf("device/skinned.b3d")), 4, "B3D without its device")
else
    print("note: no device node could be made here; the device case is left out")
end
check.done()
