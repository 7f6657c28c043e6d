/*
 * Holds a sky's type, six box textures, one dome texture and the dome's resolutions and
 * percentages. It saves only these, through a field table and without the base entity's lines. The
 * setters keep the type to "dome" or "box" and the percentages within 0 to 1, while loading stores
 * the percentages as read.
 */
#include "graphics/scene/GraphicalSky.h"

#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

float CGraphicalSky::ClampFraction(float value)
{
    // Written as !(value > 0) so that NaN, which fails every comparison, gives 0 along with
    // negatives. For example, -0.2 gives 0, 1.7 gives 1 and 0.4 stays.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

CTextValue CGraphicalSky::BoxType()
{
    // The default type record, key "-Type" with value "box", which the type member starts from.
    CTextValue type(L"-Type");
    type.SetValue(L"box");
    return type;
}

void CGraphicalSky::SetType(const std::wstring& type)
{
    // Case-sensitive: "Dome" or an empty text gives "box".
    m_type.SetValue(type == L"dome" ? L"dome" : L"box");
}

void CGraphicalSky::SetDomePercentage(float percentage)
{
    m_domePercentage = ClampFraction(percentage);
}

void CGraphicalSky::SetDomeSpherePercentage(float percentage)
{
    m_domeSpherePercentage = ClampFraction(percentage);
}

void CGraphicalSky::Clear()
{
    // Neither the type nor the base entity's settings are touched.
    for (std::wstring* texture : {&m_front, &m_back, &m_left, &m_right, &m_top, &m_bottom, &m_dome})
        texture->clear();
    m_domePercentage = 1.0f;
    m_domeSpherePercentage = 1.0f;
    m_domeHRes = 64;
    m_domeVRes = 64;
}

namespace Field = Misc::Serialization::StoredField;

// Older skies are boxes. The percentages are read as saved: they are kept
// in range when the node is made.
const Misc::Serialization::SStoredField<CGraphicalSky> CGraphicalSky::kStoredFields[] = {
    Field::WithOlder(Field::RequiredText<&CGraphicalSky::m_type>(FileVersion::kSkyDomes),
                     [](Misc::Serialization::IArchive&, CGraphicalSky& sky) { sky.m_type.SetValue(L"box"); }),
    Field::WideText<&CGraphicalSky::m_dome>("-Dome", FileVersion::kSkyDomes),
    Field::Unsigned<&CGraphicalSky::m_domeHRes>("-DomeHRes", FileVersion::kSkyDomes),
    Field::Unsigned<&CGraphicalSky::m_domeVRes>("-DomeVRes", FileVersion::kSkyDomes),
    Field::Float<&CGraphicalSky::m_domePercentage>("-DomePercentage", FileVersion::kSkyDomes),
    Field::Float<&CGraphicalSky::m_domeSpherePercentage>("-DomeSpherePercentage", FileVersion::kSkyDomes),
    Field::WideText<&CGraphicalSky::m_front>("-Front"),
    Field::WideText<&CGraphicalSky::m_back>("-Back"),
    Field::WideText<&CGraphicalSky::m_left>("-Left"),
    Field::WideText<&CGraphicalSky::m_right>("-Right"),
    Field::WideText<&CGraphicalSky::m_top>("-Top"),
    Field::WideText<&CGraphicalSky::m_bottom>("-Bottom"),
};

bool CGraphicalSky::Write(Misc::Serialization::IArchive& archive)
{
    return Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalSky::Read(Misc::Serialization::IArchive& archive)
{
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
