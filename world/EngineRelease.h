#pragma once

// What an entity being destroyed does with the engines (EEngineOrder::
// Release): each of its parts leaves the engine it is still linked to,
// while the entity can still say who it is. The entity's own step, apart
// from the world's owner of entering and leaving (world/WorldEngines.h),
// which needs the whole engine object.

class CPhysicalEntity;
class CSonicEntity;

namespace Graphics::Scene
{
class CGraphicalEntity;
}

// A node kind the scene does not know is left to the graphical part's own
// destructor.
void LeaveLinkedEngines(Graphics::Scene::CGraphicalEntity& graphical, CPhysicalEntity& physical,
                        CSonicEntity& sonic);
