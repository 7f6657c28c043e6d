/*
 * Connects a world's entities to the graphics, physics and sound engines of the simulation
 * manager, looking the engines up again on each call. Enter, Leave and Rejoin pass one step per
 * engine to InEngineOrder, which runs them in the order set for that operation; Enter and Rejoin
 * then grow the physics bounds to the scene's box. The static Rejoin steps refresh a part already
 * in an engine or else add it, and the Join steps do the same across a whole collection for a
 * world load. With a null manager, the non-static members return empty results or do nothing.
 */
#include "world/WorldEngines.h"

#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/world/EntityInterface.h"
#include "graphics/engine/GraphicsPorts.h"
#include "graphics/scene/GraphicalEntity.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "sound/SonicEntity.h"
#include "sound/SoundEngine.h"
#include "world/Sky.h"
#include "world/WorldMapInterface.h"

#include <vector>

using Misc::World::IEntityInterface;

namespace
{

// The collection's entities in id order, as their interfaces: what a world
// hands to its engines needs no kind whole.
std::vector<IEntityInterface*> UnitsOf(IWorldMap& map)
{
    std::vector<IEntityInterface*> entities;
    map.GetUnits(entities);
    return entities;
}

} // namespace

SWorldEngines CWorldEngines::Get() const
{
    // All three engine pointers then stay null, which CWorldData's Write and Read reject with an
    // error.
    if (m_manager == nullptr)
        return {};
    return {Graphics::WorldGraphicsOf(*m_manager), m_manager->GetPart<CPhysicsEngine>(),
            m_manager->GetPart<CSoundEngine>()};
}

CApplication* CWorldEngines::GetApplication() const
{
    return m_manager != nullptr ? m_manager->GetApplication() : nullptr;
}

void CWorldEngines::Enter(IEntityInterface& entity, IEntityInterface* parent,
                          const std::string& jointName) const
{
    if (m_manager == nullptr)
        return;
    // The steps are passed as graphics, physics, sound; InEngineOrder<Enter> decides the order
    // they run in.
    InEngineOrder<EEngineOrder::Enter>(
        [&]
        {
            // A null parent puts the node at the scene's root; jointName is passed on unchanged.
            if (Graphics::IWorldGraphics* graphics = Graphics::WorldGraphicsOf(*m_manager))
                graphics->Add(entity.GetGraphicalPart(),
                              parent != nullptr ? parent->GetGraphicalPart() : nullptr, jointName);
        },
        [&]
        {
            if (CPhysicsEngine* physics = m_manager->GetPart<CPhysicsEngine>();
                physics != nullptr && entity.GetPhysicalPart() != nullptr)
                physics->AddEntity(entity.GetPhysicalPart());
        },
        [&]
        {
            if (CSoundEngine* sound = m_manager->GetPart<CSoundEngine>();
                sound != nullptr && entity.GetSonicPart() != nullptr)
                sound->AddEntity(entity.GetSonicPart());
        });
    // This runs after all three steps, so the physics box grows to cover the scene with the new
    // node in it.
    ExpandPhysicsToScene();
}

void CWorldEngines::Leave(IEntityInterface& entity) const
{
    if (m_manager == nullptr)
        return;
    InEngineOrder<EEngineOrder::Leave>(
        [&]
        {
            // Each step checks its part for null, so an entity lacking that part is skipped by
            // that engine.
            if (Graphics::IWorldGraphics* graphics = Graphics::WorldGraphicsOf(*m_manager);
                graphics != nullptr && entity.GetGraphicalPart() != nullptr)
                graphics->Remove(entity.GetGraphicalPart());
        },
        [&]
        {
            if (CPhysicsEngine* physics = m_manager->GetPart<CPhysicsEngine>();
                physics != nullptr && entity.GetPhysicalPart() != nullptr)
                physics->RemoveEntity(entity.GetPhysicalPart());
        },
        [&]
        {
            if (CSoundEngine* sound = m_manager->GetPart<CSoundEngine>();
                sound != nullptr && entity.GetSonicPart() != nullptr)
                sound->RemoveEntity(entity.GetSonicPart());
        });
}

void CWorldEngines::Rejoin(IEntityInterface& entity) const
{
    if (m_manager == nullptr)
        return;
    // Rejoin uses the same Load order as a world load's Join steps.
    InEngineOrder<EEngineOrder::Load>(
        [&]
        {
            if (Graphics::Scene::CGraphicalEntity* part = entity.GetGraphicalPart())
                RejoinScene(Graphics::WorldGraphicsOf(*m_manager), *part);
        },
        [&]
        {
            if (CPhysicalEntity* part = entity.GetPhysicalPart())
                RejoinPhysics(m_manager->GetPart<CPhysicsEngine>(), *part);
        },
        [&]
        {
            // The whole entity is passed on, because a sonic part already in its engine is
            // refreshed through the entity's UpdateParts.
            if (entity.GetSonicPart() != nullptr)
                RejoinSound(m_manager->GetPart<CSoundEngine>(), entity);
        });
    ExpandPhysicsToScene();
}

void CWorldEngines::RejoinScene(Graphics::IWorldGraphics* graphics, Graphics::Scene::CGraphicalEntity& part)
{
    // A part whose GetEngine is set is rebuilt in place; one with no engine and a null graphics
    // pointer stays out of the scene.
    if (part.GetEngine() != nullptr)
        part.Refresh();
    else if (graphics != nullptr)
        graphics->Add(&part, nullptr, std::string());
}

void CWorldEngines::RejoinPhysics(CPhysicsEngine* physics, CPhysicalEntity& part)
{
    if (part.GetEngine() != nullptr)
        part.Refresh();
    else if (physics != nullptr)
        physics->AddEntity(&part);
}

void CWorldEngines::RejoinSound(CSoundEngine* sound, IEntityInterface& entity)
{
    CSonicEntity& part = *entity.GetSonicPart();
    // The entity's own update reaches every part, the sonic one with them.
    if (part.GetSoundEngine() != nullptr)
        entity.UpdateParts();
    else if (sound != nullptr)
        sound->AddEntity(&part);
}

void CWorldEngines::ExpandPhysicsToScene() const
{
    if (m_manager == nullptr)
        return;
    const Graphics::IWorldGraphics* graphics = Graphics::WorldGraphicsOf(*m_manager);
    CPhysicsEngine* physics = m_manager->GetPart<CPhysicsEngine>();
    // Both engines must exist; otherwise the physics box keeps its old size.
    if (graphics != nullptr && physics != nullptr)
        physics->ExpandBounds(graphics->GetWorldMin(), graphics->GetWorldMax());
}

void CWorldEngines::JoinScene(Graphics::IWorldGraphics& graphics, IWorldMap& map)
{
    for (IEntityInterface* entity : UnitsOf(map))
    {
        // Only parts in no engine are added, so a second JoinScene on the same collection adds
        // nothing.
        if (entity->GetGraphicalPart()->GetEngine() == nullptr)
            graphics.Add(entity->GetGraphicalPart(), nullptr, std::string());
    }
}

void CWorldEngines::JoinPhysics(CPhysicsEngine& physics, IWorldMap& map)
{
    for (IEntityInterface* entity : UnitsOf(map))
    {
        CPhysicalEntity* part = entity->GetPhysicalPart();
        if (part->GetEngine() == nullptr)
            physics.AddEntity(part);
    }
}

void CWorldEngines::JoinSound(CSoundEngine& sound, IWorldMap& map)
{
    for (IEntityInterface* entity : UnitsOf(map))
    {
        CSonicEntity* part = entity->GetSonicPart();
        // Unlike the scene and physics steps, an attached sonic part is not just skipped: its
        // sounds are updated.
        if (part->GetSoundEngine() == nullptr)
            sound.AddEntity(part);
        else
            // Its sounds follow it again: the load's records placed them
            // where the saved world had them.
            part->UpdateSounds();
    }
}

void CWorldEngines::JoinSky(Graphics::IWorldGraphics& graphics, CSky& sky)
{
    // A disabled sky is never added; LeaveSky removes whatever the sky's graphical part is,
    // without checking.
    if (sky.IsEnabled())
        graphics.Add(sky.GetGraphicalPart(), nullptr, std::string());
}

void CWorldEngines::LeaveSky(Graphics::IWorldGraphics& graphics, CSky& sky)
{
    graphics.Remove(sky.GetGraphicalPart());
}
