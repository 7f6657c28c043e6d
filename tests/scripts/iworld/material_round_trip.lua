--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Material settings a script made, saved with the world in each mode and
-- loaded back: every field of a model's second material (whose type the
-- script never set) comes back at the same index, the first material keeps
-- its defaults, and a light keeps the colours it shines with. The file
-- says version 1030, as every saved file does.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")

-- Two triangles, each with a material of its own: a model of two materials.
files.write(work .. "/two.mtl", "newmtl first\nKd 1 1 1\nnewmtl second\nKd 1 1 1\n")
files.write(work .. "/two.obj", table.concat({
    "mtllib two.mtl",
    "v 0 0 0", "v 1 0 0", "v 0 1 0", "v 0 0 1",
    "usemtl first", "f 1 2 3",
    "usemtl second", "f 1 3 4", ""}, "\n"))

-- Each field of a material: how it is set, what it must read back as, and
-- what a material nobody touched has.
local function texture(layer, name)
    return {name = "texture " .. layer, value = name, untouched = "",
        set = function(id, m) IGraphics:setEntityTextureName(id, layer, m, name) end,
        get = function(id, m) return IGraphics:getEntityTextureName(id, layer, m) end}
end
local function colour(which, value, untouched)
    return {name = which, value = value, untouched = untouched,
        set = function(id, m) IGraphics["setEntity" .. which .. "Color"](IGraphics, id, m, value) end,
        get = function(id, m)
            local c = IGraphics["getEntity" .. which .. "Color"](IGraphics, id, m)
            return string.format("%g %g %g %g", c:getRed(), c:getGreen(), c:getBlue(), c:getAlpha())
        end}
end
local function number(which, value, untouched)
    return {name = which, value = value, untouched = untouched,
        set = function(id, m) IGraphics["setEntity" .. which](IGraphics, id, m, value) end,
        get = function(id, m) return IGraphics["getEntity" .. which](IGraphics, id, m) end}
end
local fields = {
    texture(0, "grass.png"), texture(1, "dirt.png"), texture(2, "moss stone.png"), texture(3, "rt:mirror"),
    colour("Ambient", "0.25 0.5 0.75 1", "0.5 0.5 0.5 1"),
    colour("Diffuse", "1 0 0.5 0.5", "1 1 1 1"),
    colour("Emissive", "0 0.25 0 1", "0 0 0 0"),
    colour("Specular", "0.125 0.125 1 1", "0 0 0 0"),
    number("Shininess", 64, 20),
    number("MaterialTypeParam", 0.25, 0.5),
}

for _, mode in ipairs({"UTF8", "BINARY", "COMPRESSED"}) do
    local model = IWorld:createUnit()
    IWorld:setEntityModelName(model, work .. "/two.obj")
    IWorld:addUnit(model, "", "")
    check.eq(IGraphics:getEntityMaterialCount(model), 2, mode .. ": the model's materials")
    for _, field in ipairs(fields) do
        field.set(model, 1)
    end
    local light = IWorld:createLight()
    IWorld:addLight(light, "", "")
    IGraphics:setEntityDiffuseColor(light, 0, "1 0.5 0 1")

    local folder = work .. "/" .. mode
    check.eq(IWorld:save(folder, "world.kvoworld", mode, false), true, mode .. " saved")
    if mode == "UTF8" then
        -- Version 1030, and "-Changed" only beside the two materials a
        -- script changed without a type.
        local text = files.read(folder .. "/world.kvoworld")
        check.truthy(text:find("\t-Version 1030\r\n", 1, true), "the world is saved in version 1030")
        local _, changes = text:gsub("%-Changed ", "")
        check.eq(changes, 2, "the changes are saved where they mean something")
    end
    IWorld:unload()
    check.eq(IWorld:getNumberOfUnits(), 0, mode .. " unloaded")
    check.eq(IWorld:load(folder, "world.kvoworld", nil, false, false), true, mode .. " loaded")

    check.truthy(IWorld:unitExists(model) and IWorld:lightExists(light), mode .. ": the entities came back")
    check.eq(IGraphics:getEntityMaterialType(model, 1), -1, mode .. ": the type stays unset")
    for _, field in ipairs(fields) do
        check.eq(field.get(model, 1), field.value, mode .. ": " .. field.name .. " of material 1")
        check.eq(field.get(model, 0), field.untouched, mode .. ": " .. field.name .. " of material 0")
    end
    local shines = IGraphics:getEntityDiffuseColor(light, 0)
    check.eq(string.format("%g %g %g", shines:getRed(), shines:getGreen(), shines:getBlue()), "1 0.5 0",
        mode .. ": the light's colour")
    IWorld:unload()
end
check.done()
