#include "graphics/scene/TangentMeshes.h"

#include "graphics/scene/MeshCopyBudget.h"
#include "graphics/scene/NodeShare.h"

#include <irrlicht.h>

#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Graphics
{

using namespace irr;

struct CTangentMeshes::SState
{
    // The copy nodes share of each mesh, while some node holds it.
    std::unordered_map<const scene::IMesh*, std::weak_ptr<SEntry>> bySource;
    // Every copy some node holds as a shared one (a copy made after its
    // mesh changed stands beside the older one until that goes).
    std::unordered_set<const scene::IMesh*> copies;
};

// One shared copy; each node that holds it holds the entry.
struct CTangentMeshes::SEntry
{
    SEntry(std::shared_ptr<SState> owner, scene::IMesh* from, scene::IMesh* made, size_t print)
        : state(std::move(owner)), source(from), copy(made), fingerprint(print)
    {
        source->grab();
        copy->grab();
        state->copies.insert(copy);
    }
    ~SEntry()
    {
        // A newer copy of the mesh keeps its place.
        const auto found = state->bySource.find(source);
        if (found != state->bySource.end() && found->second.expired())
            state->bySource.erase(found);
        state->copies.erase(copy);
        copy->drop();
        source->drop();
    }
    SEntry(const SEntry&) = delete;
    SEntry& operator=(const SEntry&) = delete;

    std::shared_ptr<SState> state;
    scene::IMesh* source;
    scene::IMesh* copy;
    // What the source held when the copy was made.
    size_t fingerprint;
};

namespace
{

// What the mesh's buffers hold: their layouts, vertices and indices (what
// a tangent copy is made from).
size_t Fingerprint(const scene::IMesh* mesh)
{
    size_t hash = mesh->getMeshBufferCount();
    const auto mix = [&hash](size_t value)
    { hash ^= value + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2); };
    const auto bytes = [](const void* data, size_t size)
    { return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size)); };
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index);
        const u32 vertices = buffer->getVertexCount();
        const u32 indices = buffer->getIndexCount();
        const size_t indexSize = buffer->getIndexType() == video::EIT_32BIT ? sizeof(u32) : sizeof(u16);
        mix(buffer->getVertexType());
        mix(buffer->getIndexType());
        mix(vertices);
        mix(indices);
        mix(bytes(buffer->getVertices(),
                  size_t{vertices} * video::getVertexPitchFromType(buffer->getVertexType())));
        mix(bytes(buffer->getIndices(), size_t{indices} * indexSize));
    }
    return hash;
}

// Irrlicht makes each buffer of a tangent copy with room for a vertex for
// every index; the copy is kept, so it keeps what it uses.
void Trim(scene::IMesh* copy)
{
    for (u32 index = 0; index < copy->getMeshBufferCount(); ++index)
    {
        scene::IMeshBuffer* buffer = copy->getMeshBuffer(index);
        // Every buffer of a tangent copy is Irrlicht's tangent buffer.
        if (buffer->getVertexType() != video::EVT_TANGENTS || buffer->getIndexType() != video::EIT_16BIT)
            continue;
        auto* tangents = static_cast<scene::SMeshBufferTangents*>(buffer);
        tangents->Vertices.reallocate(tangents->Vertices.size());
        tangents->Indices.reallocate(tangents->Indices.size());
    }
}

// Hands the node the mesh to draw, keeping the materials the entity gave
// it (a mesh node takes the new mesh's materials).
void Redraw(scene::IMeshSceneNode* node, scene::IMesh* mesh)
{
    std::vector<video::SMaterial> materials;
    for (u32 index = 0; index < node->getMaterialCount(); ++index)
        materials.push_back(node->getMaterial(index));
    node->setMesh(mesh);
    for (u32 index = 0; index < node->getMaterialCount() && index < materials.size(); ++index)
        node->getMaterial(index) = materials[index];
}

} // namespace

CTangentMeshes::CTangentMeshes() : m_state(std::make_shared<SState>()) {}

CTangentMeshes::~CTangentMeshes() = default;

scene::IMesh* CTangentMeshes::Get(scene::IMeshManipulator* manipulator, scene::IMesh* source)
{
    if (manipulator == nullptr || source == nullptr)
        return nullptr;
    const auto found = m_state->bySource.find(source);
    if (found != m_state->bySource.end())
    {
        const std::shared_ptr<SEntry> entry = found->second.lock();
        if (entry != nullptr && entry->fingerprint == Fingerprint(source))
        {
            entry->copy->grab();
            return entry->copy;
        }
    }
    scene::IMesh* copy = manipulator->createMeshWithTangents(source, false, false, false);
    if (copy != nullptr)
        Trim(copy);
    return copy;
}

void CTangentMeshes::Hold(scene::ISceneNode* node, scene::IMesh* source, scene::IMesh* copy)
{
    using CHold = CNodeShare<std::shared_ptr<SEntry>>;
    if (node == nullptr || source == nullptr || copy == nullptr)
        return;
    std::weak_ptr<SEntry>& slot = m_state->bySource[source];
    std::shared_ptr<SEntry> entry = slot.lock();
    if (entry == nullptr || entry->copy != copy)
    {
        entry = std::make_shared<SEntry>(m_state, source, copy, Fingerprint(source));
        slot = entry;
    }
    CHold::Attach(node, std::move(entry));
}

bool CTangentMeshes::IsShared(const scene::IMesh* mesh) const
{
    return m_state->copies.count(mesh) != 0;
}

scene::IMesh* CTangentMeshes::Unshare(scene::ISceneNode* node, scene::IMesh* copy,
                                      scene::IMeshManipulator* manipulator, CMeshCopyBudget& budget,
                                      std::string& reason)
{
    using CHold = CNodeShare<std::shared_ptr<SEntry>>;
    const uint64_t bytes = CMeshCopyBudget::CopyBytes(copy);
    if (!budget.Fits(bytes, reason))
        return nullptr;
    CHold* hold = CHold::Find(node);
    if (hold != nullptr && hold->Get()->copy == copy && hold->Get().use_count() == 1)
    {
        // The last holder: the copy becomes the node's own.
        node->removeAnimator(hold);
        budget.Count(node, bytes);
        copy->grab();
        return copy;
    }
    scene::IMesh* own = manipulator->createMeshCopy(copy);
    if (own == nullptr)
        return nullptr;
    budget.Count(node, bytes);
    // An octree draws its own copy of what it was made from: only a mesh
    // node draws the new copy, and no longer holds the shared one.
    if (node->getType() == scene::ESNT_MESH)
    {
        Redraw(static_cast<scene::IMeshSceneNode*>(node), own);
        if (hold != nullptr && hold->Get()->copy == copy)
            node->removeAnimator(hold);
    }
    return own;
}

size_t CTangentMeshes::GetCount() const
{
    return m_state->copies.size();
}

} // namespace Graphics
