--! stdout: CHECKS PASSED
-- Handlers of the animation-complete event may change anything: three MD2
-- agents end their animation in the same frame, and the handler deletes,
-- refreshes, restarts or replaces agents, deletes another agent of the
-- frame (or puts a new one under its id), unloads or loads the world,
-- closes the device, draws a frame of its own, or fails. The frame's events
-- come after the frame is drawn, in the order the agents ended; an agent
-- gone before its turn is not named.
local check = dofile(os.getenv("HALVANE_TEST_LIB") .. "/check.lua")
local hostile = dofile(os.getenv("HALVANE_TEST_LIB") .. "/hostile.lua")
local work = os.getenv("HALVANE_TEST_WORK")
local writer = assert(os.getenv("HALVANE_TEST_MODEL_WRITER"), "HALVANE_TEST_MODEL_WRITER is not set")
check.truthy(os.execute(writer .. " '" .. work .. "'") == 0, "model fixtures written")

check.truthy(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 100, false), "NULL device")

local function camera()
    local id = IWorld:createCamera()
    IWorld:setEntityPosition(id, IMisc:vectorCreate(0, 0, -10))
    IWorld:addCamera(id, "", "")
    return id
end

local function agent()
    local id = IWorld:createAgent()
    IWorld:setEntityModelName(id, work .. "/run.md2")
    IWorld:addAgent(id, "", "")
    return id
end

-- Plays the MD2 frames 0 to 7 once, fast. Agents started between two frames
-- are animated from the same first frame on, so they end in the same frame
-- whatever the clock does.
local function play(id)
    IGraphics:setEntityAnimationEx(id, 0, 7, false, 1000)
    IGraphics:setEntityAnimationFrame(id, 0, 0)
    return id
end

-- A world of a camera and one agent to load, and an agent file.
camera()
local stored = agent()
check.truthy(IWorld:saveEntity(stored, work .. "/agent.txt", "UTF8"), "agent saved")
check.truthy(IWorld:save(work .. "/level", "level.txt", "UTF8", true), "level saved")

local action = function() end
local events = {}
IEvents:subscribeAnimationComplete(function(id)
    events[#events + 1] = id
    action(id)
    return false
end, nil, 0)

-- Draws frames until done() holds; a frame in which an animation ends
-- publishes its events before the draw returns.
local function drawUntil(done, what)
    for _ = 1, 10000000 do
        if done() then return end
        IGraphics:draw(false, false, true)
    end
    check.fail(what .. " never happened")
end

-- A fresh world with a camera and three playing agents.
local function stage()
    IWorld:unload()
    camera()
    local agents = {play(agent()), play(agent()), play(agent())}
    events = {}
    return agents
end

-- The agents named by the events, as indices into agents ("?" for others).
local function named(agents)
    local indices = {}
    for _, id in ipairs(events) do
        local found = "?"
        for index, candidate in ipairs(agents) do
            if candidate == id then found = index end
        end
        indices[#indices + 1] = found
    end
    return table.concat(indices, " ")
end

-- name; what the handler does (agents, the event's id, the event's place in
-- the frame); the agents the frame's events name; checks after the frame.
local cases = {
    {"delete itself", function(_, id) IWorld:deleteAgent(id) end, "1 2 3", function(agents)
        for _, id in ipairs(agents) do check.eq(IWorld:agentExists(id), false, "deleted") end
    end},
    {"refresh itself", function(_, id) IGraphics:refreshEntity(id) end, "1 2 3", function(agents)
        for _, id in ipairs(agents) do check.eq(IGraphics:isEntityInitialised(id), true, "refreshed") end
    end},
    {"delete the next agent", function(agents, _, place)
        if place == 1 then IWorld:deleteAgent(agents[2]) end
    end, "1 3", function(agents)
        check.eq(IWorld:agentExists(agents[2]), false, "the second is gone")
    end},
    {"delete all agents", function(agents, _, place)
        if place == 1 then IWorld:clearAgents() end
    end, "1", function() check.eq(IWorld:getNumberOfAgents(), 0, "no agents") end},
    {"put a new agent under the next one's id", function(agents, _, place)
        if place == 1 then
            IWorld:deleteAgent(agents[2])
            check.eq(IWorld:loadAgent(work .. "/agent.txt", agents[2]), agents[2], "loaded under the id")
            IWorld:addAgent(agents[2], "", "")
        end
    end, "1 3", function(agents)
        check.eq(IGraphics:isEntityInitialised(agents[2]), true, "the new agent is in the scene")
    end},
    {"unload the world", function(_, _, place)
        if place == 1 then IWorld:unload() end
    end, "1", function() check.eq(IWorld:getNumberOfEntities(), 0, "empty world") end},
    {"unload and load the next level", function(_, _, place)
        if place == 1 then
            IWorld:unload()
            check.truthy(IWorld:load(work .. "/level", "level.txt", nil, true, false), "level loaded")
        end
    end, "1", function() check.eq(IWorld:getNumberOfAgents(), 1, "the level's agent") end},
    {"close the device", function(_, _, place)
        if place == 1 then IGraphics:destroy() end
    end, "1", function()
        check.eq(IGraphics:isInitialised(), false, "closed")
        check.truthy(IGraphics:init("NULL", 320, 240, false, 32, false, false, false, 100, false), "opened again")
    end},
    {"draw a frame", function(agents, _, place)
        if place == 1 then
            -- Looping, they end no more: the frame drawn here adds no event.
            for _, id in ipairs(agents) do IGraphics:setEntityAnimationLooping(id, true) end
            IGraphics:draw(false, false, true)
        end
    end, "1 2 3", function() end},
}

for _, case in ipairs(cases) do
    local name, act, expected, after = unpack(case)
    local agents = stage()
    action = function(id) act(agents, id, #events) end
    drawUntil(function() return #events > 0 end, name)
    action = function() end
    check.eq(named(agents), expected, name)
    after(agents)
    -- Frames after it draw on whatever the handler left.
    for _ = 1, 3 do IGraphics:draw(false, false, true) end
end

-- Agents added or restarted by the handler end later, each once more.
local function later(name, act)
    local agents = stage()
    local added = {}
    action = function(id)
        local made = act(id)
        if made then added[#added + 1] = made end
    end
    drawUntil(function() return #events > 0 end, name)
    check.eq(named(agents), "1 2 3", name)
    action = function() end
    for _, id in ipairs(added) do agents[#agents + 1] = id end
    events = {}
    drawUntil(function() return #events > 0 end, name .. ", later")
    return named(agents)
end
check.eq(later("replace agents", function(id)
    IWorld:deleteAgent(id)
    return play(agent())
end), "4 5 6", "the new agents end")
check.eq(later("restart", function(id) play(id) end), "1 2 3", "the restarted agents end again")

-- Failing handlers: the draw raises the error, and the frame's other
-- events follow the next frame.
local failures = {
    {"an error", function() error("handler failed") end, "handler failed"},
    {"a yield", function() coroutine.yield() end, "yield"},
}
for _, failure in ipairs(failures) do
    local what, fail, message = unpack(failure)
    local agents = stage()
    action = function(id)
        if id == agents[1] then fail() end
    end
    local failed
    for _ = 1, 10000000 do
        local ok, raised = pcall(IGraphics.draw, IGraphics, false, false, true)
        if not ok then failed = raised end
        if #events > 0 or failed then break end
    end
    action = function() end
    check.truthy(string.find(tostring(failed), message, 1, true), what .. ": " .. tostring(failed))
    check.eq(named(agents), "1", what .. ": the failing event")
    events = {}
    IGraphics:draw(false, false, true)
    check.eq(string.sub(named(agents), 1, 3), "2 3", what .. ": the rest of the frame")
end

-- Frames drawn from a coroutine publish the same way.
hostile.fromCoroutine(check, function()
    local agents = stage()
    action = function(id) IWorld:deleteAgent(id) end
    drawUntil(function() return #events > 0 end, "frames from a coroutine")
    action = function() end
    check.eq(named(agents), "1 2 3", "frames from a coroutine")
end)
check.done()
