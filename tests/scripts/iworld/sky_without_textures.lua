--! stdout: CHECKS PASSED
--! xvfb
-- A new world's sky is on but has no texture. Saved and loaded back (the
-- load adds the sky to the scene), it must draw nothing: the picture is the
-- clear colour, not a white box around the camera. A sky with a texture
-- still draws.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local bitmaps = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bitmaps.lua")
local work = os.getenv("HALVANE_TEST_WORK")

-- The X server may refuse a connection right after another client's.
local function open()
    for _ = 1, 5 do
        if IGraphics:init("SOFTWARE", 64, 48, false, 32, false, false, false, 100, true) then
            return true
        end
    end
    return false
end

-- The middle of a frame drawn on a clear colour of 0.2 0.4 0.6.
local function middle(name)
    IGraphics:setBackColor(IMisc:colorCreate(0.2, 0.4, 0.6, 1))
    check.eq(IGraphics:draw(false, false, true), true, "draw " .. name)
    local path = work .. "/" .. name .. ".bmp"
    check.eq(IGraphics:screenShot(path, 0), true, "screen shot " .. name)
    local _, _, pixel = bitmaps.read(path)
    return pixel(32, 24)
end

check.truthy(open(), "the software renderer opens")
IGraphics:setBackgroundRenderingEnabled(true)
local camera = IWorld:createCamera()
IWorld:addCamera(camera, "", "")
IWorld:setCameraLookAt(camera, IMisc:vectorCreate(0, 0, 10))
IWorld:setActiveCameraId(camera)
check.eq(IWorld:isSkyEnabled(), true, "a new world's sky is on")
check.eq(IWorld:getSkyTop() .. IWorld:getSkyDome(), "", "and has no texture")

check.eq(IWorld:save(work .. "/w", "world.kvoworld", "UTF8", false), true, "saved")
IWorld:unload()
check.eq(IWorld:load(work .. "/w", "world.kvoworld", nil, true, false), true, "loaded")
check.eq(IWorld:isSkyEnabled(), true, "the loaded sky is on")
IWorld:setActiveCameraId(camera)
check.eq(middle("box"), "51 102 153", "a box without textures draws nothing")
IWorld:setSkyDome("", 16, 8, 1, 1)
check.eq(middle("dome"), "51 102 153", "a dome without a texture draws nothing")

-- A sky with one texture draws over the clear colour.
IGraphics:createTexture("red", "4 4", 3)
local lock = IGraphics:textureLock("red")
for y = 0, 3 do
    for x = 0, 3 do
        IGraphics:textureSetPixel(lock, x, y, "1 0 0 1")
    end
end
IGraphics:textureUnlock(lock)
IWorld:setSkyBox("red", "red", "red", "red", "red", "red")
check.eq(middle("textured"), "255 0 0", "a box with textures draws")
check.done()
