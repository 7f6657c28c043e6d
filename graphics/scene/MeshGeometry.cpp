/*
 * Reads the positions and triangles of Irrlicht meshes, scaled per axis, into flat vectors and an
 * axis-aligned CMeshBox. It also reads or writes single vertex attributes, addressed by one index
 * that runs across all buffers. Triangles all pass through ForEachBufferFace, which decodes 16- or
 * 32-bit indices, stops at the first out-of-range index and drops triangles below an area
 * threshold; the wrappers differ only in where the corners go. The Get functions that read
 * vertices or faces, and GrowBoxByMesh, throw a CKVOError on a vertex layout other than the three
 * known ones. The vertex accessors find their vertex through FindVertex.
 */
#include "graphics/scene/MeshGeometry.h"

#include "core/foundation/KVOError.h"
#include "irrlicht/IrrlichtConversions.h"

#include <irrlicht.h>

#include <algorithm>

namespace Graphics::Scene
{

using namespace irr;

namespace
{

CVector Scaled(const core::vector3df& position, const CVector& scale)
{
    // Scales each axis on its own: a scale of (2, 1, 0.5) maps (1, 1, 1) to (2, 1, 0.5).
    return CVector(position.X * scale.x, position.Y * scale.y, position.Z * scale.z);
}

u32 IndexAt(const scene::IMeshBuffer* buffer, u32 index)
{
    // getIndices yields 16-bit indices, so a 32-bit buffer must be reinterpreted before it is
    // indexed.
    if (buffer->getIndexType() == video::EIT_32BIT)
        return reinterpret_cast<const u32*>(buffer->getIndices())[index];
    return buffer->getIndices()[index];
}

// The vertex of a mesh by its index across the buffers; null past the last.
video::S3DVertex* FindVertex(scene::IMesh* mesh, uint32_t index, video::E_VERTEX_TYPE& type)
{
    if (mesh == nullptr)
        return nullptr;
    // The index is global, and each buffer is skipped by subtracting its vertex count. With
    // buffers of 10 and 5 vertices, index 12 gives vertex 2 of the second buffer and index 15
    // gives null.
    for (u32 bufferIndex = 0; bufferIndex < mesh->getMeshBufferCount(); ++bufferIndex)
    {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(bufferIndex);
        if (buffer == nullptr)
            continue;
        const u32 count = buffer->getVertexCount();
        if (index >= count)
        {
            index -= count;
            continue;
        }
        type = buffer->getVertexType();
        switch (type)
        {
        case video::EVT_STANDARD:
            return static_cast<video::S3DVertex*>(buffer->getVertices()) + index;
        case video::EVT_2TCOORDS:
            return static_cast<video::S3DVertex2TCoords*>(buffer->getVertices()) + index;
        case video::EVT_TANGENTS:
            return static_cast<video::S3DVertexTangents*>(buffer->getVertices()) + index;
        default:
            throw Misc::Error::CKVOError(L"[CGraphicsEngine::GetMeshVertex] Unknown vertex type");
        }
    }
    return nullptr;
}

// Whether the buffer's vertices have one of the three layouts whose
// position leads the vertex.
bool IsKnownVertexType(const scene::IMeshBuffer* buffer)
{
    switch (buffer->getVertexType())
    {
    case video::EVT_STANDARD:
    case video::EVT_2TCOORDS:
    case video::EVT_TANGENTS:
        return true;
    default:
        return false;
    }
}

void ToColor(video::SColor value, CColor& color)
{
    // Channels arrive as 0–255 values converted to float, in red, green, blue, alpha order,
    // without scaling to 0–1.
    color.SetComponents(static_cast<float>(value.getRed()), static_cast<float>(value.getGreen()),
                        static_cast<float>(value.getBlue()), static_cast<float>(value.getAlpha()));
}

} // namespace

void CMeshBox::Add(const CVector& point)
{
    // The first point sets both corners, so an empty box never mixes in default coordinates.
    if (m_empty)
    {
        minimum = maximum = point;
        m_empty = false;
        return;
    }
    minimum =
        CVector(std::min(minimum.x, point.x), std::min(minimum.y, point.y), std::min(minimum.z, point.z));
    maximum =
        CVector(std::max(maximum.x, point.x), std::max(maximum.y, point.y), std::max(maximum.z, point.z));
}

uint32_t ReadBufferVertices(const scene::IMeshBuffer* buffer, const CVector& scale,
                            std::vector<CVector>& vertices, CMeshBox* box)
{
    if (buffer == nullptr)
        return 0;
    const u32 count = buffer->getVertexCount();
    for (u32 vertex = 0; vertex < count; ++vertex)
    {
        const CVector point = Scaled(buffer->getPosition(vertex), scale);
        if (box != nullptr)
            box->Add(point);
        vertices.push_back(point);
    }
    // The return value equals the number of points appended.
    return count;
}

uint32_t ForEachBufferFace(const scene::IMeshBuffer* buffer, const CVector& scale, float minimumArea,
                           const FaceVisitor& visit)
{
    if (buffer == nullptr || buffer->getIndices() == nullptr)
        return 0;
    const u32 vertexCount = buffer->getVertexCount();
    uint32_t faces = 0;
    // The test index + 2 < count keeps whole triangles only: 7 indices give two triangles, and the
    // last index is ignored.
    for (u32 index = 0; index + 2 < buffer->getIndexCount(); index += 3)
    {
        const u32 a = IndexAt(buffer, index);
        const u32 b = IndexAt(buffer, index + 1);
        const u32 c = IndexAt(buffer, index + 2);
        // A damaged buffer ends its triangles where its indices leave it.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            break;
        // The area test runs on unscaled positions. It compares the squared length of the cross
        // product, four times the squared area: (0,0,0), (1,0,0), (0,1,0) gives 1, which passes a
        // threshold of 0.99 but not 1.
        const core::vector3df& pa = buffer->getPosition(a);
        const core::vector3df& pb = buffer->getPosition(b);
        const core::vector3df& pc = buffer->getPosition(c);
        // Written so that a NaN area fails the test too.
        if (!((pb - pa).crossProduct(pc - pa).getLengthSQ() > minimumArea))
            continue;
        ++faces;
        visit(Scaled(pa, scale), Scaled(pb, scale), Scaled(pc, scale));
    }
    return faces;
}

void ReadBufferFaces(const scene::IMeshBuffer* buffer, const CVector& scale, float minimumArea,
                     std::vector<Misc::World::CTriangle>& faces, CMeshBox& box)
{
    // Each corner grows the box before the triangle is appended.
    ForEachBufferFace(buffer, scale, minimumArea,
                      [&](const CVector& a, const CVector& b, const CVector& c)
                      {
                          box.Add(a);
                          box.Add(b);
                          box.Add(c);
                          faces.push_back(Misc::World::CTriangle{a, b, c});
                      });
}

void ReadMeshFaces(scene::IMesh* mesh, const CVector& scale, float minimumArea,
                   std::vector<Misc::World::CTriangle>& faces, CMeshBox& box)
{
    if (mesh == nullptr)
        return;
    for (u32 bufferIndex = 0; bufferIndex < mesh->getMeshBufferCount(); ++bufferIndex)
        ReadBufferFaces(mesh->getMeshBuffer(bufferIndex), scale, minimumArea, faces, box);
}

uint32_t GetNumberOfMeshVertices(scene::IMesh* mesh)
{
    if (mesh == nullptr)
        return 0;
    uint32_t count = 0;
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
    {
        // Counts buffers in the order FindVertex walks them, so valid vertex indices run from 0 to
        // this count minus one.
        if (const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index))
            count += buffer->getVertexCount();
    }
    return count;
}

// Like every vertex accessor here, it returns true; a null mesh or an index past the last vertex
// leaves the output untouched.
bool GetMeshVertexColor(scene::IMesh* mesh, uint32_t index, CColor& color)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        ToColor(vertex->Color, color);
    return true;
}

bool SetMeshVertexColor(scene::IMesh* mesh, uint32_t index, const CColor& color)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        vertex->Color = ToIrrlichtColor(color);
    return true;
}

bool GetMeshVertexPosition(scene::IMesh* mesh, uint32_t index, CVector& position)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        position = ToVector(vertex->Pos);
    return true;
}

bool SetMeshVertexPosition(scene::IMesh* mesh, uint32_t index, const CVector& position)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        vertex->Pos = ToIrrlicht(position);
    return true;
}

bool GetMeshVertexNormal(scene::IMesh* mesh, uint32_t index, CVector& normal)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        normal = ToVector(vertex->Normal);
    return true;
}

bool SetMeshVertexNormal(scene::IMesh* mesh, uint32_t index, const CVector& normal)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
        vertex->Normal = ToIrrlicht(normal);
    return true;
}

bool GetMeshVertexUV(scene::IMesh* mesh, uint32_t index, bool secondSet, CPoint& uv)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
    {
        // Only the two-coordinate layout has a second set; for other layouts, or when secondSet is
        // false, the first set is read.
        const core::vector2df& value = secondSet && type == video::EVT_2TCOORDS
                                           ? static_cast<video::S3DVertex2TCoords*>(vertex)->TCoords2
                                           : vertex->TCoords;
        uv = CPoint(value.X, value.Y);
    }
    return true;
}

bool SetMeshVertexUV(scene::IMesh* mesh, uint32_t index, bool secondSet, const CPoint& uv)
{
    video::E_VERTEX_TYPE type;
    if (video::S3DVertex* vertex = FindVertex(mesh, index, type))
    {
        // Makes the same choice as the getter, so a second-set write on a standard or tangent
        // vertex lands in its first set.
        core::vector2df& value = secondSet && type == video::EVT_2TCOORDS
                                     ? static_cast<video::S3DVertex2TCoords*>(vertex)->TCoords2
                                     : vertex->TCoords;
        value = core::vector2df(uv.x, uv.y);
    }
    return true;
}

uint32_t GetMeshVerticesFromBuffer(const scene::IMeshBuffer* buffer, const CVector& scale,
                                   std::vector<CVector>& points, CMeshBox* box)
{
    if (buffer == nullptr)
        return 0;
    // The layout is checked before any point is appended, so a throw adds nothing for this buffer.
    if (!IsKnownVertexType(buffer))
        throw Misc::Error::CKVOError(L"[CGraphicsEngine::GetMeshVerticesFromBuffer] Unknown mesh type");
    return ReadBufferVertices(buffer, scale, points, box);
}

uint32_t GetEntityVertices(scene::IMesh* mesh, const CVector& scale, std::vector<CVector>& points,
                           CMeshBox* box)
{
    if (mesh == nullptr)
        return 0;
    uint32_t count = 0;
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
        count += GetMeshVerticesFromBuffer(mesh->getMeshBuffer(index), scale, points, box);
    return count;
}

void GrowBoxByMesh(scene::IMesh* mesh, const CVector& scale, CMeshBox& box)
{
    if (mesh == nullptr)
        return;
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index);
        if (buffer == nullptr)
            continue;
        // The check runs buffer by buffer, so the buffers before an unknown layout have already
        // grown the box when it throws.
        if (!IsKnownVertexType(buffer))
            throw Misc::Error::CKVOError(L"[CGraphicsEngine::GetMeshVerticesFromBuffer] Unknown mesh type");
        const u32 count = buffer->getVertexCount();
        for (u32 vertex = 0; vertex < count; ++vertex)
            box.Add(Scaled(buffer->getPosition(vertex), scale));
    }
}

uint32_t GetMeshFaces(const scene::IMeshBuffer* buffer, const CVector& scale, std::vector<CVector>& points,
                      float minimumArea, CMeshBox* box)
{
    if (buffer == nullptr || buffer->getIndices() == nullptr)
        return 0;
    if (!IsKnownVertexType(buffer))
        throw Misc::Error::CKVOError(L"[CGraphicsEngine::GetMeshFaces] Unknown mesh type");
    return ForEachBufferFace(buffer, scale, minimumArea,
                             [&](const CVector& a, const CVector& b, const CVector& c)
                             {
                                 // Each face appends its three corners in order, so points grows
                                 // by three times the returned count.
                                 for (const CVector* corner : {&a, &b, &c})
                                 {
                                     if (box != nullptr)
                                         box->Add(*corner);
                                     points.push_back(*corner);
                                 }
                             });
}

uint32_t GetEntityFaces(scene::IMesh* mesh, const CVector& scale, std::vector<CVector>& points,
                        float minimumArea, CMeshBox* box)
{
    if (mesh == nullptr)
        return 0;
    uint32_t faces = 0;
    // The total counts only faces that passed the area test, summed over the buffers.
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
        faces += GetMeshFaces(mesh->getMeshBuffer(index), scale, points, minimumArea, box);
    return faces;
}

} // namespace Graphics::Scene
