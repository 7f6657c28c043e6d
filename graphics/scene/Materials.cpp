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

const CMaterial& CMaterials::Default()
{
    static const CMaterial material;
    return material;
}

// A reference handed out lasts until a later index is handed out or the
// list is resized.
CMaterial& CMaterials::At(size_t index)
{
    if (index >= m_held.size())
        m_held.resize(index + 1);
    return m_held[index];
}

void CMaterials::Resize(size_t count)
{
    // Materials appended are default ones.
    if (m_held.size() > count)
        m_held.resize(count);
    m_count = count;
}

void CMaterials::Reset()
{
    m_held.clear();
    m_count = 1;
}

void CMaterials::Append(const CMaterial& material)
{
    m_held.resize(m_count);
    m_held.push_back(material);
    ++m_count;
}

bool CMaterials::Write(Misc::Serialization::IArchive& archive)
{
    // Dropping an empty material in front of a saved one would move that
    // one down a place on reading: its settings would land on the node's
    // wrong material. Empty ones keep their places; only the tail goes.
    // Materials not held are default ones, which are never saved.
    size_t saved = m_held.size();
    while (saved > 0 && !m_held[saved - 1].IsSaved())
        --saved;
    const auto materials = [&]
    {
        for (size_t index = 0; index < saved; ++index)
        {
            if (!m_held[index].Write(archive))
                return false;
        }
        return true;
    };
    return archive.EndLine(0) && Misc::Serialization::WriteBlock(archive, "Materials{", materials);
}

void CMaterials::Read(Misc::Serialization::IArchive& archive)
{
    archive.ExpectToken("Materials{");
    m_held.clear();
    m_count = 0;
    CMaterial scratch;
    while (scratch.ReadInList(archive))
        Append(scratch);
    if (m_count == 0)
        Reset();
}

} // namespace Graphics::Scene
