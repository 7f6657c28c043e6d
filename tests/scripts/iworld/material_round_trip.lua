--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Material settings a script made, saved with the world in each mode and
-- loaded back: every field of a model's second material (whose type the
-- script never set) comes back at the same index, the first material keeps
-- its defaults, and a light keeps the colours it shines with.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")

local function write(path, text)
    local file = assert(io.open(path, "w"))
    file:write(text)
    file:close()
end

-- Two triangles, each with a material of its own: a model of two materials.
write(work .. "/two.mtl", "newmtl first\nKd 1 1 1\nnewmtl second\nKd 1 1 1\n")
write(work .. "/two.obj", table.concat({
    "mtllib two.mtl",
    "v 0 0 0", "v 1 0 0", "v 0 1 0", "v 0 0 1",
    "usemtl first", "f 1 2 3",
    "usemtl second", "f 1 3 4", ""}, "\n"))

local C = function(r, g, b, a) return IMisc:colorCreate(r, g, b, a) end
-- Each field of a material: how it is set, what it must read back as, and
-- what a material nobody touched has.
local fields = {
    {name = "texture 0", set = function(id, m) IGraphics:setEntityTextureName(id, 0, m, "grass.png") end,
     get = function(id, m) return IGraphics:getEntityTextureName(id, 0, m) end, value = "grass.png", untouched = ""},
    {name = "texture 1", set = function(id, m) IGraphics:setEntityTextureName(id, 1, m, "dirt.png") end,
     get = function(id, m) return IGraphics:getEntityTextureName(id, 1, m) end, value = "dirt.png", untouched = ""},
    {name = "texture 2", set = function(id, m) IGraphics:setEntityTextureName(id, 2, m, "moss stone.png") end,
     get = function(id, m) return IGraphics:getEntityTextureName(id, 2, m) end, value = "moss stone.png",
     untouched = ""},
    {name = "texture 3", set = function(id, m) IGraphics:setEntityTextureName(id, 3, m, "rt:mirror") end,
     get = function(id, m) return IGraphics:getEntityTextureName(id, 3, m) end, value = "rt:mirror", untouched = ""},
    {name = "ambient", set = function(id, m) IGraphics:setEntityAmbientColor(id, m, C(0.25, 0.5, 0.75, 1)) end,
     get = function(id, m) local c = IGraphics:getEntityAmbientColor(id, m)
         return string.format("%g %g %g %g", c:getRed(), c:getGreen(), c:getBlue(), c:getAlpha()) end,
     value = "0.25 0.5 0.75 1", untouched = "0.5 0.5 0.5 1"},
    {name = "diffuse", set = function(id, m) IGraphics:setEntityDiffuseColor(id, m, C(1, 0, 0.5, 0.5)) end,
     get = function(id, m) local c = IGraphics:getEntityDiffuseColor(id, m)
         return string.format("%g %g %g %g", c:getRed(), c:getGreen(), c:getBlue(), c:getAlpha()) end,
     value = "1 0 0.5 0.5", untouched = "1 1 1 1"},
    {name = "emissive", set = function(id, m) IGraphics:setEntityEmissiveColor(id, m, C(0, 0.25, 0, 1)) end,
     get = function(id, m) local c = IGraphics:getEntityEmissiveColor(id, m)
         return string.format("%g %g %g %g", c:getRed(), c:getGreen(), c:getBlue(), c:getAlpha()) end,
     value = "0 0.25 0 1", untouched = "0 0 0 0"},
    {name = "specular", set = function(id, m) IGraphics:setEntitySpecularColor(id, m, C(0.125, 0.125, 1, 1)) end,
     get = function(id, m) local c = IGraphics:getEntitySpecularColor(id, m)
         return string.format("%g %g %g %g", c:getRed(), c:getGreen(), c:getBlue(), c:getAlpha()) end,
     value = "0.125 0.125 1 1", untouched = "0 0 0 0"},
    {name = "shininess", set = function(id, m) IGraphics:setEntityShininess(id, m, 64) end,
     get = function(id, m) return IGraphics:getEntityShininess(id, m) end, value = 64, untouched = 20},
    {name = "type parameter", set = function(id, m) IGraphics:setEntityMaterialTypeParam(id, m, 0.25) end,
     get = function(id, m) return IGraphics:getEntityMaterialTypeParam(id, m) end, value = 0.25, untouched = 0.5},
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
    IGraphics:setEntityDiffuseColor(light, 0, C(1, 0.5, 0, 1))

    local folder = work .. "/" .. mode
    check.eq(IWorld:save(folder, "world.kvoworld", mode, false), true, mode .. " saved")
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
