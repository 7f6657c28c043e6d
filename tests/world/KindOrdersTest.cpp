// The fixed orders in which the world walks its collections: the order the
// kind table lists, the world data must visit, collection by collection.

#include "core/world/TypeId.h"
#include "world/WorldData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Misc::World::EKindOrder;
using Names = std::vector<std::string>;

struct SOrderCase
{
    EKindOrder order;
    const char* label;
};

// One row per order except Count, which names no order.
const SOrderCase kOrderCases[] = {
    {EKindOrder::Members, "members"},
    {EKindOrder::GroupSearch, "group search"},
    {EKindOrder::FileSections, "file sections"},
    {EKindOrder::Clear, "clear"},
    {EKindOrder::ScriptBlocks, "script blocks"},
    {EKindOrder::Scene, "scene"},
    {EKindOrder::Engines, "engines"},
};

// ForEachKind takes the order as a template argument, so each order needs its own instantiation.
// This collects the section name of each map in the order visited.
template <EKindOrder Order> Names Visited(CWorldData& data)
{
    Names names;
    data.ForEachKind<Order>([&names](IWorldMap& map) { names.push_back(map.GetSectionName()); });
    return names;
}

// Turns a run-time order into its instantiation. Count, or any value outside the switch, yields an
// empty list.
Names Visited(CWorldData& data, EKindOrder order)
{
    switch (order)
    {
    case EKindOrder::Members:
        return Visited<EKindOrder::Members>(data);
    case EKindOrder::GroupSearch:
        return Visited<EKindOrder::GroupSearch>(data);
    case EKindOrder::FileSections:
        return Visited<EKindOrder::FileSections>(data);
    case EKindOrder::Clear:
        return Visited<EKindOrder::Clear>(data);
    case EKindOrder::ScriptBlocks:
        return Visited<EKindOrder::ScriptBlocks>(data);
    case EKindOrder::Scene:
        return Visited<EKindOrder::Scene>(data);
    case EKindOrder::Engines:
        return Visited<EKindOrder::Engines>(data);
    case EKindOrder::Count:
        break;
    }
    return {};
}

// The section names of the kinds the table lists for the order.
Names TableOrder(EKindOrder order)
{
    Names names;
    const Misc::World::KindOrders::SList list = Misc::World::KindOrderList(order);
    for (size_t place = 0; place < list.count; ++place)
    {
        const Misc::World::SKind* kind = Misc::World::FindKind(list.ids[place]);
        // A listed id with no kind still takes a place, so the comparison shows where it falls
        // instead of the list coming out shorter.
        names.push_back(kind != nullptr ? kind->plural : "(no kind)");
    }
    return names;
}

TEST(KindOrders, EachOrderVisitsTheCollectionsTheTableLists)
{
    // Built with a null argument; only its collections are walked.
    CWorldData data(nullptr);
    // The world walks by the ranks derived from the lists.
    for (const SOrderCase& c : kOrderCases)
        EXPECT_EQ(Visited(data, c.order), TableOrder(c.order)) << c.label;
}

TEST(KindOrders, CollectionsAreBuiltInMemberOrder)
{
    // Members are built in the order they are laid out, and destroyed in
    // reverse.
    CWorldData data(nullptr);
    std::vector<const IWorldMap*> maps;
    data.ForEachKind<EKindOrder::Members>([&maps](IWorldMap& map) { maps.push_back(&map); });
    // The world data holds eleven collections in members order.
    ASSERT_EQ(maps.size(), 11u);
    // Members are constructed in declaration order at rising addresses, so rising addresses show
    // that this visit follows construction order.
    for (size_t index = 1; index < maps.size(); ++index)
        EXPECT_LT(static_cast<const void*>(maps[index - 1]), static_cast<const void*>(maps[index]))
            << maps[index]->GetSectionName();
}

TEST(KindOrders, GroupSearchesInItsOrder)
{
    CWorldData data(nullptr);
    Names searched;
    // The group's own map list must already be in the group search order the table gives.
    for (const IWorldMap* map : data.GetGroup().GetMaps())
        searched.push_back(map->GetSectionName());
    EXPECT_EQ(searched, TableOrder(EKindOrder::GroupSearch));
}

TEST(KindOrders, EveryCollectedKindHasItsMapAndNoOtherBitHasOne)
{
    CWorldData data(nullptr);
    // Every kind in the table except the sky must map to a collection whose section name is the
    // kind's plural.
    for (const Misc::World::SKind& kind : Misc::World::kKinds)
    {
        IWorldMap* map = data.GetMap(kind.typeId);
        if (kind.typeId == Misc::World::kTypeIdSky)
        {
            EXPECT_EQ(map, nullptr);
            continue;
        }
        ASSERT_NE(map, nullptr) << kind.plural;
        EXPECT_EQ(map->GetSectionName(), kind.plural);
    }
    // Values that name no single collected kind, including the mask of all kinds, find no map.
    for (uint32_t bit : {0u, 1u, 8u, 65536u, Misc::World::kTypeIdAllKinds})
        EXPECT_EQ(data.GetMap(bit), nullptr) << bit;
}

} // namespace
