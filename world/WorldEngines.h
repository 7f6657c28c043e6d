#pragma once

// The one owner of an entity's life with the engines: in which order its
// graphical, physical and sonic parts enter the graphics, physics and sound
// engines, rejoin them and leave them, for a script's single entity as for a
// whole world loaded or emptied. The engines are those of the engine object
// the world belongs to, found whenever they are asked for: the composition
// may adopt them after the world.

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

// The orders in which the engines take an entity's parts or give them back.
// Each is kept as callers have always seen it: a part entering an engine
// brings the entity's other parts up to date (a new body applies every
// part's settings), and a body leaving flushes its last contacts to the
// scripts, so the order decides what the other engines see at that moment.
// Graphics comes first and goes last in every order: a body is built from
// the faces of the entity's scene node.
enum class EEngineOrder
{
    // Graphics, sound, physics: an entity a script puts into the world. The
    // new body brings a sound part that is already heard up to date.
    Enter,
    // Graphics, physics, sound: a world loaded, phase by phase (each phase
    // is announced, scripts see the phases in this order), and an entity
    // refreshed in place.
    Load,
    // Physics, sound, graphics: an entity a script takes out of the world
    // (removed, deleted, its kind cleared); the body's last contacts are
    // reported while the entity is still heard and seen.
    Leave,
    // Sound, physics, graphics: an entity destroyed (the world emptied or
    // unloaded) leaves each engine its parts are still linked to, while it
    // can still say who it is.
    Release,
};

// Calls the three engines' steps in the order.
template <EEngineOrder Order, class GraphicsStep, class PhysicsStep, class SoundStep>
void InEngineOrder(GraphicsStep&& graphics, PhysicsStep&& physics, SoundStep&& sound)
{
    if constexpr (Order == EEngineOrder::Enter)
    {
        graphics();
        sound();
        physics();
    }
    else if constexpr (Order == EEngineOrder::Load)
    {
        graphics();
        physics();
        sound();
    }
    else if constexpr (Order == EEngineOrder::Leave)
    {
        physics();
        sound();
        graphics();
    }
    else
    {
        sound();
        physics();
        graphics();
    }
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
    // (EEngineOrder::Load); then the physics world grows to the scene's box.
    void Rejoin(Misc::World::IEntityInterface& entity) const;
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

    // An entity being destroyed leaves the engines its parts are linked to
    // (EEngineOrder::Release); a node kind the scene does not know is left
    // to the graphical part's own destructor.
    static void Release(Graphics::Scene::CGraphicalEntity& graphical, CPhysicalEntity& physical,
                        CSonicEntity& sonic);

private:
    Simulation::CSimulationManager* m_manager;
};
