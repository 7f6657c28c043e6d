#include "physics/newton/NewtonBroadphase.h"

#include "physics/newton/BalancedOrder.h"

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

} // namespace

std::vector<size_t> NewtonBroadphase::OrderOf(const std::vector<btDbvtProxy*>& proxies)
{
    std::vector<btVector3> centres;
    centres.reserve(proxies.size());
    for (const btDbvtProxy* proxy : proxies)
        centres.push_back((proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5));
    return NewtonPlacement::BalancedOrder(centres);
}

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
    const auto enter = [this](btDbvtProxy* proxy)
    {
        const btDbvtVolume volume = VolumeOf(proxy);
        proxy->leaf = m_sets[0].insert(volume, proxy);
        Prepend(proxy, m_stageRoots[proxy->stage]);
        if (m_deferedcollide)
            return;
        SNewBoxPairs pairs(*this, proxy);
        m_sets[0].collideTV(m_sets[0].m_root, volume, pairs);
        m_sets[1].collideTV(m_sets[1].m_root, volume, pairs);
    };
    if (m_pending.size() < kBalancedAtLeast)
    {
        for (btDbvtProxy* proxy : m_pending)
            enter(proxy);
    }
    else
    {
        for (const size_t index : OrderOf(m_pending))
            enter(m_pending[index]);
    }
    // A batch that is most of the tree (a level loading): built again
    // whole, top-down, which makes a better tree to pair and query than
    // any order of insertion.
    if (m_pending.size() >= kBalancedAtLeast && 2 * m_pending.size() >= size_t(m_sets[0].m_leaves))
        m_sets[0].optimizeTopDown(kBottomUpLeaves);
    m_pending.clear();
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
    for (const btDbvtProxy* proxy = group; proxy != nullptr && count < kBalancedAtLeast;
         proxy = proxy->links[1])
        ++count;
    if (count < kBalancedAtLeast)
        return;
    std::vector<btDbvtProxy*> still;
    for (btDbvtProxy* proxy = group; proxy != nullptr; proxy = proxy->links[1])
        still.push_back(proxy);
    for (const size_t index : OrderOf(still))
    {
        btDbvtProxy* proxy = still[index];
        Unlink(proxy, group);
        Prepend(proxy, m_stageRoots[STAGECOUNT]);
        m_sets[0].remove(proxy->leaf);
        proxy->leaf = m_sets[1].insert(VolumeOf(proxy), proxy);
        proxy->stage = STAGECOUNT;
    }
    m_fixedleft = m_sets[1].m_leaves;
    m_needcleanup = true;
}
