--! stdout: CHECKS PASSED
-- Where a streamed sound plays, as a game reads it: seconds into the whole
-- file, for an Ogg and a streamed WAVE alike, however little of it is
-- queued. A seek goes anywhere in the file, past what is queued: loaded,
-- playing, paused (it stays paused) and stopped (the next play starts
-- there); times before the start, at or past the end, or not numbers are
-- refused and move nothing. A stream played on goes past the three
-- quarters of a second its queue holds. Hostile values reach the position
-- functions of a stream without harm. The exact positions after seconds of
-- play, beside the same sound loaded whole, are checked with the clock in
-- hand by the sound tests.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S = ISound

check.eq(S:init("", 100, false), true, "init")
-- Long enough that no stall of a busy machine plays one to its end.
local length = 30
local files = {
    ogg = sounds.ogg(work .. "/music.ogg", length),
    wav = sounds.wave(work .. "/speech.wav", length, 8000),
}
for _, kind in ipairs({ "ogg", "wav" }) do
    local name = kind
    check.eq(S:load(name, files[kind], true, 1, 0), name, kind .. ": loads")
    check.eq(S:isStreamMode(name), true, kind .. ": streams")
    check.eq(S:getPlayPosition(name), 0, kind .. ": at the start")

    -- Loaded: the queue starts where the seek puts it.
    check.eq(S:setPlayPosition(name, 2), true, kind .. ": seeks past the queue")
    check.near(S:getPlayPosition(name), 2, 1e-4, kind .. ": there")
    check.eq(S:play(name, 0, 0), true, kind .. ": plays")
    check.eq(S:pause(name), true, kind .. ": pauses")
    local paused = S:getPlayPosition(name)
    check.truthy(paused >= 2 and paused < length, kind .. ": paused from there: " .. paused)
    IApp:run(100)
    check.eq(S:getPlayPosition(name), paused, kind .. ": a paused stream stays")

    -- Paused: it stays paused, where the seek put it.
    check.eq(S:setPlayPosition(name, 1.25), true, kind .. ": seeks while paused")
    check.near(S:getPlayPosition(name), 1.25, 1e-4, kind .. ": there")
    check.eq(S:isPaused(name), true, kind .. ": still paused")

    -- Refused: nothing moves.
    for _, seconds in ipairs({ -1, -1e-3, length, length + 0.5, 1e300, 1 / 0, -1 / 0, 0 / 0 }) do
        check.eq(S:setPlayPosition(name, seconds), false, kind .. ": refuses " .. tostring(seconds))
    end
    check.near(S:getPlayPosition(name), 1.25, 1e-4, kind .. ": not moved")

    -- Stopped: the next play starts where the seek put it.
    check.eq(S:stop(name), true, kind .. ": stops")
    check.eq(S:getPlayPosition(name), 0, kind .. ": a stopped stream starts again from the start")
    check.eq(S:setPlayPosition(name, 0.5), true, kind .. ": seeks while stopped")
    check.eq(S:isStopped(name), true, kind .. ": still stopped")
    check.near(S:getPlayPosition(name), 0.5, 1e-4, kind .. ": the next play starts there")
    check.eq(S:play(name, 0, 0), true, kind .. ": plays again")
    check.truthy(S:getPlayPosition(name) >= 0.5, kind .. ": from there")

    -- Played on, it goes past what one queue holds (however long the
    -- machine takes to play it).
    local waited = 0
    while S:isPlaying(name) and S:getPlayPosition(name) < 1.5 and waited < 400 do
        IApp:run(50)
        waited = waited + 1
    end
    check.truthy(S:getPlayPosition(name) >= 1.5, kind .. ": plays on past its queue: " .. S:getPlayPosition(name))
    check.eq(S:isPlaying(name), true, kind .. ": and plays")
    S:stop(name)
end

-- Hostile values as the seconds and the name of the position functions of
-- a stream: each call answers or fails with a clear message, and the
-- stream still seeks and plays.
local values = hostile.values({ IMisc:vectorCreate(0 / 0, 1 / 0, -1e308), "ogg", 2 ^ 53, -2 ^ 63, 1e-45 })
for index = 1, #values do
    local value = values[index]
    check.eq(S:play("ogg", 0, 0), true, "plays before " .. tostring(value))
    for _, args in ipairs({ { "ogg", value }, { value, 1 } }) do
        hostile.expectCleanCall(check, S, "setPlayPosition", {}, unpack(args, 1, 2))
        hostile.expectCleanCall(check, S, "getPlayPosition", {}, args[1])
    end
    hostile.fromCoroutine(check, function() S:setPlayPosition("ogg", value) end)
end
check.eq(S:play("ogg", 0, 0) and S:pause("ogg"), true, "the stream still plays and pauses")
check.eq(S:setPlayPosition("ogg", 2.5), true, "and seeks")
check.near(S:getPlayPosition("ogg"), 2.5, 1e-4, "there")
S:unloadAll()
check.done()
