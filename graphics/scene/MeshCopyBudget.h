#pragma once

// What the scene's nodes may hold in copies of their models' meshes.
// Irrlicht's water surface node keeps a copy of its mesh that it moves
// every frame, and its octree node copies the vertices and indices of its
// mesh into a tree of its own; a unit whose script changes the vertices of
// a mesh it shares with others gets a copy of its own; a node cast against
// keeps a triangle selector, a copy of its mesh's triangles. A world that
// names a large model thousands of times would multiply the model without
// bound. The copies share one budget of bytes, counted while a node holds
// its copy and given back when the node is destroyed (however it goes, so
// also when a world unloads or a failed load takes its entities away). A
// node the engine has taken out may wait for the next frame to be
// destroyed; a copy that does not fit has the engine destroy those first.
//
// The allowance is twice the largest mesh the model readers build (256
// MiB), so that a copy of any mesh the engine accepts fits; scenes of tens
// of water surfaces and octree levels of a few megabytes each stay far
// below it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace irr::scene
{
class IMesh;
class ISceneNode;
} // namespace irr::scene

namespace Graphics
{

class CMeshCopyBudget
{
public:
    static constexpr uint64_t kMaxBytes = uint64_t{512} << 20;
    // What an octree node keeps for each index of its mesh beyond the
    // vertices: the index copies of its chunks, of its tree and of what it
    // draws, and the tree's nodes (measured on Irrlicht 1.8.5 at 256
    // polygons a node: 6 to 18 bytes).
    static constexpr uint64_t kOctreeBytesPerIndex = 24;
    // What a triangle selector keeps for each index of its mesh: a
    // triangle of three positions for every three, and an octree
    // selector's tree of them besides (measured: 68 to 121 bytes).
    static constexpr uint64_t kSelectorBytesPerIndex = 12;
    static constexpr uint64_t kOctreeSelectorBytesPerIndex = 128;

    explicit CMeshCopyBudget(uint64_t maxBytes = kMaxBytes);

    // What a copy of the mesh takes, as Irrlicht copies meshes: every
    // vertex in its own layout and 16-bit indices.
    static uint64_t CopyBytes(const irr::scene::IMesh* mesh);
    // About what an octree node keeps of the mesh: its vertices in the
    // largest layout of its buffers and its indices several times.
    static uint64_t OctreeBytes(const irr::scene::IMesh* mesh);
    // About what a triangle selector of the mesh keeps, plain or octree.
    static uint64_t SelectorBytes(const irr::scene::IMesh* mesh, bool octree);

    // What destroys the nodes that have been taken out (and still hold
    // their copies).
    void SetReclaim(std::function<void()> reclaim) { m_reclaim = std::move(reclaim); }
    // Whether a copy of that many bytes fits beside those the nodes hold
    // now, once the nodes taken out are gone; why not, when not.
    bool Fits(uint64_t bytes, std::string& reason);
    // Counts the bytes as the node's until the node is destroyed.
    void Count(irr::scene::ISceneNode* node, uint64_t bytes);
    // Counts the bytes of the triangle selector the node keeps, in place of
    // the one it kept before; 0 bytes: it keeps none counted.
    void CountSelector(irr::scene::ISceneNode* node, uint64_t bytes);
    // True the first time a refusal of that kind names the model while the
    // nodes hold copies: the log says it once, not once a node.
    bool IsFirstRefusal(const std::wstring& kind, const std::wstring& model);

    uint64_t GetBytes() const;
    uint64_t GetMax() const;

private:
    struct SState;
    class CCount;
    struct SSelectorCount;
    // Shared with the nodes' counts, which may outlive the budget.
    std::shared_ptr<SState> m_state;
    std::function<void()> m_reclaim;
};

} // namespace Graphics
