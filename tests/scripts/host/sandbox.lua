--! stdout: CHECKS PASSED
-- LuaJIT's FFI reaches no script by any loader, and no loader that would
-- run a precompiled chunk stays where a script could find it: not through
-- package.loadlib or require's searchers (by name, by path, through a copy
-- of the VM's library), nor as an upvalue or a frame of the guarded loading
-- functions. C modules still load (lenscart has its own test).
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local files = dofile(os.getenv("HALVANE_TEST_LIB") .. "/files.lua")
local work = os.getenv("HALVANE_TEST_WORK") .. "/"

local luajit
for line in io.lines("/proc/self/maps") do
    luajit = luajit or line:match("(/%S*libluajit%S*)$")
end
check.truthy(luajit, "the VM's library is mapped")
local dump = string.dump(function() return "bytecode ran" end)

-- package.loadlib: the VM's own openers by any name of its library, and no
-- function but a module's opener.
local openers = { "luaopen_ffi", "luaopen_base", "luaopen_package", "luaopen_jit", "luaopen_debug" }
for _, library in ipairs({ luajit, "libluajit-5.1.so.2" }) do
    for _, opener in ipairs(openers) do
        local what = "loadlib " .. library .. " " .. opener
        local loaded, message, where = package.loadlib(library, opener)
        check.eq(loaded, nil, what)
        check.truthy(message:find("not given to scripts", 1, true), what .. ": " .. message)
        check.eq(where, "init", what)
    end
end
local loaded, message, where = package.loadlib(luajit, "lua_pushnil")
check.truthy(loaded == nil and message:find("Only a module's opener", 1, true) and where == "init",
    "a function that is no opener: " .. tostring(message))
loaded, message, where = package.loadlib(work .. "absent.so", "luaopen_absent")
check.truthy(loaded == nil and where == "open", "a missing library: " .. tostring(message))

-- require and each of its searchers, with the VM's library on the C path.
package.cpath = luajit
for _, name in ipairs({ "ffi", "x-ffi" }) do
    check.raises("not given to scripts", require, name)
end
check.raises("not given to scripts", package.loaders[3], "ffi")
check.raises("not given to scripts", package.loaders[4], "a.x-ffi")
check.eq(package.loaders[1]("ffi"), "\n\tno field package.preload['ffi']", "preload")

-- A copy of the VM's library brings a runtime of its own.
files.write(work .. "ffi.so", files.read(luajit))
package.cpath = work .. "?.so"
check.raises("a Lua runtime of its own", require, "ffi")
loaded, message = package.loadlib(work .. "ffi.so", "luaopen_ffi")
check.truthy(loaded == nil and message:find("a Lua runtime of its own", 1, true), "loadlib of the copy")

-- No standard function hides behind the guarded ones.
local guarded = { loadstring, load, loadfile, dofile, require, package.loadlib }
for _, searcher in ipairs(package.loaders) do guarded[#guarded + 1] = searcher end
for i, fn in ipairs(guarded) do
    for up = 1, 8 do
        local name, value = debug.getupvalue(fn, up)
        check.truthy(type(value) ~= "function", "upvalue " .. up .. " of guarded function " .. i)
    end
end
-- The frames below a reader of load are the script's, load's and pcall's.
local frames = {}
local reader = function()
    for level = 1, 30 do
        local info = debug.getinfo(level, "f")
        if not info then break end
        frames[#frames + 1] = info.func
    end
    return nil
end
pcall(load, reader)
local known = { [reader] = true, [load] = true, [pcall] = true }
for _, fn in ipairs(frames) do
    check.truthy(known[fn] or debug.getinfo(fn, "S").what ~= "C", "a C function below the reader")
end

-- The loading functions load text only, whatever mode they are given.
check.eq(loadstring(dump, "=dump", "b"), nil, "loadstring in mode b")
local once = dump
check.eq(load(function() local piece = once; once = nil; return piece end, "=dump", "b"), nil, "load in mode b")
check.eq(loadstring("return y", "=env", "t", { y = 5 })(), 5, "loadstring with an environment")

-- Hostile arguments fail as the standard functions fail.
check.raises("bad argument #1", package.loadlib, nil, "luaopen_x")
check.raises("bad argument #2", package.loadlib, luajit, {})
check.raises("bad argument #1", package.loaders[3], nil)
check.raises("bad argument #1", package.loaders[4], {})
check.raises("bad argument #1", loadstring, nil)
check.raises("bad argument #1", load, "return 1")
local function loadFrom(reader)
    local chunk, message = load(reader)
    check.eq(chunk, nil, "no chunk")
    return message
end
check.truthy(loadFrom(function() return {} end):find("must return a string", 1, true), "a reader's table")
check.truthy(loadFrom(function() error("reader fails") end):find("reader fails", 1, true), "a reader's error")
local yielded = coroutine.wrap(function() return loadFrom(function() coroutine.yield() end) end)()
check.truthy(yielded and yielded:find("yield", 1, true), "a reader that yields: " .. tostring(yielded))
check.eq(loadstring(string.rep("x", 100000), string.rep("n", 100000)), nil, "a long chunk name")
check.done()
