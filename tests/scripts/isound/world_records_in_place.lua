--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- A world load whose records name sounds already loaded from the same
-- files, in every save mode: each plays on, with the record's settings put
-- back in place (the music a player turned up in the options after the save
-- comes back as saved, still playing); a looping hum attached to a car that
-- drove on since the save plays on and follows the car the load puts back,
-- and the car after it; a record naming another file than the loaded
-- sound's replaces that sound with the saved one, stopped. Loaded again
-- without an unload, the car the world still holds takes its hum along.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local sounds = dofile(os.getenv("HALVANE_TEST_LIB") .. "/sounds.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local S, W = ISound, IWorld

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end
local function text(v) return string.format("%g %g %g", v:getX(), v:getY(), v:getZ()) end

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
check.eq(S:init("", 60, true), true, "sound")
local hum = sounds.wave(work .. "/hum.wav", 2)
local other = sounds.wave(work .. "/other.wav", 1)
local music = sounds.ogg(work .. "/music.ogg", 4)

local car = W:createUnit()
W:addUnit(car, "", "")
W:setEntityPosition(car, V(1, 2, 3))
check.eq(S:load("hum", hum, false, 1, 1), "hum", "the hum loads")
check.eq(S:attachEntitySound(car, "hum"), true, "the hum rides in the car")
check.eq(S:load("music", music, true, 0.5, 1), "music", "the music loads")
S:setPitch("music", 1.25)
S:setPosition("music", V(4, 5, 6))

for _, mode in ipairs({ "ANSI", "UTF8", "UTF16", "UTF16BE", "BINARY", "COMPRESSED" }) do
    check.eq(S:load("swap", hum, false, 1, 1), "swap", mode .. ": the swapped sound loads")
    for _, name in ipairs({ "hum", "music", "swap" }) do
        check.eq(S:isPlaying(name) or S:play(name, 0, 0), true, mode .. ": " .. name .. " plays")
    end
    check.eq(W:save(work, "level." .. mode, mode, true), true, mode .. ": saved")

    -- After the save the car drives on, the player turns the music up and
    -- the swapped sound comes from another file.
    W:setEntityPosition(car, V(10, 2, 3))
    check.eq(text(S:getPosition("hum")), "10 2 3", mode .. ": the hum follows the car")
    S:setVolume("music", 0.9)
    S:setPitch("music", 1)
    S:setPosition("music", V(0, 0, 0))
    check.eq(S:load("swap", other, false, 1, 1), "swap", mode .. ": another file under the name")
    check.eq(S:play("swap", 0, 0), true, mode .. ": which plays")

    W:unload()
    check.eq(W:load(work, "level." .. mode, nil, true, true), true, mode .. ": loaded")
    check.eq(S:isPlaying("hum"), true, mode .. ": the hum plays on")
    check.eq(S:isPlaying("music"), true, mode .. ": the music plays on")
    check.eq(S:getVolume("music"), 0.5, mode .. ": at the saved volume")
    check.eq(S:getPitch("music"), 1.25, mode .. ": and pitch")
    check.eq(text(S:getPosition("music")), "4 5 6", mode .. ": where it was")
    check.eq(S:isLooping("music"), true, mode .. ": looping")
    check.eq(S:getSoundFilename("swap"), hum, mode .. ": the saved file's sound replaces the other")
    check.eq(S:isPlaying("swap"), false, mode .. ": stopped")

    -- The car is back where it was saved, its hum with it, and follows it.
    check.eq(W:entityExists(car), true, mode .. ": the car is back")
    check.eq(text(W:getEntityPosition(car)), "1 2 3", mode .. ": where it was saved")
    check.eq(text(S:getPosition("hum")), "1 2 3", mode .. ": the hum with it")
    W:setEntityPosition(car, V(7, 2, 3))
    check.eq(text(S:getPosition("hum")), "7 2 3", mode .. ": the hum follows the car again")
    W:setEntityPosition(car, V(1, 2, 3))
end

-- Loaded again while the world still holds the car, which moved since:
-- the hum stays with the car.
W:setEntityPosition(car, V(20, 2, 3))
check.eq(W:load(work, "level.UTF8", nil, true, true), true, "loaded over the world")
check.eq(S:isPlaying("hum"), true, "the hum plays on")
check.eq(text(S:getPosition("hum")), text(W:getEntityPosition(car)), "at the car")
check.done()
