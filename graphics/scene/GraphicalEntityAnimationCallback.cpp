#include "graphics/scene/GraphicalEntityAnimationCallback.h"

#include "graphics/engine/GraphicsEngine.h"
#include "graphics/scene/GraphicalEntity.h"

namespace Graphics
{

void CGraphicalEntityAnimationCallback::OnAnimationEnd(irr::scene::IAnimatedMeshSceneNode* node)
{
    if (m_owner == nullptr || node == nullptr || node != m_owner->GetSceneNode())
        return;
    m_ended = true;
    if (CGraphicsEngine* engine = m_owner->GetEngine())
        engine->QueueAnimationEnd(this);
}

} // namespace Graphics
