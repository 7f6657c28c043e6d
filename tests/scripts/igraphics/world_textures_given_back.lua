--! stdout: CHECKS PASSED
--! xvfb
-- A small model names five flat 8192 x 8192 PNGs (about 50 kB each, 256 MB
-- each as a texture). After its unit is deleted and the world unloaded, the
-- textures only it held are given back: a gradient that expands as far
-- beyond its file (which the image budget takes only while the textures
-- leave room) loads, and a texture the script loaded by name stays.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local zip = dofile(os.getenv("HALVANE_TEST_LIB") .. "/zip.lua")
local work = os.getenv("HALVANE_TEST_WORK")

local function u16(n) return string.char(n % 256, math.floor(n / 256) % 256) end
local function u32(n) return u16(n % 65536) .. u16(math.floor(n / 65536)) end
local function be32(n)
    return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256,
        math.floor(n / 256) % 256, n % 256)
end

-- A zlib stream of count zero bytes: one fixed-Huffman block of a zero
-- and matches of 258 bytes one back.
local function zeros(count)
    local out, acc, bits = {}, 0, 0
    local function put(value, n)
        acc, bits = acc + value * 2 ^ bits, bits + n
        while bits >= 8 do
            out[#out + 1] = string.char(acc % 256)
            acc, bits = math.floor(acc / 256), bits - 8
        end
    end
    -- Huffman codes go most significant bit first.
    local function code(value, n)
        local reversed = 0
        for _ = 1, n do
            reversed, value = reversed * 2 + value % 2, math.floor(value / 2)
        end
        put(reversed, n)
    end
    put(1, 1)
    put(1, 2)
    code(0x30, 8)
    local left = count - 1
    while left >= 258 do
        code(0xC5, 8)
        code(0, 5)
        left = left - 258
    end
    for _ = 1, left do code(0x30, 8) end
    code(0, 7)
    if bits > 0 then put(0, 8 - bits) end
    return "\120\1" .. table.concat(out) .. be32((count % 65521) * 65536 + 1)
end

local function chunk(kind, data)
    return be32(#data) .. kind .. data .. be32(zip.crc32(kind .. data))
end

-- side x side black pixels, one bit each.
local function flatPng(side)
    return "\137PNG\r\n\26\n" .. chunk("IHDR", be32(side) .. be32(side) .. "\1\0\0\0\0") ..
        chunk("IDAT", zeros((side / 8 + 1) * side)) .. chunk("IEND", "")
end

-- side x side pixels, a grey ramp from top to bottom, run-length coded.
local function gradientBmp(side)
    local palette, rows = {}, {}
    for i = 0, 255 do palette[#palette + 1] = string.char(i, i, i, 0) end
    for y = 0, side - 1 do
        local row, left = {}, side
        while left > 0 do
            local run = math.min(left, 255)
            row[#row + 1] = string.char(run, y % 256)
            left = left - run
        end
        rows[#rows + 1] = table.concat(row) .. "\0\0"
    end
    local data = table.concat(rows) .. "\0\1"
    local offset = 54 + 1024
    return "BM" .. u32(offset + #data) .. u32(0) .. u32(offset) .. u32(40) .. u32(side) .. u32(side) ..
        u16(1) .. u16(8) .. u32(1) .. u32(#data) .. u32(2835) .. u32(2835) .. u32(256) .. u32(0) ..
        table.concat(palette) .. data
end

-- The X server may refuse a connection right after another client's.
local function open()
    for _ = 1, 5 do
        if IGraphics:init("SOFTWARE", 64, 48, false, 32, false, false, false, 100, true) then return true end
    end
    return false
end

check.truthy(open(), "the software renderer opens")
IGraphics:setTextureMipMapping(false)

local flat = flatPng(8192)
check.truthy(#flat < 60000, "a flat picture's file is small: " .. #flat)
local material, faces = {}, {}
for i = 1, 5 do
    files.write(work .. "/flat" .. i .. ".png", flat)
    material[#material + 1] = "newmtl m" .. i .. "\nKd 1 1 1\nmap_Kd flat" .. i .. ".png\n"
    faces[#faces + 1] = "usemtl m" .. i .. "\nf 1/1 2/2 3/3"
end
files.write(work .. "/five.mtl", table.concat(material))
files.write(work .. "/five.obj", "mtllib five.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n" ..
    table.concat(faces, "\n") .. "\n")
files.write(work .. "/gradient.bmp", gradientBmp(1024))
files.write(work .. "/kept.bmp", gradientBmp(16))

check.eq(IGraphics:loadTexture(work .. "/kept.bmp"), true, "a texture the script loads by name")
check.eq(IGraphics:createTexture("made", IMisc:pointCreate(16, 16), 3), true, "and one it makes")
local before = IGraphics:getNumberOfLoadedTextures()
local unit = IWorld:createUnit()
IWorld:setEntityModelName(unit, work .. "/five.obj")
IWorld:addUnit(unit, "", "")
-- Four fill the budget for images that expand so far beyond their files;
-- the fifth is refused.
check.eq(IGraphics:getNumberOfLoadedTextures() - before, 4, "the model's textures held")

IWorld:deleteUnit(unit)
IWorld:unload()
check.eq(IGraphics:getNumberOfLoadedTextures(), before, "given back with the world")
check.eq(IGraphics:getNumberOfLoadedMeshes(), 0, "and the model")
check.eq(IGraphics:textureExists(work .. "/kept.bmp"), true, "the script's texture stays")
check.eq(IGraphics:textureExists("made"), true, "and the one it made")
check.eq(IGraphics:loadTexture(work .. "/gradient.bmp"), true, "a gradient loads")
check.eq(IGraphics:getTextureSize(work .. "/gradient.bmp"):getX(), 1024, "whole")

-- The same model again: its textures load again, and go again.
unit = IWorld:createUnit()
IWorld:setEntityModelName(unit, work .. "/five.obj")
IWorld:addUnit(unit, "", "")
IWorld:unload()
check.eq(IGraphics:textureExists(work .. "/gradient.bmp"), true, "the gradient the script loaded stays")
check.eq(IGraphics:getNumberOfLoadedTextures(), before + 1, "the model's textures went again")

-- A mesh the script holds a handle to stays with the textures it uses.
files.write(work .. "/small.mtl", "newmtl s\nKd 1 1 1\nmap_Kd small.bmp\n")
files.write(work .. "/small.obj", "mtllib small.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n" ..
    "usemtl s\nf 1/1 2/2 3/3\n")
files.write(work .. "/small.bmp", gradientBmp(8))
local handle = IGraphics:getMeshId(work .. "/small.obj", 0)
check.truthy(handle ~= 0, "a mesh handle")
unit = IWorld:createUnit()
IWorld:setEntityModelName(unit, work .. "/small.obj")
IWorld:addUnit(unit, "", "")
local withSmall = IGraphics:getNumberOfLoadedTextures()
check.eq(withSmall, before + 2, "the small model's texture")
IWorld:unload()
check.eq(IGraphics:getNumberOfMeshVertices(handle), 3, "the held mesh")
check.eq(IGraphics:getNumberOfLoadedTextures(), withSmall, "keeps its texture")

check.done()
