/*
 * Keeps a terrain's height-map name and build values, and works on a built terrain node for
 * heights, its centre, level-of-detail tuning and collision triangles. Node work goes through a
 * helper that throws when there is no node and returns null for a node of another kind. Each
 * caller then answers 0, an empty list or a default vector, or does nothing. Saving writes the
 * base's lines, then a field table whose custom entries snap the patch size on read and read the
 * two texture scales together. UpdateNode has the scene host update the terrain before the base
 * update.
 */
#include "graphics/scene/GraphicalTerrain.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Math3D.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"
#include "graphics/scene/MeshGeometry.h"
#include "irrlicht/IrrlichtConversions.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

using namespace irr;
using Misc::Error::CKVOError;

namespace
{

// The node as a terrain node; null for another node. Without a node throws
// "[CGraphicalTerrain::<operation>] Graphical scene node not initialised".
scene::ITerrainSceneNode* RequireTerrain(scene::ISceneNode* node, const wchar_t* operation)
{
    // A missing node is an error, but a node of another kind is not: callers take null as "no
    // terrain".
    if (node == nullptr)
        throw CKVOError(L"[CGraphicalTerrain::" + std::wstring(operation) +
                        L"] Graphical scene node not initialised");
    if (node->getType() != scene::ESNT_TERRAIN)
        return nullptr;
    return static_cast<scene::ITerrainSceneNode*>(node);
}

} // namespace

uint32_t CGraphicalTerrain::SnapPatchSize(uint32_t size)
{
    // Rounds up to the next listed size: 0 gives 9, 10 gives 17, 65 stays 65 and 1000 gives 129.
    if (size <= 9)
        return 9;
    if (size <= 17)
        return 17;
    if (size <= 33)
        return 33;
    if (size <= 65)
        return 65;
    return 129;
}

void CGraphicalTerrain::SetTextureScales(float first, float second)
{
    m_textureScale1 = first;
    m_textureScale2 = second;
    scene::ISceneNode* node = GetSceneNode();
    // The stored scales change even without a terrain node, and unlike the queries this never
    // throws.
    if (node != nullptr && node->getType() == scene::ESNT_TERRAIN)
        static_cast<scene::ITerrainSceneNode*>(node)->scaleTexture(first, second);
}

float CGraphicalTerrain::GetHeight(float x, float z)
{
    scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"GetHeight");
    return terrain != nullptr ? terrain->getHeight(x, z) : 0.0f;
}

void CGraphicalTerrain::GetCenter(CVector& centre)
{
    scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"GetCenter");
    // A node of another kind gives a default-constructed CVector.
    centre = terrain != nullptr ? ToVector(terrain->getTerrainCenter()) : CVector();
}

void CGraphicalTerrain::SetLODDistance(int32_t level, double distance)
{
    if (scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"SetLODDistance"))
        terrain->overrideLODDistance(level, distance);
}

void CGraphicalTerrain::SetCameraMoveDelta(float delta)
{
    if (scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"SetCameraMoveDelta"))
        terrain->setCameraMovementDelta(delta);
}

void CGraphicalTerrain::SetCameraRotationDelta(float delta)
{
    if (scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"SetCameraRotationDelta"))
        terrain->setCameraRotationDelta(delta);
}

uint32_t CGraphicalTerrain::GetMeshFaces(std::vector<Misc::World::CTriangle>& faces, uint32_t detailLevel,
                                         float epsilon, CVector& collisionSize, CVector& collisionCentre)
{
    // Emptied before the node check, so a throw or a node of another kind leaves no earlier faces
    // behind.
    faces.clear();
    scene::ITerrainSceneNode* terrain = RequireTerrain(GetSceneNode(), L"GetMeshFaces");
    if (terrain == nullptr)
        return 0;
    // Irrlicht fills this buffer with vertices carrying two texture coordinate sets, indexed with
    // 16 bits.
    scene::CDynamicMeshBuffer buffer(video::EVT_2TCOORDS, video::EIT_16BIT);
    // Irrlicht keeps the level within the terrain's levels.
    terrain->getMeshBufferForLOD(buffer, static_cast<s32>(std::min<uint32_t>(detailLevel, 0x7FFFFFFF)));
    CMeshBox box;
    // The box grows to enclose each face read.
    ReadBufferFaces(&buffer, GetScale(), epsilon, faces, box);
    // With no faces the box stays empty, and collisionSize and collisionCentre keep what the
    // caller passed in.
    if (!box.IsEmpty())
    {
        collisionSize = BoxGetExtents(box.minimum, box.maximum);
        collisionCentre = BoxGetCentre(box.minimum, box.maximum);
    }
    return static_cast<uint32_t>(faces.size());
}

uint32_t CGraphicalTerrain::GetFaces(std::vector<Misc::World::CTriangle>& faces, CVector& collisionSize,
                                     CVector& collisionCentre, float epsilon, uint32_t detailLevel)
{
    // Only the parameter order differs from GetMeshFaces.
    return GetMeshFaces(faces, detailLevel, epsilon, collisionSize, collisionCentre);
}

bool CGraphicalTerrain::UpdateNode()
{
    if (GetSceneHost() != nullptr)
        GetSceneHost()->Update(this);
    return CGraphicalEntity::UpdateNode();
}

void CGraphicalTerrain::Clear()
{
    // The smooth factor is not reset.
    CGraphicalEntity::Clear();
    m_heightmap.SetValue(std::wstring());
    m_patchSize = 17;
    m_maxLOD = 5;
    m_textureScale1 = 1.0f;
    m_textureScale2 = 1.0f;
}

namespace Field = Misc::Serialization::StoredField;
using Misc::Serialization::IArchive;

const Misc::Serialization::SStoredField<CGraphicalTerrain> CGraphicalTerrain::kStoredFields[] = {
    Field::RequiredText<&CGraphicalTerrain::m_heightmap>(),
    {"-PatchSize", 0,
     [](IArchive& archive, CGraphicalTerrain& terrain, const char* key)
     { return archive.WriteKeyLong(key, static_cast<int32_t>(terrain.m_patchSize)); },
     [](IArchive& archive, CGraphicalTerrain& terrain, const char* key)
     {
         // Starts from the current size, which is already snapped, so a failed read changes
         // nothing.
         uint32_t patchSize = terrain.m_patchSize;
         const bool read = archive.ReadKeyUInt(key, patchSize);
         // A size Irrlicht does not know would break the terrain's
         // patches: snapped as the setter snaps it.
         terrain.m_patchSize = SnapPatchSize(patchSize);
         // Reports whether the line was read, not whether snapping changed the value.
         return read;
     }},
    Field::WholeNumber<&CGraphicalTerrain::m_maxLOD>("-MaxLOD"),
    Field::WholeNumber<&CGraphicalTerrain::m_smoothFactor>("-SmoothFactor",
                                                           FileVersion::kTerrainSmoothFactor),
    {"-TextureScales", FileVersion::kTerrainTextureScales,
     [](IArchive& archive, CGraphicalTerrain& terrain, const char* key) {
         // Both scales on one line under one key.
         return archive.WriteKeyFloats(key, {terrain.m_textureScale1, terrain.m_textureScale2});
     },
     [](IArchive& archive, CGraphicalTerrain& terrain, const char* key)
     {
         // The key, then two bare floats, matching the one-line write above.
         archive.ExpectToken(key);
         float first = terrain.m_textureScale1;
         float second = terrain.m_textureScale2;
         // The scales change only when both floats read, so a line with one float keeps both old
         // values. Unlike SetTextureScales, this does not touch the node.
         if (!archive.ReadFloat(first) || !archive.ReadFloat(second))
             return false;
         terrain.m_textureScale1 = first;
         terrain.m_textureScale2 = second;
         return true;
     }},
};

bool CGraphicalTerrain::Write(IArchive& archive)
{
    // A failed base write stops before any terrain field is written.
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalTerrain::Read(IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    // Same order as Write: the base's lines, then the table's fields.
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
