// A set of pointers: a seeded run of inserts and removes in any
// order against std::unordered_set, through growth and the clear.

#include "core/foundation/PointerSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unordered_set>
#include <vector>

namespace
{

struct SNode
{
    alignas(16) char bytes[16];
};

TEST(PointerSetTest, AnswersAsAnUnorderedSetThroughASeededRun)
{
    // Pointers to neighbouring objects, as nodes made in a row are; few of
    // them, so that runs of slots form, wrap and break up.
    std::vector<SNode> nodes(500);
    std::unordered_set<SNode*> model;
    Misc::CPointerSet<SNode> set;
    std::mt19937 random(17);
    for (int step = 0; step < 60000; ++step)
    {
        SNode* node = &nodes[random() % nodes.size()];
        const unsigned operation = random() % 100;
        if (operation < 50)
            ASSERT_EQ(set.insert(node), model.insert(node).second) << step;
        else if (operation < 99)
            ASSERT_EQ(set.erase(node), model.erase(node) == 1) << step;
        else if (random() % 10 == 0)
        {
            set.clear();
            model.clear();
        }
        ASSERT_EQ(set.size(), model.size()) << step;
        for (int look = 0; look < 4; ++look)
        {
            const SNode* probe = &nodes[random() % nodes.size()];
            set.prefetch(probe);
            ASSERT_EQ(set.contains(probe), model.count(const_cast<SNode*>(probe)) == 1) << step;
        }
        if (step % 5000 == 0)
        {
            std::multiset<SNode*> walked;
            set.for_each([&walked](SNode* held) { walked.insert(held); });
            ASSERT_EQ(walked, std::multiset<SNode*>(model.begin(), model.end())) << step;
        }
    }
}

TEST(PointerSetTest, EmptiedInAnyOrder)
{
    std::vector<SNode> nodes(3000);
    struct SCase
    {
        const char* name;
        bool backwards;
    };
    for (const SCase& c : {SCase{"first in first out", false}, SCase{"last in first out", true}})
    {
        SCOPED_TRACE(c.name);
        Misc::CPointerSet<SNode> set;
        EXPECT_FALSE(set.contains(&nodes[0]));
        EXPECT_FALSE(set.erase(&nodes[0]));
        for (SNode& node : nodes)
            EXPECT_TRUE(set.insert(&node));
        EXPECT_FALSE(set.insert(&nodes[7]));
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            SNode* node = &nodes[c.backwards ? nodes.size() - 1 - i : i];
            ASSERT_TRUE(set.erase(node)) << i;
            ASSERT_FALSE(set.contains(node)) << i;
            // The next still there, wherever it was shifted to.
            if (i + 1 < nodes.size())
            {
                ASSERT_TRUE(set.contains(&nodes[c.backwards ? nodes.size() - 2 - i : i + 1])) << i;
            }
        }
        EXPECT_TRUE(set.empty());
    }
}

} // namespace
