--! stdout: CHECKS PASSED
--! env: DISPLAY=
-- The fast calls that name an entity act on that entity even when Lua runs
-- inside the call after the id's slot was found (a hook here; a finaliser
-- while a result is made does the same) and names so many new ids there
-- that the slots start again and the slot goes to another entity's id.
-- Each call is made with a hook that floods at one instruction of the
-- wrapper, for every instruction it runs.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local W, M = IWorld, IMisc

check.truthy(jit.status(), "the JIT is on")
check.eq(IGraphics:init("NULL", 64, 64, false, 32, false, false, false, 60, false), true, "graphics")

local function bindingOf(f)
    for i = 1, 64 do
        local name, value = debug.getupvalue(f, i)
        if name == "binding" then return value end
        if name == nil then break end
    end
    check.fail("no binding")
end
local exists, getPosition, setPosition = W.entityExists, W.getEntityPosition, W.setEntityPosition
local boundGet = bindingOf(getPosition)

local function unitAt(x)
    local id = W:createUnit()
    W:addUnit(id, "", "")
    bindingOf(setPosition)(W, id, M:vectorCreate(x, 0, 0))
    return id
end
local function xOf(id) return boundGet(W, id):getX() end

-- Names every id a fast call knows anew (the slots hold 65,536 ids), each
-- new one followed by `id`: once every id starts again, `id` holds the
-- slot after the first, whoever held it before. The new ids come from two
-- sets in turn, so that none is known already.
local newIds = { {}, {} }
for i = 1, 65536 do
    newIds[1][i] = "new id " .. i
    newIds[2][i] = "other new id " .. i
end
local turn = 1
local function flood(id)
    local names = newIds[turn]
    turn = 3 - turn
    for i = 1, 65536 do
        exists(W, names[i])
        exists(W, id)
    end
end

-- Calls fn(...) with the flood of `other` at the at-th instruction that the
-- wrapper runs itself; answers what fn answers and how many instructions
-- the wrapper ran before the flood (all of them when `at` is past its end).
local function callFlooding(wrapper, at, other, fn, ...)
    -- A hook sees the instructions the interpreter runs: no compiled code
    -- of the wrapper is entered while it is set.
    jit.flush()
    local seen = 0
    debug.sethook(function()
        if debug.getinfo(2, "f").func ~= wrapper then return end
        seen = seen + 1
        if seen == at then
            debug.sethook()
            flood(other)
        end
    end, "", 1)
    local result = fn(...)
    debug.sethook()
    return result, seen
end

-- Each case: the wrapper, how to call it on `mine`, and what must hold
-- after it (the flood named `other`). `mine` and `other` are the ids of two
-- units at different places, or (entityExists) of a unit and of none;
-- `mine` holds the slot that `other` gets in the flood.
local a, b = unitAt(10), unitAt(20)
local cases = {
    { name = "getEntityPosition", wrapper = getPosition, mine = a, other = b,
        call = function(mine) return getPosition(W, mine) end,
        holds = function(mine, _, result) return result:getX() == xOf(mine) end },
    { name = "setEntityPosition", wrapper = setPosition, mine = a, other = b,
        call = function(mine, _, at) return setPosition(W, mine, M:vectorCreate(100 + at, 0, 0)) end,
        holds = function(mine, other, _, at)
            return xOf(mine) == 100 + at and xOf(other) ~= 100 + at
        end },
    { name = "entityExists", wrapper = exists, mine = "no such id", other = a,
        call = function(mine) return exists(W, mine) end,
        holds = function(mine, _, result) return result == (mine == a) end },
}
local floods = 0
for _, c in ipairs(cases) do
    local mine, other = c.mine, c.other
    flood(mine)
    local _, total = callFlooding(c.wrapper, math.huge, other, c.call, mine, other, 0)
    check.truthy(total > 4, c.name .. " runs its instructions")
    for at = 1, total do
        local result = callFlooding(c.wrapper, at, other, c.call, mine, other, at)
        floods = floods + 1
        check.truthy(c.holds(mine, other, result, at), c.name .. " flooded at instruction " .. at)
        -- `other` holds the slot now: the two swap roles.
        mine, other = other, mine
    end
end
check.truthy(floods > 10, "floods: " .. floods)

check.done()
