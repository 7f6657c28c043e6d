/*
 * Keeps an entity's render settings, per-material records, lazily computed direction vectors and
 * one held reference each on its Irrlicht scene node, static mesh and animated mesh. Every setter
 * stores its value first and touches the node only when a node exists, so an entity can be set up
 * before an engine gives it a node. UpdateNode then pushes all stored state onto the node in one
 * pass, with the overall fog and lighting flags applied last. Geometry queries read the static
 * mesh, else the animated mesh's current frame, else treat the entity as a unit cube. The record
 * is written and read through one field table, and ReleaseEngine or a copy drops the node and mesh
 * references while the stored settings remain.
 */
#include "graphics/scene/GraphicalEntity.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Math3D.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"
#include "irrlicht/IrrlichtConversions.h"
#include "graphics/scene/GraphicalEntityAnimationCallback.h"
#include "graphics/scene/MeshGeometry.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

using namespace irr;

namespace
{

// Restores a flag when the scope ends, also by an exception.
class CFlagScope
{
public:
    // The earlier value is saved before the new one is set, so nested scopes each restore the
    // value that was there when they began.
    CFlagScope(bool& flag, bool value) : m_flag(flag), m_previous(flag) { m_flag = value; }
    ~CFlagScope() { m_flag = m_previous; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

// The size and centre of the box around the points; a box of no points
// has size and centre (0, 0, 0).
void DescribeBox(const CMeshBox& box, CVector& size, CVector& centre)
{
    if (!box.IsEmpty())
    {
        size = BoxGetExtents(box.minimum, box.maximum);
        centre = BoxGetCentre(box.minimum, box.maximum);
    }
    else
    {
        size = CVector();
        centre = CVector();
    }
}

// What an entity without a mesh of its own (a light, a camera) collides
// as: the unit cube, scaled.
void DescribeUnitCube(const CVector& scale, CVector& size, CVector& centre)
{
    // Absolute values because a negative scale mirrors the cube but does not shrink it: scale (-2,
    // 1, 3) gives size (2, 1, 3), centred on the entity's own origin.
    size = CVector(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    centre = CVector();
}

// A colour as the node takes it, as ToIrrlichtColor gives it; fractions
// from 0 to 1, the usual case, are converted here without a call.
inline video::SColor NodeColor(const CColor& color)
{
    // Any component outside 0..1 sends the whole colour to ToIrrlichtColor unchanged, so this fast
    // path never has to clamp.
    const auto inRange = [](float component) { return component >= 0.0f && component <= 1.0f; };
    if (!(inRange(color.r) && inRange(color.g) && inRange(color.b) && inRange(color.a)))
        return ToIrrlichtColor(color);
    const auto channel = [](float component)
    { return static_cast<u32>(static_cast<double>(component) * 255.0); };
    return video::SColor(channel(color.a), channel(color.r), channel(color.g), channel(color.b));
}

// Material i of the node when the node has it; null otherwise.
inline video::SMaterial* MaterialOf(scene::ISceneNode* node, int32_t material)
{
    // A negative index or one at or past the node's material count gives null, so callers store
    // the value but leave the node alone.
    if (node == nullptr || material < 0 || static_cast<u32>(material) >= node->getMaterialCount())
        return nullptr;
    return &node->getMaterial(static_cast<u32>(material));
}

// One of a material's four colours: where the entity stores it, its bit
// among the changed fields and where the node's material holds it.
struct SMaterialColor
{
    // Member pointers let the one SetMaterialColor serve all four colours without a switch.
    CNamedColor CMaterial::*stored;
    uint32_t changed;
    video::SColor video::SMaterial::*node;
};

constexpr SMaterialColor kAmbientColor{&CMaterial::ambient, CMaterial::kAmbient,
                                       &video::SMaterial::AmbientColor};
constexpr SMaterialColor kDiffuseColor{&CMaterial::diffuse, CMaterial::kDiffuse,
                                       &video::SMaterial::DiffuseColor};
constexpr SMaterialColor kEmissiveColor{&CMaterial::emissive, CMaterial::kEmissive,
                                        &video::SMaterial::EmissiveColor};
constexpr SMaterialColor kSpecularColor{&CMaterial::specular, CMaterial::kSpecular,
                                        &video::SMaterial::SpecularColor};

// Stores the colour and applies it to the node's material when the node has
// that material.
void SetMaterialColor(CMaterials& materials, scene::ISceneNode* node, const SMaterialColor& which,
                      const CColor& color, int32_t material)
{
    // The components as they are; the key stays the record's own.
    CMaterial& stored = materials[material];
    static_cast<CColor&>(stored.*which.stored) = color;
    // The bit is set even when the node lacks this material, so the record still shows the field
    // was given.
    stored.changed |= which.changed;
    if (video::SMaterial* target = MaterialOf(node, material))
        target->*which.node = NodeColor(color);
}

} // namespace

CGraphicalEntity::CGraphicalEntity() = default;

// The base interfaces are copied first; CopySettings then takes the render state and drops every
// engine link the copy would otherwise share.
CGraphicalEntity::CGraphicalEntity(const CGraphicalEntity& other)
    : Misc::World::ITypeId(other), Misc::Serialization::ISerializable(other),
      Misc::World::IEntityInterface(other), Graphics::IFrameEntity(other)
{
    CopySettings(other);
}

CGraphicalEntity& CGraphicalEntity::operator=(const CGraphicalEntity& other)
{
    // Without this test, self-assignment would release this entity's own node, meshes and
    // callback.
    if (this != &other)
        CopySettings(other);
    return *this;
}

void CGraphicalEntity::CopySettings(const CGraphicalEntity& other)
{
    m_solid = other.m_solid;
    m_gouraud = other.m_gouraud;
    m_zBuffer = other.m_zBuffer;
    m_zBufferWrite = other.m_zBufferWrite;
    m_fogEnabled = other.m_fogEnabled;
    m_lightingEnabled = other.m_lightingEnabled;
    m_visible = other.m_visible;
    // Brings the source's vectors up to date first (they are mutable), which is why the copy can
    // mark its own as current.
    other.RefreshDirections();
    m_frontVector = other.m_frontVector;
    m_upVector = other.m_upVector;
    m_directionsStale = false;
    m_modelName.SetValue(other.m_modelName.GetValue());
    // The records are copied with their changed bits, so a copy that later gets a node applies the
    // same materials.
    m_materials = other.m_materials;
    // A copy is never initialised: it has no engine, node or callback.
    SetEngine(nullptr);
    SetVideoDriver(nullptr);
    SetSceneManager(nullptr);
    SetSceneNode(nullptr);
    SetAnimatedMesh(nullptr);
    SetMesh(nullptr);
    ReleaseAnimationCallback();
}

// Order: the engine link goes first, then the callback is cut off from this entity, and only then
// are the node and mesh references dropped.
CGraphicalEntity::~CGraphicalEntity()
{
    // The frame must not call an entity that is gone.
    m_link.Detach();
    ReleaseAnimationCallback();
    SetSceneNode(nullptr);
    SetMesh(nullptr);
    SetAnimatedMesh(nullptr);
}

void CGraphicalEntity::ReleaseAnimationCallback()
{
    // A null callback returns at once, so CopySettings and the destructor can both call this
    // without a second release.
    if (m_animationCallback == nullptr)
        return;
    // Nodes may keep the callback: it must not reach back into this entity.
    m_animationCallback->ReleaseOwner();
    // Gives up only this entity's reference; any node that grabbed the callback keeps it alive.
    // Clearing the pointer lets ApplyRenderOptions make a fresh one later.
    m_animationCallback->drop();
    m_animationCallback = nullptr;
}

// Goes through the virtual node steps, so a kind such as the camera adds its own offset to the
// position.
void CGraphicalEntity::UpdateTransformation()
{
    SetNodePosition(GetPosition());
    SetNodeRotation(GetRotation());
    SetNodeScale(GetScale());
}

void CGraphicalEntity::SetSolid(bool solid)
{
    m_solid = solid;
}

bool CGraphicalEntity::SetGouraud(bool gouraud)
{
    m_gouraud = gouraud;
    // Returns the stored value, which is always the argument.
    return m_gouraud;
}

// Stored in any case; with a node, each of its materials is switched the same way, which overrides
// any per-material fog setting.
void CGraphicalEntity::SetFogEnabled(bool enabled)
{
    m_fogEnabled = enabled;
    if (m_sceneNode == nullptr)
        return;
    for (u32 index = 0; index < m_sceneNode->getMaterialCount(); ++index)
        m_sceneNode->getMaterial(index).FogEnable = enabled;
}

void CGraphicalEntity::SetLightingEnabled(bool enabled)
{
    m_lightingEnabled = enabled;
    if (m_sceneNode == nullptr)
        return;
    for (u32 index = 0; index < m_sceneNode->getMaterialCount(); ++index)
        m_sceneNode->getMaterial(index).Lighting = enabled;
}

// Without a node only the flag changes, and UpdateNode applies it once a node exists.
void CGraphicalEntity::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_sceneNode == nullptr)
        return;
    m_sceneNode->setVisible(visible);
    // Only hiding registers with the host; showing again does not remove the entity from the
    // host's hidden list here.
    if (!visible)
    {
        if (ISceneHost* engine = GetSceneHost())
            engine->AddHiddenEntity(this);
    }
}

void CGraphicalEntity::SetMaterialTexture(const std::wstring& name, uint32_t layer, int32_t material)
{
    // The layer is checked before anything is stored, so a bad layer leaves the record untouched
    // and throws.
    if (layer >= CMaterial::kTextureCount)
        throw Misc::Error::CKVOError::Format(
            L"[CGraphicalEntity::SetMaterialTexture] Invalid texture layer:%u", layer);
    CMaterial& stored = m_materials[material];
    stored.textures[layer].SetValue(name);
    // One bit per layer: layer 2 sets kTexture0 << 2.
    stored.changed |= CMaterial::kTexture0 << layer;
    ISceneHost* engine = GetSceneHost();
    // An empty name is stored and marked, but it leaves the node's current texture in place.
    if (engine == nullptr || m_sceneNode == nullptr || name.empty())
        return;
    video::ITexture* texture = engine->FindEntityTexture(stored.textures[layer].GetValue());
    if (video::SMaterial* target = MaterialOf(m_sceneNode, material))
        target->setTexture(layer, texture);
}

void CGraphicalEntity::SetMaterialAmbientColor(const CColor& color, int32_t material)
{
    SetMaterialColor(m_materials, m_sceneNode, kAmbientColor, color, material);
}

void CGraphicalEntity::SetMaterialDiffuseColor(const CColor& color, int32_t material)
{
    SetMaterialColor(m_materials, m_sceneNode, kDiffuseColor, color, material);
}

void CGraphicalEntity::SetMaterialEmissiveColor(const CColor& color, int32_t material)
{
    SetMaterialColor(m_materials, m_sceneNode, kEmissiveColor, color, material);
}

void CGraphicalEntity::SetMaterialSpecularColor(const CColor& color, int32_t material)
{
    SetMaterialColor(m_materials, m_sceneNode, kSpecularColor, color, material);
}

void CGraphicalEntity::SetMaterialShininess(float shininess, int32_t material)
{
    CMaterial& stored = m_materials[material];
    stored.shininess = shininess;
    stored.changed |= CMaterial::kShininess;
    if (video::SMaterial* target = MaterialOf(m_sceneNode, material))
        target->Shininess = shininess;
}

void CGraphicalEntity::SetMaterialType(int16_t type, int32_t material)
{
    // A negative type is ignored completely: not stored and not applied. The type sets no changed
    // bit; UpdateNode applies it whenever a material has any applied field.
    if (type < 0)
        return;
    m_materials[material].type = type;
    if (video::SMaterial* target = MaterialOf(m_sceneNode, material))
        target->MaterialType = static_cast<video::E_MATERIAL_TYPE>(type);
}

void CGraphicalEntity::SetMaterialTypeParam(float param, int32_t material)
{
    CMaterial& stored = m_materials[material];
    stored.typeParam = param;
    stored.changed |= CMaterial::kTypeParam;
    if (video::SMaterial* target = MaterialOf(m_sceneNode, material))
        target->MaterialTypeParam = param;
}

// A static mesh wins over an animated one; the animated one is read at the node's current frame,
// or frame 0 when the node is not an animated-mesh node.
scene::IMesh* CGraphicalEntity::GetMeshData(bool required)
{
    if (m_mesh != nullptr)
        return m_mesh;
    if (m_animatedMesh != nullptr)
    {
        s32 frame = 0;
        if (m_sceneNode != nullptr && m_sceneNode->getType() == scene::ESNT_ANIMATED_MESH)
            frame = static_cast<s32>(static_cast<scene::IAnimatedMeshSceneNode*>(m_sceneNode)->getFrameNr());
        // Full detail level 255 and -1 for both loop bounds, so the frame is taken as given.
        if (scene::IMesh* mesh = m_animatedMesh->getMesh(frame, 255, -1, -1))
            return mesh;
    }
    // Callers that can do without a mesh get null here; the vertex methods below pass true and so
    // throw with the entity's name and id.
    if (!required)
        return nullptr;
    throw Misc::Error::CKVOError::Format(
        L"[CGraphicalEntity::getMeshData] Graphical entity does not have a mesh defined [%s,%s]",
        GetName().c_str(), Misc::Text::Utf8ToWide(GetId()).c_str());
}

uint32_t CGraphicalEntity::GetNumberOfVertices()
{
    return GetNumberOfMeshVertices(GetMeshData(true));
}

void CGraphicalEntity::GetVertexColor(uint32_t vertex, CColor& color)
{
    GetMeshVertexColor(GetMeshData(true), vertex, color);
}

void CGraphicalEntity::SetVertexColor(uint32_t vertex, const CColor& color)
{
    SetMeshVertexColor(GetMeshData(true), vertex, color);
}

void CGraphicalEntity::GetVertexPosition(uint32_t vertex, CVector& position)
{
    GetMeshVertexPosition(GetMeshData(true), vertex, position);
}

void CGraphicalEntity::SetVertexPosition(uint32_t vertex, const CVector& position)
{
    SetMeshVertexPosition(GetMeshData(true), vertex, position);
}

void CGraphicalEntity::GetVertexNormal(uint32_t vertex, CVector& normal)
{
    GetMeshVertexNormal(GetMeshData(true), vertex, normal);
}

void CGraphicalEntity::SetVertexNormal(uint32_t vertex, const CVector& normal)
{
    SetMeshVertexNormal(GetMeshData(true), vertex, normal);
}

void CGraphicalEntity::GetVertexUV(uint32_t vertex, bool secondLayer, CPoint& uv)
{
    GetMeshVertexUV(GetMeshData(true), vertex, secondLayer, uv);
}

void CGraphicalEntity::SetVertexUV(uint32_t vertex, bool secondLayer, const CPoint& uv)
{
    SetMeshVertexUV(GetMeshData(true), vertex, secondLayer, uv);
}

// Only the node's name changes; without a node nothing is kept. A null id names the node with an
// empty string.
void CGraphicalEntity::SetId(const char* id)
{
    if (m_sceneNode != nullptr)
        m_sceneNode->setName(id != nullptr ? id : "");
}

// The setters run the base's steps without a virtual call: thousands of
// entities are moved every frame. Kinds with steps of their own override
// the setters too.
void CGraphicalEntity::SetPosition(const CVector& position)
{
    CGraphicalEntity::SetNodePosition(position);
}

void CGraphicalEntity::SetRotation(const CVector& rotation)
{
    CGraphicalEntity::SetNodeRotation(rotation);
}

void CGraphicalEntity::SetScale(const CVector& scale)
{
    CGraphicalEntity::SetNodeScale(scale);
}

void CGraphicalEntity::SetFlags(uint32_t flags)
{
    CGraphicalEntity::SetNodeFlags(flags);
}

void CGraphicalEntity::SetNodePosition(const CVector& position)
{
    if (m_sceneNode != nullptr)
        m_sceneNode->setPosition(ToIrrlicht(position));
}

void CGraphicalEntity::SetNodeRotation(const CVector& rotation)
{
    if (m_sceneNode != nullptr)
        m_sceneNode->setRotation(ToIrrlicht(rotation));
    // The vectors follow when asked for: turning many entities per frame
    // costs no trigonometry until a direction is read.
    m_directionRotation = rotation;
    m_directionsStale = true;
}

void CGraphicalEntity::RefreshDirections() const
{
    if (!m_directionsStale)
        return;
    // Front is the +Z axis turned by the rotation and up the +Y axis; a rotation of zero gives (0,
    // 0, 1) and (0, 1, 0).
    m_frontVector = GetOrientation(m_directionRotation, CVector(0.0f, 0.0f, 1.0f));
    m_upVector = GetOrientation(m_directionRotation, CVector(0.0f, 1.0f, 0.0f));
    m_directionsStale = false;
}

const CVector& CGraphicalEntity::GetFrontVector() const
{
    RefreshDirections();
    return m_frontVector;
}

const CVector& CGraphicalEntity::GetUpVector() const
{
    RefreshDirections();
    return m_upVector;
}

void CGraphicalEntity::UpdateDirectionVectors(const CVector& rotation)
{
    // Worked out when first read, as after a turn: an entity that joins an
    // engine need not be asked for them.
    m_directionRotation = rotation;
    m_directionsStale = true;
}

void CGraphicalEntity::SetNodeScale(const CVector& scale)
{
    if (m_sceneNode != nullptr)
        m_sceneNode->setScale(ToIrrlicht(scale));
}

void CGraphicalEntity::SetNodeFlags(uint32_t flags)
{
    // The flags go straight to the node as its debug-data bits.
    if (m_sceneNode != nullptr)
        m_sceneNode->setDebugDataVisible(flags);
}

// Resets fog to on and lighting to off and restores the default direction vectors; solid, Gouraud,
// depth flags and materials keep their values. The SetEngine call detaches the engine link.
void CGraphicalEntity::Clear()
{
    m_fogEnabled = true;
    m_lightingEnabled = false;
    m_visible = true;
    m_frontVector = CVector(0.0f, 0.0f, 1.0f);
    m_upVector = CVector(0.0f, 1.0f, 0.0f);
    m_directionsStale = false;
    m_modelName.SetValue(std::wstring());
    SetEngine(nullptr);
    SetVideoDriver(nullptr);
    SetSceneManager(nullptr);
    SetSceneNode(nullptr);
    SetMesh(nullptr);
    SetAnimatedMesh(nullptr);
}

bool CGraphicalEntity::UpdateParts()
{
    return UpdateNode();
}

bool CGraphicalEntity::UpdateNode()
{
    // False tells the caller nothing was applied because no node exists yet.
    if (m_sceneNode == nullptr)
        return false;
    // The flag stays set for the whole push and is restored even if a setter throws.
    CFlagScope updating(m_updatingNode, true);
    // Runs first so the material records are grown to the node's material count before the loop
    // reads them.
    ApplyRenderOptions();
    // Qualified, so only the base step of naming the node runs here.
    CGraphicalEntity::SetId(GetId());
    SetVisible(IsVisible());
    SetNodeFlags(GetFlags());
    SetNodePosition(GetPosition());
    SetNodeRotation(GetRotation());
    SetNodeScale(GetScale());
    for (size_t index = 0; index < m_materials.GetCount(); ++index)
    {
        const int32_t material = static_cast<int32_t>(index);
        // Materials with nothing for the node are skipped before they are
        // copied: most are.
        const uint32_t applied = std::as_const(m_materials)[material].GetAppliedFields();
        if (applied == 0)
            continue;
        // A copy: the setters store into the same record.
        const CMaterial stored = std::as_const(m_materials)[material];
        for (uint32_t layer = 0; layer < CMaterial::kTextureCount; ++layer)
        {
            if (applied & (CMaterial::kTexture0 << layer))
                SetMaterialTexture(stored.textures[layer].GetValue(), layer, material);
        }
        if (applied & CMaterial::kAmbient)
            SetMaterialAmbientColor(stored.ambient, material);
        if (applied & CMaterial::kDiffuse)
            SetMaterialDiffuseColor(stored.diffuse, material);
        if (applied & CMaterial::kEmissive)
            SetMaterialEmissiveColor(stored.emissive, material);
        if (applied & CMaterial::kSpecular)
            SetMaterialSpecularColor(stored.specular, material);
        if (applied & CMaterial::kShininess)
            SetMaterialShininess(stored.shininess, material);
        // Applied for every material with an applied field, whatever its bits; a negative stored
        // type is skipped inside SetMaterialType.
        SetMaterialType(static_cast<int16_t>(stored.type), material);
        if (applied & CMaterial::kTypeParam)
            SetMaterialTypeParam(stored.typeParam, material);
        // Applying the record changed nothing in it.
        m_materials[material].changed = stored.changed;
    }
    // Last, so the entity-wide fog and lighting flags win over anything the material pass set.
    SetFogEnabled(m_fogEnabled);
    SetLightingEnabled(m_lightingEnabled);
    return true;
}

void CGraphicalEntity::ApplyRenderOptions()
{
    if (m_sceneNode == nullptr)
        return;
    // Grows only; a node with fewer materials than the records leaves the extra records in place.
    if (m_materials.GetCount() < m_sceneNode->getMaterialCount())
        m_materials.Resize(m_sceneNode->getMaterialCount());
    // Wireframe is the inverse of solid.
    m_sceneNode->setMaterialFlag(video::EMF_WIREFRAME, !m_solid);
    m_sceneNode->setMaterialFlag(video::EMF_GOURAUD_SHADING, m_gouraud);
    // A sky box keeps Irrlicht's own depth settings.
    if (m_sceneNode->getType() != scene::ESNT_SKY_BOX)
    {
        m_sceneNode->setMaterialFlag(video::EMF_ZBUFFER, m_zBuffer);
        m_sceneNode->setMaterialFlag(video::EMF_ZWRITE_ENABLE, m_zBufferWrite);
    }
    // Always on, so lighting stays correct on scaled nodes whose normals would otherwise be scaled
    // too.
    m_sceneNode->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
    if (m_sceneNode->getType() == scene::ESNT_ANIMATED_MESH)
    {
        auto* node = static_cast<scene::IAnimatedMeshSceneNode*>(m_sceneNode);
        // Made once, lazily, and bound to this entity; ReleaseAnimationCallback is what detaches
        // it.
        if (m_animationCallback == nullptr)
            m_animationCallback = new CGraphicalEntityAnimationCallback(this);
        // A node made again needs the callback too.
        if (m_animationCallback->GetInstalledNode() != node)
        {
            node->setAnimationEndCallback(m_animationCallback);
            m_animationCallback->SetInstalledNode(node);
        }
    }
}

void CGraphicalEntity::AnimateJoints()
{
    // Only an animated-mesh node has joints to animate.
    if (m_sceneNode == nullptr || m_sceneNode->getType() != scene::ESNT_ANIMATED_MESH)
        return;
    // The absolute transform is updated first so the joints follow the node's current placement.
    m_sceneNode->updateAbsolutePosition();
    static_cast<scene::IAnimatedMeshSceneNode*>(m_sceneNode)->animateJoints(true);
}

bool CGraphicalEntity::HasAnimationEnded() const
{
    // False when no callback was ever made, that is, when no animated-mesh node has been set up.
    return m_animationCallback != nullptr && m_animationCallback->HasEnded();
}

uint32_t CGraphicalEntity::GetVertices(std::vector<CVector>& vertices, CVector& collisionSize,
                                       CVector& collisionCentre)
{
    // Cleared first, so the vector ends with only this mesh's vertices, or empty.
    vertices.clear();
    CMeshBox box;
    scene::IMesh* mesh = GetMeshData(false);
    if (mesh == nullptr)
    {
        // No mesh is not an error: zero vertices, and the unit cube scaled, e.g. scale (2, 2, 2)
        // gives size (2, 2, 2), centre (0, 0, 0).
        DescribeUnitCube(GetScale(), collisionSize, collisionCentre);
        return 0;
    }
    GetEntityVertices(mesh, GetScale(), vertices, &box);
    DescribeBox(box, collisionSize, collisionCentre);
    return static_cast<uint32_t>(vertices.size());
}

void CGraphicalEntity::GetLocalBounds(CVector& collisionSize, CVector& collisionCentre)
{
    scene::IMesh* mesh = GetMeshData(false);
    if (mesh == nullptr)
    {
        DescribeUnitCube(GetScale(), collisionSize, collisionCentre);
        return;
    }
    CMeshBox box;
    // Grows the box from the mesh directly, without building a vertex list.
    GrowBoxByMesh(mesh, GetScale(), box);
    DescribeBox(box, collisionSize, collisionCentre);
}

uint32_t CGraphicalEntity::GetFaces(std::vector<Misc::World::CTriangle>& faces, CVector& collisionSize,
                                    CVector& collisionCentre, float epsilon, uint32_t /*detailLevel*/)
{
    faces.clear();
    CMeshBox box;
    scene::IMesh* mesh = GetMeshData(false);
    if (mesh == nullptr)
    {
        DescribeUnitCube(GetScale(), collisionSize, collisionCentre);
        return 0;
    }
    // The epsilon is passed on to the face reader; the detail level is not used.
    ReadMeshFaces(mesh, GetScale(), epsilon, faces, box);
    DescribeBox(box, collisionSize, collisionCentre);
    return static_cast<uint32_t>(faces.size());
}

void CGraphicalEntity::GetBoundingBox(CVector& minimum, CVector& maximum)
{
    // Without a node the outputs are left exactly as the caller passed them.
    if (m_sceneNode == nullptr)
        return;
    if (m_animatedMesh != nullptr)
    {
        // The animated mesh's own box, in mesh space; the static mesh branch below uses the node's
        // transformed box instead.
        const core::aabbox3df& box = m_animatedMesh->getBoundingBox();
        minimum = ToVector(box.MinEdge);
        maximum = ToVector(box.MaxEdge);
        return;
    }
    if (m_mesh != nullptr)
    {
        const core::aabbox3df box = m_sceneNode->getTransformedBoundingBox();
        minimum = ToVector(box.MinEdge);
        maximum = ToVector(box.MaxEdge);
        return;
    }
    // No mesh: the unit cube scaled and moved by the stored values.
    const CVector& scale = GetScale();
    const CVector& position = GetPosition();
    // Example: scale (2, -4, 1) at position (1, 0, 0) gives low (0, 2, -0.5) and high (2, -2,
    // 0.5); the swaps below turn the y pair into -2 and 2.
    CVector low(-0.5f * scale.x + position.x, -0.5f * scale.y + position.y, -0.5f * scale.z + position.z);
    CVector high(0.5f * scale.x + position.x, 0.5f * scale.y + position.y, 0.5f * scale.z + position.z);
    if (low.x > high.x)
        std::swap(low.x, high.x);
    if (low.y > high.y)
        std::swap(low.y, high.y);
    if (low.z > high.z)
        std::swap(low.z, high.z);
    minimum = low;
    maximum = high;
}

void CGraphicalEntity::GetAbsolutePosition(CVector& position)
{
    // Without a node the stored position stands in for the absolute one.
    position = m_sceneNode != nullptr ? ToVector(m_sceneNode->getAbsolutePosition()) : GetPosition();
}

void CGraphicalEntity::GetAbsoluteRotation(CVector& rotation)
{
    rotation = m_sceneNode != nullptr
                   ? ToVector(m_sceneNode->getAbsoluteTransformation().getRotationDegrees())
                   : GetRotation();
}

void CGraphicalEntity::GetAbsoluteScale(CVector& scale)
{
    if (m_sceneNode == nullptr)
    {
        scale = GetScale();
        return;
    }
    const core::matrix4& transformation = m_sceneNode->getAbsoluteTransformation();
    // The matrix diagonal, elements 0, 5 and 10, equals the scale only when the node is not
    // turned; after a 90 degree turn about y, element 0 is about zero.
    scale = CVector(transformation[0], transformation[5], transformation[10]);
}

namespace Field = Misc::Serialization::StoredField;

// The fields every kind's record starts with. The model line is required;
// files without the render flags keep the values.
const Misc::Serialization::SStoredField<CGraphicalEntity> CGraphicalEntity::kStoredFields[] = {
    Field::Bool<&CGraphicalEntity::m_fogEnabled>("-FogEnabled"),
    Field::Bool<&CGraphicalEntity::m_lightingEnabled>("-LightingEnabled"),
    Field::Bool<&CGraphicalEntity::m_visible>("-Visible"),
    Field::Object<&CGraphicalEntity::m_materials>(),
    Field::RequiredText<&CGraphicalEntity::m_modelName>(),
    Field::Bool<&CGraphicalEntity::m_solid>("-Solid", FileVersion::kRenderFlags),
    Field::Bool<&CGraphicalEntity::m_gouraud>("-Gouraud", FileVersion::kRenderFlags),
    Field::Bool<&CGraphicalEntity::m_zBuffer>("-ZBufferEnabled", FileVersion::kRenderFlags),
    Field::Bool<&CGraphicalEntity::m_zBufferWrite>("-ZBufferWriteEnabled", FileVersion::kRenderFlags),
};

// Returns whatever WriteFields reports; Read walks the same table in the same order, so both stay
// in step.
bool CGraphicalEntity::Write(Misc::Serialization::IArchive& archive)
{
    return Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalEntity::Read(Misc::Serialization::IArchive& archive)
{
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

void CGraphicalEntity::SetEngine(ISceneHost* engine)
{
    if (engine == nullptr)
    {
        // Detaching is all that null does; the node and meshes are dropped by ReleaseEngine or
        // Clear.
        m_link.Detach();
        return;
    }
    m_link.Attach(engine->GetParts());
    // Marks the directions stale from the stored rotation; they are worked out only when read.
    UpdateDirectionVectors(GetRotation());
}

Graphics::CGraphicsEngine* CGraphicalEntity::GetEngine() const
{
    // Null whenever the link is not attached.
    return m_link.IsAttached() ? m_link.GetEngine()->GetGraphicsEngine() : nullptr;
}

void CGraphicalEntity::ReleaseEngine()
{
    // A node made later may take the dropped node's address: the callback
    // must be installed on it all the same.
    if (m_animationCallback != nullptr)
        m_animationCallback->SetInstalledNode(nullptr);
    // Drops the engine's objects but keeps the link, the stored settings and the callback, which
    // is reinstalled on the next animated-mesh node.
    SetVideoDriver(nullptr);
    SetSceneManager(nullptr);
    SetSceneNode(nullptr);
    SetMesh(nullptr);
    SetAnimatedMesh(nullptr);
}

namespace
{

// Holds one reference on what the slot points to.
template <class T> void ReplaceHeld(T*& slot, T* value)
{
    // Storing the pointer already held changes no reference count.
    if (value == slot)
        return;
    // Grab comes before drop, so an object that is only kept alive through this slot survives
    // being stored again.
    if (value != nullptr)
        value->grab();
    if (slot != nullptr)
        slot->drop();
    slot = value;
}

} // namespace

void CGraphicalEntity::SetSceneNode(scene::ISceneNode* node)
{
    ReplaceHeld(m_sceneNode, node);
}

void CGraphicalEntity::SetMesh(scene::IMesh* mesh)
{
    ReplaceHeld(m_mesh, mesh);
}

void CGraphicalEntity::SetAnimatedMesh(scene::IAnimatedMesh* mesh)
{
    ReplaceHeld(m_animatedMesh, mesh);
}

void CGraphicalEntity::RegisterWithEngine()
{
    // Queues the entity for a node update; without a host nothing happens.
    if (ISceneHost* engine = GetSceneHost())
        engine->AddPendingNodeUpdate(this);
}

void CGraphicalEntity::Refresh()
{
    ISceneHost* engine = GetSceneHost();
    if (engine == nullptr)
        return;
    // Without a node the host is asked to add the entity from scratch, with no parent and an empty
    // string; otherwise its existing node is rebuilt.
    if (m_sceneNode == nullptr)
    {
        engine->Add(this, nullptr, std::string());
        return;
    }
    engine->Rebuild(this);
}

} // namespace Graphics::Scene
