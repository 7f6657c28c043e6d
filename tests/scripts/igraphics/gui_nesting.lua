--! stdout: CHECKS PASSED
-- Controls nest no deeper than a layout reads back (128 levels: a control
-- takes one, its children's list another): setGuiParent, createWindow,
-- createSubMenu, addToScroller and loadGui under a control refuse what would
-- go deeper, so that every GUI saves, loads back and is removed whole.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local work = os.getenv("HALVANE_TEST_WORK")
check.truthy(IGraphics:init("NULL", 800, 600, false, 32, false, false, false, 60, true), "NULL device")

local tooDeep = "Gui nested deeper than 128 levels:"

-- A chain made as deep as a script may: each control the parent of the
-- next. Control n sits at level n; the control at 127 takes no children.
local function buildChain(prefix, count)
    IGraphics:setGuiParent("")
    local made = 0
    for level = 1, count do
        local name = prefix .. level
        check.eq(IGraphics:createButton(name, "", "0 0 0.5 0.5", "", false, "", "", false), true, name)
        made = level
        local ok, message = pcall(IGraphics.setGuiParent, IGraphics, name)
        if not ok then
            check.truthy(string.find(message, "[CGuiManager::SetGuiParent] " .. tooDeep .. name, 1, true),
                "refused: " .. tostring(message))
            break
        end
    end
    IGraphics:setGuiParent("")
    return made
end

check.eq(buildChain("c", 20000), 127, "the chain stops at level 127")
check.eq(IGraphics:getControlParentId("c127"), "c126", "the deepest control")

-- What is saved loads back, in every mode, and is removed whole.
for _, mode in ipairs({"UTF8", "BINARY", "COMPRESSED"}) do
    local file = work .. "/chain-" .. mode .. ".kvogui"
    check.eq(IGraphics:saveGui(file, mode, false), true, "saved " .. mode)
    IGraphics:removeGui()
    check.eq(IGraphics:controlExists("c1"), false, "removed " .. mode)
    check.eq(IGraphics:loadGui(file, ""), true, "loaded " .. mode)
    check.eq(IGraphics:getControlParentId("c127"), "c126", "loaded whole " .. mode)
end
-- The text layout's indentation grows with the levels, which are bounded.
local text = io.open(work .. "/chain-UTF8.kvogui", "rb")
local size = text:seek("end")
text:close()
check.truthy(size < 4 * 1024 * 1024, "the text layout stays small: " .. size)

-- Loaded below a control, the same layout would go past the last level.
check.eq(IGraphics:createButton("holder", "", "0 0 1 1", "", false, "", "", false), true, "holder")
check.raises("Layout nested deeper than 128 levels", function()
    return IGraphics:loadGui(work .. "/chain-UTF8.kvogui", "holder")
end)
check.eq(IGraphics:getGuiParent(), nil, "the GUI parent is back")
IGraphics:removeGui()
check.eq(IGraphics:loadGui(work .. "/chain-BINARY.kvogui", ""), true, "loaded again")

-- A window below the deepest control, and a sub-menu below a menu at the
-- last level, are refused; one level higher they are made.
check.raises("[CGuiManager::AddWindowNamed] " .. tooDeep .. "w", function()
    return IGraphics:createWindow("w", "c127", "", "0 0 1 1", false, "", "", "")
end)
check.eq(IGraphics:controlExists("w"), false, "no window")
check.eq(IGraphics:createWindow("w", "c126", "", "0 0 1 1", false, "", "", ""), true, "a window at 127")
IGraphics:setGuiParent("c126")
check.eq(IGraphics:createContextMenu("menu", "0 0 1 1"), true, "a menu at level 127")
IGraphics:setGuiParent("")
check.eq(IGraphics:createSubMenu("sub", "menu", "sub", true, -1), true, "a sub-menu at level 128")
check.raises("[CGuiManager::addSubMenu] " .. tooDeep .. "subsub", function()
    return IGraphics:createSubMenu("subsub", "sub", "subsub", true, -1)
end)
check.eq(IGraphics:controlExists("subsub"), false, "no sub-menu")

-- A control moved into a scroller takes what it holds along.
check.eq(IGraphics:createScroller("c126", 0, 0, 100, true), true, "scroller at level 126")
check.eq(IGraphics:createButton("leaf", "", "0 0 1 1", "", false, "", "", false), true, "leaf")
check.eq(IGraphics:createButton("pair", "", "0 0 1 1", "", false, "", "", false), true, "pair")
IGraphics:setGuiParent("pair")
check.eq(IGraphics:createButton("pairChild", "", "0 0 1 1", "", false, "", "", false), true, "child")
IGraphics:setGuiParent("")
check.raises("[CGuiManager::AddToScroller] " .. tooDeep .. "pair", function()
    return IGraphics:addToScroller("c126", "pair")
end)
check.eq(IGraphics:getControlParentId("pair"), nil, "not moved")
-- The GUI parent counts as holding children.
IGraphics:setGuiParent("leaf")
check.raises("[CGuiManager::AddToScroller] " .. tooDeep .. "leaf", function()
    return IGraphics:addToScroller("c126", "leaf")
end)
IGraphics:setGuiParent("")
check.eq(IGraphics:addToScroller("c126", "leaf"), true, "a leaf fits at level 127")
check.eq(IGraphics:getControlParentId("leaf"), "c126", "moved")

-- The whole chain goes at once, and the GUI is usable after.
IGraphics:removeControl("c1")
check.eq(IGraphics:controlExists("c127"), false, "the chain is gone")
IGraphics:removeGui()
check.eq(buildChain("d", 130), 127, "built again")

-- Unknown names still meet the lookup's error (gui_hostile.lua has the
-- rest of the hostile values).
for _, bad in ipairs({ "nowhere", "__GuiInternal__x", string.rep("x", 100000) }) do
    check.raises("Cannot find gui element", IGraphics.setGuiParent, IGraphics, bad)
end
check.eq(IGraphics:getGuiParent(), nil, "the GUI parent stayed")

check.done()
