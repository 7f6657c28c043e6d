/*
 * Gives units an octree flag kept in their records and makes vertex edits land in the unit's own
 * mesh. Write and Read handle the base entity's fields first, then the fields in kStoredFields, in
 * the same order both ways. Each vertex setter calls OwnMesh before handing the change to the base
 * setter. While the mesh is a tangent copy shared with other units, OwnMesh swaps in a private
 * copy taken from the mesh copy budget, and throws when the budget has no room.
 */
#include "graphics/scene/GraphicalUnit.h"

#include "core/foundation/KVOError.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"
#include "graphics/scene/MeshCopyBudget.h"
#include "graphics/scene/MeshGeometry.h"
#include "graphics/scene/TangentMeshes.h"

#include <irrlicht.h>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

namespace Field = Misc::Serialization::StoredField;

const Misc::Serialization::SStoredField<CGraphicalUnit> CGraphicalUnit::kStoredFields[] = {
    Field::Bool<&CGraphicalUnit::m_octTree>("-OctTree", FileVersion::kUnitOctree),
};

bool CGraphicalUnit::Write(Misc::Serialization::IArchive& archive)
{
    // && stops early: if the base record fails to write, the unit's fields are skipped and false
    // is returned.
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalUnit::Read(Misc::Serialization::IArchive& archive)
{
    // The base entity's fields come first, matching the order Write used.
    CGraphicalEntity::Read(archive);
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

// Nothing is copied when the host, mesh, node or device is missing, or when the mesh is not shared
// and so already belongs to the unit.
void CGraphicalUnit::OwnMesh(uint32_t vertex, const wchar_t* setter)
{
    ISceneHost* engine = GetSceneHost();
    irr::scene::IMesh* mesh = GetMesh();
    irr::scene::ISceneNode* node = GetSceneNode();
    // A vertex past the mesh's is not written: nothing to copy for it.
    if (engine == nullptr || mesh == nullptr || node == nullptr || engine->GetDevice() == nullptr ||
        !engine->GetTangentMeshes().IsShared(mesh) || vertex >= GetNumberOfMeshVertices(mesh))
        return;
    // Unshare fills this on failure, and the %S in the error shows it.
    std::string reason;
    irr::scene::IMesh* own = engine->GetTangentMeshes().Unshare(
        node, mesh, engine->GetDevice()->getSceneManager()->getMeshManipulator(), engine->GetMeshCopyBudget(),
        reason);
    if (own == nullptr)
        throw Misc::Error::CKVOError::Format(
            L"[CGraphicalUnit::%s] The unit's own copy of its mesh does not fit: %S", setter, reason);
    // SetMesh comes before the drop, so the unit holds the new mesh before this reference is let
    // go.
    SetMesh(own);
    own->drop();
}

void CGraphicalUnit::SetVertexColor(uint32_t vertex, const CColor& color)
{
    // The mesh is made private before the base setter writes, so the edit reaches only this unit's
    // copy.
    OwnMesh(vertex, L"SetVertexColor");
    CGraphicalEntity::SetVertexColor(vertex, color);
}

void CGraphicalUnit::SetVertexPosition(uint32_t vertex, const CVector& position)
{
    OwnMesh(vertex, L"SetVertexPosition");
    CGraphicalEntity::SetVertexPosition(vertex, position);
}

void CGraphicalUnit::SetVertexNormal(uint32_t vertex, const CVector& normal)
{
    OwnMesh(vertex, L"SetVertexNormal");
    CGraphicalEntity::SetVertexNormal(vertex, normal);
}

void CGraphicalUnit::SetVertexUV(uint32_t vertex, bool secondLayer, const CPoint& uv)
{
    OwnMesh(vertex, L"SetVertexUV");
    CGraphicalEntity::SetVertexUV(vertex, secondLayer, uv);
}

} // namespace Graphics::Scene
