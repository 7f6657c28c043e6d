#pragma once

// The one owner of an entity's life with the engines: its graphical,
// physical and sonic parts enter the graphics, physics and sound engines,
// rejoin them and leave them, in the orders of world/EngineOrder.h, for a
// script's single entity as for a whole world loaded. The engines are those
// of the engine object the world belongs to, found whenever they are asked
// for: the composition may adopt them after the world. What an entity being
// destroyed does is its own (world/EngineRelease.h).

#include "world/EngineOrder.h"

#include <string>

class CApplication;
class CPhysicalEntity;
class CSky;
class CPhysicsEngine;
class CSonicEntity;
class CSoundEngine;
class IWorldMap;

namespace Graphics
{
class IWorldGraphics;
namespace Scene
{
class CGraphicalEntity;
}
} // namespace Graphics

namespace Misc::World
{
class IEntityInterface;
}

namespace Simulation
{
class CSimulationManager;
}

// The engines of the world's engine object; null where there is none.
struct SWorldEngines
{
    Graphics::IWorldGraphics* graphics = nullptr;
    CPhysicsEngine* physics = nullptr;
    CSoundEngine* sound = nullptr;
};

class CWorldEngines
{
public:
    // Without an engine object there are no engines and no application.
    explicit CWorldEngines(Simulation::CSimulationManager* manager) : m_manager(manager) {}
    CWorldEngines(const CWorldEngines&) = delete;
    CWorldEngines& operator=(const CWorldEngines&) = delete;

    SWorldEngines Get() const;
    // The engine object's application, which opens the world's files; null
    // when there is none.
    CApplication* GetApplication() const;

    // An entity into the world (EEngineOrder::Enter): its node into the
    // scene under the parent (or under the named joint of a parent agent;
    // the root without a parent), then sound and physics; then the physics
    // world grows to the scene's box. Engines the program was put together
    // without are skipped.
    void Enter(Misc::World::IEntityInterface& entity, Misc::World::IEntityInterface* parent,
               const std::string& jointName) const;
    // Out of physics, sound and the scene (EEngineOrder::Leave).
    void Leave(Misc::World::IEntityInterface& entity) const;
    // Each part rebuilt where it has its engine and added where it has none
    // (EEngineOrder::Load, the rejoin steps below); then the physics world
    // grows to the scene's box.
    void Rejoin(Misc::World::IEntityInterface& entity) const;
    // The rejoin steps, one per engine, which Rejoin runs in their order and
    // a script's refresh of one part runs alone: a part in its engine is
    // built again where it stands, one in none is added to the engine given
    // (none: it stays out).
    static void RejoinScene(Graphics::IWorldGraphics* graphics, Graphics::Scene::CGraphicalEntity& part);
    static void RejoinPhysics(CPhysicsEngine* physics, CPhysicalEntity& part);
    static void RejoinSound(CSoundEngine* sound, Misc::World::IEntityInterface& entity);
    // The physics world's box grown to the graphics engine's.
    void ExpandPhysicsToScene() const;

    // The world load's steps: every part of the collection that is in no
    // engine of the kind yet enters the running engine given (a sonic part
    // already in moves its sounds to its entity again).
    static void JoinScene(Graphics::IWorldGraphics& graphics, IWorldMap& map);
    static void JoinPhysics(CPhysicsEngine& physics, IWorldMap& map);
    static void JoinSound(CSoundEngine& sound, IWorldMap& map);

    // The world's sky is in the scene alone, and only while it is on: it
    // enters when on and leaves (a sky not in the scene is left as it is).
    static void JoinSky(Graphics::IWorldGraphics& graphics, CSky& sky);
    static void LeaveSky(Graphics::IWorldGraphics& graphics, CSky& sky);

private:
    Simulation::CSimulationManager* m_manager;
};
