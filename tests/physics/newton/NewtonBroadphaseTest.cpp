// Bodies entering the broadphase in a balanced order: the trees a level
// made row by row builds stay shallow, whatever order it was made in; the
// list of bodies waiting to enter holds no more than the bodies waiting.
#include "NewtonTestWorld.h"

#include "physics/newton/BalancedOrder.h"
#include "physics/newton/NewtonBroadphase.h"
#include "physics/newton/NewtonWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using namespace NewtonTest;

namespace
{

// A wall of boxes' places, row by row (a hundred to a row) from the row
// given, or the same places shuffled.
std::vector<btVector3> Wall(int count, bool shuffled, int firstRow = 0)
{
    std::vector<btVector3> places;
    for (int i = 0; i < count; ++i)
        places.emplace_back(btScalar(2 * (i % 100)), btScalar(2 * (firstRow + i / 100)), 0);
    if (shuffled)
        std::shuffle(places.begin(), places.end(), std::mt19937(7));
    return places;
}

bool IsPermutation(std::vector<size_t> order, size_t count)
{
    std::sort(order.begin(), order.end());
    std::vector<size_t> all(count);
    std::iota(all.begin(), all.end(), size_t(0));
    return order == all;
}

// A tree as deep as this holds its leaves about evenly (a balanced one is
// half as deep); one grown row by row is several times deeper.
int ShallowFor(int leaves)
{
    return 2 * static_cast<int>(std::ceil(std::log2(double(leaves)))) + 2;
}

class NewtonBroadphaseTest : public World
{
};

} // namespace

TEST(BalancedOrderTest, EveryPlaceComesOnceInAnOrderOfThePlacesAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        std::vector<btVector3> places;
    } cases[] = {
        {"none", {}},
        {"one", {btVector3(1, 2, 3)}},
        {"three", {btVector3(0, 0, 0), btVector3(5, 0, 0), btVector3(1, 0, 0)}},
        {"all at one place", std::vector<btVector3>(100, btVector3(4, 4, 4))},
        {"a wall", Wall(1000, false)},
        {"places that are no numbers or endless",
         {btVector3(nan, 0, 0), btVector3(infinity, -infinity, 0), btVector3(1e30f, -1e30f, 0),
          btVector3(0, nan, 1), btVector3(2, 2, 2)}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::vector<size_t> order = NewtonPlacement::BalancedOrder(test.places);
        EXPECT_TRUE(IsPermutation(order, test.places.size()));
        EXPECT_EQ(NewtonPlacement::BalancedOrder(test.places), order) << "the same again";
    }
}

TEST(BalancedOrderTest, TheSamePlacesComeInTheSameOrderWhateverOrderTheyWereMadeIn)
{
    const auto placesInOrder = [](const std::vector<btVector3>& places)
    {
        std::vector<btVector3> ordered;
        for (size_t index : NewtonPlacement::BalancedOrder(places))
            ordered.push_back(places[index]);
        return ordered;
    };
    const std::vector<btVector3> rows = placesInOrder(Wall(3000, false));
    EXPECT_EQ(placesInOrder(Wall(3000, true)), rows);
    // The first few are spread over the whole wall, not along its first row.
    btScalar highest = 0;
    for (size_t i = 0; i < 8; ++i)
        highest = std::max(highest, rows[i].y());
    EXPECT_GT(highest, btScalar(30));
}

// Batches of each way in: one that makes up most of the moving tree (built
// whole), a large one into a larger tree (a balanced order), a small one
// (the order made); then groups of still boxes into the still tree, built
// whole and in a balanced order. Row by row or shuffled, the trees stay
// shallow, and hold every box once.
TEST(NewtonBroadphaseAloneTest, BatchesAndStillGroupsMadeRowByRowMakeShallowTrees)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    const int balanced = int(NewtonBroadphase::kBalancedAtLeast);
    for (const bool shuffled : {false, true})
    {
        SCOPED_TRACE(shuffled ? "shuffled" : "row by row");
        NewtonBroadphase broadphase;
        std::vector<btBroadphaseProxy*> proxies;
        int row = 0;
        const auto batch = [&](int count)
        {
            broadphase.BeginBatch();
            for (const btVector3& place : Wall(count, shuffled, row))
                proxies.push_back(broadphase.createProxy(place - btVector3(0.5f, 0.5f, 0.5f),
                                                         place + btVector3(0.5f, 0.5f, 0.5f), 0, nullptr, 1,
                                                         -1, &dispatcher));
            broadphase.EndBatch();
            row += (count + 99) / 100;
        };
        const auto expectShallow = [&](int set, int leaves, const char* when)
        {
            EXPECT_EQ(broadphase.m_sets[set].m_leaves, leaves) << when;
            EXPECT_LE(btDbvt::maxdepth(broadphase.m_sets[set].m_root), ShallowFor(leaves)) << when;
            // Neighbours 2 m apart, 1 m boxes: no pairs.
            EXPECT_EQ(broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 0) << when;
        };
        const auto settle = [&]
        {
            for (int round = 0; round < 2; ++round)
                broadphase.calculateOverlappingPairs(&dispatcher);
        };
        batch(5000);
        expectShallow(0, 5000, "most of the tree");
        batch(balanced);
        expectShallow(0, 5000 + balanced, "a large batch");
        batch(100);
        expectShallow(0, 5100 + balanced, "a small batch");
        settle();
        EXPECT_EQ(broadphase.m_sets[0].m_leaves, 0);
        expectShallow(1, 5100 + balanced, "all still");
        batch(balanced);
        settle();
        expectShallow(1, 5100 + 2 * balanced, "a large group still");
        for (btBroadphaseProxy* proxy : proxies)
            broadphase.destroyProxy(proxy, &dispatcher);
        EXPECT_EQ(broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves, 0);
    }
}

TEST(NewtonBroadphaseAloneTest, ABatchFindsThePairsBulletWouldFind)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    // Boxes of 3 m two metres apart overlap their neighbours along the row
    // and between rows.
    for (const int size : {20, 300})
        for (const bool deferred : {false, true})
        {
            SCOPED_TRACE(testing::Message() << size << (deferred ? " deferred" : " at once"));
            btDbvtBroadphase plain;
            NewtonBroadphase batched;
            batched.m_deferedcollide = deferred;
            std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> made;
            batched.BeginBatch();
            for (const btVector3& place : Wall(size, false))
                made.emplace_back(
                    plain.createProxy(place - btVector3(1.5f, 1.5f, 1.5f),
                                      place + btVector3(1.5f, 1.5f, 1.5f), 0, nullptr, 1, -1, &dispatcher),
                    batched.createProxy(place - btVector3(1.5f, 1.5f, 1.5f),
                                        place + btVector3(1.5f, 1.5f, 1.5f), 0, nullptr, 1, -1, &dispatcher));
            batched.EndBatch();
            // Deferred pairs are found by the next collide, as Bullet's are.
            if (deferred)
                batched.calculateOverlappingPairs(&dispatcher);
            batched.m_deferedcollide = false;
            const int pairs = plain.getOverlappingPairCache()->getNumOverlappingPairs();
            EXPECT_GE(pairs, size - 1);
            EXPECT_EQ(batched.getOverlappingPairCache()->getNumOverlappingPairs(), pairs);
            for (const auto& [one, other] : made)
            {
                EXPECT_EQ(one->getUid(), other->getUid()) << "ids in the order made";
                plain.destroyProxy(one, &dispatcher);
                batched.destroyProxy(other, &dispatcher);
            }
        }
}

TEST_F(NewtonBroadphaseTest, ALevelMadeRowByRowStepsWithShallowTrees)
{
    // Falling boxes stay in the moving tree; still ones move to the still
    // tree two steps after they enter.
    for (const bool still : {false, true})
    {
        SCOPED_TRACE(still ? "still" : "falling");
        NewtonWorld* level = NewtonCreate(nullptr, nullptr);
        const float low[3] = {-100, -100, -100};
        const float high[3] = {300, 300, 100};
        NewtonSetWorldSize(level, low, high);
        NewtonCollision* box = NewtonCreateBox(level, 1, 1, 1, nullptr);
        constexpr int kBoxes = 4000;
        for (const btVector3& place : Wall(kBoxes, false))
        {
            NewtonBody* body = NewtonCreateBody(level, box);
            if (!still)
            {
                NewtonBodySetMassMatrix(body, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
                NewtonBodySetForceAndTorqueCallback(body, Gravity);
            }
            const Matrix m = Translation(place.x(), place.y(), place.z());
            NewtonBodySetMatrix(body, m.data());
        }
        NewtonReleaseCollision(level, box);
        const NewtonBroadphase& broadphase = level->broadphase;
        for (int update = 0; update < 3; ++update)
        {
            NewtonUpdate(level, kStep);
            for (const btDbvt& tree : broadphase.m_sets)
                EXPECT_LE(btDbvt::maxdepth(tree.m_root), ShallowFor(kBoxes)) << "after update " << update;
        }
        EXPECT_EQ(broadphase.m_sets[still ? 1 : 0].m_leaves, kBoxes);
        NewtonDestroy(level);
    }
}

TEST_F(NewtonBroadphaseTest, BodiesMadeAndDestroyedWhileNothingStepsTakeNoRoomForGood)
{
    // A paused game saving and loading again and again: each round makes a
    // level's bodies and destroys the last round's, and nothing steps.
    std::vector<NewtonBody*> alive;
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
    const NewtonWorld* inside = world;
    size_t longest = 0;
    for (int round = 0; round < 200; ++round)
    {
        std::vector<NewtonBody*> made;
        for (int i = 0; i < 10; ++i)
        {
            NewtonBody* body = NewtonCreateBody(world, box);
            NewtonBodySetMassMatrix(body, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
            NewtonBodySetForceAndTorqueCallback(body, Gravity);
            const Matrix m = Translation(2.0f * float(i), 5, 0);
            NewtonBodySetMatrix(body, m.data());
            made.push_back(body);
        }
        for (NewtonBody* body : alive)
            NewtonDestroyBody(world, body);
        alive = made;
        longest = std::max(longest, inside->unplaced.size());
    }
    NewtonReleaseCollision(world, box);
    EXPECT_LE(longest, 2 * alive.size() + 64) << "the waiting list is bounded by the bodies waiting";
    // Those still waiting enter, in place, and fall.
    NewtonUpdate(world, kStep);
    EXPECT_TRUE(inside->unplaced.empty());
    for (size_t i = 0; i < alive.size(); ++i)
    {
        EXPECT_FLOAT_EQ(Position(alive[i])[0], 2.0f * float(i));
        EXPECT_LT(Position(alive[i])[1], 5.0f);
    }
}
