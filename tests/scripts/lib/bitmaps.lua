-- Reading the 24-bit bitmaps that screen shots are written as:
--   local bitmaps = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bitmaps.lua")
--   local width, height, pixel = bitmaps.read(path)
--   pixel(x, y)   "r g b" of the pixel, (0, 0) at the top left
local bitmaps = {}

function bitmaps.read(path)
    local file = assert(io.open(path, "rb"))
    local data = file:read("*a")
    file:close()
    local function u32(at)
        local a, b, c, d = string.byte(data, at + 1, at + 4)
        return a + b * 256 + c * 65536 + d * 16777216
    end
    assert(string.sub(data, 1, 2) == "BM", path .. " is no bitmap")
    local offset, width, height = u32(10), u32(18), u32(22)
    local bits = string.byte(data, 29) + string.byte(data, 30) * 256
    assert(bits == 24, path .. " has " .. bits .. " bits a pixel, not 24")
    local rowSize = math.floor((width * 3 + 3) / 4) * 4
    return width, height, function(x, y)
        local at = offset + (height - 1 - y) * rowSize + x * 3
        local b, g, r = string.byte(data, at + 1, at + 3)
        return r .. " " .. g .. " " .. b
    end
end

return bitmaps
