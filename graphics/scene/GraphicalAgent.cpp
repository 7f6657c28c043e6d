/*
 * Gives agents a shadow volume that can be switched on and off, and stores the switch and the
 * shadow mesh name with the record. SetShadows shows or hides an existing shadow-volume child, or
 * makes one on an animated-mesh node. UpdateTransformation animates the joints right after the
 * base transform. Write and Read handle the base record first, then the agent's fields.
 */
#include "graphics/scene/GraphicalAgent.h"

#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"

#include <irrlicht.h>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

using namespace irr;

namespace
{

// The shadow volume the agent made below its node; null when there is none.
scene::ISceneNode* FindShadowVolume(scene::ISceneNode* node)
{
    // Returns the first child of the shadow-volume type.
    for (scene::ISceneNode* child : node->getChildren())
    {
        if (child->getType() == scene::ESNT_SHADOW_VOLUME)
            return child;
    }
    return nullptr;
}

} // namespace

void CGraphicalAgent::SetShadows(bool shadows, const std::wstring& shadowMesh)
{
    m_shadows = shadows;
    m_shadowMesh = shadowMesh;
    scene::ISceneNode* node = GetSceneNode();
    // On a missing node or any other node type, only the stored values change.
    if (node == nullptr || node->getType() != scene::ESNT_ANIMATED_MESH)
        return;
    scene::ISceneNode* volume = FindShadowVolume(node);
    if (volume != nullptr)
    {
        // Hidden, not removed: switching shadows on again shows it again.
        volume->setVisible(shadows);
        return;
    }
    if (!shadows)
        return;
    // The mesh stays null when there is no host or the load fails.
    scene::IMesh* mesh = nullptr;
    if (GetSceneHost() != nullptr)
    {
        if (scene::IAnimatedMesh* animated = GetSceneHost()->LoadMesh(shadowMesh))
            mesh = animated->getMesh(0, 255, -1, -1);
    }
    volume = static_cast<scene::IAnimatedMeshSceneNode*>(node)->addShadowVolumeSceneNode(
        mesh, static_cast<s32>(GetTypeId()), false, 10000.0f);
    if (volume != nullptr)
        volume->setName(GetId());
}

void CGraphicalAgent::UpdateTransformation()
{
    CGraphicalEntity::UpdateTransformation();
    // The base transform comes first, so the joints animate from the node's new placement.
    AnimateJoints();
}

namespace Field = Misc::Serialization::StoredField;

// Agents of files without the shadow switch cast none.
const Misc::Serialization::SStoredField<CGraphicalAgent> CGraphicalAgent::kStoredFields[] = {
    Field::DefaultedBool<&CGraphicalAgent::m_shadows, false>("-Shadows", FileVersion::kShadowSwitches),
    Field::ClearedWideText<&CGraphicalAgent::m_shadowMesh>("-ShadowMesh", FileVersion::kAgentShadowMesh),
};

bool CGraphicalAgent::Write(Misc::Serialization::IArchive& archive)
{
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalAgent::Read(Misc::Serialization::IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    // Base fields are read first, then the agent's, in the same order Write uses.
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
