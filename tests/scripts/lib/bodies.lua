-- Units with bodies for physics script tests, and a watch over each step:
--   local bodies = dofile(os.getenv("HALVANE_TEST_LIB") .. "/bodies.lua")
--   bodies.unit(check, mesh, mass, x, y, z, setup)
--       a unit of the mesh at (x, y, z) with a body; setup(id), if given,
--       runs before the body is made (collision type, physics type, ...)
--   bodies.run(milliseconds, fn)
--       runs the loop until the physics has been given that much time,
--       calling fn(), if given, after every physics update; answers the
--       number of updates. Each update gives the world the time since the
--       one before (it takes at most 100 ms of one) and the world moves in
--       whole steps of its own: what it shows depends on that time only,
--       never on how busy the machine is.
local bodies = {}

function bodies.unit(check, mesh, mass, x, y, z, setup)
    local id = IWorld:createUnit()
    IWorld:setEntityModelName(id, mesh)
    IWorld:addUnit(id)
    IWorld:manipulateEntity(id, "move", x, y, z, true)
    IPhysics:setEntityMass(id, mass)
    if setup then setup(id) end
    IPhysics:refreshEntity(id)
    check.eq(IPhysics:isEntityInitialised(id), true, "body of " .. id)
    return id
end

-- The most time the world takes from one update.
local LONGEST_UPDATE = 100

function bodies.run(milliseconds, fn)
    local given, updates = 0, 0
    local subscription = IEvents:subscribeTickPhysics(function(time, previous)
        updates = updates + 1
        given = given + math.min(time - previous, LONGEST_UPDATE)
        if fn then fn() end
        if given >= milliseconds then IApp:stop() end
    end, nil, 0)
    -- A bound on the wall time only for a world that never steps.
    IApp:run(60000 + 50 * milliseconds)
    IEvents:unsubscribe(subscription)
    assert(given >= milliseconds, string.format("the world was given %d ms of %d", given, milliseconds))
    return updates
end

return bodies
