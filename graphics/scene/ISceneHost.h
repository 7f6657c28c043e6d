#pragma once

#include "core/foundation/Vector.h"
#include "core/world/EngineLink.h"

#include <cstdint>
#include <string>

class CApplication;

namespace irr
{
class IrrlichtDevice;
namespace scene
{
class IAnimatedMesh;
class IMeshSceneNode;
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
}
} // namespace irr

namespace Graphics
{
class CGraphicsEngine;
class CGraphicalEntityAnimationCallback;
class CImageGate;
class CMeshCopyBudget;
class CParticleBudget;
class CTangentMeshes;
class CTerrainBudget;
class IFrameCamera;
class IFrameEntity;
} // namespace Graphics

namespace Graphics::Scene
{

class CGraphicalEntity;
class ISceneHost;

} // namespace Graphics::Scene

namespace Graphics
{

// How a graphical entity is linked to the engine that built its node, and
// the engine's side of those links.
using CGraphicsLink = Misc::World::CEngineLink<Scene::ISceneHost>;
using CGraphicsParts = Misc::World::CEngineParts<Scene::ISceneHost>;

} // namespace Graphics

namespace Graphics::Scene
{

// What the scene's entities and the builders of their nodes (KindNodes.h)
// need of the graphics engine they live in: the device, meshes and
// textures by name, the steps that build, bind and remove nodes, the world
// box, the cameras and the frame's lists. The graphics engine implements
// it; the calls keep the engine's names and do what the engine's calls of
// that name do. The scene sits below the engine and knows it by this alone.
/// No pointer it answers is the caller's: the device, nodes, meshes and
/// textures belong to Irrlicht (grab what you keep), the image gate to the
/// video driver, the budget and the links to the engine.
class ISceneHost
{
public:
    // The engine itself, as the world and the scripts know it.
    virtual Graphics::CGraphicsEngine* GetGraphicsEngine() = 0;
    // The graphical entities linked to the engine (see BindNode).
    virtual CGraphicsParts& GetParts() = 0;

    // The device and what stands beside it.
    virtual irr::IrrlichtDevice* GetDevice() const = 0;
    // The application's file lookup; null in an engine without one.
    virtual ::CApplication* GetApplication() const = 0;
    virtual bool IsShadowsEnabled() const = 0;
    // The gate every image the device decodes passes; null without a device.
    virtual CImageGate* GetImageGate() const = 0;
    // What the scene's terrains hold, and the height map last decoded.
    virtual CTerrainBudget& GetTerrainBudget() = 0;
    // What the scene's particle systems keep alive together.
    virtual CParticleBudget& GetParticleBudget() = 0;
    // What the scene's nodes hold in copies of their models' meshes, and
    // the tangent copies that units share.
    virtual CMeshCopyBudget& GetMeshCopyBudget() = 0;
    virtual CTangentMeshes& GetTangentMeshes() = 0;

    // Meshes and textures by file name.

    // The animated mesh of the file (cached); null when there is none or
    // the mesh gate refused it (logged).
    virtual irr::scene::IAnimatedMesh* LoadMesh(const std::wstring& fileName) = 0;
    // The loaders' texture folders become the model's folder.
    virtual void SetModelLoaderParameters(const std::wstring& modelName) = 0;
    // The texture of that name (a new empty one with create); null.
    virtual irr::video::ITexture* GetTexture(const std::wstring& name, bool create) = 0;
    // A texture of that name, else a render target's texture; null.
    virtual irr::video::ITexture* FindEntityTexture(const std::wstring& name) = 0;

    // Entities' nodes: built, bound, applied again and removed.

    virtual void Add(CGraphicalEntity* entity, CGraphicalEntity* parent, const std::string& jointName) = 0;
    virtual void Remove(CGraphicalEntity* entity) = 0;
    virtual void Rebuild(CGraphicalEntity* entity) = 0;
    virtual void Update(CGraphicalEntity* entity) = 0;
    // Every builder's last step: the node handed to the entity, which links
    // the entity to the engine.
    virtual void BindNode(CGraphicalEntity* entity, irr::scene::ISceneNode* node,
                          irr::scene::ISceneNode* parentNode, bool markersAllowed) = 0;
    // Takes the entity's node out of the scene; attached entities move to
    // the root.
    virtual void RemoveNode(CGraphicalEntity* entity) = 0;
    // Grows the world box by the node's own bounding box.
    virtual void GrowWorldBox(irr::scene::ISceneNode* node) = 0;
    // The cube an entity without a model shows; null without a device.
    virtual irr::scene::IMeshSceneNode* AddPlaceholderCube(float size, irr::scene::ISceneNode* parent,
                                                           int32_t id,
                                                           const CVector& position = CVector(0, 0, 0),
                                                           const CVector& rotation = CVector(0, 0, 0),
                                                           const CVector& scale = CVector(1, 1, 1)) = 0;
    // An entity's node was hung below another node.
    virtual void NoteSceneTreeChange() = 0;

    // Cameras and the frame's lists.

    virtual void SetActiveCamera(IFrameCamera* camera) = 0;
    virtual IFrameCamera* GetActiveCamera() const = 0;
    // The entity's node takes its placement after the next frame.
    virtual void AddPendingNodeUpdate(IFrameEntity* entity) = 0;
    // The entity's node was hidden: what hangs below it is placed by the
    // frame while it stays hidden.
    virtual void AddHiddenEntity(IFrameEntity* entity) = 0;
    // Names the entity's ended animation once the frame is drawn.
    virtual void QueueAnimationEnd(CGraphicalEntityAnimationCallback* callback) = 0;

protected:
    ~ISceneHost() = default;
};

} // namespace Graphics::Scene
