/*
 * A billboard entity whose scale sets the billboard's size. When the size changes, the host adds
 * the entity again. Corner colours and UVs are passed through to a CBillboardSceneNode; without
 * one, they read as zeros and writes are ignored.
 */
#include "graphics/scene/GraphicalBillboard.h"

#include "graphics/scene/ISceneHost.h"
#include "irrlicht/IrrlichtConversions.h"
#include "graphics/scene/BillboardSceneNode.h"

#include <irrlicht.h>

namespace Graphics::Scene
{

CBillboardSceneNode* CGraphicalBillboard::GetBillboardNode() const
{
    // Null when there is no node or the node is another type.
    return dynamic_cast<CBillboardSceneNode*>(GetSceneNode());
}

void CGraphicalBillboard::SetScale(const CVector& scale)
{
    // The scale goes through the node path, so it also resizes the billboard.
    SetNodeScale(scale);
}

void CGraphicalBillboard::SetNodeScale(const CVector& scale)
{
    CGraphicalEntity::SetNodeScale(scale);
    irr::scene::ISceneNode* node = GetSceneNode();
    // No re-add happens while the node is being updated, or without a node or host.
    if (node == nullptr || GetSceneHost() == nullptr || IsUpdatingNode())
        return;
    // The frame hands every moved entity its scale again: only a new size
    // needs the node made again.
    if (node->getType() == irr::scene::ESNT_BILLBOARD &&
        static_cast<irr::scene::IBillboardSceneNode*>(node)->getSize() ==
            irr::core::dimension2df(scale.x, scale.z))
        return;
    // Asks the host to add this entity again, with no parent and an empty string.
    GetSceneHost()->Add(this, nullptr, std::string());
}

void CGraphicalBillboard::GetVertexColor(uint32_t corner, CColor& color)
{
    CBillboardSceneNode* node = GetBillboardNode();
    if (node == nullptr)
    {
        // Without a billboard node, the colour is transparent black.
        color.SetComponents(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const irr::video::SColor value = node->GetCornerColor(corner);
    // Components are passed as 0–255 values in floats, without scaling to 0–1.
    color.SetComponents(static_cast<float>(value.getRed()), static_cast<float>(value.getGreen()),
                        static_cast<float>(value.getBlue()), static_cast<float>(value.getAlpha()));
}

void CGraphicalBillboard::SetVertexColor(uint32_t corner, const CColor& color)
{
    if (CBillboardSceneNode* node = GetBillboardNode())
        node->SetCornerColor(corner, ToIrrlichtColor(color));
}

void CGraphicalBillboard::GetVertexUV(uint32_t corner, CPoint& uv)
{
    CBillboardSceneNode* node = GetBillboardNode();
    const irr::core::vector2df value =
        node != nullptr ? node->GetCornerUV(corner) : irr::core::vector2df(0, 0);
    uv = CPoint(value.X, value.Y);
}

void CGraphicalBillboard::SetVertexUV(uint32_t corner, const CPoint& uv)
{
    if (CBillboardSceneNode* node = GetBillboardNode())
        node->SetCornerUV(corner, irr::core::vector2df(uv.x, uv.y));
}

} // namespace Graphics::Scene
