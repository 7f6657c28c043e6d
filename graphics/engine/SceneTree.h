#pragma once

// What the graphics engine keeps of its scene's tree, so that taking nodes
// out and asking whether a node still hangs below the root cost the same
// however large or deep the scene is.
//
// Irrlicht takes a node out of its parent by searching the parent's list of
// children from the front, so removing the entities of a large scene in
// any other order than they were added costs the square of their number. A
// node found near the front goes at once; any other is emptied (its own
// children cut off), hidden, unnamed and left in its parent's list, and a
// parent's left nodes all go in one pass over its list once they are a
// good part of it, or all of it. Until then they are inert: no walk of the scene that
// the engine makes (drawing, animating, ray casts, saving the attachment
// tree, lookups by name) sees a hidden node without a name.
//
// Whether a node hangs below the root is answered by walking up from it;
// what a walk learns is kept until the tree may have lost a node
// (Changed), so that building a long chain of entities is not quadratic.

#include "core/foundation/PointerSet.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace irr::scene
{
class ISceneNode;
}

namespace Graphics
{

class CSceneTree
{
public:
    CSceneTree();
    CSceneTree(const CSceneTree&) = delete;
    CSceneTree& operator=(const CSceneTree&) = delete;
    ~CSceneTree();

    // Takes the node out of its parent (nothing without one), as
    // ISceneNode::remove does.
    void Remove(irr::scene::ISceneNode* node);
    // Every node left in a list goes now.
    void Sweep();
    // Takes the parent's whole list of children away from it without a
    // look at one node: the parent's list is empty from here on, while the
    // held nodes still name it as their parent. Remove then takes a held
    // node out, finding it near where the last one went or at the front
    // (the entities of an unloading world go in about the order they were
    // added); the first time one is not there, the rest are filed by their
    // addresses once and found there. Release lets go of the nodes no
    // removal took. One parent at a time: holding another releases the
    // first.
    void HoldChildren(irr::scene::ISceneNode* parent);
    bool IsHolding() const { return m_held != nullptr; }
    // Lets go of the nodes left in lists without touching the lists, and of
    // the held nodes: the scene is being cleared or its device goes.
    void Release();
    // Takes the tree below the node apart, the node's own children left in
    // its list: every node lets go of its children while all are held, so
    // that none is destroyed with children of its own. Irrlicht destroys a
    // node's children with it, so a long chain destroyed from its top would
    // take its length in C stack.
    static void TakeApart(irr::scene::ISceneNode* top);
    // True when the node hangs below the root, the root included.
    bool Reaches(const irr::scene::ISceneNode* node, const irr::scene::ISceneNode* root)
    {
        return DepthBelow(node, root) >= 0;
    }
    // How many nodes the node hangs below the root (0 for the root itself),
    // or -1 when it does not hang below it; learnt as Reaches learns.
    int32_t DepthBelow(const irr::scene::ISceneNode* node, const irr::scene::ISceneNode* root);
    // The tree may have lost nodes: what the walks learnt is forgotten.
    void Changed()
    {
        // A set once grown keeps its buckets, and clearing walks them all.
        if (!m_reached.empty())
            m_reached.clear();
    }
    // The nodes left in their parents' lists.
    size_t GetLeftCount() const { return m_left.size(); }

private:
    // Takes the parent's left nodes out of its list; they stay counted in
    // m_byParent for the caller to forget.
    void Sweep(irr::scene::ISceneNode* parent, size_t left);
    // Empties the node (its own children cut off), hides and unnames it.
    void MakeInert(irr::scene::ISceneNode* node);
    // False when the node names the held parent but hangs in the parent's
    // own list, not the held one.
    bool RemoveHeld(irr::scene::ISceneNode* node);
    void ReleaseHeld();

    struct SHeld;
    std::unique_ptr<SHeld> m_held;

    // How many nodes are left in each parent's list; the parents are held.
    std::unordered_map<irr::scene::ISceneNode*, size_t> m_byParent;
    // The nodes left in lists, each held. A sweep asks it about every node
    // of a list: a large scene's lists and this set are out of the cache.
    Misc::CPointerSet<irr::scene::ISceneNode> m_left;
    // Nodes known to hang below the root since the last change, with their
    // depths.
    std::unordered_map<const irr::scene::ISceneNode*, int32_t> m_reached;
};

} // namespace Graphics
