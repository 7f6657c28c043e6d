#include "support/LuaTestState.h"

#include "core/script/lua/LuaException.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "script_api/core/EntitySlotTable.h"
#include "script_api/core/ScriptFastCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>

using ScriptFastCalls::ClaimEntitySlot;
using ScriptFastCalls::FindEntitySlot;
using ScriptFastCalls::kEntitySlotCount;

namespace
{

struct SFree
{
    void operator()(halvane_entity_slots* slots) const { std::free(slots); }
};

std::unique_ptr<halvane_entity_slots, SFree> NewSlots()
{
    return std::unique_ptr<halvane_entity_slots, SFree>(
        static_cast<halvane_entity_slots*>(std::calloc(1, sizeof(halvane_entity_slots))));
}

int64_t Claim(halvane_entity_slots* slots)
{
    return static_cast<int64_t>(ClaimEntitySlot(slots));
}

// Every key of a generation names a slot of its own; once each slot was
// given, the next key starts a new generation, and every key of the old one
// finds no slot (its slot may be another id's now).
TEST(EntitySlotTable, KeysOfOneGenerationOnlyNameSlots)
{
    auto slots = NewSlots();
    ASSERT_NE(slots, nullptr);
    const int64_t first = Claim(slots.get());
    std::set<ScriptFastCalls::SEntitySlot*> given;
    given.insert(FindEntitySlot(slots.get(), first));
    int64_t last = first;
    for (uint32_t i = 2; i < kEntitySlotCount; ++i)
    {
        last = Claim(slots.get());
        ScriptFastCalls::SEntitySlot* slot = FindEntitySlot(slots.get(), last);
        ASSERT_NE(slot, nullptr) << i;
        ASSERT_TRUE(given.insert(slot).second) << "slot given twice at " << i;
    }
    EXPECT_EQ(given.size(), kEntitySlotCount - 1);
    EXPECT_EQ(given.count(&slots->slot[0]), 0u) << "slot 0 is never given";

    const int64_t next = Claim(slots.get());
    EXPECT_NE(FindEntitySlot(slots.get(), next), nullptr);
    EXPECT_EQ(FindEntitySlot(slots.get(), first), nullptr);
    EXPECT_EQ(FindEntitySlot(slots.get(), last), nullptr);
}

// A slot given again starts empty, whatever it kept in the generation before.
TEST(EntitySlotTable, AGivenSlotStartsEmpty)
{
    auto slots = NewSlots();
    ASSERT_NE(slots, nullptr);
    int64_t key = Claim(slots.get());
    int dummy = 0;
    *FindEntitySlot(slots.get(), key) = ScriptFastCalls::SEntitySlot{&dummy, 7};
    for (uint32_t i = 1; i < kEntitySlotCount; ++i)
        key = Claim(slots.get());
    const ScriptFastCalls::SEntitySlot* again = FindEntitySlot(slots.get(), key);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->entity, nullptr);
    EXPECT_EQ(again->stamp, 0u);
}

// Whatever number a key holds, a slot is found only for one the table gave.
TEST(EntitySlotTable, ForeignKeysFindNoSlot)
{
    auto slots = NewSlots();
    ASSERT_NE(slots, nullptr);
    const int64_t key = Claim(slots.get());
    for (const int64_t foreign : {int64_t{0}, int64_t{1}, int64_t{-1}, -key, key + kEntitySlotCount,
                                  std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(FindEntitySlot(slots.get(), foreign), nullptr) << foreign;
}

class FastCallDeclarations : public LuaTestState
{
};

// A fast call is declared for a binding that is there; a name without one
// is refused at once, naming the function.
TEST_F(FastCallDeclarations, NeedTheirBinding)
{
    CScriptMetaTable table(state);
    table.SetScriptName("ITest");
    table.RegisterHelper(
        "plain", +[](lua_State*) { return 0; });
    EXPECT_NO_THROW(ScriptFastCalls::Declare(table, "plain", ScriptFastCalls::VectorCreate()));
    try
    {
        ScriptFastCalls::Declare(table, "missing", ScriptFastCalls::VectorCreate());
        FAIL() << "no error";
    }
    catch (const LuaPlus::LuaException& error)
    {
        EXPECT_NE(std::string(error.what()).find("[ScriptFastCalls::Declare]"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("ITest::missing"), std::string::npos) << error.what();
    }
}

} // namespace
