/*
 * Move turns scene nodes into indices of m_nodes through IndexOf, asks the link-cut forest whether
 * the new parent hangs below the node, and only then changes the scene through Hang. The forest's
 * links must match the scene's, so an accepted move is a Cut and a Link, and a refused one puts
 * the cut link back. Paths are splay trees whose in-order runs from the top of the scene down,
 * which is why FindRoot's leftmost node is a tree's top.
 */
#include "graphics/engine/SceneLinkForest.h"

#include <ISceneNode.h>

namespace Graphics
{

namespace
{

// A node's list of children and its parent link, which Irrlicht keeps to
// its nodes: a node is taken out of the root's list where it stands.
struct CNodeInternals : irr::scene::ISceneNode
{
    // Deriving from ISceneNode grants access to its protected members through member pointers; no
    // object of this type is ever made.
    static irr::core::list<irr::scene::ISceneNode*>& ListOf(irr::scene::ISceneNode& node)
    {
        return node.*(&CNodeInternals::Children);
    }
    static void Unparent(irr::scene::ISceneNode& node) { node.*(&CNodeInternals::Parent) = nullptr; }
};

} // namespace

bool CSceneLinkForest::Move(irr::scene::ISceneNode* node, irr::scene::ISceneNode* parent)
{
    if (node == nullptr || parent == nullptr || node == parent)
        return false;
    // Both are met before anything moves, so that what the forest learns
    // of the scene on the way is what the scene still holds.
    const int32_t x = IndexOf(node);
    const int32_t p = IndexOf(parent);
    // Taken before Cut, so a refused move can hang the node back where it was.
    irr::scene::ISceneNode* previous = node->getParent();
    // Cutting first makes x the top of its own tree: if the parent hangs below the node, FindRoot
    // of the parent then gives x.
    Cut(x);
    if (p < 0)
    {
        Hang(node, parent);
        return true;
    }
    if (FindRoot(p) == x)
    {
        if (previous != nullptr && previous != m_root)
            Link(x, IndexOf(previous));
        return false;
    }
    Link(x, p);
    Hang(node, parent);
    return true;
}

void CSceneLinkForest::Hang(irr::scene::ISceneNode* node, irr::scene::ISceneNode* parent)
{
    irr::core::list<irr::scene::ISceneNode*>* rootList =
        m_root != nullptr ? &CNodeInternals::ListOf(*m_root) : nullptr;
    if (m_root != nullptr && node->getParent() == m_root)
    {
        if (!m_rootListed)
        {
            // The root's list is walked once, on the first move out of it, and each node's link
            // recorded.
            for (auto at = rootList->begin(); at != rootList->end(); ++at)
            {
                m_rootLinks.emplace(*at, at);
                ++m_steps;
            }
            m_rootListed = true;
        }
        // The root's plain removal, without the search: the root's
        // reference is kept over the move.
        if (const auto found = m_rootLinks.find(node); found != m_rootLinks.end())
        {
            rootList->erase(found->second);
            m_rootLinks.erase(found);
            CNodeInternals::Unparent(*node);
            parent->addChild(node);
            // The root's reference is given up only after addChild took the new parent's, so the
            // count never reaches zero in between.
            node->drop();
        }
        else
        {
            // A node missing from the map, hung below the root by other code since the listing, is
            // left to addChild's own search.
            parent->addChild(node);
        }
    }
    else
    {
        parent->addChild(node);
    }
    if (parent == m_root && m_rootListed)
        m_rootLinks[node] = rootList->getLast();
}

int32_t CSceneLinkForest::IndexOf(irr::scene::ISceneNode* node)
{
    if (node == nullptr || node == m_root)
        return -1;
    if (const auto found = m_indices.find(node); found != m_indices.end())
        return found->second;
    // The node and those above it that are new hang as the scene has them.
    m_unknown.clear();
    int32_t above = -1;
    // Collects the unknown nodes from this one upwards until a known node or the root.
    for (irr::scene::ISceneNode* step = node; step != nullptr && step != m_root; step = step->getParent())
    {
        if (const auto found = m_indices.find(step); found != m_indices.end())
        {
            above = found->second;
            break;
        }
        m_unknown.push_back(step);
    }
    // Indices are made top-down so each new node's parent is already known: root, A, B met through
    // B gives A index 0 with parent -1, then B index 1 with parent 0.
    for (auto step = m_unknown.rbegin(); step != m_unknown.rend(); ++step)
    {
        const auto index = static_cast<int32_t>(m_nodes.size());
        m_nodes.emplace_back().parent = above;
        m_indices.emplace(*step, index);
        above = index;
        ++m_steps;
    }
    return above;
}

bool CSceneLinkForest::IsPathRoot(int32_t x) const
{
    const int32_t p = m_nodes[x].parent;
    // A parent that does not name x as a child is the node x's path hangs from, so x tops its
    // splay tree.
    return p < 0 || (m_nodes[p].child[0] != x && m_nodes[p].child[1] != x);
}

void CSceneLinkForest::Rotate(int32_t x)
{
    ++m_steps;
    const int32_t p = m_nodes[x].parent;
    const int32_t g = m_nodes[p].parent;
    const int side = m_nodes[p].child[1] == x ? 1 : 0;
    // Only a real child link is redirected to x; for a path top, x takes over the link through its
    // parent field below.
    if (!IsPathRoot(p))
        m_nodes[g].child[m_nodes[g].child[1] == p ? 1 : 0] = x;
    m_nodes[x].parent = g;
    const int32_t moved = m_nodes[x].child[1 - side];
    m_nodes[p].child[side] = moved;
    if (moved >= 0)
        m_nodes[moved].parent = p;
    m_nodes[x].child[1 - side] = p;
    m_nodes[p].parent = x;
}

void CSceneLinkForest::Splay(int32_t x)
{
    while (!IsPathRoot(x))
    {
        const int32_t p = m_nodes[x].parent;
        if (!IsPathRoot(p))
        {
            const int32_t g = m_nodes[p].parent;
            // Same side twice rotates the parent first (zig-zig); otherwise x rotates twice
            // (zig-zag).
            const bool straight = (m_nodes[g].child[1] == p) == (m_nodes[p].child[1] == x);
            Rotate(straight ? p : x);
        }
        Rotate(x);
    }
}

void CSceneLinkForest::Access(int32_t x)
{
    int32_t below = -1;
    for (int32_t step = x; step >= 0; step = m_nodes[step].parent)
    {
        ++m_steps;
        Splay(step);
        // Dropping the right child cuts off the nodes below step on its path; they keep step as
        // the node their path hangs from.
        m_nodes[step].child[1] = below;
        below = step;
    }
    Splay(x);
}

int32_t CSceneLinkForest::FindRoot(int32_t x)
{
    Access(x);
    // The leftmost node is the shallowest on the path, the top of the tree; splaying it pays for
    // the walk.
    while (m_nodes[x].child[0] >= 0)
    {
        ++m_steps;
        x = m_nodes[x].child[0];
    }
    Splay(x);
    return x;
}

void CSceneLinkForest::Cut(int32_t x)
{
    Access(x);
    // After Access, the left subtree holds everything above x on its path.
    const int32_t above = m_nodes[x].child[0];
    if (above >= 0)
    {
        m_nodes[above].parent = -1;
        m_nodes[x].child[0] = -1;
    }
}

void CSceneLinkForest::Link(int32_t x, int32_t parent)
{
    // x is a top after Cut, so after Access it has no left child, and setting its parent hangs its
    // whole path from the parent.
    Access(x);
    m_nodes[x].parent = parent;
}

} // namespace Graphics
