/*
 * Builds a surface-material record and moves it to and from an archive. Write, Read and ReadIfNext
 * each run the one kStoredFields table inside a "CollisionData{" block, so that table's order is
 * the order on file. The group id is not among the stored fields, so it is neither written nor
 * read back.
 */
#include "physics/PhysicsType.h"

#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"

// Each value is stored as given, with no clamping here.
CPhysicsType::CPhysicsType(int32_t groupId, const std::wstring& name, float staticFriction,
                           float dynamicFriction, float elasticity)
    : m_groupId(groupId), m_name(name), m_staticFriction(staticFriction), m_dynamicFriction(dynamicFriction),
      m_elasticity(elasticity)
{
}

namespace Field = Misc::Serialization::StoredField;

// Reordering or renaming an entry changes the layout that Read and ReadIfNext expect on file.
const Misc::Serialization::SStoredField<CPhysicsType> CPhysicsType::kStoredFields[] = {
    Field::WideText<&CPhysicsType::m_name>("-Name"),
    Field::Float<&CPhysicsType::m_staticFriction>("-StaticFriction"),
    Field::Float<&CPhysicsType::m_dynamicFriction>("-DynamicFriction"),
    Field::Float<&CPhysicsType::m_elasticity>("-Elasticity"),
};

bool CPhysicsType::Write(Misc::Serialization::IArchive& archive)
{
    return Misc::Serialization::WriteBlock(
        archive, "CollisionData{",
        [&] { return Misc::Serialization::WriteFieldsWhileWritten(archive, *this, kStoredFields); });
}

void CPhysicsType::Read(Misc::Serialization::IArchive& archive)
{
    Misc::Serialization::ReadBlock(
        archive, "CollisionData{",
        [&] { Misc::Serialization::ReadFieldsWhileReadable(archive, *this, kStoredFields); });
}

bool CPhysicsType::ReadIfNext(Misc::Serialization::IArchive& archive)
{
    if (!archive.TestToken("CollisionData{"))
        return false;
    return Misc::Serialization::ReadOpenedBlock(
        archive, [&] { return Misc::Serialization::ReadFieldsWhileReadable(archive, *this, kStoredFields); });
}
