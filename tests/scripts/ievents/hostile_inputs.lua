--! stdout: CHECKS PASSED
-- Hostile input to IEvents: values that name no live handler, callbacks
-- that release, re-enter, yield or fail, weakly held user data.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")

local live = IEvents:subscribeUserEvent("live", function() end, nil, 0)
local released = IEvents:subscribeUserEvent("gone", function() end, nil, 0)
IEvents:unsubscribe(released)

-- Values that name no live handler or subscriber (a handle unsubscribed
-- already, numbers no handle has, values of other types, a coroutine, a
-- handler's handle given for a subscriber): nothing happens and the answer
-- is false (setUserData has none), so that a clean-up run twice goes on.
local co = coroutine.create(function() end)
local hostile = {0, 0 / 0, -1, 1e300, -1e300, 1 / 0, -1 / 0, 2 ^ 32 + live, 2 ^ 53, live + 0.5, -live,
                 released, "1e999", tostring(released), "text", {}, false, true, co, print}
for _, number in ipairs(hostile) do
    local what = " of " .. tostring(number)
    check.eq(IEvents:unsubscribe(number), false, "unsubscribe" .. what)
    check.eq(select("#", IEvents:setUserData(number, {})), 0, "setUserData" .. what)
    check.eq(IEvents:setTickPeriod(number, 10), false, "setTickPeriod" .. what)
    check.eq(IEvents:subscribeEvent("CEvtTick", number, 0), false, "subscribeEvent" .. what)
    check.eq(IEvents:unsubscribeEvent("CEvtTick", number), false, "unsubscribeEvent" .. what)
    check.eq(IEvents:subscribeEvent("CEvtOther", number, 0), false, "other class" .. what)
end
check.eq(IEvents:subscribeEvent("CEvtTick", live, 0), false, "a handler is no native subscriber")
-- Hostile periods and user data for a live handler change it as asked.
for _, period in ipairs({0 / 0, -1, 1e300, -1e300, "x", {}, co}) do
    check.eq(IEvents:setTickPeriod(live, period), true, "period " .. tostring(period))
end
local got
local tick = IEvents:subscribeUserEvent("data", function(args, data) got = data end, nil, 0)
for _, value in ipairs({0 / 0, 1e300, "", co, print, hostile}) do
    IEvents:setUserData(tick, value)
    IEvents:publishUserEvent("data", nil)
    check.truthy(got == value or (value ~= value and got ~= got), "user data " .. tostring(value))
end
check.eq(IEvents:unsubscribe(tick), true, "that handler goes")
-- The live handler is untouched by all of that.
check.eq(IEvents:unsubscribe(live), true, "the live handler goes")

-- Priorities beyond the integer range are cut, not refused.
for _, priority in ipairs({0 / 0, 1e300, -1e300, "x"}) do
    check.eq(IEvents:unsubscribe(IEvents:subscribeUserEvent("p", function() end, nil, priority)), true,
        "subscribed with priority " .. tostring(priority))
end

-- User data held only by its handler survives collections.
local seen
local handle = IEvents:subscribeUserEvent("weak", function(args, data) seen = data end,
    setmetatable({tag = "kept"}, {__mode = "kv"}), 0)
collectgarbage()
collectgarbage()
IEvents:publishUserEvent("weak", nil)
check.eq(seen and seen.tag, "kept", "user data kept by the handler")
IEvents:unsubscribe(handle)

-- A handler that publishes to itself, and releases itself at the deepest
-- call: it lives until the outermost call returns, then its handle is dead.
local depth, deepest = 0, 0
local self
self = IEvents:subscribeUserEvent("again", function()
    depth = depth + 1
    deepest = math.max(deepest, depth)
    if depth < 5 then
        IEvents:publishUserEvent("again", nil)
    else
        check.eq(IEvents:unsubscribe(self), true, "released inside its own call")
        check.eq(IEvents:unsubscribe(self), false, "released already, inside its own call")
    end
    IEvents:setUserData(0, depth) -- the interface still works from inside
    depth = depth - 1
    return true
end, nil, 0)
check.eq(IEvents:publishUserEvent("again", nil), true, "handled")
check.eq(deepest, 5, "re-entered four times")
check.eq(IEvents:unsubscribe(self), false, "released already")
check.eq(IEvents:publishUserEvent("again", nil), false, "nobody left")

-- A callback may not yield: the publisher gets the error, the handler stays.
local yielding = IEvents:subscribeUserEvent("yield", function() coroutine.yield(1) end, nil, 0)
check.raises("yield", IEvents.publishUserEvent, IEvents, "yield", nil)
check.raises("yield", IEvents.publishUserEvent, IEvents, "yield", nil)
check.eq(IEvents:unsubscribe(yielding), true, "still subscribed after failing twice")

-- A callback that fails after changing its own user data, and an error
-- object that is not a string.
local failing
failing = IEvents:subscribeUserEvent("fail", function(args, data)
    IEvents:setUserData(failing, (data or 0) + 1)
    error({code = 1})
end, nil, 0)
check.raises("(error object is not a string)", IEvents.publishUserEvent, IEvents, "fail", nil)
check.raises("(error object is not a string)", IEvents.publishUserEvent, IEvents, "fail", nil)
check.eq(IEvents:unsubscribe(failing), true, "unsubscribed after failures")
check.done()
