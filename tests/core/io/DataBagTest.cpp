/*
 * Checks CDataBag, a keyed store of wide-string values with int, float and bool accessors. Numbers
 * set through the typed setters read back as text, and text reads back as numbers. Keys iterate in
 * UTF-16 unit order, and copies and assignments never share entries with their source.
 */
#include "core/io/DataBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DataBag, TypedAccessors)
{
    CDataBag bag;
    bag.SetInt(L"dec", 12);
    // With the hex flag the value is written as "0x" and at least two upper-case hex digits, so 10
    // becomes "0x0A".
    bag.SetInt(L"hex", 10, true);
    // -1 is written as its 32-bit pattern, eight F digits.
    bag.SetInt(L"neg", -1, true);
    bag.SetFloat(L"f", 0.5f);
    bag.SetBool(L"b", true);
    bag.Set(L"x", L"0x1F");
    bag.Set(L"letters", L"abc");
    // 99999999999 lies outside int32, and the table below expects it clamped to 2147483647.
    bag.Set(L"big", L"99999999999");
    std::wstring text;
    EXPECT_TRUE(bag.Get(L"hex", text));
    EXPECT_EQ(text, L"0x0A");
    EXPECT_TRUE(bag.Get(L"neg", text));
    EXPECT_EQ(text, L"0xFFFFFFFF");
    EXPECT_TRUE(bag.Get(L"f", text));
    EXPECT_EQ(text, L"0.5");
    EXPECT_TRUE(bag.Get(L"b", text));
    EXPECT_EQ(text, L"1");

    const struct
    {
        const wchar_t* key;
        int32_t value;
    } ints[] = {{L"dec", 12}, {L"hex", 10}, {L"neg", -1}, {L"x", 31}, {L"letters", 0}, {L"big", 2147483647}};
    for (const auto& test : ints)
    {
        // Presetting 77 shows whether a found key really writes its value.
        int32_t value = 77;
        EXPECT_TRUE(bag.GetInt(test.key, value));
        EXPECT_EQ(value, test.value) << test.key;
    }
    int32_t untouched = 77;
    EXPECT_FALSE(bag.GetInt(L"absent", untouched));
    EXPECT_EQ(untouched, 77);

    float f = 9.0f;
    EXPECT_TRUE(bag.GetFloat(L"f", f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(bag.GetFloat(L"letters", f)); // nothing converts: the old value stays
    EXPECT_EQ(f, 0.5f);
    bool b = false;
    EXPECT_TRUE(bag.GetBool(L"b", b));
    EXPECT_TRUE(b);
    // Unconvertible text still returns true here, but unlike GetFloat it sets the output to false.
    EXPECT_TRUE(bag.GetBool(L"letters", b));
    EXPECT_FALSE(b);

    EXPECT_TRUE(bag.Exists(L"x"));
    bag.Delete(L"x");
    bag.Delete(L"never there");
    EXPECT_FALSE(bag.Exists(L"x"));
    // Eight keys were set and one deleted; deleting the absent key changes nothing.
    EXPECT_EQ(bag.GetCount(), 7u);
    bag.Clear();
    EXPECT_EQ(bag.GetCount(), 0u);
}

TEST(DataBag, KeysAreOrderedByUtf16Units)
{
    CDataBag bag;
    bag.Set(L"\uE000", L"private use");
    bag.Set(L"\U00010000", L"above FFFF");
    bag.Set(L"b", L"");
    bag.Set(L"B", L"");
    std::vector<std::wstring> keys;
    // B (0x42) comes before b (0x62), then the surrogate D800 before E000.
    for (const auto& entry : bag)
        keys.push_back(entry.first);
    // In UTF-16 the character above FFFF starts with D800, below E000.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"B", L"b", L"\U00010000", L"\uE000"}));
}

// Copies and assignments hold entries of their own, whether either side
// had any; a bag cleared, or left empty by deletes, reads as empty.
TEST(DataBag, CopiesAreIndependentWithOrWithoutEntries)
{
    CDataBag empty;
    CDataBag filled;
    filled.Set(L"a", L"1");
    filled.Set(L"b", L"2");

    CDataBag copy(filled);
    copy.Set(L"a", L"changed");
    std::wstring value;
    ASSERT_TRUE(filled.Get(L"a", value));
    EXPECT_EQ(value, L"1");

    CDataBag fromEmpty(empty);
    EXPECT_EQ(fromEmpty.GetCount(), 0u);
    EXPECT_EQ(fromEmpty.begin(), fromEmpty.end());
    fromEmpty.Set(L"c", L"3");
    EXPECT_EQ(empty.GetCount(), 0u);

    copy = empty;
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_FALSE(copy.Exists(L"a"));
    copy = filled;
    // Self-assignment through a const reference keeps both entries.
    copy = static_cast<const CDataBag&>(copy);
    EXPECT_EQ(copy.GetCount(), 2u);

    copy.Delete(L"a");
    copy.Delete(L"b");
    copy.Delete(L"never there");
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_FALSE(copy.Get(L"a", value));
    filled.Clear();
    EXPECT_EQ(filled.GetCount(), 0u);
    EXPECT_EQ(filled.begin(), filled.end());
    empty.Delete(L"x");
    bool flag = false;
    // A missing key returns false even from a bag that never held entries.
    EXPECT_FALSE(empty.GetBool(L"x", flag));
}
