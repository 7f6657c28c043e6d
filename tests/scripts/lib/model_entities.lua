-- Entities that name one model: adder(model) answers add(kind, octree,
-- tangents), which makes an entity of the kind ("Unit", "Water", ...)
-- naming the model, a unit drawn through an octree or with a normal-map
-- material (type 17) when asked, adds it to the scene and answers its id.
return function(model)
    return function(kind, octree, tangents)
        local id = IWorld["create" .. kind](IWorld)
        IWorld:setEntityModelName(id, model)
        if octree then IWorld:setUnitOctree(id, true) end
        if tangents then IGraphics:setEntityMaterialType(id, 0, 17) end
        IWorld["add" .. kind](IWorld, id, "", "")
        return id
    end
end
