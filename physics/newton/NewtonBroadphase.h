#pragma once

// Bullet's broadphase of two dynamic trees of boxes (moving bodies and
// still ones), fed in a balanced order where Bullet would feed it many
// boxes one by one in the order they come.
//
// Bullet's trees grow by insertion with no rebalancing (BalancedOrder.h):
// a level of bodies entered row by row, or as many still bodies moved into
// the still tree in that order, builds a tree as deep as the rows are long,
// and every later insertion, pair search and query walks it. Here a batch
// of new bodies gets its proxies as Bullet makes them (same ids, same
// bodies' order in the world), but the proxies' leaves go into the tree in
// a balanced order once the batch is complete; and before Bullet moves a
// large group of bodies that stopped moving into the still tree, this moves
// them in a balanced order. Smaller groups go as Bullet puts them. A batch
// that makes up most of the moving tree has the tree built again whole.
//
// Tied to Bullet 3.24's broadphase: it does what btDbvtBroadphase's
// createProxy and collide do with a proxy's leaf and stage lists.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstddef>
#include <vector>

class NewtonBroadphase : public btDbvtBroadphase
{
public:
    // Groups of at least this many boxes go in a balanced order.
    static constexpr size_t kBalancedAtLeast = 64;
    // A tree built whole is split top-down to groups of this many leaves
    // (Bullet's default merges groups of 128 bottom-up, which costs a
    // hundred times as much).
    static constexpr int kBottomUpLeaves = 8;

    // Between the two, new proxies are made without their leaves (nothing
    // may query, move or destroy them in between); the end puts the leaves
    // into the moving tree, and unless pairs are deferred (m_deferedcollide)
    // finds each new box's pairs as Bullet would.
    void BeginBatch();
    void EndBatch();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    // The boxes that the next collide moves into the still tree, when they
    // are many: moved now, in a balanced order.
    void SettleStillGroup();
    static std::vector<size_t> OrderOf(const std::vector<btDbvtProxy*>& proxies);

    bool m_batching = false;
    std::vector<btDbvtProxy*> m_pending;
};
