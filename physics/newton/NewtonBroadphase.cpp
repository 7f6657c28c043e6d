#include "physics/newton/NewtonBroadphase.h"

#include "physics/newton/BalancedOrder.h"

#include <algorithm>
#include <new>

namespace
{

// Bullet's stage lists: a proxy is put at the front of its list.
void Prepend(btDbvtProxy* proxy, btDbvtProxy*& list)
{
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list != nullptr)
        list->links[0] = proxy;
    list = proxy;
}

void Unlink(btDbvtProxy* proxy, btDbvtProxy*& list)
{
    if (proxy->links[0] != nullptr)
        proxy->links[0]->links[1] = proxy->links[1];
    else
        list = proxy->links[1];
    if (proxy->links[1] != nullptr)
        proxy->links[1]->links[0] = proxy->links[0];
}

// What Bullet's own tree collider does for a new box against a tree.
struct SNewBoxPairs : btDbvt::ICollide
{
    SNewBoxPairs(btDbvtBroadphase& owner, btDbvtProxy* box) : broadphase(owner), proxy(box) {}
    void Process(const btDbvtNode* leaf) override
    {
        if (leaf == proxy->leaf)
            return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(leaf->data), proxy);
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
    btDbvtProxy* proxy;
};

btDbvtVolume VolumeOf(const btDbvtProxy* proxy)
{
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

// A node as btDbvt makes one (and frees it: btAlignedFree).
btDbvtNode* NewNode()
{
    return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
}

// Where the run [first, end) of the curve (two codes or more) splits: at
// the first code with the highest bit that differs across the run set, or
// in the middle of a run of one code.
size_t Split(const std::vector<std::pair<uint64_t, size_t>>& curve, size_t first, size_t end)
{
    const uint64_t differ = curve[first].first ^ curve[end - 1].first;
    if (differ == 0)
        return first + (end - first) / 2;
    const uint64_t bit = uint64_t(1) << (63 - __builtin_clzll(differ));
    return size_t(std::partition_point(
                      curve.begin() + std::ptrdiff_t(first), curve.begin() + std::ptrdiff_t(end),
                      [bit](const std::pair<uint64_t, size_t>& entry) { return (entry.first & bit) == 0; }) -
                  curve.begin());
}

std::vector<size_t> BalancedOrderOf(const std::vector<btDbvtProxy*>& proxies)
{
    std::vector<btVector3> centres;
    centres.reserve(proxies.size());
    for (const btDbvtProxy* proxy : proxies)
        centres.push_back((proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5));
    return NewtonPlacement::BalancedOrder(centres);
}

} // namespace

void NewtonBroadphase::BeginBatch()
{
    m_batching = true;
}

btBroadphaseProxy* NewtonBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                 int shapeType, void* userPtr, int collisionFilterGroup,
                                                 int collisionFilterMask, btDispatcher* dispatcher)
{
    if (!m_batching)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    m_pending.push_back(proxy);
    return proxy;
}

void NewtonBroadphase::EndBatch()
{
    m_batching = false;
    Join(0, m_pending);
    // Listed, and paired, in the order made.
    for (btDbvtProxy* proxy : m_pending)
    {
        Prepend(proxy, m_stageRoots[proxy->stage]);
        if (m_deferedcollide)
            continue;
        SNewBoxPairs pairs(*this, proxy);
        const btDbvtVolume volume = VolumeOf(proxy);
        m_sets[0].collideTV(m_sets[0].m_root, volume, pairs);
        m_sets[1].collideTV(m_sets[1].m_root, volume, pairs);
    }
    m_pending.clear();
}

bool NewtonBroadphase::Join(int set, const std::vector<btDbvtProxy*>& proxies)
{
    btDbvt& tree = m_sets[set];
    const size_t count = proxies.size();
    if (count >= kBuiltTogether && 2 * count >= size_t(tree.m_leaves))
    {
        BuildWhole(set, proxies);
        return true;
    }
    if (count >= kBalancedAtLeast)
    {
        for (const size_t index : BalancedOrderOf(proxies))
            proxies[index]->leaf = tree.insert(VolumeOf(proxies[index]), proxies[index]);
        return false;
    }
    for (btDbvtProxy* proxy : proxies)
        proxy->leaf = tree.insert(VolumeOf(proxy), proxy);
    return false;
}

void NewtonBroadphase::BuildWhole(int set, const std::vector<btDbvtProxy*>& proxies)
{
    btDbvt& tree = m_sets[set];
    // The tree's leaves stay (their proxies point at them); its inner nodes
    // go.
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(size_t(tree.m_leaves) + proxies.size());
    std::vector<btDbvtNode*> walk;
    if (tree.m_root != nullptr)
        walk.push_back(tree.m_root);
    while (!walk.empty())
    {
        btDbvtNode* node = walk.back();
        walk.pop_back();
        if (node->isleaf())
        {
            leaves.push_back(node);
            continue;
        }
        walk.push_back(node->childs[1]);
        walk.push_back(node->childs[0]);
        btAlignedFree(node);
    }
    for (btDbvtProxy* proxy : proxies)
    {
        btDbvtNode* leaf = NewNode();
        leaf->volume = VolumeOf(proxy);
        leaf->data = proxy;
        leaf->childs[1] = nullptr;
        proxy->leaf = leaf;
        leaves.push_back(leaf);
    }
    // Along the curve, split where the codes' first differing bit changes:
    // each node holds the leaves of one cube of an octree, its children the
    // two halves (a run of leaves of one code is halved by count). Made top
    // down; volumes after, children before their parents.
    std::vector<btVector3> centres;
    centres.reserve(leaves.size());
    for (const btDbvtNode* leaf : leaves)
        centres.push_back(leaf->volume.Center());
    const std::vector<std::pair<uint64_t, size_t>> curve = NewtonPlacement::Curve(centres);
    struct SRange
    {
        size_t first;
        size_t end;
        btDbvtNode* parent;
        int side;
    };
    std::vector<SRange> ranges;
    if (!curve.empty())
        ranges.push_back({0, curve.size(), nullptr, 0});
    std::vector<btDbvtNode*> inner;
    tree.m_root = nullptr;
    while (!ranges.empty())
    {
        const SRange range = ranges.back();
        ranges.pop_back();
        btDbvtNode* node = nullptr;
        if (range.end - range.first == 1)
            node = leaves[curve[range.first].second];
        else
        {
            node = NewNode();
            inner.push_back(node);
            const size_t split = Split(curve, range.first, range.end);
            ranges.push_back({split, range.end, node, 1});
            ranges.push_back({range.first, split, node, 0});
        }
        node->parent = range.parent;
        if (range.parent != nullptr)
            range.parent->childs[range.side] = node;
        else
            tree.m_root = node;
    }
    for (auto node = inner.rbegin(); node != inner.rend(); ++node)
        Merge((*node)->childs[0]->volume, (*node)->childs[1]->volume, (*node)->volume);
    tree.m_leaves = static_cast<int>(leaves.size());
    m_builtWith[set] = tree.m_leaves;
}

void NewtonBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    SettleStillGroup();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void NewtonBroadphase::SettleStillGroup()
{
    // Bullet's collide moves the boxes of the stage it comes to next: those
    // that were not moved for a whole round of stages.
    btDbvtProxy*& group = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
    size_t count = 0;
    for (const btDbvtProxy* proxy = group; proxy != nullptr && count < kBuiltTogether;
         proxy = proxy->links[1])
        ++count;
    if (count < kBuiltTogether)
        return;
    std::vector<btDbvtProxy*> still;
    for (btDbvtProxy* proxy = group; proxy != nullptr; proxy = proxy->links[1])
        still.push_back(proxy);
    if (still.size() < kBalancedAtLeast && 2 * still.size() < size_t(m_sets[1].m_leaves))
        return;
    for (btDbvtProxy* proxy : still)
    {
        Unlink(proxy, group);
        Prepend(proxy, m_stageRoots[STAGECOUNT]);
        m_sets[0].remove(proxy->leaf);
        proxy->leaf = nullptr;
        proxy->stage = STAGECOUNT;
    }
    // Bullet improves the still tree a little each step after its moves;
    // one built whole needs none of it.
    m_fixedleft = Join(1, still) ? 0 : m_sets[1].m_leaves;
    m_needcleanup = true;
}

void NewtonBroadphase::KeepStillTreeShallow()
{
    constexpr int kFewLeaves = 32;
    if (m_sets[1].m_leaves < 2 * std::max(m_builtWith[1], kFewLeaves))
        return;
    BuildWhole(1, {});
    m_fixedleft = 0;
}
