#pragma once

// The scene nodes of each kind of entity: how the graphics engine builds
// (or applies an entity's values to) the node of a kind, takes it away and
// pushes the entity's settings into it. The engine finds a kind's row by
// the entity's kind id and calls it with its scene lock held; every
// builder ends in the engine's BindNode. Node names are entity ids, node
// ids kind ids (the camera -1).

#include <cstdint>

namespace irr::scene
{
class ISceneNode;
}

namespace Graphics::Scene
{

class CGraphicalEntity;
class ISceneHost;

// Builds the entity's node under the parent node (null: the scene root).
using AddKindNode = void(ISceneHost& engine, CGraphicalEntity* entity, irr::scene::ISceneNode* parentNode);
// Takes the node away, or pushes the entity's settings into it.
using ChangeKindNode = void(ISceneHost& engine, CGraphicalEntity* entity);

// What the engine does with the entities of one kind.
struct SKindNodes
{
    uint32_t typeId;
    AddKindNode* add;
    ChangeKindNode* remove;
    ChangeKindNode* update;
};

// The row of the kind id; null for an id that is no kind.
const SKindNodes* FindKindNodes(uint32_t typeId);

// The entity as the class of its kind; a null entity or one of another
// class throws the message.
[[noreturn]] void ThrowInvalidKind(const wchar_t* message);
template <class Kind> Kind* RequireKind(CGraphicalEntity* entity, const wchar_t* message)
{
    if (auto* kind = dynamic_cast<Kind*>(entity))
        return kind;
    ThrowInvalidKind(message);
}

// An animated mesh (a cube without a model); with shadows enabled at
// Init, the agent's shadow option is applied again.
AddKindNode AddAgentNode;
// A mesh node, or with the octree option an octree node (256 polygons per
// node), from frame 0 of the model; a Quake 3 map (".bsp" or ".BSP") adds
// its shader nodes. Material 0 of type 17 and above (normal and parallax
// maps) builds from the copy with tangents that such units share (see
// TangentMeshes.h). An octree past the budget of mesh copies (see
// MeshCopyBudget.h) is a mesh node. A cube without a model. A null entity
// or one of another class throws "[CGraphicsEngine::Add] Invalid unit
// pointer".
AddKindNode AddUnitNode;
// A sky dome (node id -1) or a sky box (node id 0), unlit and without fog.
AddKindNode AddSkyNode;
// A terrain node from the height map found through the application's file
// lookup (a cube when there is none); "[CGraphicsEngine::Add] Invalid
// terrain pointer" for another class.
AddKindNode AddTerrainNode;
// A water surface from frame 0 of the model (a cube without a model; past
// the budget of mesh copies a mesh node of the model, drawn still);
// "[CGraphicsEngine::Add] Invalid Water pointer" for another class,
// "Unable to create water from mesh" when the surface cannot be made.
AddKindNode AddWaterNode;
AddKindNode AddParticleSystemNode;
AddKindNode AddLightNode;
// Waypoints, triggers and cursors have no node of their own: with flags
// they show as marker cubes.
AddKindNode AddWaypointNode;
AddKindNode AddTriggerNode;
AddKindNode AddCursorNode;
AddKindNode AddBillboardNode;
AddKindNode AddCameraNode;

// A particle system's emitter and affectors go before its node.
ChangeKindNode RemoveParticleSystemNode;
// Every other kind's node goes as the engine removes nodes.
ChangeKindNode RemoveEntityNode;

// A particle system gets its emitter and affectors anew, a terrain its
// texture scales; every other kind its UpdateNode.
ChangeKindNode UpdateParticleSystemNode;
ChangeKindNode UpdateTerrainNode;
ChangeKindNode UpdateEntityNode;

} // namespace Graphics::Scene
