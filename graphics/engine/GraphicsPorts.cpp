/*
 * Hands out the engine through its narrow world face, or passes it on as is. Each function returns
 * its argument converted, or null for null. The manager's engine is found with
 * GetPart<CGraphicsEngine>.
 */
#include "graphics/engine/GraphicsPorts.h"

#include "core/app/SimulationManager.h"
#include "graphics/engine/GraphicsEngine.h"

namespace Graphics
{

IWorldGraphics* WorldGraphicsOf(CGraphicsEngine* engine)
{
    return engine;
}

IWorldGraphics* WorldGraphicsOf(const Simulation::CSimulationManager& manager)
{
    return GraphicsEngineOf(manager);
}

CGraphicsEngine* GraphicsEngineOf(const Simulation::CSimulationManager& manager)
{
    return manager.GetPart<CGraphicsEngine>();
}

Misc::World::CDebugDrawers* DebugDrawersOf(CGraphicsEngine* engine)
{
    return engine != nullptr ? &engine->GetDebugDrawers() : nullptr;
}

} // namespace Graphics
