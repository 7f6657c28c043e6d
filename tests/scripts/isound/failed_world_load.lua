--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A world of 3,000 streamed sounds under the usual soft limit of 1,024 file
-- descriptors (the script runs itself again with `ulimit -n 1024`): the
-- streams hold no descriptor while they do not play, so the world saves and
-- loads whole, and afterwards files open, worlds save and sounds load and
-- play. A load that fails part way, in the sound records or after them,
-- gives back everything it took: the sounds it loaded go, a sound it
-- replaced plays on from its own file, a sound whose settings it changed
-- in place has them back, and the world unloads to what it was.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S, W = ISound, IWorld

local quoted = files.quoted

if os.getenv("HALVANE_TEST_LIMITED_RUN") == nil then
    local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
    local status = os.execute(string.format("ulimit -n 1024 && HALVANE_TEST_LIMITED_RUN=1 exec %s %s >%s 2>%s",
        quoted(program), quoted(debug.getinfo(1, "S").source:sub(2)), quoted(work .. "/limited.out"),
        quoted(work .. "/limited.err")))
    local out, err = files.read(work .. "/limited.out") or "", files.read(work .. "/limited.err") or ""
    check.truthy(status == 0 and out:find("CHECKS PASSED", 1, true),
        "the run under 1,024 descriptors, status " .. tostring(status) .. ":\n" .. out .. err)
    check.done()
    return
end

local count = 3000
local function name(i) return string.format("s%04d", i) end
local function fileOpens()
    local probe = io.open(work .. "/probe.txt", "w")
    if probe then probe:close() end
    return probe ~= nil
end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(S:init("", 60, true), true, "sound")
-- A second at 8 kHz streams in three buffers of a quarter second.
local stream = sounds.wave(work .. "/stream.wav", 1, 8000)
local other = sounds.wave(work .. "/other.wav", 0.1, 8000)
for i = 1, count do
    check.eq(S:load(name(i), stream, true, 1, 0), name(i), "stream " .. i)
end
check.eq(S:isStreamMode(name(1)), true, "the sounds stream")
check.eq(fileOpens(), true, "a file opens beside 3,000 streams")
local unit = W:createUnit()
W:addUnit(unit, "", "")
check.eq(S:attachEntitySound(unit, name(7)), true, "a unit carries one of them")
S:setLooping(name(1), true)
check.eq(W:save(work, "big.world", "UTF8", true), true, "the world saves")

S:unloadAll()
W:unload()
check.eq(W:load(work, "big.world", nil, true, true), true, "the world loads")
check.eq(S:getNumberOfSounds(), count, "with every sound")
check.eq(fileOpens(), true, "a file opens after the load")
check.eq(W:save(work, "again.world", "BINARY", true), true, "a world saves after the load")
check.eq(S:load("new", stream, true, 1, 0), "new", "a new sound loads")
check.eq(S:play(name(1), 0, 0) and S:play("new", 0, 0), true, "streams play")

-- Before each failed load: a sound of a name the world's records give the
-- same file, with a volume they do not; one they give another file; one
-- they do not name; a unit of the world's own.
local text = assert(files.read(work .. "/big.world"))
local function recordAt(n)
    local at = 0
    for _ = 1, n do at = assert(text:find("Sound{", at + 1, true)) end
    return at
end
local damaged = {
    { "in the sound records", text:sub(1, recordAt(math.floor(count / 2)) + 20) },
    { "after the sound records", text:sub(1, assert(text:find("Sky{", 1, true)) + 12) },
}
for _, case in ipairs(damaged) do
    local what, bytes = case[1], case[2]
    S:unloadAll()
    W:unload()
    check.eq(S:load(name(1), stream, true, 0.25, 1), name(1), what .. ": a sound from the world's file")
    check.eq(S:load(name(2), other, false, 1, 1), name(2), what .. ": one from another file")
    check.eq(S:load("mine", other, false, 1, 0), "mine", what .. ": one of the game's own")
    check.eq(S:play(name(1), 0, 0) and S:play(name(2), 0, 0), true, what .. ": two play")
    local mine = W:createUnit()
    W:addUnit(mine, "", "")
    files.write(work .. "/damaged.world", bytes)

    local ok, message = pcall(W.load, W, work, "damaged.world", nil, true, true)
    check.eq(ok, false, what .. ": the load fails: " .. tostring(message))
    check.eq(S:getNumberOfSounds(), 3, what .. ": the sounds it loaded are gone")
    check.eq(S:isPlaying(name(1)), true, what .. ": the sound it changed plays on")
    check.eq(S:getVolume(name(1)), 0.25, what .. ": with its own volume")
    check.eq(S:isLooping(name(1)), true, what .. ": and looping")
    check.eq(S:getSoundFilename(name(2)), other, what .. ": the sound it replaced is back")
    check.eq(S:isPlaying(name(2)), true, what .. ": playing on")
    check.eq(S:soundExists("mine"), true, what .. ": the game's own sound stays")
    check.eq(fileOpens(), true, what .. ": a file opens")
    W:unload()
    check.eq(W:getNumberOfEntities(), 0, what .. ": the world unloads")
    check.eq(S:getNumberOfSounds(), 3, what .. ": the sounds stay the game's")
end
check.eq(S:load("last", stream, true, 1, 0), "last", "a sound loads after the failed loads")
S:unloadAll()
check.done()
