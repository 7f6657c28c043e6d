--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- Script calls made from the engine nest on the C stack: a function that
-- calls back into the script, called again from its own callback at any
-- depth, ends in an error that says so (never a crash of the program), at
-- the default stack and again, in a second run of this script, with a stack
-- of 1 MiB. The engine stays usable after each.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK") .. "/"

check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")
IWorld:addUnit(IWorld:createUnit(), "", "")
IApp:setOption("[depth]", "1")
IKey:addActionKeyCode("depth", "Depth", 0x41, false, false)

-- Each case makes `again` run again through an engine function; `again`
-- counts the depth.
depth = 0
local function again(enter)
    depth = depth + 1
    enter(enter)
end
local function reenter(enter)
    return function() again(enter) end
end
-- A script file that loads itself again.
local function fileLoadingItself(call)
    return function()
        againPath = work .. "again.lua"
        files.write(againPath, "depth = depth + 1; " .. call)
        dofile(againPath)
    end
end
local cases = {
    { "IWorld:forEachUnit", function(self) IWorld:forEachUnit(reenter(self)) end },
    { "IWorld:forEachEntity", function(self) IWorld:forEachEntity(reenter(self), "") end },
    { "IApp:forEachOption", function(self) IApp:forEachOption(reenter(self), nil) end },
    { "IKey:forEachKeyCode", function(self) IKey:forEachKeyCode(reenter(self)) end },
    { "IApp:callScript", function(self)
        callAgain = reenter(self)
        IApp:callScript("callAgain")
    end },
    { "load with a reader", function(self)
        local chunk, message = load(reenter(self))
        if not chunk then error(message, 0) end
    end },
    { "IApp:loadScript", fileLoadingItself("IApp:loadScript(againPath)") },
    { "dofile", fileLoadingItself("dofile(againPath)") },
}

function callback_depth(stack)
    for _, case in ipairs(cases) do
        local name, enter = case[1], case[2]
        depth = 0
        local ok, message = pcall(again, enter)
        check.eq(ok, false, name .. " ends in an error")
        check.truthy(tostring(message):find("C stack overflow", 1, true),
            name .. ": " .. tostring(message):sub(-200))
        check.truthy(depth > 10 and depth <= 201, name .. " depth " .. depth)
        print(name .. ": " .. depth .. " deep")
        local units = 0
        IWorld:forEachUnit(function() units = units + 1 end)
        check.eq(units, 1, name .. ": a walk afterwards")
    end

    if stack ~= "small stack" then
        local program = os.getenv("HALVANE_TEST_PROGRAM")
        local script = debug.getinfo(1, "S").source:sub(2)
        local run = io.popen("ulimit -s 1024 && exec '" .. program .. "' '" .. script .. "' 'small stack' 2>&1")
        local output = run:read("*a")
        run:close()
        io.write((output:gsub("CHECKS PASSED\n", ""):gsub("[^\n]+\n", "with a 1 MiB stack, %0")))
        check.truthy(output:find("CHECKS PASSED", 1, true), "with a 1 MiB stack:\n" .. output)
    end
    check.done()
end
