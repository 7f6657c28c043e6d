-- A map's load in a halvane process of its own, for the map benchmark:
-- the NULL graphics device, the archive mounted as a search path and the
-- map loaded by name, as a game loads it. Run as
--   halvane map_load.lua <archive> <map name in it>
-- it prints the CPU seconds of the load call.

function map_load(archive, map)
    IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false)
    assert(IApp:addSearchZip(archive, false, 0, ""), "the archive is mounted")
    local begin = os.clock()
    local mesh = IGraphics:getMeshId(map, 0)
    local seconds = os.clock() - begin
    assert(mesh ~= nil and mesh ~= 0, "the map is loaded")
    print(string.format("%.9f", seconds))
end
