/*
 * Takes a destroyed entity's three parts out of the engines they are still linked to, in the
 * Release order: sound first, then physics, then graphics. Each step asks its part for its engine
 * and is skipped when the part has none.
 */
#include "world/EngineRelease.h"

#include "core/foundation/KVOError.h"
#include "graphics/engine/GraphicsPorts.h"
#include "graphics/scene/GraphicalEntity.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "sound/SonicEntity.h"
#include "sound/SoundEngine.h"
#include "world/EngineOrder.h"

void LeaveLinkedEngines(Graphics::Scene::CGraphicalEntity& graphical, CPhysicalEntity& physical,
                        CSonicEntity& sonic)
{
    InEngineOrder<EEngineOrder::Release>(
        [&]
        {
            // A null world-graphics interface for the engine means there is nothing to remove the
            // node from.
            if (Graphics::IWorldGraphics* graphics = Graphics::WorldGraphicsOf(graphical.GetEngine()))
            {
                // A CKVOError from removing the scene node is dropped, so no error escapes the
                // entity's release.
                try
                {
                    graphics->Remove(&graphical);
                }
                catch (const Misc::Error::CKVOError&)
                {
                    // Every managed kind has its scene node kind; the
                    // graphical part's own destructor lets go of the engine
                    // in any case.
                }
            }
        },
        [&]
        {
            if (CPhysicsEngine* physics = physical.GetEngine())
                physics->RemoveEntity(&physical);
        },
        [&]
        {
            if (CSoundEngine* sound = sonic.GetSoundEngine())
                sound->RemoveEntity(&sonic);
        });
}
