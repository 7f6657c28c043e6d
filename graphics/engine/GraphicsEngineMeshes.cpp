// The graphics engine's mesh access: frames of animated meshes, and its
// names for the mesh helpers (single vertices, vertices and triangles as
// point lists).

#include "graphics/engine/GraphicsEngine.h"

#include "graphics/scene/MeshGeometry.h"

#include <irrlicht.h>

namespace Graphics
{

using namespace irr;

// The mesh helpers live beside the entities that use them; the engine keeps
// its names for them.

uint32_t CGraphicsEngine::GetMeshVerticesFromBuffer(const scene::IMeshBuffer* buffer, const CVector& scale,
                                                    std::vector<CVector>& points, Scene::CMeshBox* box)
{
    return Scene::GetMeshVerticesFromBuffer(buffer, scale, points, box);
}

uint32_t CGraphicsEngine::GetEntityVertices(scene::IMesh* mesh, const CVector& scale,
                                            std::vector<CVector>& points, Scene::CMeshBox* box)
{
    return Scene::GetEntityVertices(mesh, scale, points, box);
}

uint32_t CGraphicsEngine::GetMeshFaces(const scene::IMeshBuffer* buffer, const CVector& scale,
                                       std::vector<CVector>& points, float minimumArea, Scene::CMeshBox* box)
{
    return Scene::GetMeshFaces(buffer, scale, points, minimumArea, box);
}

uint32_t CGraphicsEngine::GetEntityFaces(scene::IMesh* mesh, const CVector& scale,
                                         std::vector<CVector>& points, float minimumArea,
                                         Scene::CMeshBox* box)
{
    return Scene::GetEntityFaces(mesh, scale, points, minimumArea, box);
}

namespace
{

// Whether the mesh's getMesh answers the frame: Irrlicht does not check, and
// a list of frames (one mesh each) is read past its end for any frame at or
// past its count. Frame 0 is always asked for: a static mesh counts no frames
// (a skinned mesh without keys) or one, and answers frame 0 with itself (an
// empty list of frames answers null). Above the count nothing is asked for.
bool AnswersFrame(const scene::IAnimatedMesh& mesh, int32_t frame)
{
    if (frame < 0)
        return false;
    const u32 wanted = static_cast<u32>(frame);
    const u32 count = mesh.getFrameCount();
    if (wanted == 0 || wanted < count)
        return true;
    if (wanted > count)
        return false;
    switch (mesh.getMeshType())
    {
    case scene::EAMT_BSP:
        // A map keeps its faces drawn by shader scripts as frame 1, beside
        // its geometry, frame 0.
        return count < scene::quake3::E_Q3_MESH_SIZE;
    case scene::EAMT_SKINNED:
    case scene::EAMT_MD2:
    case scene::EAMT_MD3:
        // Interpolated: the frame at the count is the end of the last key.
        return true;
    default:
        return false;
    }
}

} // namespace

scene::IMesh* CGraphicsEngine::GetMeshId(const std::wstring& fileName, int32_t frame)
{
    scene::IAnimatedMesh* mesh = LoadMesh(fileName);
    if (mesh == nullptr || !AnswersFrame(*mesh, frame))
        return nullptr;
    return mesh->getMesh(frame, 255, -1, -1);
}

uint32_t CGraphicsEngine::GetNumberOfMeshVertices(scene::IMesh* mesh)
{
    return Scene::GetNumberOfMeshVertices(mesh);
}

bool CGraphicsEngine::GetMeshVertexColor(scene::IMesh* mesh, uint32_t index, CColor& color)
{
    return Scene::GetMeshVertexColor(mesh, index, color);
}

bool CGraphicsEngine::SetMeshVertexColor(scene::IMesh* mesh, uint32_t index, const CColor& color)
{
    return Scene::SetMeshVertexColor(mesh, index, color);
}

bool CGraphicsEngine::GetMeshVertexPosition(scene::IMesh* mesh, uint32_t index, CVector& position)
{
    return Scene::GetMeshVertexPosition(mesh, index, position);
}

bool CGraphicsEngine::SetMeshVertexPosition(scene::IMesh* mesh, uint32_t index, const CVector& position)
{
    return Scene::SetMeshVertexPosition(mesh, index, position);
}

bool CGraphicsEngine::GetMeshVertexNormal(scene::IMesh* mesh, uint32_t index, CVector& normal)
{
    return Scene::GetMeshVertexNormal(mesh, index, normal);
}

bool CGraphicsEngine::SetMeshVertexNormal(scene::IMesh* mesh, uint32_t index, const CVector& normal)
{
    return Scene::SetMeshVertexNormal(mesh, index, normal);
}

bool CGraphicsEngine::GetMeshVertexUV(scene::IMesh* mesh, uint32_t index, bool secondSet, CPoint& uv)
{
    return Scene::GetMeshVertexUV(mesh, index, secondSet, uv);
}

bool CGraphicsEngine::SetMeshVertexUV(scene::IMesh* mesh, uint32_t index, bool secondSet, const CPoint& uv)
{
    return Scene::SetMeshVertexUV(mesh, index, secondSet, uv);
}

} // namespace Graphics
