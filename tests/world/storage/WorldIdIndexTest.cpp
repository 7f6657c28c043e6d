// The index of ids across collections: ids that crowd one part of the
// table, removes in every order, one id in several collections, growth and
// the clear, and a seeded run of every operation against a plain multimap.

#include "world/storage/WorldIdIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Stand-ins for collections and entities: only their addresses matter.
IWorldMap* Holder(int n)
{
    return reinterpret_cast<IWorldMap*>(static_cast<uintptr_t>(0x1000 * (n + 1)));
}
Misc::World::IEntityInterface* Face(int n)
{
    return reinterpret_cast<Misc::World::IEntityInterface*>(static_cast<uintptr_t>(0x10 * n));
}
CWorldIdIndex::SEntry Entry(int holder, int face)
{
    return {Holder(holder), nullptr, Face(face), static_cast<uint32_t>(holder)};
}
const Misc::World::IEntityInterface* FaceOf(const CWorldIdIndex::SEntry* entry)
{
    return entry != nullptr ? entry->face : nullptr;
}

// Ids whose walks start at neighbouring slots near the end of the table
// while it is small (the index takes its slot from the high half of
// std::hash), in turn, so that they make one long run that wraps around
// the end, with ids of later homes behind ids of earlier ones.
std::vector<std::string> CrowdedIds(size_t count)
{
    const uint64_t homes[] = {1022, 1023, 0, 1021, 1, 1023};
    std::vector<std::string> ids;
    for (int n = 0; ids.size() < count; ++n)
    {
        std::string id = "crowded-" + std::to_string(n);
        if ((std::hash<std::string_view>()(id) >> 32 & 1023) == homes[ids.size() % std::size(homes)])
            ids.push_back(id);
    }
    return ids;
}

TEST(WorldIdIndexTest, CrowdedIdsAreFoundAfterRemovesInAnyOrder)
{
    const std::vector<std::string> ids = CrowdedIds(12);
    std::vector<size_t> forward(ids.size());
    for (size_t i = 0; i < forward.size(); ++i)
        forward[i] = i;
    std::vector<size_t> backward(forward.rbegin(), forward.rend());
    // The middle, then its neighbours on either side in turn.
    std::vector<size_t> middleOut;
    const size_t middle = ids.size() / 2;
    for (size_t away = 0; middleOut.size() < ids.size(); ++away)
    {
        if (middle + away < ids.size())
            middleOut.push_back(middle + away);
        if (away > 0 && away <= middle)
            middleOut.push_back(middle - away);
    }
    std::vector<size_t> shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    struct SCase
    {
        const char* name;
        std::vector<size_t> order;
    };
    const SCase cases[] = {
        {"first added first", forward},
        {"last added first", backward},
        {"from the middle out", middleOut},
        {"shuffled", shuffled},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::set<size_t>(c.order.begin(), c.order.end()).size(), ids.size());
        CWorldIdIndex index;
        for (size_t i = 0; i < ids.size(); ++i)
            index.Add(ids[i], Entry(1, static_cast<int>(i + 1)));
        std::vector<bool> removed(ids.size(), false);
        for (const size_t gone : c.order)
        {
            index.Remove(ids[gone], Holder(1));
            removed[gone] = true;
            for (size_t i = 0; i < ids.size(); ++i)
            {
                const Misc::World::IEntityInterface* wanted =
                    removed[i] ? nullptr : Face(static_cast<int>(i + 1));
                ASSERT_EQ(FaceOf(index.Find(ids[i])), wanted) << ids[i];
                ASSERT_EQ(FaceOf(index.Find(ids[i], Holder(1))), wanted) << ids[i];
            }
        }
        EXPECT_EQ(index.GetCount(), 0u);
    }
}

TEST(WorldIdIndexTest, OneIdHeldByTwoCollections)
{
    const std::string id = "00000000-0000-4000-8000-000000000001";
    const std::string other = "00000000-0000-4000-8000-000000000002";
    // Whichever is filed first, the holder first in the order answers.
    for (const bool laterFirst : {false, true})
    {
        SCOPED_TRACE(laterFirst ? "the later holder filed first" : "the earlier holder filed first");
        CWorldIdIndex index;
        index.Add(other, Entry(0, 9));
        EXPECT_TRUE(index.AddIfAbsent(id, laterFirst ? Entry(2, 2) : Entry(1, 1)));
        EXPECT_TRUE(index.AddIfAbsent(id, laterFirst ? Entry(1, 1) : Entry(2, 2)));
        // A holder holds an id once.
        EXPECT_FALSE(index.AddIfAbsent(id, Entry(1, 3)));
        EXPECT_FALSE(index.AddIfAbsent(id, Entry(2, 3)));
        EXPECT_EQ(index.GetCount(), 3u);
        EXPECT_EQ(FaceOf(index.Find(id)), Face(1));
        EXPECT_EQ(FaceOf(index.Find(id, Holder(1))), Face(1));
        EXPECT_EQ(FaceOf(index.Find(id, Holder(2))), Face(2));
        EXPECT_EQ(index.Find(id, Holder(0)), nullptr);

        // Removing a holder that has not got it changes nothing.
        const uint64_t changes = index.GetChanges();
        index.Remove(id, Holder(3));
        index.Remove("nobody", Holder(1));
        EXPECT_EQ(index.GetChanges(), changes);

        index.Remove(id, Holder(1));
        EXPECT_EQ(FaceOf(index.Find(id)), Face(2));
        EXPECT_EQ(index.Find(id, Holder(1)), nullptr);
        index.Remove(id, Holder(2));
        EXPECT_EQ(index.Find(id), nullptr);
        EXPECT_EQ(FaceOf(index.Find(other)), Face(9));
    }
}

TEST(WorldIdIndexTest, EveryMoveOfAnEntryCountsAsAChange)
{
    // What was found stays where it is until the count of changes moves;
    // growing the table or reserving room may move entries, and then the
    // count has moved too.
    std::deque<std::string> keys;
    CWorldIdIndex index;
    index.Add(keys.emplace_back("first"), Entry(1, 1));
    const CWorldIdIndex::SEntry* found = index.Find("first");
    uint64_t changes = index.GetChanges();
    bool moved = false;
    for (int n = 0; n < 5000; ++n)
    {
        if (n % 1000 == 999)
            index.Reserve(index.GetCount() * 3);
        else
            index.Add(keys.emplace_back("id-" + std::to_string(n)), Entry(1, n + 2));
        const CWorldIdIndex::SEntry* now = index.Find("first");
        ASSERT_NE(now, nullptr);
        ASSERT_EQ(now->face, Face(1));
        if (now != found)
        {
            ASSERT_NE(index.GetChanges(), changes) << "moved without a change, step " << n;
            moved = true;
        }
        found = now;
        changes = index.GetChanges();
    }
    EXPECT_TRUE(moved) << "the entries never moved: the case tests nothing";
}

TEST(WorldIdIndexTest, ClearedTheTableKeepsItsSizeAndServesAgain)
{
    std::deque<std::string> keys;
    CWorldIdIndex index;
    for (int n = 0; n < 1000; ++n)
        index.Add(keys.emplace_back("a-" + std::to_string(n)), Entry(1, n + 1));
    const size_t slots = index.GetSlotCount();
    EXPECT_GE(slots, 2000u);
    const uint64_t changes = index.GetChanges();
    index.Clear();
    EXPECT_GT(index.GetChanges(), changes);
    EXPECT_EQ(index.GetCount(), 0u);
    EXPECT_EQ(index.GetSlotCount(), slots);
    for (int n = 0; n < 1000; n += 97)
        EXPECT_EQ(index.Find(keys[static_cast<size_t>(n)]), nullptr);

    // The same ids again, for other entities, then half removed one by one
    // and the rest cleared: nothing of the first round comes back.
    for (int n = 0; n < 1000; ++n)
        EXPECT_TRUE(index.AddIfAbsent(keys[static_cast<size_t>(n)], Entry(2, n + 5000)));
    EXPECT_EQ(index.GetSlotCount(), slots);
    for (int n = 0; n < 1000; n += 2)
        index.Remove(keys[static_cast<size_t>(n)], Holder(2));
    for (int n = 0; n < 1000; ++n)
    {
        const auto* wanted = n % 2 ? Face(n + 5000) : nullptr;
        ASSERT_EQ(FaceOf(index.Find(keys[static_cast<size_t>(n)])), wanted);
        ASSERT_EQ(index.Find(keys[static_cast<size_t>(n)], Holder(1)), nullptr);
    }
    index.Clear();
    index.Clear();
    EXPECT_EQ(index.GetCount(), 0u);
    EXPECT_TRUE(index.AddIfAbsent(keys[1], Entry(3, 1)));
    EXPECT_EQ(FaceOf(index.Find(keys[1])), Face(1));
}

TEST(WorldIdIndexTest, AnswersAsAMultimapThroughASeededRun)
{
    // Few ids, three holders, every operation in a random mix, so that runs
    // form, wrap and break up; after each step a few lookups and now and
    // then every id are compared with the model.
    std::mt19937 random(61);
    std::vector<std::string> ids;
    for (int n = 0; n < 300; ++n)
        ids.push_back((n % 3 ? "unit-" : "00000000-0000-4000-8000-") + std::to_string(n * 7919));
    std::unordered_multimap<std::string_view, CWorldIdIndex::SEntry> model;
    const auto modelFind = [&model](std::string_view id,
                                    const IWorldMap* holder) -> const CWorldIdIndex::SEntry*
    {
        auto [at, end] = model.equal_range(id);
        const CWorldIdIndex::SEntry* first = nullptr;
        for (; at != end; ++at)
        {
            if (holder != nullptr ? at->second.holder == holder
                                  : first == nullptr || at->second.rank < first->rank)
                first = &at->second;
        }
        return first;
    };
    const auto same = [](const CWorldIdIndex::SEntry* a, const CWorldIdIndex::SEntry* b)
    { return a == nullptr ? b == nullptr : b != nullptr && a->holder == b->holder && a->face == b->face; };
    CWorldIdIndex index;
    int faces = 0;
    for (int step = 0; step < 40000; ++step)
    {
        const std::string_view id = ids[random() % ids.size()];
        const int holder = static_cast<int>(random() % 3);
        const unsigned operation = random() % 100;
        if (operation < 45)
        {
            const bool held = modelFind(id, Holder(holder)) != nullptr;
            const CWorldIdIndex::SEntry entry = Entry(holder, ++faces);
            if (random() % 2)
                ASSERT_EQ(index.AddIfAbsent(id, entry), !held) << step;
            else if (!held)
                index.Add(id, entry);
            if (!held)
                model.emplace(id, entry);
        }
        else if (operation < 90)
        {
            // By the id, or by the entry a lookup found.
            if (random() % 2)
                index.Remove(id, Holder(holder));
            else if (const CWorldIdIndex::SEntry* found = index.Find(id, Holder(holder)))
                index.Remove(*found);
            auto [at, end] = model.equal_range(id);
            for (; at != end; ++at)
            {
                if (at->second.holder == Holder(holder))
                {
                    model.erase(at);
                    break;
                }
            }
        }
        else if (operation < 95)
            index.Reserve(random() % 400);
        else if (operation < 99 && random() % 8 == 0)
        {
            index.RemoveHolder(Holder(holder));
            for (auto at = model.begin(); at != model.end();)
                at = at->second.holder == Holder(holder) ? model.erase(at) : std::next(at);
        }
        else if (random() % 20 == 0)
        {
            index.Clear();
            model.clear();
        }
        ASSERT_EQ(index.GetCount(), model.size()) << step;
        for (int look = 0; look < 4; ++look)
        {
            const std::string_view probe = ids[random() % ids.size()];
            const int asked = static_cast<int>(random() % 3);
            ASSERT_TRUE(same(index.Find(probe), modelFind(probe, nullptr))) << step << ' ' << probe;
            ASSERT_TRUE(same(index.Find(probe, Holder(asked)), modelFind(probe, Holder(asked))))
                << step << ' ' << probe;
        }
        if (step % 1000 == 0)
        {
            for (const std::string& every : ids)
                ASSERT_TRUE(same(index.Find(every), modelFind(every, nullptr))) << step << ' ' << every;
        }
    }
}

} // namespace
