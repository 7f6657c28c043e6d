// The graphics engine saved: the scene's attachment tree, one link per
// entity that hangs under another entity or on one of its joints.

#include "graphics/engine/GraphicsEngine.h"

#include "graphics/engine/SceneLinkForest.h"
#include "graphics/engine/WorldTextures.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "core/io/StoredFields.h"
#include "core/world/EntityInterface.h"
#include "graphics/scene/GraphicalEntity.h"

#include <irrlicht.h>

#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The first node of each name in the order Irrlicht's search by name
// visits them (a node, then each of its children's trees in turn), found
// in one pass with a stack of its own: a search per name would cost the
// whole scene each time, and Irrlicht's recursion the depth of the tree
// in C stack.
std::unordered_map<std::string_view, scene::ISceneNode*> NodesByName(scene::ISceneNode* root)
{
    std::unordered_map<std::string_view, scene::ISceneNode*> named;
    using Iterator = core::list<scene::ISceneNode*>::ConstIterator;
    std::vector<std::pair<Iterator, Iterator>> below;
    const auto visit = [&](scene::ISceneNode* node)
    {
        named.try_emplace(node->getName(), node);
        const core::list<scene::ISceneNode*>& children = node->getChildren();
        below.emplace_back(children.begin(), children.end());
    };
    visit(root);
    while (!below.empty())
    {
        auto& [next, end] = below.back();
        if (next == end)
        {
            below.pop_back();
            continue;
        }
        scene::ISceneNode* child = *next;
        ++next;
        visit(child);
    }
    return named;
}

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
             if (!engine.WriteJointTree(archive, root))
                 return false;
         }
         const std::unordered_map<std::string_view, scene::ISceneNode*> named =
             root != nullptr && !engine.m_jointMap.empty()
                 ? NodesByName(root)
                 : std::unordered_map<std::string_view, scene::ISceneNode*>();
         for (const auto& [id, link] : engine.m_jointMap)
         {
             const auto found = named.find(id);
             scene::ISceneNode* node = found != named.end() ? found->second : nullptr;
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
         Misc::Serialization::ReadEachBlock(
             archive, key,
             [&]
             {
                 SStoredLink link;
                 Misc::Serialization::ReadFields(archive, link, kLinkFields);
                 engine.m_jointMap[link.id] = SJointLink{std::move(link.parentId), std::move(link.joint)};
             });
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

bool CGraphicsEngine::WriteJointTree(IArchive& archive, scene::ISceneNode* top)
{
    // Depth first with a stack of its own: a chain of entities, or a
    // model's joints, may be deeper than the C stack reaches. A step walks
    // one node's list of children: for the entities hanging on the owner
    // (on its joint, when there is one), or for the joint nodes below an
    // animated node, which are found by walking, not by asking the node
    // for its joints: that would switch it over to joints read from the
    // animation. Writing leaves the scene as it is, so the lists are
    // walked as they stand.
    struct SStep
    {
        scene::ISceneNode* owner;
        scene::ISceneNode* joint;
        bool joints;
        core::list<scene::ISceneNode*>::ConstIterator next;
        core::list<scene::ISceneNode*>::ConstIterator end;
    };
    std::vector<SStep> steps;
    const auto push = [&steps](scene::ISceneNode* owner, scene::ISceneNode* joint, bool joints)
    {
        const core::list<scene::ISceneNode*>& children = (joint != nullptr ? joint : owner)->getChildren();
        steps.push_back(SStep{owner, joint, joints, children.begin(), children.end()});
    };
    if (top != nullptr)
        push(top, nullptr, false);
    while (!steps.empty())
    {
        SStep& step = steps.back();
        if (step.next == step.end)
        {
            steps.pop_back();
            continue;
        }
        scene::ISceneNode* child = *step.next;
        ++step.next;
        // Copied: a push moves the steps.
        scene::ISceneNode* const owner = step.owner;
        scene::ISceneNode* const joint = step.joint;
        if (step.joints)
        {
            // The entities on the joint, then the joints below it.
            if (dynamic_cast<scene::IBoneSceneNode*>(child) == nullptr)
                continue;
            push(owner, child, true);
            push(owner, child, false);
            continue;
        }
        // Under an owner without a name no link is written for the child;
        // a child with no children has nothing below it to write either, so
        // its name (a block of its own, for a large scene far out of the
        // cache) is not read.
        const char* name = owner->getName();
        if (name[0] == '\0' && child->getChildren().empty())
            continue;
        if (!IsAttachedEntity(child, owner))
            continue;
        if (name[0] != '\0' &&
            !WriteJointLink(archive, child->getName(), name, joint != nullptr ? joint->getName() : nullptr))
            return false;
        // The child's own entities, then those on its joints.
        if (child->getType() == scene::ESNT_ANIMATED_MESH)
            push(child, child, true);
        push(child, nullptr, false);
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

void CGraphicsEngine::Read(IArchive& archive)
{
    if (!archive.IsVersionAtLeast(FileVersion::kEngineRecords))
        return;
    Misc::Serialization::ReadBlock(archive, "GraphicsTypes{",
                                   [&] { Misc::Serialization::ReadFields(archive, *this, kStoredFields); });
}

void CGraphicsEngine::BeginWorldLoad()
{
    SWorldLoadNotes notes;
    notes.links = m_jointMap;
    notes.worldMin = m_worldMin;
    notes.worldMax = m_worldMax;
    if (m_device != nullptr)
    {
        notes.scene = true;
        notes.ambient = GetAmbientColor();
        notes.back = m_backColor;
        video::SColor color;
        video::E_FOG_TYPE type = video::EFT_FOG_LINEAR;
        m_device->getVideoDriver()->getFog(color, type, notes.fogStart, notes.fogEnd, notes.fogDensity,
                                           notes.pixelFog, notes.rangeFog);
        notes.fogColor = color.color;
        notes.fogType = static_cast<int32_t>(type);
    }
    m_worldLoad = std::move(notes);
}

void CGraphicsEngine::EndWorldLoad(bool giveBack)
{
    std::optional<SWorldLoadNotes> notes = std::move(m_worldLoad);
    m_worldLoad.reset();
    if (!giveBack || !notes)
        return;
    m_jointMap = std::move(notes->links);
    m_worldMin = notes->worldMin;
    m_worldMax = notes->worldMax;
    // The device the notes were taken from; one opened since has its own.
    if (m_device != nullptr && notes->scene)
    {
        SetAmbientColor(notes->ambient);
        SetBackColor(notes->back);
        m_device->getVideoDriver()->setFog(
            video::SColor(notes->fogColor), static_cast<video::E_FOG_TYPE>(notes->fogType), notes->fogStart,
            notes->fogEnd, notes->fogDensity, notes->pixelFog, notes->rangeFog);
    }
    // The failed load's textures go with its entities, when it leaves no
    // entity in the scene (as ClearScene lets them go).
    if (m_device != nullptr && m_parts.GetCount() == 0)
        m_worldTextures->LetGo(m_device->getVideoDriver(), m_device->getSceneManager()->getMeshCache());
}

void CGraphicsEngine::ResolveParents(IParentEntityLookup& world)
{
    // Each link goes before it is tried: one whose attachment throws is not
    // tried again, the ones after it stay for a later load or a save. A
    // walk up from each new parent to see that the child is not above it
    // would make a long chain of links cost the square of its length.
    CSceneLinkForest forest(m_device != nullptr ? m_device->getSceneManager()->getRootSceneNode() : nullptr);
    m_parentResolutionSteps = 0;
    // The depth of what was hung is seen to once, at the end, also when a
    // link throws: a check per link would walk up from every new parent.
    struct SDepthCheck
    {
        CGraphicsEngine& engine;
        const CSceneLinkForest& forest;
        bool hung = false;
        ~SDepthCheck()
        {
            engine.m_parentResolutionSteps = forest.GetSteps();
            if (!hung)
                return;
            try
            {
                engine.KeepEntitiesWithinDepth();
            }
            catch (const std::exception&)
            {
                // Out of memory for the walk: the scene stays as hung.
            }
        }
    } depthCheck{*this, forest};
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
        // What AttachChild does, with the loop check made by the forest.
        Scene::CGraphicalEntity* childPart = child->GetGraphicalPart();
        scene::ISceneNode* target = parent->GetGraphicalPart()->GetAttachmentNode(link.joint);
        scene::ISceneNode* childNode = childPart->GetSceneNode();
        if (childNode == nullptr)
            continue;
        if (!forest.Move(childNode, target))
            throw Scene::CGraphicalEntity::InvalidChildError(childPart);
        depthCheck.hung = true;
        NoteSceneTreeChange();
    }
}

} // namespace Graphics
