--! stdout: CHECKS PASSED
--! stdout: [CSoundEngine::Init] No sound output device opened: sounds play on a silent device
--! env: ALSOFT_DRIVERS=oss
--! env: ALSOFT_CONF=$HALVANE_TEST_LIB/../isound/fixtures/no-output-device.conf
--! not-stderr: AL lib
--! not-stderr: OpenAL
-- No output device opens (OpenAL Soft is told to use an OSS device that
-- exists nowhere): the sound engine opens a silent device and says so in
-- the log (shown here on standard output), and sounds load, play, stream
-- and end as on a sound card. OpenAL's complaint about the device is not
-- printed on standard error.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S = ISound

IApp:showConsoleWindow(65001, 0)
ILog:setOutputLevel(ILog:getSystemLevel())

-- A device asked for by name is not replaced.
check.eq(S:init("no such device", 50, true), false, "a named device that does not open")
check.eq(S:init("AUTO_DETECT_SOUND", 50, false), true, "init")
check.eq(S:isInitialised(), true, "initialised")
check.eq(S:getCurrentDriverName(), "OpenAL Soft", "driver name")

local short = sounds.wave(work .. "/short.wav", 0.2)
local long = sounds.wave(work .. "/long.wav", 3)
local stream = sounds.ogg(work .. "/stream.ogg", 0.5)
check.eq(S:load("short", short, false, 1, 0), "short", "a whole sound loads")
check.eq(S:load("long", long, true, 1, 0), "long", "a streamed WAVE loads")
check.eq(S:load("stream", stream, false, 1, 0), "stream", "an Ogg Vorbis stream loads")
check.eq(S:getNumberOfSounds(), 3, "three sounds")
for _, name in ipairs({"short", "long", "stream"}) do
    check.eq(S:play(name, 0, 0), true, name .. " plays")
    check.eq(S:isPlaying(name), true, name .. " is playing")
end
S:setVolume("long", 0.5)
check.near(S:getVolume("long"), 0.5, 1e-6, "volume read back")
check.eq(S:pause("long"), true, "pause")
check.eq(S:isPaused("long"), true, "paused")

-- The silent device mixes in real time: the short sound and the stream end
-- by themselves (the wait is bounded, not timed).
local start = IApp:getTime()
while (S:isPlaying("short") or S:isPlaying("stream")) and IApp:getTime() - start < 20000 do
    IApp:sleep(20)
end
check.eq(S:isStopped("short"), true, "the whole sound played to its end")
check.eq(S:isStopped("stream"), true, "the stream played to its end")
check.eq(S:isPaused("long"), true, "the paused stream waits")

S:destroy()
check.eq(S:isInitialised(), false, "closed")
-- Opened again, it is the silent device again.
check.eq(S:init("", 50, false), true, "init again")
check.eq(S:load("again", short, false, 1, 0), "again", "a sound loads again")
check.done()
