#pragma once

#include "core/foundation/Color.h"
#include "core/io/Serializable.h"
#include "core/io/StoredFields.h"
#include "core/io/TextValue.h"

#include <array>
#include <cstdint>

namespace Graphics::Scene
{

// One material of a graphical entity as it is stored and saved: four
// texture names, four colours, shininess, the Irrlicht material type and
// its parameter. A material whose type is set (0 or more) gives its node
// every one of its settings; one whose type is -1 gives only the fields a
// setter or a loaded file changed, so that a colour a script put on a
// model keeps the model's other settings, and after a reload too.
class CMaterial : public Misc::Serialization::ISerializable
{
public:
    static constexpr uint32_t kTextureCount = 4;

    CMaterial();
    CMaterial(const CMaterial& other);
    CMaterial& operator=(const CMaterial& other);
    virtual ~CMaterial() = default;

    // A "Material{" block.
    bool Write(Misc::Serialization::IArchive& archive) override;
    // The block must come next; its "}" must end it.
    void Read(Misc::Serialization::IArchive& archive) override;
    // The same for the next of a list, which its "}" ends: false, with the
    // token read (the list's end), when the next token is not "Material{".
    bool ReadInList(Misc::Serialization::IArchive& archive);
    const char* GetTypeName() const override { return "KVOMATERIAL"; }

    bool IsSet() const { return type >= 0; }

    // The fields besides the type, one bit each, for `changed`.
    enum EField : uint32_t
    {
        kTexture0 = 1u << 0, // kTexture0 << layer for the layer's texture
        kAmbient = 1u << 4,
        kDiffuse = 1u << 5,
        kEmissive = 1u << 6,
        kSpecular = 1u << 7,
        kShininess = 1u << 8,
        kTypeParam = 1u << 9,
        kAllFields = (1u << 10) - 1,
    };
    // The fields the node takes from this record.
    uint32_t GetAppliedFields() const { return IsSet() ? uint32_t(kAllFields) : changed; }
    // Saved with its entity: it has something to give the node.
    bool IsSaved() const { return GetAppliedFields() != 0; }
    // Its changed fields mean something to the node: its type is not set.
    bool HasChangesToSave() const { return !IsSet() && changed != 0; }

    // Texture names keyed "-Texture0" to "-Texture3".
    std::array<CTextValue, kTextureCount> textures;
    CNamedColor ambient{0.5f, 0.5f, 0.5f, 1.0f, "-Ambient"};
    CNamedColor diffuse{1.0f, 1.0f, 1.0f, 1.0f, "-Diffuse"};
    CNamedColor emissive{0.0f, 0.0f, 0.0f, 0.0f, "-Emissive"};
    CNamedColor specular{0.0f, 0.0f, 0.0f, 0.0f, "-Specular"};
    float shininess = 20.0f;
    int32_t type = -1;
    float typeParam = 0.5f;
    // The fields (EField bits) a setter or a loaded file changed.
    uint32_t changed = 0;

private:
    // The fields inside the block, in file order; Write and Read run over
    // them.
    static const Misc::Serialization::SStoredField<CMaterial> kStoredFields[];
};

} // namespace Graphics::Scene
