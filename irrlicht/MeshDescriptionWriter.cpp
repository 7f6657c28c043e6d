// The describing side, run in the model reader process on what Irrlicht's
// loader made.
#include "irrlicht/MeshDescription.h"

#include "irrlicht/MeshWire.h"

#include <irrlicht.h>

#include <cmath>

namespace Graphics
{

using namespace irr;

namespace
{

// Writes the sixteen floats in the matrix's own element order, so the reader must rebuild it by
// filling elements 0 to 15 in the same order.
void Matrix(CWireWriter& out, const core::matrix4& matrix)
{
    for (u32 at = 0; at < 16; ++at)
        out.F32(matrix[at]);
}

void Vector(CWireWriter& out, const core::vector3df& vector)
{
    out.F32(vector.X);
    out.F32(vector.Y);
    out.F32(vector.Z);
}

// Writes into space already reserved by Grow, with no size check, and returns the position just
// past the 12 bytes it stored so calls can be chained.
char* StoreVector(char* at, const core::vector3df& vector)
{
    at = CWireWriter::StoreF32(at, vector.X);
    at = CWireWriter::StoreF32(at, vector.Y);
    return CWireWriter::StoreF32(at, vector.Z);
}

// The order of these writes is the wire layout of a material, so the reader has to consume the
// fields in exactly this order.
void Material(CWireWriter& out, const video::SMaterial& material)
{
    out.U32(static_cast<u32>(material.MaterialType));
    out.F32(material.MaterialTypeParam);
    out.F32(material.MaterialTypeParam2);
    out.U32(material.AmbientColor.color);
    out.U32(material.DiffuseColor.color);
    out.U32(material.EmissiveColor.color);
    out.U32(material.SpecularColor.color);
    out.F32(material.Shininess);
    out.F32(material.Thickness);
    out.U8(material.ZBuffer);
    out.U8(material.AntiAliasing);
    out.U8(material.ColorMask);
    out.U8(material.ColorMaterial);
    out.U8(static_cast<u8>(material.BlendOperation));
    out.U8(material.PolygonOffsetFactor);
    out.U8(static_cast<u8>(material.PolygonOffsetDirection));
    // Each flag's position in this array is its bit number on the wire, from bit 0 for Wireframe
    // up to bit 9 for UseMipMaps.
    const bool flags[] = {material.Wireframe,        material.PointCloud,   material.GouraudShading,
                          material.Lighting,         material.ZWriteEnable, material.BackfaceCulling,
                          material.FrontfaceCulling, material.FogEnable,    material.NormalizeNormals,
                          material.UseMipMaps};
    u32 bits = 0;
    // For example, with only Lighting (index 3) and BackfaceCulling (index 5) set, the result is 8
    // + 32 = 40.
    for (u32 at = 0; at < sizeof flags / sizeof flags[0]; ++at)
        bits |= flags[at] ? 1u << at : 0u;
    out.U32(bits);
    for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
    {
        const video::SMaterialLayer& texture = material.TextureLayer[layer];
        // A layer with no texture is written as an empty name, so every layer writes the same
        // fields and the reader can walk all MATERIAL_MAX_TEXTURES layers without a count.
        out.Text(texture.Texture != nullptr ? texture.Texture->getName().getPath().c_str() : "");
        out.U8(texture.TextureWrapU);
        out.U8(texture.TextureWrapV);
        out.U8(texture.BilinearFilter ? 1 : 0);
        out.U8(texture.TrilinearFilter ? 1 : 0);
        out.U8(texture.AnisotropicFilter);
        out.U8(static_cast<u8>(texture.LODBias));
        const core::matrix4& transform = texture.getTextureMatrix();
        const bool identity = transform.isIdentity();
        // The flag byte is 0 for an identity transform, and only a non-identity transform adds 64
        // bytes of matrix data. This keeps the common untextured or untransformed layer small.
        out.U8(identity ? 0 : 1);
        if (!identity)
            Matrix(out, transform);
    }
}

void Buffer(CWireWriter& out, const scene::IMeshBuffer* buffer)
{
    const video::E_VERTEX_TYPE type = buffer->getVertexType();
    out.U8(static_cast<u8>(type));
    out.U8(buffer->getIndexType() == video::EIT_32BIT ? 1 : 0);
    Material(out, buffer->getMaterial());
    const u32 count = buffer->getVertexCount();
    const u32 indices = buffer->getIndexCount();
    // The 36 bytes are position 12, normal 12, colour 4 and first texture coordinate 8. A second
    // coordinate pair adds 8 bytes, while a tangent and a binormal add 24. For example, 100
    // tangent vertices reserve 6000 bytes.
    const size_t vertexBytes = type == video::EVT_2TCOORDS   ? 36 + 8
                               : type == video::EVT_TANGENTS ? 36 + 24
                                                             : 36;
    const bool wide = buffer->getIndexType() == video::EIT_32BIT;
    out.U32(count);
    // Space for every vertex is reserved once here, and the Store calls below then fill it through
    // the returned pointer. The number of bytes stored per vertex must therefore equal vertexBytes
    // exactly.
    char* at = out.Grow(count * vertexBytes);
    for (u32 index = 0; index < count; ++index)
    {
        // Pointer arithmetic is done on the concrete vertex type so the stride matches the real
        // array. The result is then read through the S3DVertex fields that all three vertex types
        // share.
        const video::S3DVertex* vertex = nullptr;
        switch (type)
        {
        case video::EVT_2TCOORDS:
            vertex = static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices()) + index;
            break;
        case video::EVT_TANGENTS:
            vertex = static_cast<const video::S3DVertexTangents*>(buffer->getVertices()) + index;
            break;
        default:
            vertex = static_cast<const video::S3DVertex*>(buffer->getVertices()) + index;
            break;
        }
        at = StoreVector(at, vertex->Pos);
        at = StoreVector(at, vertex->Normal);
        at = CWireWriter::StoreU32(at, vertex->Color.color);
        at = CWireWriter::StoreF32(at, vertex->TCoords.X);
        at = CWireWriter::StoreF32(at, vertex->TCoords.Y);
        if (type == video::EVT_2TCOORDS)
        {
            const auto* two = static_cast<const video::S3DVertex2TCoords*>(vertex);
            at = CWireWriter::StoreF32(at, two->TCoords2.X);
            at = CWireWriter::StoreF32(at, two->TCoords2.Y);
        }
        else if (type == video::EVT_TANGENTS)
        {
            const auto* tangents = static_cast<const video::S3DVertexTangents*>(vertex);
            at = StoreVector(at, tangents->Tangent);
            at = StoreVector(at, tangents->Binormal);
        }
    }
    out.U32(indices);
    // Each index takes 2 bytes, or 4 when the buffer uses 32-bit indices. The cast to size_t keeps
    // the product from being computed in u32.
    at = out.Grow(static_cast<size_t>(indices) * (wide ? 4 : 2));
    if (wide)
    {
        // getIndices is typed as u16, so a buffer with 32-bit indices has to be reinterpreted to
        // read whole 32-bit values.
        const u32* values = reinterpret_cast<const u32*>(buffer->getIndices());
        for (u32 index = 0; index < indices; ++index)
            at = CWireWriter::StoreU32(at, values[index]);
    }
    else
    {
        const u16* values = buffer->getIndices();
        for (u32 index = 0; index < indices; ++index)
            at = CWireWriter::StoreU16(at, values[index]);
    }
}

void Skinned(CWireWriter& out, scene::ISkinnedMesh* mesh)
{
    core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
    out.U32(buffers.size());
    for (u32 index = 0; index < buffers.size(); ++index)
    {
        // Each skinned buffer is followed by its own Transformation matrix, which the frame-based
        // path does not write.
        Buffer(out, buffers[index]);
        Matrix(out, buffers[index]->Transformation);
    }
    const core::array<scene::ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
    out.U32(joints.size());
    for (u32 index = 0; index < joints.size(); ++index)
    {
        const scene::ISkinnedMesh::SJoint* joint = joints[index];
        out.Text(joint->Name.c_str());
        // The parent is the joint that lists this one among its children.
        u32 parent = ~0u;
        for (u32 other = 0; other < joints.size() && parent == ~0u; ++other)
        {
            for (u32 child = 0; child < joints[other]->Children.size(); ++child)
            {
                if (joints[other]->Children[child] == joint)
                {
                    parent = other;
                    break;
                }
            }
        }
        out.U32(parent);
        // The local matrix and then the global inverse matrix are written, 128 bytes in total.
        Matrix(out, joint->LocalMatrix);
        Matrix(out, joint->GlobalInversedMatrix);
        out.U32(joint->PositionKeys.size());
        for (u32 key = 0; key < joint->PositionKeys.size(); ++key)
        {
            // Each key is written as its frame number followed by its value. Position and scale
            // keys therefore take 16 bytes each.
            out.F32(joint->PositionKeys[key].frame);
            Vector(out, joint->PositionKeys[key].position);
        }
        out.U32(joint->ScaleKeys.size());
        for (u32 key = 0; key < joint->ScaleKeys.size(); ++key)
        {
            out.F32(joint->ScaleKeys[key].frame);
            Vector(out, joint->ScaleKeys[key].scale);
        }
        out.U32(joint->RotationKeys.size());
        for (u32 key = 0; key < joint->RotationKeys.size(); ++key)
        {
            const core::quaternion& rotation = joint->RotationKeys[key].rotation;
            out.F32(joint->RotationKeys[key].frame);
            // The quaternion is written as X, Y, Z and then W, so each rotation key takes 20 bytes
            // including the frame number.
            out.F32(rotation.X);
            out.F32(rotation.Y);
            out.F32(rotation.Z);
            out.F32(rotation.W);
        }
        out.U32(joint->Weights.size());
        // Each weight takes exactly 12 bytes: the buffer id, the vertex id and the strength. This
        // matches the size reserved here.
        char* at = out.Grow(static_cast<size_t>(joint->Weights.size()) * 12);
        for (u32 weight = 0; weight < joint->Weights.size(); ++weight)
        {
            at = CWireWriter::StoreU32(at, joint->Weights[weight].buffer_id);
            at = CWireWriter::StoreU32(at, joint->Weights[weight].vertex_id);
            at = CWireWriter::StoreF32(at, joint->Weights[weight].strength);
        }
        out.U32(joint->AttachedMeshes.size());
        // Attached meshes are written as plain u32 indices, with no further data about each mesh.
        for (u32 attached = 0; attached < joint->AttachedMeshes.size(); ++attached)
            out.U32(joint->AttachedMeshes[attached]);
    }
}

// Changes the vertices in place. Any position with a NaN or infinite component is moved to the
// origin, while the normal and the other fields are left as they are.
template <typename TVertex> void ClearPositions(TVertex* vertices, u32 count)
{
    for (u32 index = 0; index < count; ++index)
    {
        core::vector3df& position = vertices[index].Pos;
        if (!std::isfinite(position.X) || !std::isfinite(position.Y) || !std::isfinite(position.Z))
            position.set(0.0f, 0.0f, 0.0f);
    }
}

// Dispatches on the vertex type so that the template walks the array with the correct stride, as
// Buffer does.
void ClearPositions(scene::IMeshBuffer* buffer)
{
    void* vertices = buffer->getVertices();
    const u32 count = buffer->getVertexCount();
    switch (buffer->getVertexType())
    {
    case video::EVT_2TCOORDS:
        ClearPositions(static_cast<video::S3DVertex2TCoords*>(vertices), count);
        break;
    case video::EVT_TANGENTS:
        ClearPositions(static_cast<video::S3DVertexTangents*>(vertices), count);
        break;
    default:
        ClearPositions(static_cast<video::S3DVertex*>(vertices), count);
        break;
    }
}

} // namespace

void CMeshDescription::ClearUnreadablePositions(scene::IAnimatedMesh* mesh)
{
    // Skinned meshes keep their vertices in their own buffer list, so only those buffers are
    // cleaned. The early return skips the per-frame walk below.
    if (mesh->getMeshType() == scene::EAMT_SKINNED)
    {
        core::array<scene::SSkinMeshBuffer*>& buffers =
            static_cast<scene::ISkinnedMesh*>(mesh)->getMeshBuffers();
        for (u32 index = 0; index < buffers.size(); ++index)
            ClearPositions(buffers[index]);
        return;
    }
    for (u32 frame = 0; frame < mesh->getFrameCount(); ++frame)
    {
        // The same arguments are used as in Describe (detail 255, start and end -1), so the frames
        // cleaned here are the frames that Describe reads. getMesh may return null, which the loop
        // condition checks for.
        scene::IMesh* shown = mesh->getMesh(static_cast<s32>(frame), 255, -1, -1);
        for (u32 index = 0; shown != nullptr && index < shown->getMeshBufferCount(); ++index)
            ClearPositions(shown->getMeshBuffer(index));
    }
}

bool CMeshDescription::Describe(scene::IAnimatedMesh* mesh, std::string& bytes, std::string& reason)
{
    // Written into the caller's buffer, whose memory a reader keeps from
    // one model to the next.
    CWireWriter out(std::move(bytes));
    out.U32(kMagic);
    out.U32(kVersion);
    const bool skinned = mesh->getMeshType() == scene::EAMT_SKINNED;
    // The kind byte tells the reader which body follows: a joint-based skinned body or a list of
    // frames.
    out.U8(skinned ? kSkinned : kFrames);
    out.U32(static_cast<u32>(mesh->getMeshType()));
    out.F32(mesh->getAnimationSpeed());
    if (skinned)
    {
        Skinned(out, static_cast<scene::ISkinnedMesh*>(mesh));
    }
    else
    {
        // A mesh without frames and nothing to show (Irrlicht's COLLADA
        // loader makes one of a file that holds only cameras or lights, its
        // Half-Life loader of a file of textures only) is described so; one
        // that shows something at frame 0 all the same keeps that frame.
        u32 frames = mesh->getFrameCount();
        // For example, a static mesh that reports 0 frames but has buffers at frame 0 is written
        // as 1 frame. One with no buffers is written as 0 frames and an empty body.
        if (frames == 0)
        {
            const scene::IMesh* first = mesh->getMesh(0, 255, -1, -1);
            frames = first != nullptr && first->getMeshBufferCount() > 0 ? 1 : 0;
        }
        out.U32(frames);
        for (u32 frame = 0; frame < frames; ++frame)
        {
            scene::IMesh* shown = mesh->getMesh(static_cast<s32>(frame), 255, -1, -1);
            const u32 count = shown != nullptr ? shown->getMeshBufferCount() : 0;
            out.U32(count);
            for (u32 index = 0; index < count; ++index)
                Buffer(out, shown->getMeshBuffer(index));
            // Checking the size after every frame stops a long animation as soon as the limit is
            // passed, instead of serialising all of it first.
            if (out.Bytes().size() > kMaxBytes)
                break;
        }
    }
    // This single check covers both paths. Because a skinned mesh is never stopped early, it is
    // checked only here, after it has been written in full.
    if (out.Bytes().size() > kMaxBytes)
    {
        reason = "the mesh's description is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // Hands the filled buffer back to the caller, so the caller's string holds the description and
    // keeps its capacity for the next model.
    bytes = std::move(out.Bytes());
    return true;
}

} // namespace Graphics
