// The graphics engine saved: the scene's attachment tree, one link per
// entity that hangs under another entity or on one of its joints.

#include "graphics/engine/GraphicsEngine.h"

#include "core/foundation/Logger.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "core/io/StoredFields.h"
#include "core/world/EntityInterface.h"
#include "graphics/scene/GraphicalEntity.h"

#include <irrlicht.h>

namespace FileVersion = Misc::Serialization::FileVersion;
namespace Field = Misc::Serialization::StoredField;

using Misc::Serialization::IArchive;
using Misc::Serialization::SStoredField;

namespace Graphics
{

using namespace irr;

namespace
{

// One link as stored: the child's id, its parent's and, for a child on one
// of the parent's joints, the joint's name.
struct SStoredLink
{
    std::string id;
    std::string parentId;
    bool onJoint = false;
    std::string joint;
};

constexpr const char* kLinkBlock = "Joint{";

// The link's fields, in file order. "-Joint" is there only for a child on
// a joint; it is read when it is next.
const SStoredField<SStoredLink> kLinkFields[] = {
    Field::Text<&SStoredLink::id>("-Id"),
    Field::Text<&SStoredLink::parentId>("-ParentId"),
    {"-Joint", 0,
     [](IArchive& archive, SStoredLink& link, const char* key)
     { return !link.onJoint || archive.WriteKeyString(key, link.joint); },
     [](IArchive& archive, SStoredLink& link, const char* key)
     {
         link.onJoint = archive.TestToken(key);
         return !link.onJoint || archive.ReadString(link.joint);
     }},
};

} // namespace

const SStoredField<CGraphicsEngine> CGraphicsEngine::kStoredFields[] = {
    // The scene's links, then those read but not resolved yet (no scene
    // when the world loaded), unless the child hangs under a parent of its
    // own now. A later link of an id replaces the earlier one.
    {kLinkBlock, FileVersion::kGraphicsJointLinks,
     [](IArchive& archive, CGraphicsEngine& engine, const char*)
     {
         scene::ISceneNode* root = nullptr;
         if (engine.m_device != nullptr)
         {
             root = engine.m_device->getSceneManager()->getRootSceneNode();
             if (!engine.WriteJointTree(archive, root, nullptr))
                 return false;
         }
         for (const auto& [id, link] : engine.m_jointMap)
         {
             scene::ISceneNode* node =
                 root != nullptr ? engine.m_device->getSceneManager()->getSceneNodeFromName(id.c_str())
                                 : nullptr;
             if (node != nullptr && node->getParent() != root)
                 continue;
             if (!WriteJointLink(archive, id.c_str(), link.parentId.c_str(),
                                 link.joint.empty() ? nullptr : link.joint.c_str()))
                 return false;
         }
         return true;
     },
     [](IArchive& archive, CGraphicsEngine& engine, const char* key)
     {
         while (archive.TestToken(key))
         {
             SStoredLink link;
             Misc::Serialization::ReadFields(archive, link, kLinkFields);
             engine.m_jointMap[link.id] = SJointLink{std::move(link.parentId), std::move(link.joint)};
             archive.ExpectToken("}");
         }
         return true;
     }},
};

bool CGraphicsEngine::Write(IArchive& archive)
{
    return archive.EndLine(0) &&
           Misc::Serialization::WriteBlock(
               archive, "GraphicsTypes{",
               [&] { return Misc::Serialization::WriteFields(archive, *this, kStoredFields); });
}

bool CGraphicsEngine::WriteJointTree(IArchive& archive, scene::ISceneNode* node, scene::ISceneNode* joint)
{
    if (node == nullptr)
        return true;
    const core::stringc name = node->getName();
    // Writing leaves the scene as it is, so the node's own list is walked.
    const core::list<scene::ISceneNode*>& children = (joint != nullptr ? joint : node)->getChildren();
    for (scene::ISceneNode* child : children)
    {
        if (!IsAttachedEntity(child, node))
            continue;
        if (!name.empty() && !WriteJointLink(archive, child->getName(), name.c_str(),
                                             joint != nullptr ? joint->getName() : nullptr))
            return false;
        if (!WriteJointTree(archive, child, nullptr))
            return false;
        // Entities on the child's joints are links of the child too.
        if (child->getType() == scene::ESNT_ANIMATED_MESH && !WriteJointLinks(archive, child, child))
            return false;
    }
    return true;
}

bool CGraphicsEngine::WriteJointLink(IArchive& archive, const char* id, const char* parentId,
                                     const char* joint)
{
    SStoredLink link{id, parentId, joint != nullptr, joint != nullptr ? joint : ""};
    return Misc::Serialization::WriteBlock(
        archive, kLinkBlock, [&] { return Misc::Serialization::WriteFields(archive, link, kLinkFields); });
}

bool CGraphicsEngine::WriteJointLinks(IArchive& archive, scene::ISceneNode* owner, scene::ISceneNode* node)
{
    // The joint nodes hang below the animated node, each below its parent
    // joint. They are found by walking, not by asking the node for its
    // joints: that would switch it over to joints read from the animation.
    const core::list<scene::ISceneNode*>& children = node->getChildren();
    for (scene::ISceneNode* child : children)
    {
        if (dynamic_cast<scene::IBoneSceneNode*>(child) == nullptr)
            continue;
        if (!WriteJointTree(archive, owner, child) || !WriteJointLinks(archive, owner, child))
            return false;
    }
    return true;
}

bool CGraphicsEngine::Read(IArchive& archive)
{
    if (!archive.IsVersionAtLeast(FileVersion::kEngineRecords))
        return true;
    archive.ExpectToken("GraphicsTypes{");
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
    archive.ExpectToken("}");
    return true;
}

void CGraphicsEngine::ResolveParents(IParentEntityLookup& world)
{
    // Each link goes before it is tried: one whose attachment throws is not
    // tried again, the ones after it stay for a later load or a save.
    while (!m_jointMap.empty())
    {
        const std::string id = m_jointMap.begin()->first;
        const SJointLink link = m_jointMap.begin()->second;
        m_jointMap.erase(m_jointMap.begin());
        Misc::World::IEntityInterface* child = world.FindEntity(id);
        Misc::World::IEntityInterface* parent = world.FindEntity(link.parentId);
        if (child == nullptr || parent == nullptr || child->GetGraphicalPart() == nullptr ||
            parent->GetGraphicalPart() == nullptr)
        {
            Misc::CLogger::WriteSystem(L"[CGraphicsEngine::ResolveParents] Unit not found [%S]",
                                       (child == nullptr ? id : link.parentId).c_str());
            continue;
        }
        parent->GetGraphicalPart()->AttachChild(child->GetGraphicalPart(), link.joint);
    }
}

} // namespace Graphics
