#pragma once

// Bullet's broadphase of two dynamic trees of boxes (moving bodies and
// still ones), fed many boxes at once where Bullet would take them one by
// one in the order they come.
//
// Bullet's trees grow by insertion with no rebalancing (BalancedOrder.h):
// a level of bodies entered row by row, or as many still bodies moved into
// the still tree in that order, builds a tree as deep as the rows are long,
// and every later insertion, pair search and query walks it. Here a batch
// of new bodies gets its proxies as Bullet makes them (same ids, same
// bodies' order in the world), but the proxies' leaves go into the moving
// tree once the batch is complete; and before Bullet moves a large group of
// bodies that stopped moving into the still tree, this moves them. A group
// that makes up most of its tree (a level loading) has the tree built again
// whole, the leaves paired along a space-filling curve, which also costs
// less than inserting them; a large group into a larger tree goes in a
// balanced order; a small one goes as Bullet puts it.
//
// Tied to Bullet 3.24's broadphase and trees: it does what
// btDbvtBroadphase's createProxy and collide do with a proxy's leaf and
// stage lists, and builds tree nodes as btDbvt makes and frees them.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstddef>
#include <vector>

class NewtonBroadphase : public btDbvtBroadphase
{
public:
    // A group of at least this many boxes, and as many as half the leaves
    // of the tree it joins, builds the tree again whole.
    static constexpr size_t kBuiltTogether = 64;
    // A group of at least this many boxes joins a larger tree in a
    // balanced order.
    static constexpr size_t kBalancedAtLeast = 2048;
    // A tree Bullet builds whole (before many queries) is split top-down
    // to groups of this many leaves (Bullet's default merges groups of 128
    // bottom-up, which costs a hundred times as much).
    static constexpr int kBottomUpLeaves = 8;

    // Between the two, new proxies are made without their leaves (nothing
    // may query, move or destroy them in between); the end puts the leaves
    // into the moving tree, and unless pairs are deferred (m_deferedcollide)
    // finds each new box's pairs as Bullet would.
    void BeginBatch();
    void EndBatch();

    // After a step: bodies that stopped moving in smaller groups join the
    // still tree one by one, which leaves it deep; once it holds twice the
    // leaves it was last built whole with, it is built whole again. Bodies
    // that come and go (a resting pile's jitter) do not make it grow.
    void KeepStillTreeShallow();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    // The boxes that the next collide moves into the still tree, when they
    // are many: moved now.
    void SettleStillGroup();
    // Puts the proxies' leaves into the tree of the set: built again whole
    // with them, in a balanced order, or in the order given, as above.
    // Whether it was built whole.
    bool Join(int set, const std::vector<btDbvtProxy*>& proxies);
    void BuildWhole(int set, const std::vector<btDbvtProxy*>& proxies);

    bool m_batching = false;
    std::vector<btDbvtProxy*> m_pending;
    // The leaves of each tree when it was last built whole.
    int m_builtWith[2] = {0, 0};
};
