// The graphics engine's scene entities: handing each to its kind's node
// builders (graphics/scene/KindNodes.h), binding and removing nodes.

#include "graphics/engine/GraphicsEngine.h"
#include "graphics/engine/WorldTextures.h"

#include "core/app/Application.h"
#include "core/io/FileSystem.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/foundation/Math3D.h"
#include "core/foundation/StringConversion.h"
#include "core/io/File.h"
#include "irrlicht/IrrlichtConversions.h"
#include "irrlicht/IrrlichtFile.h"
#include "irrlicht/SilentLog.h"
#include "graphics/meshes/MeshGate.h"
#include "graphics/engine/RenderTarget.h"
#include "graphics/scene/GraphicalCamera.h"
#include "graphics/scene/GraphicalEntity.h"
#include "graphics/scene/KindNodes.h"

#include <irrlicht.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace Graphics
{

using namespace irr;
using Misc::Error::CKVOError;
using Scene::CGraphicalEntity;
namespace World = Misc::World;

namespace
{

core::stringc Narrow(const std::wstring& text)
{
    return core::stringc(Misc::Text::WideToUtf8(text).c_str());
}

// The kinds that show marker cubes in place of a node of their own.
bool IsMarkerOnlyKind(uint32_t kind)
{
    return kind == World::kTypeIdWaypoint || kind == World::kTypeIdTrigger || kind == World::kTypeIdCursor;
}

// Keeps a node alive for a scope.
class CNodeHold
{
public:
    explicit CNodeHold(scene::ISceneNode* node) : m_node(node)
    {
        if (m_node != nullptr)
            m_node->grab();
    }
    ~CNodeHold()
    {
        if (m_node != nullptr)
            m_node->drop();
    }
    CNodeHold(const CNodeHold&) = delete;
    CNodeHold& operator=(const CNodeHold&) = delete;

private:
    scene::ISceneNode* m_node;
};

} // namespace

bool CGraphicsEngine::GetActiveCameraView(CVector& position, CVector& target, CVector& up) const
{
    const auto* camera = dynamic_cast<const Scene::CGraphicalCamera*>(m_activeCamera);
    if (camera == nullptr)
        return false;
    position = camera->GetPosition();
    target = camera->GetLookAt();
    up = camera->GetUpVector();
    return true;
}

void CGraphicsEngine::Add(CGraphicalEntity* entity, CGraphicalEntity* parent, const std::string& jointName)
{
    if (entity == nullptr || m_device == nullptr)
        return;
    CScopedLock lock(m_sceneLock);
    if (parent != nullptr && !jointName.empty() && parent->GetTypeId() != World::kTypeIdAgent)
        throw CKVOError(
            L"[CGraphicsEngine::Add] When specifying a parent joint, the parent must be an Agent.");
    scene::ISceneNode* parentNode = nullptr;
    if (parent != nullptr)
    {
        ForgetStaleNode(parent);
        parentNode = parent->GetSceneNode();
        if (!jointName.empty())
        {
            scene::ISceneNode* joint = nullptr;
            if (parentNode != nullptr && parentNode->getType() == scene::ESNT_ANIMATED_MESH)
                joint =
                    static_cast<scene::IAnimatedMeshSceneNode*>(parentNode)->getJointNode(jointName.c_str());
            if (joint == nullptr)
                throw CKVOError::Format(L"Joint not found:%s", Misc::Text::Utf8ToWide(jointName).c_str());
            parentNode = joint;
        }
        // The depth is learnt with the scene tree's walks: a chain built one
        // entity below the last costs no walk down the chain each time.
        if (parentNode != nullptr &&
            m_sceneTree.DepthBelow(parentNode, m_device->getSceneManager()->getRootSceneNode()) >=
                kMaxEntityDepth)
            throw CKVOError::Format(L"[CGraphicsEngine::Add] Entity nested deeper than %i levels [%s,%s]",
                                    kMaxEntityDepth, entity->GetName().c_str(),
                                    Misc::Text::Utf8ToWide(entity->GetId()).c_str());
    }
    AddByType(entity, parentNode);
}

void CGraphicsEngine::AddByType(CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    if (entity != nullptr)
        ForgetStaleNode(entity);
    const Scene::SKindNodes* kind = Scene::FindKindNodes(entity != nullptr ? entity->GetTypeId() : 0);
    if (kind == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Add] Typeid not recognised");
    const CWorldTextures::CLoad load(*m_worldTextures, m_device->getVideoDriver());
    kind->add(*this, entity, parentNode);
}

void CGraphicsEngine::ForgetStaleNode(CGraphicalEntity* entity) const
{
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
        return;
    const scene::ISceneNode* root =
        m_device != nullptr ? m_device->getSceneManager()->getRootSceneNode() : nullptr;
    if (root == nullptr || node == root || !m_sceneTree.Reaches(node->getParent(), root))
        entity->SetSceneNode(nullptr);
}

void CGraphicsEngine::SetModelLoaderParameters(const std::wstring& modelName)
{
    std::wstring folder;
    // No file has an empty name: an entity without a model has no folder,
    // and the file system is not searched for one.
    if (!modelName.empty() && GetOwner() != nullptr && GetOwner()->GetApplication() != nullptr)
        folder = GetOwner()->GetApplication()->FindFileFolder(modelName);
    const core::stringc path = Narrow(folder);
    // Nothing but this sets the parameters: values set already stay.
    if (m_loaderFolder == path.c_str())
        return;
    m_loaderFolder = path.c_str();
    io::IAttributes* parameters = m_device->getSceneManager()->getParameters();
    parameters->setAttribute("DMF_MaterialsDir", false);
    parameters->setAttribute("DMF_TexturePath", path.c_str());
    parameters->setAttribute("CSM_TexturePath", path.c_str());
    parameters->setAttribute("LMTS_TexturePath", path.c_str());
    parameters->setAttribute("MY3D_TexturePath", path.c_str());
    parameters->setAttribute("COLLADA_CreateSceneInstances", false);
}

scene::IAnimatedMesh* CGraphicsEngine::LoadMesh(const std::wstring& fileName)
{
    return LoadMeshWithReason(fileName).mesh;
}

SMeshLoad CGraphicsEngine::LoadMeshWithReason(const std::wstring& fileName)
{
    SMeshLoad load;
    if (m_device == nullptr || fileName.empty())
        return load;
    scene::ISceneManager* scene = m_device->getSceneManager();
    const core::stringc name = Narrow(fileName);
    CApplication* application = GetOwner() != nullptr ? GetOwner()->GetApplication() : nullptr;
    // Beside a file read from an archive the name may find another model
    // than the one of that name: the file found is asked for (its mesh, when
    // already read, is taken as it is).
    if (application == nullptr || !application->GetFileSystem().HasNeighbourFolder())
        load.mesh = scene->getMeshCache()->getMeshByName(name);
    if (load.mesh != nullptr || application == nullptr)
        return load;
    // The textures the model names come with it.
    const CWorldTextures::CLoad textures(*m_worldTextures, m_device->getVideoDriver());
    CIrrlichtFile* file = CIrrlichtFile::Adopt(application->OpenFile(fileName));
    if (file == nullptr)
    {
        load.refusal = "file not found";
        ReportModelRefusal(fileName, load.refusal);
        return load;
    }
    {
        // A refusal is reported below, with its reason.
        const CSilentLog silent(m_device->getLogger());
        // The mesh gate is the loader Irrlicht would ask first, whatever
        // the file's name: asked directly, it says why it refused a file.
        if (m_meshGate != nullptr)
            load = m_meshGate->Load(file, name.c_str());
        else
            load.mesh = scene->getMesh(file);
    }
    file->drop();
    if (load.mesh == nullptr && load.refusal.empty())
        load.refusal = "no mesh in the file";
    // A refusal the gate remembered from an earlier read was reported then.
    if (load.mesh == nullptr && !load.remembered)
        ReportModelRefusal(fileName, load.refusal);
    return load;
}

void CGraphicsEngine::ReportModelRefusal(const std::wstring& fileName, const std::string& reason)
{
    // One line in the log and one on standard error (the log goes nowhere
    // until its console is shown); the entity shows the placeholder cube.
    Misc::CLogger::WriteSystem(L"[CGraphicsEngine::LoadMesh] Mesh file refused [%s]: %S", fileName, reason);
    std::fprintf(stderr, "[CGraphicsEngine::LoadMesh] Mesh file refused [%s]: %s\n",
                 Misc::Text::WideToUtf8(fileName).c_str(), reason.c_str());
}

video::ITexture* CGraphicsEngine::FindEntityTexture(const std::wstring& name)
{
    if (m_device == nullptr || name.empty())
        return nullptr;
    const CWorldTextures::CLoad load(*m_worldTextures, m_device->getVideoDriver());
    video::ITexture* texture = GetTexture(name, false);
    // A material may show what a render target draws.
    if (texture == nullptr && RenderTargetExists(name))
        texture = GetRenderTarget(name).GetTexture();
    return texture;
}

void CGraphicsEngine::GrowWorldBox(scene::ISceneNode* node)
{
    if (node == nullptr)
        return;
    const core::aabbox3df& box = node->getBoundingBox();
    BoxExtendBox(m_worldMin, m_worldMax, ToVector(box.MinEdge), ToVector(box.MaxEdge));
}

scene::IMeshSceneNode* CGraphicsEngine::AddPlaceholderCube(float size, scene::ISceneNode* parent, int32_t id,
                                                           const CVector& position, const CVector& rotation,
                                                           const CVector& scale)
{
    if (m_device == nullptr)
        return nullptr;
    return m_placeholderCubes.Add(m_device->getSceneManager(), size, parent, id, position, rotation, scale);
}

scene::ISceneNode* CGraphicsEngine::BuildMarkers(CGraphicalEntity* entity, scene::ISceneNode* node,
                                                 scene::ISceneNode* parentNode)
{
    const s32 id = static_cast<s32>(entity->GetTypeId());
    video::ITexture* texture =
        FindEntityTexture(std::as_const(entity->GetMaterials())[0].textures[0].GetValue());
    auto dress = [&](scene::ISceneNode* cube)
    {
        cube->setMaterialFlag(video::EMF_WIREFRAME, true);
        cube->setMaterialFlag(video::EMF_LIGHTING, false);
        cube->setMaterialFlag(video::EMF_FOG_ENABLE, false);
        cube->setMaterialTexture(0, texture);
        cube->setName(entity->GetId());
    };
    scene::ISceneNode* cube = nullptr;
    if (node == nullptr)
    {
        cube = AddPlaceholderCube(1.0f, parentNode, id, entity->GetPosition(), entity->GetRotation(),
                                  entity->GetScale());
        node = cube;
    }
    else if (IsMarkerOnlyKind(entity->GetTypeId()) && node->getType() == scene::ESNT_CUBE)
    {
        // The node is the marker cube already: only its bar is made anew.
        cube = node;
    }
    else
    {
        cube = AddPlaceholderCube(1.0f, node, id);
    }
    if (cube == nullptr)
        return node;
    dress(cube);
    // A small bar pointing along +x shows the way the entity faces.
    if (scene::ISceneNode* bar = AddPlaceholderCube(0.1f, cube, id, CVector(0.5f, 0, 0), CVector(0, 0, 0),
                                                    CVector(1.0f, 0.5f, 0.5f)))
        dress(bar);
    return node;
}

void CGraphicsEngine::RemoveMarkers(scene::ISceneNode* node)
{
    const core::list<scene::ISceneNode*> children = node->getChildren();
    for (scene::ISceneNode* child : children)
    {
        if (core::stringc(child->getName()) == node->getName())
            child->remove();
    }
}

void CGraphicsEngine::BindNode(CGraphicalEntity* entity, scene::ISceneNode* node,
                               scene::ISceneNode* parentNode, bool markersAllowed)
{
    if (markersAllowed)
    {
        // Earlier markers go first, so that applying an entity again never
        // piles up cubes.
        if (node != nullptr)
            RemoveMarkers(node);
        if (entity->GetFlags() != 0)
            node = BuildMarkers(entity, node, parentNode);
    }
    entity->SetVideoDriver(m_device->getVideoDriver());
    entity->SetSceneManager(m_device->getSceneManager());
    entity->SetSceneNode(node);
    entity->SetEngine(this);
    if (node != nullptr)
    {
        node->setName(entity->GetId());
        node->setIsDebugObject(markersAllowed);
    }
    entity->UpdateNode();
}

void CGraphicsEngine::Remove(CGraphicalEntity* entity)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Remove] Graphical entity not initialised");
    CScopedLock lock(m_sceneLock);
    ForgetEntity(entity);
    const Scene::SKindNodes* kind = Scene::FindKindNodes(entity->GetTypeId());
    if (kind == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Remove] Typeid not recognised");
    kind->remove(*this, entity);
}

void CGraphicsEngine::RemoveNode(CGraphicalEntity* entity)
{
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
        return;
    // While the scene goes with every entity, the entities' nodes hanging
    // on this one go too: they come off it as it is destroyed, not moved
    // to the root first.
    if (m_sceneTree.IsHolding())
    {
        m_sceneTree.Remove(node);
        entity->SetSceneNode(nullptr);
        return;
    }
    if (node->getType() == scene::ESNT_ANIMATED_MESH)
    {
        auto* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
        for (u32 index = 0; index < animated->getJointCount(); ++index)
        {
            if (scene::ISceneNode* joint = animated->getJointNode(index))
                DetachChildren(joint);
        }
    }
    DetachChildren(node);
    m_sceneTree.Remove(node);
    entity->SetSceneNode(nullptr);
}

void CGraphicsEngine::DetachChildren(scene::ISceneNode* node)
{
    if (node == nullptr)
        return;
    // A copy: moving a child changes the node's list.
    const core::list<scene::ISceneNode*> children = node->getChildren();
    for (scene::ISceneNode* child : children)
    {
        if (IsAttachedEntity(child, node))
            RemoveChild(child);
    }
}

void CGraphicsEngine::KeepEntitiesWithinDepth()
{
    if (m_device == nullptr)
        return;
    // Depth first with a stack of its own; an entity found too deep counts
    // as hung at the root already, and moves there once the walk is done.
    scene::ISceneNode* root = m_device->getSceneManager()->getRootSceneNode();
    std::vector<std::pair<scene::ISceneNode*, int32_t>> below{{root, 0}};
    std::vector<scene::ISceneNode*> tooDeep;
    while (!below.empty())
    {
        const auto [at, depth] = below.back();
        below.pop_back();
        for (scene::ISceneNode* child : at->getChildren())
        {
            int32_t childDepth = depth + 1;
            if (childDepth > kMaxEntityDepth && IsAttachedEntity(child, at))
            {
                tooDeep.push_back(child);
                childDepth = 1;
            }
            below.emplace_back(child, childDepth);
        }
    }
    for (scene::ISceneNode* node : tooDeep)
    {
        Misc::CLogger::WriteSystem(
            L"[CGraphicsEngine::ResolveParents] Entity nested deeper than %i levels [%S]", kMaxEntityDepth,
            node->getName());
        RemoveChild(node);
    }
    if (!tooDeep.empty())
        NoteSceneTreeChange();
}

void CGraphicsEngine::Rebuild(CGraphicalEntity* entity)
{
    if (entity == nullptr || m_device == nullptr)
        return;
    CScopedLock lock(m_sceneLock);
    ForgetStaleNode(entity);
    scene::ISceneNode* parentNode =
        entity->GetSceneNode() != nullptr ? entity->GetSceneNode()->getParent() : nullptr;
    // The parent stays alive while the node hanging on it is rebuilt.
    CNodeHold hold(parentNode);
    Remove(entity);
    AddByType(entity, parentNode);
}

void CGraphicsEngine::Update(CGraphicalEntity* entity)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Update] Graphical entity not initialised");
    const Scene::SKindNodes* kind = Scene::FindKindNodes(entity->GetTypeId());
    if (kind == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Update] Typeid not recognised");
    kind->update(*this, entity);
}

} // namespace Graphics
