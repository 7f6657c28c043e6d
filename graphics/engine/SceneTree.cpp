#include "graphics/engine/SceneTree.h"

#include "graphics/scene/NodeShare.h"

#include <irrlicht.h>

#include <vector>

namespace Graphics
{

using namespace irr;

namespace
{

// How many children from the front of a list a removal searches before it
// leaves the node for a sweep.
constexpr int kFrontSearch = 16;
// A parent's left nodes go once there are this many and they make up half
// of its list: each pass is paid for by the removals before it, and a frame
// sweeps what is left anyway.
constexpr size_t kSweepAtLeast = 64;
constexpr size_t kSweepShare = 2;
// How far from where the last one went, and from the front, a removal
// searches a held list before the list is filed by address.
constexpr int kHeldSearch = 16;

// A node's list of children and its parent link, which Irrlicht keeps to
// its nodes: a sweep takes many nodes out of one list in one pass.
struct CNodeInternals : scene::ISceneNode
{
    static core::list<scene::ISceneNode*>& ListOf(scene::ISceneNode& node)
    {
        return node.*(&CNodeInternals::Children);
    }
    static void Unparent(scene::ISceneNode& node) { node.*(&CNodeInternals::Parent) = nullptr; }
    static scene::ISceneNode* ParentOf(const scene::ISceneNode& node)
    {
        return node.*(&CNodeInternals::Parent);
    }
};

} // namespace

// A parent's list of children held apart from it; see HoldChildren. The
// nodes are in the list, or, once a removal missed them there, all in the
// set.
struct CSceneTree::SHeld
{
    using Link = core::list<scene::ISceneNode*>::Iterator;

    // The node's link when it is near where the last one went or at the
    // front; the list's end otherwise.
    Link FindNear(const scene::ISceneNode* node);
    // Moves the list's nodes into the set.
    void File();

    scene::ISceneNode* parent = nullptr;
    core::list<scene::ISceneNode*> nodes;
    // Where the last node taken out stood: the link after it.
    Link next;
    Misc::CPointerSet<scene::ISceneNode> filed;
    bool isFiled = false;
};

CSceneTree::CSceneTree() = default;

CSceneTree::~CSceneTree()
{
    Release();
}

void CSceneTree::HoldChildren(scene::ISceneNode* parent)
{
    ReleaseHeld();
    if (parent == nullptr)
        return;
    auto held = std::make_unique<SHeld>();
    // The room to file every node is made now: filing happens while an
    // entity is destroyed, where running out of memory could not be
    // reported.
    held->filed.reserve(CNodeInternals::ListOf(*parent).getSize());
    m_held = std::move(held);
    m_held->parent = parent;
    m_held->nodes.swap(CNodeInternals::ListOf(*parent));
    m_held->next = m_held->nodes.begin();
}

bool CSceneTree::RemoveHeld(scene::ISceneNode* node)
{
    SHeld& held = *m_held;
    if (!held.isFiled)
    {
        if (SHeld::Link found = held.FindNear(node); found != held.nodes.end())
        {
            held.next = held.nodes.erase(found);
            CNodeInternals::Unparent(*node);
            node->drop();
            return true;
        }
        // The removals do not follow the list (the kinds are cleared in
        // another order than the scene was built in, or entities were made
        // again in older blocks of their pool): the rest are filed once,
        // each found by its address from here on.
        held.File();
    }
    // Not held: hung in the parent's own list since, and searched for there
    // as usual.
    if (!held.filed.erase(node))
        return false;
    CNodeInternals::Unparent(*node);
    node->drop();
    return true;
}

CSceneTree::SHeld::Link CSceneTree::SHeld::FindNear(const scene::ISceneNode* node)
{
    // Near the last one out, after it and before it, then at the front
    // (where the nodes of kinds that go later stay behind). Before the
    // first removal, or past the last node, "before" is the back of the
    // list: removals in the reverse order start there.
    Link after = next;
    Link before = nodes.getLast();
    if (next != nodes.end() && next != nodes.begin())
    {
        before = next;
        --before;
    }
    Link front = nodes.begin();
    // One step of a walk; true when the link holds the node.
    const auto holds = [&](Link& at, bool forward)
    {
        if (at == nodes.end())
            return false;
        if (*at == node)
            return true;
        if (forward)
            ++at;
        else
            --at;
        return false;
    };
    for (int step = 0; step < kHeldSearch; ++step)
    {
        if (holds(after, true))
            return after;
        if (holds(before, false))
            return before;
        if (holds(front, true))
            return front;
    }
    return nodes.end();
}

void CSceneTree::SHeld::File()
{
    // The set has had its room since the nodes were held.
    for (scene::ISceneNode* node : nodes)
        filed.insert(node);
    nodes.clear();
    next = nodes.end();
    isFiled = true;
}

void CSceneTree::Remove(scene::ISceneNode* node)
{
    if (node == nullptr)
        return;
    Changed();
    scene::ISceneNode* parent = node->getParent();
    if (parent == nullptr)
        return;
    if (m_held != nullptr && parent == m_held->parent && RemoveHeld(node))
        return;
    const core::list<scene::ISceneNode*>& children = parent->getChildren();
    int searched = 0;
    for (auto at = children.begin(); at != children.end() && searched < kFrontSearch; ++at, ++searched)
    {
        if (*at == node)
        {
            node->remove();
            // What is left in the list may now be left nodes only.
            const auto left = m_byParent.find(parent);
            if (left != m_byParent.end() && left->second == children.getSize())
            {
                Sweep(parent, left->second);
                m_byParent.erase(left);
            }
            return;
        }
    }
    MakeInert(node);
    node->grab();
    size_t& left = m_byParent[parent];
    if (left++ == 0)
        parent->grab();
    m_left.insert(node);
    // A list of nothing but left nodes goes too: an emptied scene keeps none.
    if (left == children.getSize() || (left >= kSweepAtLeast && left * kSweepShare >= children.getSize()))
    {
        Sweep(parent, left);
        m_byParent.erase(parent);
    }
}

void CSceneTree::Sweep(scene::ISceneNode* parent, size_t left)
{
    core::list<scene::ISceneNode*>& children = CNodeInternals::ListOf(*parent);
    // The walk ends at the last left node. The list's links and the set's
    // slots are fetched ahead: the slot of the next node's pointer, and the
    // link after it.
    auto at = children.begin();
    if (at != children.end())
        m_left.prefetch(*at);
    while (at != children.end() && left > 0)
    {
        auto next = at;
        ++next;
        if (next != children.end())
        {
            m_left.prefetch(*next);
            auto after = next;
            ++after;
            if (after != children.end())
                __builtin_prefetch(&*after);
        }
        scene::ISceneNode* child = *at;
        if (!m_left.erase(child))
        {
            at = next;
            continue;
        }
        --left;
        // What ISceneNode::removeChild does with one child, and the hold
        // taken when it was left.
        at = children.erase(at);
        CNodeInternals::Unparent(*child);
        child->drop();
        child->drop();
    }
    parent->drop();
}

void CSceneTree::Sweep()
{
    for (auto& [parent, left] : m_byParent)
        Sweep(parent, left);
    m_byParent.clear();
}

void CSceneTree::TakeApart(scene::ISceneNode* top)
{
    if (top == nullptr)
        return;
    std::vector<scene::ISceneNode*> nodes;
    for (scene::ISceneNode* child : top->getChildren())
        nodes.push_back(child);
    for (size_t index = 0; index < nodes.size(); ++index)
    {
        const core::list<scene::ISceneNode*>& children = nodes[index]->getChildren();
        for (scene::ISceneNode* child : children)
            nodes.push_back(child);
    }
    for (scene::ISceneNode* node : nodes)
        node->grab();
    for (size_t index = nodes.size(); index > 0; --index)
        nodes[index - 1]->removeAll();
    for (scene::ISceneNode* node : nodes)
        node->drop();
}

void CSceneTree::MakeInert(scene::ISceneNode* node)
{
    // What hangs below it goes now, as it would with the node; nodes left
    // in its own list first, so that the count of them stays true.
    if (const auto own = m_byParent.find(node); own != m_byParent.end())
    {
        Sweep(node, own->second);
        m_byParent.erase(own);
    }
    node->removeAll();
    // Its shares stay until it is destroyed: it still holds what they count.
    std::vector<scene::ISceneNodeAnimator*> animators;
    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
    {
        if (dynamic_cast<CNodeShareAnimator*>(animator) == nullptr)
            animators.push_back(animator);
    }
    for (scene::ISceneNodeAnimator* animator : animators)
        node->removeAnimator(animator);
    node->setVisible(false);
    node->setName("");
    node->setID(-1);
}

void CSceneTree::ReleaseHeld()
{
    if (m_held == nullptr)
        return;
    // As ISceneNode::removeAll, for the nodes still held that still name
    // the parent (one may have been hung elsewhere since).
    const std::unique_ptr<SHeld> held = std::move(m_held);
    const auto release = [parent = held->parent](scene::ISceneNode* node)
    {
        if (CNodeInternals::ParentOf(*node) == parent)
            CNodeInternals::Unparent(*node);
        node->drop();
    };
    for (scene::ISceneNode* node : held->nodes)
        release(node);
    held->filed.for_each(release);
}

void CSceneTree::Release()
{
    Changed();
    ReleaseHeld();
    m_left.for_each([](scene::ISceneNode* node) { node->drop(); });
    for (auto& [parent, left] : m_byParent)
        parent->drop();
    m_byParent.clear();
    m_left.clear();
}

int32_t CSceneTree::DepthBelow(const scene::ISceneNode* node, const scene::ISceneNode* root)
{
    std::vector<const scene::ISceneNode*> path;
    bool learnt = true;
    for (const scene::ISceneNode* step = node; step != nullptr; step = step->getParent())
    {
        const auto known = step != root ? m_reached.find(step) : m_reached.end();
        if (step == root || known != m_reached.end())
        {
            int32_t depth = step == root ? 0 : known->second;
            const int32_t found = depth + static_cast<int32_t>(path.size());
            // A node on a joint is not kept: Irrlicht may take joints away
            // by itself when the mesh changes.
            if (learnt && path.size() > 1)
            {
                for (auto below = path.rbegin(); below != path.rend(); ++below)
                    m_reached.emplace(*below, ++depth);
            }
            return found;
        }
        if (dynamic_cast<const scene::IBoneSceneNode*>(step) != nullptr)
            learnt = false;
        path.push_back(step);
    }
    return -1;
}

} // namespace Graphics
