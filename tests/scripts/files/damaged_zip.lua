--! stdout: CHECKS PASSED
-- A file read from a damaged zip archive (its data no longer matches the
-- entry's checksum) fails saying so, naming the file, whatever reads it and
-- wherever the damage lies: not with what the reader expected to find
-- there ("Expected:KVOWORLDDATA"). The same file undamaged reads. Seeded
-- mutations of an archive end with a clear message or a load.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local zip = dofile(os.getenv("HALVANE_TEST_LIB") .. "/zip.lua")
local work = os.getenv("HALVANE_TEST_WORK")


-- Files as the engine saves them.
IWorld:createUnit()
check.truthy(IWorld:save(work .. "/save1", "world.kvoworld", "UTF8", true), "a world")
IWorld:unload()
IApp:setOption("[video]", "width", "800")
check.truthy(IApp:saveOptions(work .. "/options.kvocfg", "BINARY"), "options")
IApp:clearOptions()
local world = files.read(work .. "/save1/world.kvoworld")
local options = files.read(work .. "/options.kvocfg")
local script = "function fromArchive() return 'the script ran' end\n" .. string.rep("-- padding\n", 20)

-- Each file alone in an archive, read by what reads it.
local readers = {
    {name = "save1/world.kvoworld", data = world, read = function() return IWorld:load("save1", "world.kvoworld") end},
    {name = "options.kvocfg", data = options, read = function() return IApp:loadOptions("options.kvocfg") end},
    {name = "script.lua", data = script, read = function() return IApp:loadScript("script.lua") end},
}
for _, reader in ipairs(readers) do
    -- Undamaged, then damaged at its first byte, in its middle and at its
    -- last byte.
    for _, at in ipairs({0, 1, math.floor(#reader.data / 2), #reader.data}) do
        local label = reader.name .. (at == 0 and " undamaged" or " damaged at byte " .. at)
        local archive = work .. "/game.zip"
        zip.write(archive, {{reader.name, reader.data}})
        if at > 0 then
            local bytes = files.read(archive)
            local offset = 30 + #reader.name + at
            files.write(archive, bytes:sub(1, offset - 1) .. string.char((bytes:byte(offset) + 1) % 256) ..
                bytes:sub(offset + 1))
        end
        IApp:clearSearchPaths()
        check.truthy(IApp:addSearchZip(archive, false, 0, ""), label .. ": the archive mounts")
        local ok, result = pcall(reader.read)
        if at == 0 then
            check.eq(ok and result, true, label .. ": reads: " .. tostring(result))
        else
            check.eq(ok, false, label .. ": fails")
            check.eq(tostring(result):match("%[CFileZip::read%] Cannot read (.-): the entry is damaged"),
                archive .. "/" .. reader.name, label .. ": says what is wrong: " .. tostring(result))
        end
        IWorld:unload()
        IApp:clearOptions()
    end
end
check.eq(fromArchive(), "the script ran", "the undamaged script ran")

-- Seeded mutations of the archive anywhere (its headers too): every read
-- either loads or fails with a message, never anything worse.
math.randomseed(20261213)
local archive = work .. "/mutated.zip"
zip.write(archive, {{"save1/world.kvoworld", world}, {"options.kvocfg", options}})
local pristine = files.read(archive)
for round = 1, 150 do
    local bytes = pristine
    for _ = 1, math.random(1, 4) do
        local at = math.random(1, #bytes)
        bytes = bytes:sub(1, at - 1) .. string.char(math.random(0, 255)) .. bytes:sub(at + 1)
    end
    files.write(archive, bytes)
    IApp:clearSearchPaths()
    if IApp:addSearchZip(archive, false, 0, "") then
        for _, load in ipairs({function() return IWorld:load("save1", "world.kvoworld") end,
            function() return IApp:loadOptions("options.kvocfg") end}) do
            local ok, result = pcall(load)
            check.truthy(ok or tostring(result):find("[", 1, true) or tostring(result):find("Error reading:", 1, true),
                "round " .. round .. ": a clear message: " .. tostring(result))
            IWorld:unload()
            IApp:clearOptions()
        end
    end
end

check.done()
