-- MD2 models for script tests: one triangle in as many frames as names are
-- given, each frame carrying its name (Quake 2 names its frames "stand01",
-- "stand02", ..., "wave01", ...), its top corner a little higher each frame.
--   local md2 = dofile(os.getenv("HALVANE_TEST_LIB") .. "/md2.lua")
--   md2.write(path, {"stand01", "stand02", "wave01"})
--   md2.quake2(path)   the frame names of a Quake 2 player model, 198 frames
local md2 = {}

local function le(value, bytes)
    local out = {}
    for i = 1, bytes do
        out[i] = string.char(value % 256)
        value = math.floor(value / 256)
    end
    return table.concat(out)
end

local function field(text, size)
    return text .. string.rep("\0", size - #text)
end

local zero, tenth = "\0\0\0\0", "\205\204\204\61" -- 0.0 and 0.1 as 32-bit floats

function md2.write(path, names)
    local vertices = 3
    local frameSize = 40 + 4 * vertices
    local skinsAt, coordinatesAt = 68, 68 + 64
    local trianglesAt = coordinatesAt + 3 * 4
    local framesAt = trianglesAt + 12
    local commandsAt = framesAt + #names * frameSize
    local commands = 11
    local out = {"IDP2", le(8, 4), le(64, 4), le(64, 4), le(frameSize, 4), le(1, 4), le(vertices, 4), le(3, 4),
                 le(1, 4), le(commands, 4), le(#names, 4), le(skinsAt, 4), le(coordinatesAt, 4), le(trianglesAt, 4),
                 le(framesAt, 4), le(commandsAt, 4), le(commandsAt + 4 * commands, 4)}
    out[#out + 1] = field("skin.pcx", 64)
    out[#out + 1] = le(0, 2) .. le(0, 2) .. le(64, 2) .. le(0, 2) .. le(0, 2) .. le(64, 2)
    out[#out + 1] = le(0, 2) .. le(1, 2) .. le(2, 2) .. le(0, 2) .. le(1, 2) .. le(2, 2)
    for index, name in ipairs(names) do
        out[#out + 1] = tenth .. tenth .. tenth .. zero .. zero .. zero .. field(name, 16)
        out[#out + 1] = string.char(0, 0, 0, 0, 100, 0, 0, 0, 0, 100 + index % 150, 0, 0)
    end
    out[#out + 1] = le(3, 4)
    for corner = 0, 2 do
        out[#out + 1] = zero .. zero .. le(corner, 4)
    end
    out[#out + 1] = le(0, 4)
    local file = assert(io.open(path, "wb"))
    file:write(table.concat(out))
    file:close()
    return path
end

-- Quake 2's player frames: name, count.
local quake2 = {
    {"stand", 40}, {"run", 6}, {"attack", 8}, {"pain1", 4}, {"pain2", 4}, {"pain3", 4}, {"jump", 6}, {"flip", 12},
    {"salute", 11}, {"taunt", 17}, {"wave", 11}, {"point", 12}, {"crstnd", 19}, {"crwalk", 6}, {"crattak", 9},
    {"crpain", 4}, {"crdeath", 5}, {"death1", 6}, {"death2", 6}, {"death3", 8},
}

function md2.quake2(path)
    local names = {}
    for _, group in ipairs(quake2) do
        for frame = 1, group[2] do
            names[#names + 1] = group[1] .. string.format("%02d", frame)
        end
    end
    return md2.write(path, names)
end

return md2
