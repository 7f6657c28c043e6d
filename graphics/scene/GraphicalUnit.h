#pragma once

#include "graphics/scene/GraphicalEntity.h"

namespace Graphics::Scene
{

// A static mesh or a map (Quake 3 ".bsp" maps with their shaders), drawn as
// a plain mesh node or, with the octree option, through an octree.
class CGraphicalUnit : public CGraphicalEntity
{
public:
    CGraphicalUnit() = default;
    CGraphicalUnit(const CGraphicalUnit&) = default;
    CGraphicalUnit& operator=(const CGraphicalUnit&) = default;
    ~CGraphicalUnit() override = default;

    static constexpr uint32_t kTypeId = Misc::World::kTypeIdUnit;
    uint32_t GetTypeId() const override { return Misc::World::kTypeIdUnit; }

    // Used when the engine makes the node.
    void SetOctTree(bool octTree) { m_octTree = octTree; }
    bool GetOctTree() const { return m_octTree; }

    // A unit that draws a tangent copy shared with other units changes a
    // copy of its own, so that the others stay as they are. When the
    // budget of mesh copies has no room for it, the change is refused:
    // "[CGraphicalUnit::SetVertexPosition] The unit's own copy of its mesh
    // does not fit: <why>" (and so for each setter).
    void SetVertexColor(uint32_t vertex, const CColor& color) override;
    void SetVertexPosition(uint32_t vertex, const CVector& position) override;
    void SetVertexNormal(uint32_t vertex, const CVector& normal) override;
    void SetVertexUV(uint32_t vertex, bool secondLayer, const CPoint& uv) override;

    bool Write(Misc::Serialization::IArchive& archive) override;
    void Read(Misc::Serialization::IArchive& archive) override;
    const char* GetTypeName() const override { return "KVOUNIT"; }

private:
    // Makes the unit's mesh its own before the setter of that name changes
    // the vertex.
    void OwnMesh(uint32_t vertex, const wchar_t* setter);

    // The record's own fields, in file order; Write and Read run over them.
    static const Misc::Serialization::SStoredField<CGraphicalUnit> kStoredFields[];

    bool m_octTree = false;
};

} // namespace Graphics::Scene
