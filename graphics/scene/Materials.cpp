#include "graphics/scene/Materials.h"

#include "core/foundation/KVOError.h"
#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"

namespace Graphics::Scene
{

void CMaterials::ThrowInvalidIndex(int32_t index)
{
    throw Misc::Error::CKVOError::Format(L"[CMaterials::operator[]]Invalid material index:%i", index);
}

void CMaterials::Resize(size_t count)
{
    if (count == 0)
    {
        m_rest.clear();
        m_empty = true;
        return;
    }
    // Materials appended are default ones, the first as well.
    if (m_empty)
        m_first = CMaterial();
    m_empty = false;
    m_rest.resize(count - 1);
}

void CMaterials::Reset()
{
    m_first = CMaterial();
    m_rest.clear();
    m_empty = false;
}

void CMaterials::Append(const CMaterial& material)
{
    if (m_empty)
    {
        m_first = material;
        m_empty = false;
    }
    else
        m_rest.push_back(material);
}

bool CMaterials::Write(Misc::Serialization::IArchive& archive)
{
    // Dropping an empty material in front of a saved one would move that
    // one down a place on reading: its settings would land on the node's
    // wrong material. Empty ones keep their places; only the tail goes.
    size_t saved = GetCount();
    while (saved > 0 && !At(saved - 1).IsSaved())
        --saved;
    const auto materials = [&]
    {
        for (size_t index = 0; index < saved; ++index)
        {
            if (!At(index).Write(archive))
                return false;
        }
        return true;
    };
    return archive.EndLine(0) && Misc::Serialization::WriteBlock(archive, "Materials{", materials);
}

bool CMaterials::Read(Misc::Serialization::IArchive& archive)
{
    archive.ExpectToken("Materials{");
    m_rest.clear();
    m_empty = true;
    CMaterial scratch;
    while (scratch.Read(archive))
        Append(scratch);
    if (m_empty)
        Reset();
    return true;
}

} // namespace Graphics::Scene
