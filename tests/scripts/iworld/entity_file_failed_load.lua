--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A unit's file of an older version, whose sound block lists the sounds'
-- files, loaded by IWorld:loadUnit: the sounds it loads stay only with a
-- unit that is stored. A file that does not read (cut short, a value that
-- does not read in a later sound) or an id refused leaves no sound behind,
-- and a sound that was there keeps its settings.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")

check.eq(ISound:init("", 50, false), true, "sound")
sounds.wave(work .. "/beep.wav", 0.05)
sounds.wave(work .. "/hum.wav", 0.05)

-- A unit saved now, made a file of version 1005: without the keys that came
-- later, and with the older sound block of two sounds.
local taken = IWorld:createUnit()
check.eq(IWorld:saveEntity(taken, work .. "/unit", "UTF8"), true, "saved")
local text = files.read(work .. "/unit"):gsub("%-Version 1030", "-Version 1005")
for _, key in ipairs({ "Solid", "Gouraud", "ZBufferEnabled", "ZBufferWriteEnabled" }) do
    text = text:gsub("\t%-" .. key .. " 1\r\n", "")
end
local function record(name, loop)
    return "\tSound{\r\n\t\t-Id " .. name .. "\r\n\t\t-File \"" .. work .. "/" .. name .. ".wav\"\r\n" ..
        "\t\t-Stream 0\r\n\t\t-Loop " .. loop .. "\r\n\t}\r\n"
end
local older = text:gsub("Sounds{.*$", function()
    return "Sounds{\r\n\t-MinDist 2.0\r\n\t-MaxDist 50.0\r\n\t-Volume 0.5\r\n" .. record("beep", "1") ..
        record("hum", "0") .. "}\r\n}\r\n"
end)
local unitId = older:match("%-Id (%S+)")
IWorld:deleteUnit(taken)

-- The sound "hum" is there before each load, at full volume.
local cases = {
    { name = "cut short", file = older:sub(1, #older - 5), raises = "Error reading" },
    { name = "a value that does not read", file = older:gsub("%-Loop 0", "-Loop never"),
      raises = "[CSonicEntity::Read] Value of -Loop unreadable" },
    { name = "an id refused", file = older, id = "not an id", raises = "Invalid id" },
    { name = "read", file = older, answer = unitId, kept = true },
}
for _, case in ipairs(cases) do
    check.truthy(ISound:load("hum", work .. "/hum.wav", false, 1, false), case.name .. ": hum")
    local id = case.id
    files.write(work .. "/older", case.file)
    if case.raises then
        check.raises(case.raises, IWorld.loadUnit, IWorld, work .. "/older", id or "")
    else
        check.eq(IWorld:loadUnit(work .. "/older", id or ""), case.answer, case.name .. ": answer")
    end
    check.eq(ISound:soundExists("beep"), case.kept == true, case.name .. ": the file's own sound")
    check.near(ISound:getVolume("hum"), case.kept and 0.5 or 1, 1e-6, case.name .. ": hum's volume")
    ISound:unloadAll(0)
    IWorld:unload()
end

check.done()
