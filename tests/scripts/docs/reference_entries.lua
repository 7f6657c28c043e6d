--! args: $HALVANE_TEST_LIB/../../../docs/reference.md
--! env: DISPLAY=
--! stdout: CHECKS PASSED
-- Reference entries that once said something else than the program does:
-- each case names the function's section and line in the reference, a
-- phrase that line must hold, and checks the program does what it says.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")

-- "section name" -> the text of the function's line; the sections'
-- introductions under "intro <section>".
local function entries(path)
    local file = assert(io.open(path, "r"))
    local lines, section, sub = {}, nil, nil
    for line in file:lines() do
        local heading = line:match("^## (%S+)")
        if heading then
            section, sub = heading, nil
        end
        sub = line:match("^### (.+)") or sub
        local name = line:match("^%- `([%w_]+)%(")
        if name and section then
            lines[section .. " " .. name] = line
        elseif sub and not line:match("^%- ") then
            local key = "intro " .. sub
            lines[key] = (lines[key] or "") .. " " .. line
        elseif section and not sub and not line:match("^%- ") then
            local key = "intro " .. section
            lines[key] = (lines[key] or "") .. " " .. line
        end
    end
    file:close()
    return lines
end

local function V(x, y, z) return IMisc:vectorCreate(x, y, z) end

local cases = {
    {"CPointScript setFromString", "the components not read keep their values", function()
        local p = IMisc:pointCreate(7, 8)
        p:setFromString("3")
        check.eq(p:getX() .. " " .. p:getY(), "3 8", "x read, y kept")
        p:setFromString("abc")
        check.eq(p:getX() .. " " .. p:getY(), "3 8", "nothing read")
        check.eq(IMisc:pointCreateFromString("3"):getY(), 0, "a new point starts from 0")
    end},
    {"CVectorScript setFromString", "the components not read keep their values", function()
        local v = V(1, 2, 3)
        v:setFromString("9 x 7")
        check.eq(v:getX() .. " " .. v:getY() .. " " .. v:getZ(), "9 2 3", "reading stops at x")
    end},
    {"CRectScript setFromString", "the components not read keep their values", function()
        local r = IMisc:rectCreate(1, 2, 3, 4)
        r:setFromString("5 6")
        check.eq(r:getX1() .. " " .. r:getY1() .. " " .. r:getX2() .. " " .. r:getY2(), "5 6 3 4", "two read")
    end},
    {"CColorScript setFromString", "missing numbers are 0", function()
        local c = IMisc:colorCreate(0.5, 0.5, 0.5, 0.5)
        c:setFromString("1 0")
        check.eq(c:getBlue() .. " " .. c:getAlpha(), "0 0", "blue and alpha 0")
    end},
    {"intro GUI controls", "getCheckbox of a spin box\nraises", function()
        IGraphics:createSpinbox("spin", "", "0.1 0.1 0.3 0.2", 0, 10, 5, 1, "", "")
        check.raises("[CGuiManager::IsCheckBoxChecked] Gui element is not a check box:spin", IGraphics.getCheckbox,
            IGraphics, "spin")
        IGraphics:createText("static", "S", "0.1 0.4 0.3 0.5", true, false, false, "1 1 1 1", "")
        check.eq(IGraphics:setButtonFont("static", ""), true, "a static text takes a button's font")
        check.eq(IGraphics:getEditTextFont("static"), "", "and reads as an edit box's")
    end},
    {"ISkin setFont", "a file that is not found gives the key", function()
        check.eq(ISkin:setFont("title", work .. "/no such font.xml"), true, "a missing file")
        check.eq(ISkin:getFont("title"), work .. "/no such font.xml", "the file is kept under the key")
        local file = assert(io.open(work .. "/not a font.xml", "w"))
        file:write("not a font")
        file:close()
        check.raises("[CGuiManager::SetFont] Failed to load font:", ISkin.setFont, ISkin, "other",
            work .. "/not a font.xml")
    end},
    {"IKey getActionKeyCount", "which it makes", function()
        check.eq(IKey:actionExists("never bound"), false, "no such action")
        check.eq(IKey:getActionKeyCount("never bound"), 0, "no binding")
        check.eq(IKey:actionExists("never bound"), true, "the count made it")
    end},
    {"IApp getFilenameFromFileSystem", "The name itself when it names a file as given", function()
        -- The work folder becomes the current folder.
        IApp:setBasePath(work)
        local name = "relative-name.txt"
        local file = assert(io.open(work .. "/" .. name, "w"))
        file:close()
        check.eq(IApp:getFilenameFromFileSystem(name, ""), name, "answered as given")
    end},
    {"IGraphics textureGetPixel", "a texture of the NULL driver, which keeps no pixels", function()
        check.eq(IGraphics:createTexture("pixels", "8 8", 3), true, "texture")
        local lock = IGraphics:textureLock("pixels")
        check.truthy(lock ~= 0, "locked")
        IGraphics:textureSetPixel(lock, 1, 1, "1 0 0 1")
        check.eq(IGraphics:textureGetPixel(lock, 1, 1), nil, "no pixel kept")
        check.eq(IGraphics:textureGetPixel(lock, 100, 100), nil, "none outside either, no error")
        IGraphics:textureUnlock(lock)
    end},
    {"IGraphics getNumberOfLoadedMeshes", "The number of meshes in the scene's mesh cache", function()
        local path = work .. "/triangle.obj"
        local file = assert(io.open(path, "w"))
        file:write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        file:close()
        local textures, meshes = IGraphics:getNumberOfLoadedTextures(), IGraphics:getNumberOfLoadedMeshes()
        check.truthy(IGraphics:getMeshId(path, 0) ~= 0, "the mesh loads")
        check.eq(IGraphics:getNumberOfLoadedMeshes(), meshes + 1, "one more mesh")
        check.eq(IGraphics:getNumberOfLoadedTextures(), textures, "no more textures")
    end},
    {"intro IPhysics", "getGravity\nanswers (0, -9.8, 0)", function()
        check.eq(IPhysics:isInitialised(), false, "no physics world")
        local gravity = IPhysics:getGravity()
        check.near(gravity:getY(), -9.8, 1e-5, "gravity before init")
        check.eq(IPhysics:getMaxMass(), 1000, "the maximum mass before init")
    end},
    {"intro ISound", "getNumberOfSounds 0", function()
        check.eq(ISound:isInitialised(), false, "no sound device")
        check.eq(ISound:getNumberOfSounds(), 0, "no sounds before init")
    end},
    {"IGraphics buttonClicked", "or of menu item chosen (18)", function()
        check.eq(IGraphics:buttonClicked("b", "b", 18), true, "a menu item counts as a click")
        check.eq(IGraphics:buttonClicked("b", "b", 17), false, "a tab does not")
    end},
    {"IGraphics listChanged", "or of item selected again (9)", function()
        check.eq(IGraphics:listChanged("l", "l", 9), true, "selected again counts as changed")
    end},
    {"IGraphics openDialogFileSelected", "a name that is no number as 0", function()
        check.eq(IGraphics:openDialogFileSelected("dialog", "other", 10), true, "two names are both 0")
        check.eq(IGraphics:openDialogFileSelected(5, 6, 10), false, "two numbers")
    end},
    {"IGraphics textureWriteToFile", "a texture that is not found raises an error", function()
        check.raises("[CGraphicsEngine::TextureWriteToFile] Input texture not specified.", IGraphics.textureWriteToFile,
            IGraphics, "no such texture", work .. "/out.png", 0)
    end},
    {"IGraphics getTabId", "past the pages the tab control's own name", function()
        IGraphics:createTabControl("tabs", "0.1 0.1 0.3 0.3", true, true)
        IGraphics:createTabPage("page", "tabs", "Page", true, "1 1 1 1")
        check.eq(IGraphics:getTabId("tabs", 0), "page", "the first page")
        check.eq(IGraphics:getTabId("tabs", 1), "tabs", "past the pages")
    end},
    {"IGraphics insertListboxItem", "an index outside the items appends it", function()
        IGraphics:createListbox("list", "0.5 0.1 0.9 0.4", true, "", "", "")
        check.eq(IGraphics:insertListboxItem("list", "first", "", "", 7), 0, "appended to the empty list")
        check.eq(IGraphics:insertListboxItem("list", "second", "", "", -1), 1, "appended")
    end},
    {"IGraphics addSpriteToScreen", "an entry the bank does not have raises an error", function()
        check.raises("Sprite bank id not found:no such entry", IGraphics.addSpriteToScreen, IGraphics, "no such entry",
            "0.1 0.1 0.2 0.2", 0, true, false, 0, nil, false, "")
        check.raises("Screen sprite id not found:no such sprite", IGraphics.removeSpriteFromScreen, IGraphics,
            "no such sprite")
    end},
    {"ISkin getFontTextureCount", "the built-in font's", function()
        check.eq(ISkin:getFontTextureCount("no such font"), 1, "the built-in font has one texture")
    end},
    {"IWorld setLightType", "any other name is no type", function()
        local light = IWorld:createLight()
        IWorld:setLightType(light, "Spot")
        check.eq(IWorld:getLightType(light), "null", "the name is matched exactly")
    end},
    {"IWorld getDataBool", "\"2.5\" is true", function()
        for _, row in ipairs{{"2.5", true}, {"true", false}, {"0.5", false}, {"0x1", false}, {"-1", true}} do
            IWorld:setData("flag", row[1])
            check.eq(IWorld:getDataBool("flag"), row[2], "getDataBool of " .. row[1])
        end
        IWorld:setData("number", "0x10")
        check.eq(IWorld:getDataInt("number"), 16, "hexadecimal")
    end},
    {"IWorld getEntityTypeId", "water 8192, camera 16384, cursor 32768", function()
        check.eq(IWorld:getEntityTypeId(IWorld:createWater()), 8192, "water")
        check.eq(IWorld:getEntityTypeId(IWorld:createCamera()), 16384, "camera")
        check.eq(IWorld:getEntityTypeId(IWorld:createCursor()), 32768, "cursor")
    end},
    {"IPhysics createJointHinge", "a child without a body raises", function()
        local child, parent = IWorld:createUnit(), IWorld:createUnit()
        IWorld:addUnit(child, "", "")
        IWorld:addUnit(parent, "", "")
        check.raises("[CJoint::createBaseJoint] Physics engine not initialised", IPhysics.createJointHinge, IPhysics,
            "hinge", nil, child, "0 0 0", "0 1 0")
        check.eq(IPhysics:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false), true, "physics")
        IPhysics:setEntityMass(child, 1)
        IPhysics:refreshEntity(child)
        check.eq(IPhysics:createJointHinge("hinge", parent, child, "0 0 0", "0 1 0"), false, "a parent without a body")
        check.eq(IPhysics:createJointHinge("hinge", "no such parent", child, "0 0 0", "0 1 0"), true, "to the world")
        IPhysics:destroy()
    end},
    {"ISound getDopplerFactor", "0 after init", function()
        check.eq(ISound:init("", 30, false), true, "sound")
        check.eq(ISound:getDopplerFactor(), 0, "no Doppler shift")
        check.eq(ISound:getSoundDriverName(ISound:getNumberOfSoundDrivers() + 5), ISound:getSoundDriverName(
            ISound:getNumberOfSoundDrivers() - 1), "past the devices: the last one")
        ISound:destroy()
    end},
    {"IGraphics getVideoModeWidth", "0 past the last mode", function()
        check.eq(IGraphics:getVideoModeWidth(IGraphics:getNumberOfVideoModes() + 3), 0, "past the modes")
    end},
}

function OnStateRun(reference)
    local lines = entries(reference)
    check.eq(IGraphics:init("NULL", 640, 480, false, 32, false, false, false, 60, false), true, "graphics")
    for _, case in ipairs(cases) do
        local key, phrase, probe = case[1], case[2], case[3]
        local line = lines[key]
        check.truthy(line, "the reference has " .. key)
        -- Phrases may break across the lines of an introduction.
        local flat, wanted = line:gsub("%s+", " "), phrase:gsub("%s+", " ")
        check.truthy(flat:find(wanted, 1, true), key .. " says: " .. phrase)
        probe()
    end
    check.done()
end
