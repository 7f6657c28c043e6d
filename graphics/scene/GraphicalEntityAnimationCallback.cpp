/*
 * Flags the owner's animation as ended when the owner's own scene node reports its end, and queues
 * this callback with the owner's engine, if it has one.
 */
#include "graphics/scene/GraphicalEntityAnimationCallback.h"

#include "graphics/scene/ISceneHost.h"
#include "graphics/scene/GraphicalEntity.h"

namespace Graphics
{

void CGraphicalEntityAnimationCallback::OnAnimationEnd(irr::scene::IAnimatedMeshSceneNode* node)
{
    // A report for any node but the owner's current scene node, or with no owner, changes nothing.
    if (m_owner == nullptr || node == nullptr || node != m_owner->GetSceneNode())
        return;
    m_ended = true;
    if (Scene::ISceneHost* engine = m_owner->GetSceneHost())
        engine->QueueAnimationEnd(this);
}

} // namespace Graphics
