/*
 * Keeps one running total of the bytes that scene nodes hold in mesh copies, octree data and
 * selector data, and decides whether another copy fits under a maximum. The total lives in an
 * SState shared by the budget and by every CCount. A CCount adds its bytes when it is built and
 * subtracts them when it is destroyed. Count and CountSelector attach one to a node through
 * CNodeShare, so the node's lifetime decides when the bytes come back. Before Fits refuses, it has
 * the reclaim callback destroy the nodes that were taken out.
 */
#include "graphics/scene/MeshCopyBudget.h"

#include "graphics/scene/NodeShare.h"

#include <irrlicht.h>

#include <algorithm>
#include <set>

namespace Graphics
{

using namespace irr;

struct CMeshCopyBudget::SState
{
    uint64_t max = kMaxBytes;
    uint64_t bytes = 0;
    // The refusals said since the nodes last held no copy: kind and model.
    std::set<std::wstring> said;
};

// A node's bytes, given back when it goes; a clone of the node holds a
// copy of its own.
class CMeshCopyBudget::CCount
{
public:
    // Adding here and subtracting in the destructor keeps the total equal to the sum of the counts
    // alive.
    CCount(std::shared_ptr<SState> state, uint64_t bytes) : m_state(std::move(state)), m_bytes(bytes)
    {
        m_state->bytes += m_bytes;
    }
    // A copy counts its bytes again, so a cloned node adds to the total as a second holder.
    CCount(const CCount& other) : CCount(other.m_state, other.m_bytes) {}
    CCount& operator=(const CCount&) = delete;
    ~CCount()
    {
        m_state->bytes -= m_bytes;
        // Once no node holds bytes, refusals may be logged again, so the next round reports them
        // afresh.
        if (m_state->bytes == 0)
            m_state->said.clear();
    }

private:
    std::shared_ptr<SState> m_state;
    uint64_t m_bytes;
};

// A node's count for its triangle selector, which the node replaces.
struct CMeshCopyBudget::SSelectorCount
{
    CCount count;
};

CMeshCopyBudget::CMeshCopyBudget(uint64_t maxBytes) : m_state(std::make_shared<SState>())
{
    m_state->max = maxBytes;
}

uint64_t CMeshCopyBudget::CopyBytes(const scene::IMesh* mesh)
{
    uint64_t bytes = 0;
    // A null mesh gives 0. Example: 100 vertices of pitch P and 300 indices give 100·P + 600
    // bytes.
    for (u32 index = 0; mesh != nullptr && index < mesh->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index);
        bytes += uint64_t{buffer->getVertexCount()} * video::getVertexPitchFromType(buffer->getVertexType()) +
                 uint64_t{buffer->getIndexCount()} * sizeof(u16);
    }
    return bytes;
}

uint64_t CMeshCopyBudget::OctreeBytes(const scene::IMesh* mesh)
{
    // The octree takes buffers with vertices and indices, all in the
    // largest layout among them.
    uint64_t vertices = 0;
    uint64_t indices = 0;
    u32 pitch = video::getVertexPitchFromType(video::EVT_STANDARD);
    for (u32 index = 0; mesh != nullptr && index < mesh->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index);
        // Buffers that lack vertices or indices are skipped and cannot raise the pitch.
        if (buffer->getVertexCount() == 0 || buffer->getIndexCount() == 0)
            continue;
        vertices += buffer->getVertexCount();
        indices += buffer->getIndexCount();
        pitch = std::max(pitch, video::getVertexPitchFromType(buffer->getVertexType()));
    }
    return vertices * pitch + indices * kOctreeBytesPerIndex;
}

uint64_t CMeshCopyBudget::SelectorBytes(const scene::IMesh* mesh, bool octree)
{
    uint64_t indices = 0;
    for (u32 index = 0; mesh != nullptr && index < mesh->getMeshBufferCount(); ++index)
        indices += mesh->getMeshBuffer(index)->getIndexCount();
    // Example: 300 indices give 3600 bytes plain and 38400 with an octree.
    return indices * (octree ? kOctreeSelectorBytesPerIndex : kSelectorBytesPerIndex);
}

bool CMeshCopyBudget::Fits(uint64_t bytes, std::string& reason)
{
    const SState& state = *m_state;
    // Written as max minus bytes so that no sum can overflow. Example: with a max of 512 MiB, 500
    // MiB held and a 20 MiB copy, 500 ≤ 492 fails and reclaim runs.
    const auto fits = [&state, bytes] { return bytes <= state.max && state.bytes <= state.max - bytes; };
    if (fits())
        return true;
    // Reclaim runs only after the first check fails, and the check is then repeated once.
    if (m_reclaim)
        m_reclaim();
    if (fits())
        return true;
    reason = "the scene's nodes would hold " + std::to_string(state.bytes + bytes) +
             " bytes of mesh copies (" + std::to_string(bytes) + " for this one); they may hold " +
             std::to_string(state.max);
    return false;
}

void CMeshCopyBudget::Count(scene::ISceneNode* node, uint64_t bytes)
{
    CNodeShare<CCount>::Attach(node, CCount(m_state, bytes));
}

void CMeshCopyBudget::CountSelector(scene::ISceneNode* node, uint64_t bytes)
{
    // The earlier selector count is taken off the node first, so at most one stays attached; 0
    // bytes leaves none.
    if (auto* kept = CNodeShare<SSelectorCount>::Find(node))
        node->removeAnimator(kept);
    if (bytes != 0)
        CNodeShare<SSelectorCount>::Attach(node, SSelectorCount{CCount(m_state, bytes)});
}

bool CMeshCopyBudget::IsFirstRefusal(const std::wstring& kind, const std::wstring& model)
{
    // The key joins kind and model with a bar; insert reports false when that pair was already
    // said.
    return m_state->said.insert(kind + L"|" + model).second;
}

uint64_t CMeshCopyBudget::GetBytes() const
{
    return m_state->bytes;
}

uint64_t CMeshCopyBudget::GetMax() const
{
    return m_state->max;
}

} // namespace Graphics
