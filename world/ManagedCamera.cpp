/*
 * Draws the camera's guide after each scene draw while bit 2048 of its flags is set: a line from
 * its absolute position plus its offset to its look-at point. SetFlags subscribes to the
 * post-scene event or unsubscribes by that bit, SetVisible applies the flags again, and the
 * destructor unsubscribes.
 */
#include "world/ManagedCamera.h"

#include "graphics/engine/GraphicsPorts.h"

using Graphics::Scene::CGraphicalCamera;
using DrawPostScene = Misc::Multicast::CMulticastOf<Misc::Multicast::Kind::DrawPostScene>;

const CColor CManagedEntity<CGraphicalCamera>::kGuideColor(1.0f, 1.0f, 0.0f, 1.0f);

CManagedEntity<CGraphicalCamera>::~CManagedEntity()
{
    // Before anything the handler reads goes.
    DrawPostScene::Unsubscribe(this);
}

void CManagedEntity<CGraphicalCamera>::SetFlags(uint32_t flags)
{
    CManagedEntityBase::SetFlags(flags);
    // For example, flags 2049 subscribe and flags 1 unsubscribe.
    if ((flags & kGuideFlag) != 0)
        DrawPostScene::Subscribe(this, 0);
    else
        DrawPostScene::Unsubscribe(this);
}

void CManagedEntity<CGraphicalCamera>::SetVisible(bool visible)
{
    CGraphicalCamera::SetVisible(visible);
    SetFlags(GetFlags());
}

bool CManagedEntity<CGraphicalCamera>::OnEvent(const Graphics::Multicast::CEvtGraphicsDrawPostScene& event)
{
    Graphics::CGraphicsEngine* engine = CGraphicalCamera::GetEngine();
    // Every subscribed camera gets each engine's event; only the engine that holds this camera's
    // node draws its guide.
    if (engine == nullptr || event.engine != engine)
        return false;
    Misc::World::ILineSink& lines = *Graphics::WorldGraphicsOf(engine);
    CVector from;
    GetAbsolutePosition(from);
    const CVector& offset = GetOffset();
    lines.Draw3DLine(CVector(from.x + offset.x, from.y + offset.y, from.z + offset.z), GetLookAt(),
                     kGuideColor);
    return false;
}
