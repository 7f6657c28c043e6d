#pragma once

#include "core/io/Serializable.h"
#include "graphics/scene/Material.h"

#include <cstddef>
#include <vector>

namespace Graphics::Scene
{

// A graphical entity's ordered list of materials, one per material of its
// scene node. A new list holds one default material, and reading never
// leaves it empty. Materials nobody changed are not held: the list keeps
// only those up to the last one written to, and reading any other gives a
// shared default one. Nearly every entity keeps its default material, and
// a world makes them by the thousand (a material takes some 400 bytes).
class CMaterials : public Misc::Serialization::ISerializable
{
public:
    CMaterials() = default;
    CMaterials(const CMaterials&) = default;
    CMaterials& operator=(const CMaterials&) = default;
    virtual ~CMaterials() = default;

    // Throws "[CMaterials::operator[]]Invalid material index:%i" for an
    // index below 0 or not below the count.
    // Holds the material from now on: read through a const list where
    // nothing is changed.
    CMaterial& operator[](int32_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= GetCount())
            ThrowInvalidIndex(index);
        return At(static_cast<size_t>(index));
    }
    const CMaterial& operator[](int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= GetCount())
            ThrowInvalidIndex(index);
        return At(static_cast<size_t>(index));
    }
    size_t GetCount() const { return m_count; }
    // Appends default materials or removes from the end.
    void Resize(size_t count);
    // One default material.
    void Reset();

    // A "Materials{" block. Materials with nothing for the node (type not
    // set, no field changed) are saved only where a saved material follows
    // them, so that every saved material reads back at its own index; those
    // at the end are left out.
    bool Write(Misc::Serialization::IArchive& archive) override;
    // Replaces the list with the block's materials (one default material
    // when the block holds none). A field that a block does not carry keeps
    // the previous block's value.
    void Read(Misc::Serialization::IArchive& archive) override;
    const char* GetTypeName() const override { return "KVOMATERIALS"; }

private:
    [[noreturn]] static void ThrowInvalidIndex(int32_t index);
    // The material at an index below the count; the mutable one is held.
    CMaterial& At(size_t index);
    const CMaterial& At(size_t index) const { return index < m_held.size() ? m_held[index] : Default(); }
    static const CMaterial& Default();
    // Puts a copy of the material at the end.
    void Append(const CMaterial& material);

    // The first materials, up to the last one handed out to be changed;
    // never more than the count.
    std::vector<CMaterial> m_held;
    size_t m_count = 1;
};

} // namespace Graphics::Scene
