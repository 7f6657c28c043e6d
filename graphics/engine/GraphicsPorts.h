#pragma once

// The narrow face of the graphics engine that the world sees: only what it
// calls, so that it does not include the whole engine.

#include "core/foundation/Color.h"
#include "core/foundation/Vector.h"
#include "core/world/LineSink.h"

#include <string>

namespace Misc::Serialization
{
class IArchive;
}

namespace Simulation
{
class CSimulationManager;
}

namespace Misc::World
{
class CDebugDrawers;
}

namespace Graphics
{

class CGraphicsEngine;
class IParentEntityLookup;

namespace Scene
{
class CGraphicalEntity;
}

// What the world asks of the graphics engine: its entities' nodes in and out
// of the scene, the scene's fog and colours, the attachment tree saved with
// the world, and the guides its cameras and waypoints draw.
class IWorldGraphics : public Misc::World::ILineSink
{
public:
    virtual bool IsRunning() = 0;
    virtual void Add(Scene::CGraphicalEntity* entity, Scene::CGraphicalEntity* parent,
                     const std::string& jointName) = 0;
    virtual void Remove(Scene::CGraphicalEntity* entity) = 0;
    virtual void ClearScene() = 0;
    // Every entity with a node is about to go: the scene is empty from here
    // on, as after ClearScene, but each entity's node leaves the scene as
    // the entity goes instead of in a pass over every node now. The next
    // ClearScene lets go of what is left.
    virtual void LetSceneGoWithEntities() = 0;
    virtual void ResolveParents(IParentEntityLookup& world) = 0;
    virtual void SetBackColor(const CColor& color) = 0;
    virtual void SetAmbientColor(const CColor& color) = 0;
    virtual void SetFog(const CColor& color, float start, float end) = 0;
    virtual bool Write(Misc::Serialization::IArchive& archive) = 0;
    virtual void Read(Misc::Serialization::IArchive& archive) = 0;
    // A world load that may fail: BeginWorldLoad notes what a load changes
    // of the engine (the links read and not resolved yet, the world box,
    // the fog, the ambient and background colours); EndWorldLoad keeps the
    // load's, or
    // gives the noted ones back, and then lets go of the world's textures
    // nothing uses any more when no entity is left in the scene.
    virtual void BeginWorldLoad() = 0;
    virtual void EndWorldLoad(bool giveBack) = 0;
    // The box that the scene's entities span so far.
    virtual CVector GetWorldMin() const = 0;
    virtual CVector GetWorldMax() const = 0;

protected:
    ~IWorldGraphics() = default;
};

// The engine seen through its world face; null for null. For code that
// holds the engine's pointer (from a part's link or an event) but must not
// see the whole engine.
IWorldGraphics* WorldGraphicsOf(CGraphicsEngine* engine);
// The graphics engine the manager adopted, through its world face; null
// when it has none.
IWorldGraphics* WorldGraphicsOf(const Simulation::CSimulationManager& manager);
// The graphics engine the manager adopted, for code that only hands it on;
// null when it has none.
CGraphicsEngine* GraphicsEngineOf(const Simulation::CSimulationManager& manager);
// The debug drawers of the engine, which draw after each of its scene
// passes; null for null.
Misc::World::CDebugDrawers* DebugDrawersOf(CGraphicsEngine* engine);

} // namespace Graphics
