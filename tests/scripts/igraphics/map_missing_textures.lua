--! stdout: CHECKS PASSED
-- A Quake 3 map whose textures are not to be found loads without the faces
-- they would cover, as Irrlicht loads it, and the load says so in one line
-- on standard error (and the log): how many faces were dropped and which
-- textures were missing. A face drawn by a shader script stays, and so does
-- every face when its textures are there. Each case runs in a halvane of
-- its own, which loads its map twice (the second answer comes from the
-- cache and says nothing).
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local quoted = files.quoted

local function read(path) return files.read(path) or "" end

-- The run of one case: the map of the folder, loaded twice with the folder
-- as a search path; prints its vertices.
local folder = os.getenv("HALVANE_TEST_MAP_FOLDER")
if folder ~= nil then
    check.truthy(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), "NULL device")
    check.truthy(IApp:addSearchPath(folder, false, 0), "the folder is a search path")
    for _ = 1, 2 do
        -- Frame 0 is the map's geometry, frame 1 the faces shader scripts draw.
        local geometry = IGraphics:getMeshId(folder .. "/map.bsp", 0)
        local shaded = IGraphics:getMeshId(folder .. "/map.bsp", 1)
        print("vertices " .. IGraphics:getNumberOfMeshVertices(geometry) .. " " ..
            IGraphics:getNumberOfMeshVertices(shaded))
    end
    check.done()
    return
end

local writer = assert(os.getenv("HALVANE_TEST_MODEL_WRITER"), "HALVANE_TEST_MODEL_WRITER is not set")
check.truthy(os.execute(writer .. " " .. quoted(work)) == 0, "model fixtures written")

-- The fixture map has a square polygon of "textures/halvane/plain" and a
-- patch of "textures/halvane/glow", which scripts/common.shader draws.
local plain, glow, script = "textures/halvane/plain.png", "textures/halvane/glow.png", "scripts/common.shader"
local said = " faces dropped, their textures not found (a map needs its texture archives mounted): "
-- What stays: the polygon's 4 corners in the geometry, the patch (some
-- vertices, "patch") in the geometry or among the shaded faces.
local cases = {
    {name = "bare", files = {}, line = "2 of 2" .. said .. "textures/halvane/plain, textures/halvane/glow",
        geometry = 0, shaded = 0},
    {name = "plain", files = {plain}, line = "1 of 2" .. said .. "textures/halvane/glow", geometry = 4,
        shaded = 0},
    {name = "glow", files = {glow}, line = "1 of 2" .. said .. "textures/halvane/plain", geometry = "patch",
        shaded = 0},
    -- The shader draws the patch whether its image is there or not.
    {name = "shader", files = {plain, script}, geometry = 4, shaded = "patch"},
    {name = "full", files = {plain, glow, script}, geometry = 4, shaded = "patch"},
}
local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
for _, case in ipairs(cases) do
    local place = work .. "/" .. case.name
    os.execute("mkdir -p " .. quoted(place .. "/textures/halvane") .. " " .. quoted(place .. "/scripts"))
    for _, name in ipairs({"map.bsp", unpack(case.files)}) do
        local file = io.open(place .. "/" .. name, "wb")
        file:write(read(work .. "/" .. name))
        file:close()
    end
    local status = os.execute(string.format("HALVANE_TEST_MAP_FOLDER=%s exec %s %s >%s 2>%s", quoted(place),
        quoted(program), quoted(debug.getinfo(1, "S").source:sub(2)), quoted(place .. ".out"),
        quoted(place .. ".err")))
    local out, err = read(place .. ".out"), read(place .. ".err")
    check.truthy(status == 0 and out:find("CHECKS PASSED", 1, true), case.name .. " runs:\n" .. out .. err)
    local _, lines = err:gsub("faces dropped", "")
    if case.line then
        check.eq(lines, 1, case.name .. ": one line")
        local expected = "[CMeshGate::createMesh] Map [" .. place .. "/map.bsp]: " .. case.line .. "\n"
        check.truthy(err:find(expected, 1, true), case.name .. ": the line\n" .. expected .. "in\n" .. err)
    else
        check.eq(lines, 0, case.name .. ": no line")
    end
    local first, second = out:match("(vertices %d+ %d+)\n(vertices %d+ %d+)")
    check.eq(first, second, case.name .. ": the same map both times")
    local geometry, shaded = (first or ""):match("(%d+) (%d+)")
    for _, part in ipairs({{"geometry", tonumber(geometry)}, {"shaded", tonumber(shaded)}}) do
        local expected, got = case[part[1]], part[2]
        if expected == "patch" then
            check.truthy(got ~= nil and got > 4, case.name .. ": the patch among the " .. part[1])
        else
            check.eq(got, expected, case.name .. ": vertices of the " .. part[1])
        end
    end
end
check.done()
