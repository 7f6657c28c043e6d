#include "script_api/world/IWorld.h"

#include "script_api/core/ScriptInterface.h"
#include "script_api/world/EntityKinds.h"
#include "script_api/world/IWorldGroups.h"
#include "script_api/world/kinds/KindFunctions.h"
#include "script_api/world/kinds/Waypoints.h"

#include <cstddef>
#include <cstdint>

namespace World = Misc::World;

namespace
{

// The functions of IWorld a kind has beside the block every kind shares;
// a kind without a row has its block alone. A kind of the future with
// functions of its own is one more row.
struct SKindFunctions
{
    uint32_t typeId;
    void (*registerFunctions)(CScriptMetaTable& table);
};

constexpr SKindFunctions kKindFunctions[] = {
    {World::kTypeIdCamera, &RegisterIWorldCameraFunctions},
    {World::kTypeIdLight, &RegisterIWorldLightFunctions},
    {World::kTypeIdUnit, &RegisterIWorldUnitFunctions},
    {World::kTypeIdWater, &RegisterIWorldWaterFunctions},
    {World::kTypeIdTerrain, &RegisterIWorldTerrainFunctions},
    {World::kTypeIdAgent, &RegisterIWorldAgentFunctions},
    {World::kTypeIdParticleSystem, &RegisterIWorldParticleSystemFunctions},
    {World::kTypeIdWaypoint, &RegisterIWorldWaypointFunctions},
};

// Every row names a kind that has a block, and no kind has two rows.
constexpr bool EveryRowHasItsKindOnce()
{
    for (const SKindFunctions& row : kKindFunctions)
    {
        size_t blocks = 0;
        for (const ScriptWorld::SEntityKind& kind : ScriptWorld::kEntityKinds)
            blocks += kind.typeId == row.typeId ? 1 : 0;
        size_t rows = 0;
        for (const SKindFunctions& other : kKindFunctions)
            rows += other.typeId == row.typeId ? 1 : 0;
        if (blocks != 1 || rows != 1)
            return false;
    }
    return true;
}
static_assert(EveryRowHasItsKindOnce(), "a kind's own functions follow its block, once");

} // namespace

// The order of the groups is part of the interface: the world and its data,
// sky and fog, entity access, then each kind's block in the kinds' script
// order (cursors first, waypoints last), each followed by the kind's own
// functions.
void RegisterIWorldFunctions(CScriptMetaTable& table)
{
    RegisterIWorldWorldFunctions(table);
    RegisterIWorldSkyAndFogFunctions(table);
    RegisterIWorldEntityFunctions(table);
    for (const ScriptWorld::SEntityKind& kind : ScriptWorld::kEntityKinds)
    {
        ScriptWorld::RegisterEntityKindBlock(table, kind.typeId);
        for (const SKindFunctions& functions : kKindFunctions)
        {
            if (functions.typeId == kind.typeId)
                functions.registerFunctions(table);
        }
    }
}

void RegisterIWorld(LuaPlus::LuaState* state)
{
    PublishScriptInterface(state, "IWorld", {&RegisterIWorldFunctions});
}
