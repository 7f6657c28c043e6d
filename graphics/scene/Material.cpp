#include "graphics/scene/Material.h"

#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

namespace
{
std::array<CTextValue, CMaterial::kTextureCount> MakeTextures()
{
    return {CTextValue(L"-Texture0"), CTextValue(L"-Texture1"), CTextValue(L"-Texture2"),
            CTextValue(L"-Texture3")};
}
} // namespace

CMaterial::CMaterial() : textures(MakeTextures()) {}

CMaterial::CMaterial(const CMaterial& other) : textures(MakeTextures())
{
    *this = other;
}

CMaterial& CMaterial::operator=(const CMaterial& other)
{
    for (uint32_t layer = 0; layer < kTextureCount; ++layer)
        textures[layer].SetValue(other.textures[layer].GetValue());
    ambient = other.ambient;
    diffuse = other.diffuse;
    emissive = other.emissive;
    specular = other.specular;
    shininess = other.shininess;
    type = other.type;
    typeParam = other.typeParam;
    changed = other.changed;
    return *this;
}

namespace Field = Misc::Serialization::StoredField;
using Misc::Serialization::IArchive;

// The type is required and stored as a long. The textures are read until
// one is not next; the colours keep their values when they do not read, and
// older files keep the parameter. The changed fields are a whole number of
// EField bits; a material without them changed nothing beyond the type, and
// bits that name no field are dropped.
const Misc::Serialization::SStoredField<CMaterial> CMaterial::kStoredFields[] = {
    {"-Type", 0,
     [](IArchive& archive, CMaterial& material, const char* key)
     {
         return archive.WriteString(key) && archive.WriteSpaces(1) && archive.WriteLong(material.type) &&
                archive.EndLine(0);
     },
     [](IArchive& archive, CMaterial& material, const char* key)
     {
         archive.ExpectToken(key);
         return archive.ReadLong(material.type);
     }},
    {"-Texture", 0,
     [](IArchive& archive, CMaterial& material, const char*)
     {
         bool written = true;
         for (CTextValue& texture : material.textures)
             written = texture.Write(archive) && written;
         return written;
     },
     [](IArchive& archive, CMaterial& material, const char*)
     {
         for (CTextValue& texture : material.textures)
         {
             if (!texture.Read(archive))
                 return false;
         }
         return true;
     }},
    Field::Object<&CMaterial::ambient>("-Ambient"),
    Field::Object<&CMaterial::diffuse>("-Diffuse"),
    Field::Object<&CMaterial::emissive>("-Emissive"),
    Field::Object<&CMaterial::specular>("-Specular"),
    Field::Float<&CMaterial::shininess>("-Shininess"),
    Field::Float<&CMaterial::typeParam>("-Param", FileVersion::kMaterialParameter),
    // Written only where it carries something (a material whose type is not
    // set, with a field changed) and read when it is next, so that every
    // other material keeps the bytes files had before it.
    {"-Changed", 0,
     [](IArchive& archive, CMaterial& material, const char* key)
     { return !material.HasChangesToSave() || archive.WriteKeyULong(key, material.changed); },
     [](IArchive& archive, CMaterial& material, const char* key)
     {
         material.changed = 0;
         if (!archive.TestToken(key, true))
             return true;
         uint32_t fields = 0;
         if (!archive.ReadKeyULong(key, fields))
             return false;
         material.changed = fields & CMaterial::kAllFields;
         return true;
     }},
};

bool CMaterial::Write(IArchive& archive)
{
    return Misc::Serialization::WriteBlock(
        archive, "Material{",
        [&] { return Misc::Serialization::WriteFields(archive, *this, kStoredFields); });
}

void CMaterial::Read(IArchive& archive)
{
    Misc::Serialization::ReadBlock(archive, "Material{",
                                   [&] { Misc::Serialization::ReadFields(archive, *this, kStoredFields); });
}

bool CMaterial::ReadInList(IArchive& archive)
{
    if (archive.GetString() != "Material{")
        return false;
    Misc::Serialization::ReadOpenedBlock(archive, [&]
                                         { Misc::Serialization::ReadFields(archive, *this, kStoredFields); });
    return true;
}

} // namespace Graphics::Scene
