--! stdout: CHECKS PASSED
-- Sounds and file descriptors, under a soft limit of 64 descriptors (the
-- script runs itself again with `ulimit -n 64`): a sound read whole keeps
-- no descriptor, so hundreds load; a streamed sound keeps one, and when
-- none is left its load raises an error with the reason, instead of
-- answering nil. Unloading streams gives the descriptors back.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S = ISound

local function quoted(text) return "'" .. text:gsub("'", "'\\''") .. "'" end
local function read(path)
    local file = io.open(path, "rb")
    local text = file and file:read("*a") or ""
    if file then file:close() end
    return text
end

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

-- Streams keep one descriptor each, until none is left. The sanitizer
-- build cannot go there: its type checks open a pipe, and stop the program
-- when none can be made.
if os.getenv("HALVANE_TEST_SANITIZED") then
    S:unloadAll()
    check.done()
    return
end
local streams, refusal = 0, nil
while streams < 100 and not refusal do
    local ok, result = pcall(S.load, S, "stream" .. streams, streamed, true, 1, 0)
    if ok then
        check.eq(result, "stream" .. streams, "stream " .. streams)
        streams = streams + 1
    else
        refusal = result
    end
end
check.truthy(refusal and string.find(refusal, "[CSound::Load] " .. streamed .. " cannot be opened: Too many open files",
    1, true), "the streams run out of descriptors: " .. tostring(refusal))
check.truthy(streams >= 10, "streams before the limit: " .. streams)
check.eq(S:soundExists("stream" .. streams), false, "the refused stream is not kept")
check.eq(S:play("stream0", 0, 0), true, "a stream loaded before plays")

-- Streams unloaded give their descriptors back.
for i = 0, streams - 1 do
    S:unload("stream" .. i)
end
probe = io.open(work .. "/probe.txt", "w")
check.truthy(probe, "a file opens again")
probe:close()
check.eq(S:load("again", streamed, true, 1, 0), "again", "a stream loads again")
check.eq(S:getNumberOfSounds(), 301, "the whole sounds and the new stream")
S:unloadAll()
check.done()
