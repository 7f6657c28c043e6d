// The world's lookup as the fast calls keep its answers: the keep stamp
// stays while the id index stands still, changes with every entity made or
// deleted, and is never shared by two lookups.

#include "script_api/world/WorldEntityLookup.h"

#include "world/WorldData.h"

#include <gtest/gtest.h>

namespace
{

using ScriptWorld::CWorldEntityLookup;
using ScriptWorld::GetKeepStamp;

TEST(WorldEntityLookupTest, KeepStampChangesExactlyWithTheIdIndex)
{
    CWorldData data(nullptr);
    CWorldEntityLookup lookup(data);
    const uint64_t first = GetKeepStamp();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(GetKeepStamp(), first) << "nothing changed";

    Misc::World::IEntityInterface* unit = nullptr;
    data.GetUnits().CreateUnit(unit);
    ASSERT_NE(unit, nullptr);
    const uint64_t made = GetKeepStamp();
    EXPECT_NE(made, first);
    EXPECT_EQ(ScriptWorld::FindAnyUnit(unit->GetId()), unit);
    EXPECT_EQ(GetKeepStamp(), made) << "a lookup changes nothing";

    Misc::World::IEntityInterface* second = nullptr;
    data.GetUnits().CreateUnit(second);
    const uint64_t another = GetKeepStamp();
    EXPECT_NE(another, made);
    {
        // Another world's lookup, installed over this one, has stamps of
        // its own; when it goes, this one's come back as they were.
        CWorldData other(nullptr);
        CWorldEntityLookup otherLookup(other);
        const uint64_t others = GetKeepStamp();
        EXPECT_NE(others, 0u);
        EXPECT_NE(others, another);
        EXPECT_NE(others, first);
    }
    EXPECT_EQ(GetKeepStamp(), another);

    const std::string id = unit->GetId();
    data.GetUnits().RemoveUnit(id);
    EXPECT_NE(GetKeepStamp(), another) << "deleted";
    EXPECT_EQ(ScriptWorld::FindAnyUnit(id), nullptr);
}

} // namespace
