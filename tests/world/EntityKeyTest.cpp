// The table key of an entity: any id text, held in the key up to a UUID's
// length and in a block of its own past it, compared as byte strings.
#include "world/EntityKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

TEST(EntityKeyTest, HoldsAnyTextAndOrdersAsBytes)
{
    // A fixed seed, so the random texts, and any failure among them, repeat from run to run.
    std::mt19937 random(78);
    // Lengths 35, 36 and 37 straddle the 36 characters of a UUID, where the key moves its text to
    // a block of its own. The others cover empty text, a long text, an embedded NUL and bytes
    // above 0x7f.
    std::vector<std::string> texts = {"",
                                      "a",
                                      std::string(35, 'x'),
                                      std::string(36, 'x'),
                                      std::string(37, 'x'),
                                      std::string(300, 'y'),
                                      std::string("a\0b", 3),
                                      "\xff\x80",
                                      "00000000-0000-4000-8000-000000000001"};
    for (int n = 0; n < 200; ++n)
    {
        std::string text(random() % 80, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 3);
        texts.push_back(text);
    }
    std::vector<CEntityKey> keys(texts.begin(), texts.end());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        ASSERT_EQ(keys[i].View(), texts[i]) << i;
        // Taking every seventh text as the other side keeps the pair count down. Each comparison,
        // both ways and against plain views, must match std::string's byte order.
        for (size_t j = 0; j < texts.size(); j += 7)
        {
            EXPECT_EQ(keys[i] < keys[j], texts[i] < texts[j]) << i << " " << j;
            EXPECT_EQ(keys[i] < std::string_view(texts[j]), texts[i] < texts[j]);
            EXPECT_EQ(std::string_view(texts[i]) < keys[j], texts[i] < texts[j]);
            EXPECT_EQ(keys[i] == std::string_view(texts[j]), texts[i] == texts[j]);
        }
    }
}

TEST(EntityKeyTest, CopiesAndAssignmentsKeepTheirOwnText)
{
    const std::string longText(100, 'q');
    // The 100-character text lies past a UUID's length, so each copy and assignment runs between
    // short and long storage in both directions.
    for (const std::string& first : {std::string("short"), longText})
    {
        for (const std::string& second : {std::string("other"), std::string(50, 'r'), std::string()})
        {
            CEntityKey key(first);
            CEntityKey copy(key);
            key = second;
            EXPECT_EQ(copy.View(), first);
            EXPECT_EQ(key.View(), second);
            copy = key;
            EXPECT_EQ(copy.View(), second);
            // Given its own text, or a part of it.
            copy = copy;
            EXPECT_EQ(copy.View(), second);
            CEntityKey part(first);
            // The view points into the key's own text while that text is being replaced.
            part = part.View().substr(1, 3);
            EXPECT_EQ(part.View(), first.substr(1, 3));
        }
    }
}

} // namespace
