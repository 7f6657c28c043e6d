#include "world/storage/EntityNodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

struct SNode
{
    char bytes[1200];
};

// Slots of each alignment a node may have: aligned as asked (as a pointer
// at least), apart, and given back with their blocks.
template <class Node> void CheckSlots(size_t expectedAlignment)
{
    CEntityNodePool pool;
    std::vector<unsigned char*> slots;
    std::set<unsigned char*> distinct;
    for (int i = 0; i < 1000; ++i)
    {
        auto* slot = static_cast<unsigned char*>(pool.Allocate(sizeof(Node), alignof(Node)));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % expectedAlignment, 0u);
        // Filling the whole slot must not reach another one (the sanitizer
        // build checks the writes, the values below the neighbours).
        std::memset(slot, i & 0xFF, sizeof(Node));
        slots.push_back(slot);
        distinct.insert(slot);
    }
    EXPECT_EQ(distinct.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_EQ(slots[i][0], static_cast<unsigned char>(i & 0xFF)) << i;
    EXPECT_GT(pool.GetBlockCount(), 1u);

    // Every other slot back, then the rest: blocks go as they empty, one
    // empty block stays.
    for (size_t i = 0; i < slots.size(); i += 2)
        pool.Release(slots[i]);
    for (size_t i = 1; i < slots.size(); i += 2)
        pool.Release(slots[i]);
    EXPECT_EQ(pool.GetBlockCount(), 1u);

    // Made again, the slots come in a row from fresh blocks.
    void* first = pool.Allocate(sizeof(Node), alignof(Node));
    void* second = pool.Allocate(sizeof(Node), alignof(Node));
    EXPECT_LT(first, second);
    pool.Release(first);
    pool.Release(second);
}

struct alignas(8) SPointerAlignedNode
{
    char bytes[100];
};
struct alignas(std::max_align_t) SWidelyAlignedNode
{
    char bytes[100];
};

TEST(EntityNodePoolTest, SlotsAreDistinctAlignedAndGoBackWithTheirBlocks)
{
    CheckSlots<SNode>(sizeof(void*));
    CheckSlots<SPointerAlignedNode>(8);
    CheckSlots<SWidelyAlignedNode>(alignof(std::max_align_t));
}

TEST(EntityNodePoolTest, AKeepingPoolKeepsEmptiedBlocksWithinItsBound)
{
    // 1000 nodes of 1200 bytes fill some 1.2 MB of blocks. Whatever the
    // bound, the blocks kept hold no more than it (one block is always
    // kept), the rest go back, and the next nodes come from the kept blocks
    // before any new one is taken.
    struct SCase
    {
        const char* name;
        size_t bound;
    };
    const SCase cases[] = {
        {"nothing beyond one block", 0},
        {"a part of them", 400 << 10},
        {"all of them", 64 << 20},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEntityNodePool pool(c.bound);
        std::vector<void*> slots;
        for (int i = 0; i < 1000; ++i)
            slots.push_back(pool.Allocate(sizeof(SNode), alignof(SNode)));
        const size_t blocks = pool.GetBlockCount();
        EXPECT_EQ(pool.GetKeptBytes(), 0u);
        // Given back in an order unlike the one they were taken in.
        for (size_t i = 0; i < slots.size(); i += 3)
            pool.Release(slots[i]);
        for (size_t i = slots.size(); i-- > 0;)
        {
            if (i % 3 != 0)
                pool.Release(slots[i]);
        }
        const size_t kept = pool.GetBlockCount();
        EXPECT_GE(kept, 1u);
        if (kept > 1)
        {
            EXPECT_LE(pool.GetKeptBytes(), c.bound);
        }
        if (c.bound >= (size_t(64) << 20))
        {
            EXPECT_EQ(kept, blocks);
        }
        if (c.bound == 0)
        {
            EXPECT_EQ(kept, 1u);
        }

        // Built again: the kept blocks serve first, then new ones as before.
        for (size_t i = 0; i < slots.size(); ++i)
        {
            slots[i] = pool.Allocate(sizeof(SNode), alignof(SNode));
            std::memset(slots[i], static_cast<int>(i & 0xFF), sizeof(SNode));
        }
        EXPECT_EQ(pool.GetKeptBytes(), 0u);
        EXPECT_LE(pool.GetBlockCount(), blocks);
        for (size_t i = 0; i < slots.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char*>(slots[i])[sizeof(SNode) - 1],
                      static_cast<unsigned char>(i & 0xFF));
        for (void* slot : slots)
            pool.Release(slot);
    }
}

// A world is cleared about in the order its entities were made, which the
// scene going with it follows: the slots' order is the order they were
// handed out, block by block, also when the blocks are ones an earlier
// world left and lie anywhere.
TEST(EntityNodePoolTest, SlotsAreOrderedAsTheyWereHandedOut)
{
    CEntityNodePool pool(64 << 20);
    std::vector<void*> slots;
    for (int world = 0; world < 3; ++world)
    {
        SCOPED_TRACE(world);
        for (int i = 0; i < 1000; ++i)
            slots.push_back(pool.Allocate(sizeof(SNode), alignof(SNode)));
        for (size_t i = 1; i < slots.size(); ++i)
            ASSERT_LT(pool.OrderOf(slots[i - 1]), pool.OrderOf(slots[i])) << i;
        // Given back from the last, and every third first: the next world
        // takes the blocks in another order than this one.
        for (size_t i = slots.size(); i-- > 0;)
        {
            if (i % 3 == 0)
                pool.Release(slots[i]);
        }
        for (size_t i = slots.size(); i-- > 0;)
        {
            if (i % 3 != 0)
                pool.Release(slots[i]);
        }
        slots.clear();
    }
}

TEST(EntityNodePoolTest, RequestsItDoesNotServeAreRefused)
{
    struct SCase
    {
        const char* name;
        size_t size;
        size_t alignment;
    };
    const SCase cases[] = {
        {"another size", sizeof(SNode) + 1, alignof(SNode)},
        {"a smaller size", 8, 8},
        {"more alignment than a slot has", sizeof(SNode), 2 * alignof(std::max_align_t)},
        {"more alignment than the first request's", sizeof(SNode), alignof(std::max_align_t)},
    };
    CEntityNodePool pool;
    void* served = pool.Allocate(sizeof(SNode), alignof(SNode));
    ASSERT_NE(served, nullptr);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pool.Allocate(c.size, c.alignment), nullptr);
    }
    EXPECT_TRUE(pool.Serves(sizeof(SNode), alignof(SNode)));
    EXPECT_FALSE(pool.Serves(sizeof(SNode) + 1, alignof(SNode)));
    EXPECT_FALSE(pool.Serves(sizeof(SNode), alignof(std::max_align_t)));
    pool.Release(served);
    pool.Release(nullptr);
}

TEST(EntityNodePoolTest, TablesSharingAPoolPassNodesBetweenThem)
{
    using Allocator = CEntityNodeAllocator<std::pair<const std::string, SNode>>;
    using Table = std::map<std::string, SNode, std::less<>, Allocator>;
    CEntityNodePool pool;
    Table table{Allocator(&pool)};
    {
        Table maker{Allocator(&pool)};
        for (int i = 0; i < 300; ++i)
        {
            auto node = maker.extract(maker.try_emplace(std::to_string(i)).first);
            node.mapped().bytes[0] = static_cast<char>(i);
            table.insert(std::move(node));
        }
        // A node left in its handle goes back as the handle goes.
        auto left = maker.extract(maker.try_emplace("left").first);
    }
    ASSERT_EQ(table.size(), 300u);
    EXPECT_EQ(table.at("7").bytes[0], 7);
    // Erasing keeps the others where they are.
    const SNode* eight = &table.at("8");
    table.erase("7");
    EXPECT_EQ(&table.at("8"), eight);
    table.clear();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

} // namespace
