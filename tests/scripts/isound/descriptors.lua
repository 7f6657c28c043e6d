--! stdout: CHECKS PASSED
-- Sounds and file descriptors, under a soft limit of 64 descriptors (the
-- script runs itself again with `ulimit -n 64`): a sound read whole keeps
-- no descriptor, so hundreds load; a streamed sound keeps one only while
-- it plays, so hundreds load too. When none is left, a stream's play, or
-- any load, raises an error with the reason instead of answering false or
-- nil. Streams that stop or pause give their descriptors back.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S = ISound

local quoted = files.quoted
local function read(path) return files.read(path) or "" end

if os.getenv("HALVANE_TEST_DESCRIPTOR_RUN") == nil then
    local whole = sounds.wave(work .. "/whole.wav", 0.1)
    local streamed = sounds.wave(work .. "/streamed.wav", 3)
    local program = assert(os.getenv("HALVANE_TEST_PROGRAM"), "HALVANE_TEST_PROGRAM is not set")
    local status = os.execute(string.format(
        "ulimit -n 64 && HALVANE_TEST_DESCRIPTOR_RUN=1 HALVANE_TEST_WHOLE=%s HALVANE_TEST_STREAMED=%s "
        .. "exec %s %s >%s 2>%s", quoted(whole), quoted(streamed), quoted(program),
        quoted(debug.getinfo(1, "S").source:sub(2)), quoted(work .. "/limited.out"), quoted(work .. "/limited.err")))
    local out, err = read(work .. "/limited.out"), read(work .. "/limited.err")
    check.truthy(status == 0 and out:find("CHECKS PASSED", 1, true),
        "the run under 64 descriptors, status " .. tostring(status) .. ":\n" .. out .. err)
    check.done()
    return
end

-- Under the limit.
local whole, streamed = os.getenv("HALVANE_TEST_WHOLE"), os.getenv("HALVANE_TEST_STREAMED")
check.eq(S:init("", 50, false), true, "init")
for i = 1, 300 do
    check.eq(S:load("whole" .. i, whole, false, 1, 0), "whole" .. i, "whole sound " .. i)
end
check.eq(S:getSoundFilename("whole1"), whole, "a whole sound keeps its file's name")
local probe = io.open(work .. "/probe.txt", "w")
check.truthy(probe, "a file opens beside three hundred sounds")
probe:close()

-- Streams hold no descriptor while they do not play: a hundred load (they
-- loop, so that none ends however long the machine takes), one plays,
-- pauses and plays on, and files still open beside them.
for i = 1, 100 do
    check.eq(S:load("stream" .. i, streamed, true, 1, 1), "stream" .. i, "looping stream " .. i)
end
check.eq(S:play("stream1", 0, 0), true, "a stream plays")
check.eq(S:pause("stream1"), true, "and pauses")
check.eq(S:play("stream1", 0, 0), true, "and plays on")
probe = io.open(work .. "/probe.txt", "w")
check.truthy(probe, "a file opens beside a hundred streams")
probe:close()

-- A playing stream keeps one descriptor, until none is left. The
-- sanitizer build cannot go there: its type checks open a pipe, and stop
-- the program when none can be made.
if os.getenv("HALVANE_TEST_SANITIZED") then
    S:unloadAll()
    check.done()
    return
end
local playing, refusal = 1, nil
while playing < 100 and not refusal do
    local ok, result = pcall(S.play, S, "stream" .. (playing + 1), 0, 0)
    if ok then
        check.eq(result, true, "stream " .. (playing + 1) .. " plays")
        playing = playing + 1
    else
        refusal = result
    end
end
check.truthy(refusal and string.find(refusal, "[CSound::Play] " .. streamed .. " cannot be opened: Too many open files",
    1, true), "the playing streams run out of descriptors: " .. tostring(refusal))
check.truthy(playing >= 10, "streams playing at the limit: " .. playing)
check.eq(S:isPlaying("stream" .. (playing + 1)), false, "the refused stream does not play")
check.eq(S:isPlaying("stream1"), true, "the streams played before play on")

-- A load that finds no descriptor left says why too.
local ok, message = pcall(S.load, S, "more", streamed, true, 1, 0)
check.truthy(not ok and string.find(message, "[CSound::Load] " .. streamed .. " cannot be opened: Too many open files",
    1, true), "a load without descriptors: " .. tostring(message))
check.eq(S:soundExists("more"), false, "the refused sound is not kept")

-- Streams that stop or pause give their descriptors back.
for i = 1, playing do
    if i % 2 == 0 then S:stop("stream" .. i) else S:pause("stream" .. i) end
end
probe = io.open(work .. "/probe.txt", "w")
check.truthy(probe, "a file opens again")
probe:close()
check.eq(S:load("again", streamed, true, 1, 0), "again", "a stream loads again")
check.eq(S:play("stream" .. (playing + 1), 0, 0), true, "the refused stream plays now")
check.eq(S:getNumberOfSounds(), 401, "the whole sounds and the streams")
S:unloadAll()
check.done()
