/*
 * Keeps a light's type, spot parameters, attenuation and shadow switch, and saves them after the
 * base entity's lines through a field table that Read walks in the same order. Setters for values
 * the node is built from (type, spot parameters, a changed radius from the scale) hand the light
 * back to the scene host. The shadow switch is written straight into an existing light node
 * instead. Clear ends with a point light.
 */
#include "graphics/scene/GraphicalLight.h"

#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

void CGraphicalLight::CLightType::SetFromText(const std::wstring& text)
{
    // Anything unmatched, including "null" and the empty text a failed read leaves, gives kNull,
    // so GetText's "null" reads back as kNull.
    if (text == L"directional")
        m_value = kDirectional;
    else if (text == L"point")
        m_value = kPoint;
    else if (text == L"spot")
        m_value = kSpot;
    else
        m_value = kNull;
}

std::wstring CGraphicalLight::CLightType::GetText() const
{
    // Values outside 0 to 3 are also written as "null", so after a save and load they come back as
    // kNull.
    switch (m_value)
    {
    case kPoint:
        return L"point";
    case kSpot:
        return L"spot";
    case kDirectional:
        return L"directional";
    default:
        return L"null";
    }
}

bool CGraphicalLight::CLightType::Write(Misc::Serialization::IArchive& archive)
{
    return archive.WriteKeyWString("-Type", GetText());
}

void CGraphicalLight::CLightType::Read(Misc::Serialization::IArchive& archive)
{
    // A text that does not read does not stop the light's values, as
    // none of them does; the type is what was read ("null" for nothing).
    std::wstring text;
    archive.ReadKeyWString("-Type", text);
    SetFromText(text);
}

void CGraphicalLight::ReapplyNode()
{
    // Without a node or host the new value is only stored. While a node update is running the host
    // is not called again, so a setter used during that update does not re-enter it.
    if (GetSceneNode() != nullptr && GetSceneHost() != nullptr && !IsUpdatingNode())
        GetSceneHost()->Add(this, nullptr, std::string());
}

void CGraphicalLight::SetType(const CLightType& type)
{
    m_type = type;
    ReapplyNode();
}

void CGraphicalLight::SetSpotParams(const CVector& params)
{
    m_spotParams = params;
    ReapplyNode();
}

void CGraphicalLight::SetShadows(bool shadows)
{
    m_shadows = shadows;
    irr::scene::ISceneNode* node = GetSceneNode();
    // Only a light node carries light data; for any other node, or none, just the stored value
    // changes.
    if (node != nullptr && node->getType() == irr::scene::ESNT_LIGHT)
        static_cast<irr::scene::ILightSceneNode*>(node)->getLightData().CastShadows = shadows;
}

void CGraphicalLight::SetScale(const CVector& scale)
{
    SetNodeScale(scale);
}

void CGraphicalLight::SetNodeScale(const CVector& scale)
{
    CGraphicalEntity::SetNodeScale(scale);
    // The frame hands every moved entity its scale again: only a new radius
    // needs the light applied again.
    irr::scene::ISceneNode* node = GetSceneNode();
    // The largest absolute component: scale (2, -5, 3) gives radius 5, so a mirrored scale still
    // gives a positive radius.
    const float radius = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    // Exact comparison: when the frame sends scale (2, -5, 3) again and the light node's radius is
    // already 5, nothing is reapplied. Without a light node it falls through to ReapplyNode, which
    // returns early when there is no node.
    if (node != nullptr && node->getType() == irr::scene::ESNT_LIGHT &&
        static_cast<irr::scene::ILightSceneNode*>(node)->getLightData().Radius == radius)
        return;
    ReapplyNode();
}

void CGraphicalLight::Clear()
{
    CGraphicalEntity::Clear();
    // Goes through SetType, so a light that still has a node and host is reapplied as a point
    // light.
    SetType(CLightType(CLightType::kPoint));
}

namespace Field = Misc::Serialization::StoredField;

// Lights of files without the shadow switch cast shadows.
const Misc::Serialization::SStoredField<CGraphicalLight> CGraphicalLight::kStoredFields[] = {
    Field::Object<&CGraphicalLight::m_type>(),
    Field::Object<&CGraphicalLight::m_attenuation>(FileVersion::kLightCones),
    Field::Object<&CGraphicalLight::m_spotParams>(FileVersion::kLightCones),
    Field::DefaultedBool<&CGraphicalLight::m_shadows, true>("-Shadows", FileVersion::kShadowSwitches),
};

bool CGraphicalLight::Write(Misc::Serialization::IArchive& archive)
{
    // The base's lines come first, and a failed base write stops before any light field is
    // written.
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalLight::Read(Misc::Serialization::IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    // Same order as Write: the base's lines, then the table's fields.
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
