/*
 * Keeps a water entity's three wave values (height 2, speed 300, length 10 to start), sets them
 * back in Clear, and writes and reads them after the base entity's fields.
 */
#include "graphics/scene/GraphicalWater.h"

#include "core/io/Archive.h"

namespace Graphics::Scene
{

void CGraphicalWater::Clear()
{
    CGraphicalEntity::Clear();
    // These match the member initialisers, so a cleared water has the same values as a new one.
    m_height = 2.0f;
    m_speed = 300.0f;
    m_length = 10.0f;
}

namespace Field = Misc::Serialization::StoredField;

const Misc::Serialization::SStoredField<CGraphicalWater> CGraphicalWater::kStoredFields[] = {
    Field::Float<&CGraphicalWater::m_height>("-Height"),
    Field::Float<&CGraphicalWater::m_speed>("-Speed"),
    Field::Float<&CGraphicalWater::m_length>("-Length"),
};

bool CGraphicalWater::Write(Misc::Serialization::IArchive& archive)
{
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalWater::Read(Misc::Serialization::IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
