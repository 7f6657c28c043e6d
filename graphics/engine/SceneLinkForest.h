#pragma once

// Hangs scene nodes below others over a run of moves (a world's links as it
// loads), refusing a move that would close a loop, at a cost per move that
// grows with the logarithm of the run at most, however deep the tree or
// long the root's list of children.
//
// Walking up from the new parent on every move would cost the depth of the
// tree each time: a world whose entities form one long chain would load in
// the square of its size. The scene's parent links are kept as a forest of
// splay trees over their paths (a link-cut tree) instead, which learns the
// scene as it goes: a node it has not met yet hangs where the scene has it.
// Every move made to the scene while it is in use must go through it; the
// scene's root is left out (nodes directly below it are the tops of their
// trees).
//
// Irrlicht takes a node off its parent by searching the parent's list from
// the front; the root's list, which holds every entity of a loading world,
// is searched once and its links kept.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <irrList.h>

namespace irr::scene
{
class ISceneNode;
}

namespace Graphics
{

class CSceneLinkForest
{
public:
    explicit CSceneLinkForest(irr::scene::ISceneNode* root) : m_root(root) {}

    // Hangs node at the end of parent's children, as parent->addChild does,
    // unless node is parent or parent hangs below node (or either is null):
    // false then, and nothing changes.
    bool Move(irr::scene::ISceneNode* node, irr::scene::ISceneNode* parent);

    // Rotations, nodes met and steps along paths so far: the work done,
    // which tests compare at different sizes.
    uint64_t GetSteps() const { return m_steps; }

private:
    struct SNode
    {
        int32_t child[2] = {-1, -1};
        // The parent within the node's path tree, or for the top of a path
        // tree, the node the path hangs from.
        int32_t parent = -1;
    };

    int32_t IndexOf(irr::scene::ISceneNode* node);
    bool IsPathRoot(int32_t x) const;
    void Rotate(int32_t x);
    void Splay(int32_t x);
    void Access(int32_t x);
    int32_t FindRoot(int32_t x);
    void Cut(int32_t x);
    // Hangs x, the root of its tree, below parent.
    void Link(int32_t x, int32_t parent);
    // The move in the scene.
    void Hang(irr::scene::ISceneNode* node, irr::scene::ISceneNode* parent);

    irr::scene::ISceneNode* m_root;
    std::vector<SNode> m_nodes;
    std::unordered_map<const irr::scene::ISceneNode*, int32_t> m_indices;
    std::vector<irr::scene::ISceneNode*> m_unknown;
    // Where each node in the root's list stands, once a move took one out.
    std::unordered_map<const irr::scene::ISceneNode*, irr::core::list<irr::scene::ISceneNode*>::Iterator>
        m_rootLinks;
    bool m_rootListed = false;
    uint64_t m_steps = 0;
};

} // namespace Graphics
