// The nodes of the kinds built straight from the scene manager: agents,
// particle systems, lights, billboards, cameras and the marker-only kinds;
// and the table that finds each kind's builders by its id.

#include "graphics/scene/KindNodes.h"

#include "core/foundation/KVOError.h"
#include "core/world/TypeId.h"
#include "graphics/scene/ISceneHost.h"
#include "irrlicht/IrrlichtConversions.h"
#include "graphics/scene/BillboardSceneNode.h"
#include "graphics/scene/GraphicalAgent.h"
#include "graphics/scene/GraphicalCamera.h"
#include "graphics/scene/GraphicalEntity.h"
#include "graphics/scene/GraphicalLight.h"
#include "graphics/scene/BudgetedBoxEmitter.h"
#include "graphics/scene/GraphicalParticleSystem.h"
#include "graphics/scene/GraphicalTerrain.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Graphics::Scene
{

using namespace irr;
using Misc::Error::CKVOError;
namespace World = Misc::World;

namespace
{

// Used by the camera builder to turn the camera's field-of-view value into radians.
constexpr float kPi = 3.14159265358979323846f;

// A float truncated toward zero into the range of T; not a number gives 0.
template <class T> T Truncated(float value)
{
    // NaN is the only value that is not equal to itself. Returning 0 keeps it out of the
    // conversion below, which has no defined result for NaN.
    if (!(value == value))
        return 0;
    // The clamp is done in double so that T's limits compare exactly. For example,
    // Truncated<uint32_t>(-3.7f) truncates to -3 and clamps to 0, while Truncated<int32_t>(3e10f)
    // clamps to 2147483647.
    const double truncated = std::trunc(static_cast<double>(value));
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(truncated, low, high));
}

// An emitter makes up to twice its highest rate of particles in one step: a
// rate from a file of a billion a second made gigabytes a frame. Rates are
// kept to what steps of a frame or more can use; what the systems keep
// alive together is the particle budget's.
constexpr uint32_t kMaxParticlesPerSecond = 65536;

uint32_t ParticleRate(float perSecond)
{
    // Negative or NaN rates become 0. A file rate of 120.9 gives 120, and 1e9 gives 65536.
    return std::min(Truncated<uint32_t>(perSecond), kMaxParticlesPerSecond);
}

video::SColorf ToLightColor(const CColor& color)
{
    // Through 8 bits per channel, as every colour handed to Irrlicht.
    return video::SColorf(ToIrrlichtColor(color));
}

float LargestAbsolute(const CVector& v)
{
    // Used as a light's radius: a scale of (2, -5, 1) gives 5.
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// In the kind table's order, by id.
constexpr SKindNodes kKindNodes[] = {
    {World::kTypeIdAgent, &AddAgentNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdUnit, &AddUnitNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdParticleSystem, &AddParticleSystemNode, &RemoveParticleSystemNode,
     &UpdateParticleSystemNode},
    {World::kTypeIdLight, &AddLightNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdWaypoint, &AddWaypointNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdTrigger, &AddTriggerNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdBillboard, &AddBillboardNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdSky, &AddSkyNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdTerrain, &AddTerrainNode, &RemoveEntityNode, &UpdateTerrainNode},
    {World::kTypeIdWater, &AddWaterNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdCamera, &AddCameraNode, &RemoveEntityNode, &UpdateEntityNode},
    {World::kTypeIdCursor, &AddCursorNode, &RemoveEntityNode, &UpdateEntityNode},
};

// Checked at compile time: FindKindNodes uses the kind table's index directly as a row index, so
// each row must sit at the same position as its kind. A kind added to World::kKinds without a row
// here stops the build.
constexpr bool RowsFollowKindTable()
{
    if (std::size(kKindNodes) != World::kKindCount)
        return false;
    for (size_t index = 0; index < World::kKindCount; ++index)
    {
        if (kKindNodes[index].typeId != World::kKinds[index].typeId)
            return false;
    }
    return true;
}
static_assert(RowsFollowKindTable(), "every kind has its nodes, in the kind table's order");

} // namespace

const SKindNodes* FindKindNodes(uint32_t typeId)
{
    // Any index at or past kKindCount counts as not found and gives null, so an unknown id never
    // reads past the table.
    const size_t index = World::FindKindIndex(typeId);
    return index < World::kKindCount ? &kKindNodes[index] : nullptr;
}

void ThrowInvalidKind(const wchar_t* message)
{
    // Defined here, out of line, so RequireKind in the header can end in a noreturn call that
    // throws CKVOError.
    throw CKVOError(message);
}

void AddAgentNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    // Set before LoadMesh, so the model's textures are looked up in the model's own folder.
    engine.SetModelLoaderParameters(entity->GetModelName());
    scene::IAnimatedMesh* mesh = engine.LoadMesh(entity->GetModelName());
    scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
    scene::ISceneNode* node = entity->GetSceneNode();
    // A node the entity already has is reused. Only an entity without one gets a new node: an
    // animated mesh node under the parent, or the scene root when the parent is null, or a
    // one-unit placeholder cube when the model did not load.
    if (node == nullptr)
    {
        const s32 id = static_cast<s32>(entity->GetTypeId());
        const core::vector3df position = ToIrrlicht(entity->GetPosition());
        const core::vector3df rotation = ToIrrlicht(entity->GetRotation());
        const core::vector3df scale = ToIrrlicht(entity->GetScale());
        if (mesh != nullptr)
            node = scene->addAnimatedMeshSceneNode(
                mesh, parentNode != nullptr ? parentNode : scene->getRootSceneNode(), id, position, rotation,
                scale);
        else
            node = engine.AddPlaceholderCube(1.0f, parentNode, id, entity->GetPosition(),
                                             entity->GetRotation(), entity->GetScale());
        // When no node could be made, the entity stays unbound.
        if (node == nullptr)
            return;
    }
    // The world box grows to the node's bounds before the node is bound to the entity.
    engine.GrowWorldBox(node);
    engine.BindNode(entity, node, parentNode, false);
    if (node->getType() == scene::ESNT_ANIMATED_MESH)
    {
        auto* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
        entity->SetAnimatedMesh(mesh);
        // Start the mesh's own animation, still, played once.
        animated->setMD2Animation("");
        animated->setAnimationSpeed(0.0f);
        animated->setLoopMode(false);
        // With shadows on, the agent's own shadow setting and shadow mesh are applied again to the
        // node just set up.
        if (engine.IsShadowsEnabled())
        {
            if (auto* agent = dynamic_cast<CGraphicalAgent*>(entity))
                agent->SetShadows(agent->GetShadows(), agent->GetShadowMesh());
        }
    }
    else
    {
        // A cube, or an existing node of another type, has no animated mesh. The entity keeps the
        // loaded mesh, which is null when there was no model.
        entity->SetAnimatedMesh(nullptr);
        entity->SetMesh(mesh);
    }
}

void AddParticleSystemNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    RequireKind<CGraphicalParticleSystem>(entity, L"[CGraphicsEngine::Add] Invalid Particle system pointer");
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        // The node starts at the origin with unit scale and no emitter. The update step fills in
        // the emitter and the placement.
        node = engine.GetDevice()->getSceneManager()->addParticleSystemSceneNode(
            false, parentNode, static_cast<s32>(entity->GetTypeId()), core::vector3df(0, 0, 0),
            core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
        if (node == nullptr)
            return;
    }
    engine.BindNode(entity, node, parentNode, false);
    // With depth writes off, the particles do not hide the particles drawn after them.
    node->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
    // The engine's Update is where the new node gets the entity's emitter, affectors and
    // placement.
    engine.Update(entity);
}

void AddLightNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* light = RequireKind<CGraphicalLight>(entity, L"[CGraphicsEngine::Add] Invalid light pointer");
    // A new light's radius is the largest absolute component of the entity's scale.
    const float radius = LargestAbsolute(entity->GetScale());
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        node = engine.GetDevice()->getSceneManager()->addLightSceneNode(
            parentNode, ToIrrlicht(entity->GetPosition()),
            ToLightColor(std::as_const(entity->GetMaterials())[0].diffuse), radius,
            static_cast<s32>(entity->GetTypeId()));
        if (node == nullptr)
            return;
    }
    // Lights are bound with markers allowed. A node that turns out not to be a light gets none of
    // the light settings below.
    engine.BindNode(entity, node, parentNode, true);
    if (node->getType() != scene::ESNT_LIGHT)
        return;

    auto* lightNode = static_cast<scene::ILightSceneNode*>(node);
    const uint32_t type = light->GetType().GetValue();
    if (type == CGraphicalLight::CLightType::kSpot)
    {
        lightNode->setLightType(video::ELT_SPOT);
        const CVector& spot = light->GetSpotParams();
        // The spot parameters map x to the inner cone, y to the outer cone and z to the falloff.
        lightNode->getLightData().InnerCone = spot.x;
        lightNode->getLightData().OuterCone = spot.y;
        lightNode->getLightData().Falloff = spot.z;
    }
    else if (type == CGraphicalLight::CLightType::kDirectional)
    {
        lightNode->setLightType(video::ELT_DIRECTIONAL);
    }
    else
    {
        lightNode->setLightType(video::ELT_POINT);
    }
    lightNode->enableCastShadow(light->GetShadows());
    // The radius first: Irrlicht derives an attenuation from it.
    lightNode->setRadius(radius);
    video::SLight& data = lightNode->getLightData();
    const CMaterial& material = std::as_const(entity->GetMaterials())[0];
    data.AmbientColor = ToLightColor(material.ambient);
    data.DiffuseColor = ToLightColor(material.diffuse);
    data.SpecularColor = ToLightColor(material.specular);
    // The entity's attenuation is written last, so it replaces the one setRadius derived above.
    data.Attenuation = ToIrrlicht(light->GetAttenuation());
}

void AddWaypointNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Add] Invalid waypoint pointer");
    // The entity's current node, possibly null, is bound with markers allowed: the marker cube is
    // what shows these kinds.
    engine.BindNode(entity, entity->GetSceneNode(), parentNode, true);
}

void AddTriggerNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Add] Invalid trigger pointer");
    engine.BindNode(entity, entity->GetSceneNode(), parentNode, true);
}

void AddCursorNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Add] Invalid cursor pointer");
    engine.BindNode(entity, entity->GetSceneNode(), parentNode, true);
}

void AddBillboardNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    if (entity == nullptr)
        throw CKVOError(L"[CGraphicsEngine::Add] Invalid billboard pointer");
    // The billboard's width is the scale's x and its height is the scale's z. The scale's y is not
    // used.
    const CVector& scale = entity->GetScale();
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
        auto* billboard = new CBillboardSceneNode(
            parentNode != nullptr ? parentNode : scene->getRootSceneNode(), scene,
            static_cast<s32>(entity->GetTypeId()), ToIrrlicht(entity->GetPosition()),
            core::dimension2df(scale.x, scale.z), video::SColor(0xFFFFFFFF), video::SColor(0xFFFFFFFF));
        // The parent holds the node now.
        billboard->drop();
        node = billboard;
    }
    engine.BindNode(entity, node, parentNode, false);
    // A reused billboard gets its size again from the current scale.
    if (node->getType() == scene::ESNT_BILLBOARD)
        static_cast<scene::IBillboardSceneNode*>(node)->setSize(core::dimension2df(scale.x, scale.z));
}

void AddCameraNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* camera = RequireKind<CGraphicalCamera>(entity, L"[CGraphicsEngine::Add] Invalid camera pointer");
    scene::ISceneNode* node = entity->GetSceneNode();
    // Records whether the node was made here, because only a new node can change which camera is
    // active.
    bool created = false;
    if (node == nullptr)
    {
        // Not made active here: which camera is active is the engine's call.
        node = engine.GetDevice()->getSceneManager()->addCameraSceneNode(
            parentNode, ToIrrlicht(entity->GetPosition()), ToIrrlicht(camera->GetLookAt()), -1, false);
        created = true;
    }
    if (node != nullptr && node->getType() == scene::ESNT_CAMERA)
    {
        auto* cameraNode = static_cast<scene::ICameraSceneNode*>(node);
        camera->ApplyClipDistances(cameraNode);
        // The camera's value divides pi: a value of 4 gives pi/4 radians, which is 45 degrees.
        cameraNode->setFOV(kPi / camera->GetFOV());
        cameraNode->setUpVector(ToIrrlicht(camera->GetUpVector()));
        cameraNode->setAspectRatio(camera->GetAspectRatio());
    }
    // The entity is bound only when a node exists.
    if (node != nullptr)
        engine.BindNode(entity, node, parentNode, true);
    // Making a node must not change which camera is active; the first
    // camera becomes the active one.
    if (created)
        engine.SetActiveCamera(engine.GetActiveCamera() != nullptr ? engine.GetActiveCamera() : camera);
}

void RemoveParticleSystemNode(ISceneHost& engine, CGraphicalEntity* entity)
{
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node != nullptr && node->getType() == scene::ESNT_PARTICLE_SYSTEM)
    {
        auto* particles = static_cast<scene::IParticleSystemSceneNode*>(node);
        // The affectors and emitter are detached first, so the node no longer holds them when the
        // engine removes it.
        particles->removeAllAffectors();
        particles->setEmitter(nullptr);
    }
    engine.RemoveNode(entity);
}

void RemoveEntityNode(ISceneHost& engine, CGraphicalEntity* entity)
{
    engine.RemoveNode(entity);
}

void UpdateEntityNode(ISceneHost&, CGraphicalEntity* entity)
{
    // The engine is not needed here: the entity pushes its own settings into its node.
    entity->UpdateNode();
}

void UpdateTerrainNode(ISceneHost&, CGraphicalEntity* entity)
{
    auto* terrain =
        RequireKind<CGraphicalTerrain>(entity, L"[CGraphicsEngine::Update] Invalid terrain pointer");
    // The terrain's current scales are applied to it again, which pushes them into its node.
    terrain->SetTextureScales(terrain->GetTextureScale1(), terrain->GetTextureScale2());
}

void UpdateParticleSystemNode(ISceneHost& engine, CGraphicalEntity* entity)
{
    auto* system = RequireKind<CGraphicalParticleSystem>(
        entity, L"[CGraphicsEngine::Update] Invalid Particle system pointer");
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr || node->getType() != scene::ESNT_PARTICLE_SYSTEM)
        return;
    auto* particles = static_cast<scene::IParticleSystemSceneNode*>(node);
    const CGraphicalParticleSystem::CEmitter& emitter = system->GetEmitter();

    // The scale sizes the emitter's box; a side not above 0 is 0.
    const CVector& scale = entity->GetScale();
    // Each side of the box is the matching scale component, centred on the node. A scale of (4,
    // -2, 0) gives half sizes (2, 0, 0), so the box runs from (-2, 0, 0) to (2, 0, 0).
    const core::vector3df half(scale.x > 0.0f ? scale.x * 0.5f : 0.0f, scale.y > 0.0f ? scale.y * 0.5f : 0.0f,
                               scale.z > 0.0f ? scale.z * 0.5f : 0.0f);
    SBoxEmission emission;
    emission.box = core::aabbox3df(-half, half);
    emission.direction = ToIrrlicht(emitter.direction);
    emission.minPerSecond = ParticleRate(emitter.particlesPerSecondMin);
    emission.maxPerSecond = ParticleRate(emitter.particlesPerSecondMax);
    emission.minColor = ToIrrlichtColor(emitter.colorMin);
    emission.maxColor = ToIrrlichtColor(emitter.colorMax);
    emission.minLifetime = emitter.lifetimeMin;
    emission.maxLifetime = emitter.lifetimeMax;
    emission.maxAngleDegrees = Truncated<s32>(emitter.angleVariance);
    emission.minSize = core::dimension2df(emitter.particleSizeMin, emitter.particleSizeMin);
    emission.maxSize = core::dimension2df(emitter.particleSizeMax, emitter.particleSizeMax);
    // The system's particles stay counted across new emitters while its
    // node keeps them.
    const auto* previous = dynamic_cast<CBudgetedBoxEmitter*>(particles->getEmitter());
    scene::IParticleEmitter* box = new CBudgetedBoxEmitter(
        previous != nullptr ? previous->GetAccount() : engine.GetParticleBudget().Open(entity->GetId()),
        emission);
    particles->setEmitter(box);
    // The node holds the emitter now, so the reference from new can be dropped.
    box->drop();

    // The affectors are rebuilt from scratch. Gravity and fade-out are added only when their time
    // is above 0.
    particles->removeAllAffectors();
    if (emitter.gravityTime > 0)
    {
        scene::IParticleAffector* gravity =
            particles->createGravityAffector(ToIrrlicht(emitter.gravity), emitter.gravityTime);
        particles->addAffector(gravity);
        gravity->drop();
    }
    if (emitter.fadeoutTime > 0)
    {
        scene::IParticleAffector* fade = particles->createFadeOutParticleAffector(
            ToIrrlichtColor(emitter.fadeoutColor), emitter.fadeoutTime);
        particles->addAffector(fade);
        fade->drop();
    }
    // The entity's scale has already gone into the emitter box, so the node itself stays at unit
    // scale and takes only the position and rotation.
    particles->setScale(core::vector3df(1.0f, 1.0f, 1.0f));
    particles->setPosition(ToIrrlicht(entity->GetPosition()));
    particles->setRotation(ToIrrlicht(entity->GetRotation()));
}

} // namespace Graphics::Scene
