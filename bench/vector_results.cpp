// The cost of a vector result: IWorld:getEntityPosition(id) over the
// world's units, a million calls per iteration so that the collector's
// work for the results is in the figure (its steady state, not a young
// heap), beside
// - a bare lua_CFunction that returns a number (the floor of any call),
// - a bare lua_CFunction doing the same lookup of the id and returning the
//   position as three numbers (the call without an object result),
// each with the script's own heap small (Arg 0) or holding about 20 MB of
// live tables (Arg 1), which a collector that pays per live byte feels.
// Then IMisc:vectorAdd on two vector objects beside a bare lua_CFunction
// reading the same two objects and returning their sum as three numbers,
// and IWorld:entityExists beside a bare lua_CFunction doing the same
// lookup of the id. Last, vectorAdd at the big heap with the collector's
// pause raised: what fewer collector passes would buy. The engine's calls run through its fast wrappers and
// (_Bindings) through the plain bindings, as before the wrappers.
// (The body of a game loop's frame beside its floor: engine_calls.cpp.)
// Compare with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N.
#include "EngineUnits.h"
#include "PlainBindings.h"
#include "ScriptLoop.h"

#include "core/script/lua/LuaState.h"
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntityArguments.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kEntities = 1000;
constexpr int kCalls = 1000000;

int BareNumber(lua_State* L)
{
    lua_pushnumber(L, 1.0);
    return 1;
}

int BareComponents(lua_State* L)
{
    size_t size = 0;
    const char* id = lua_tolstring(L, 2, &size);
    Misc::World::IEntityInterface* entity =
        id != nullptr ? ScriptWorld::FindAnyUnit(std::string_view(id, size)) : nullptr;
    if (entity == nullptr)
        return luaL_error(L, "no entity");
    const CVector position = entity->GetPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    lua_pushnumber(L, position.z);
    return 3;
}

// The sum of two vector objects (arguments 2 and 3) as three numbers.
int BareAdd(lua_State* L)
{
    const CVector* a = CVectorScript::ToValue(L, 2);
    const CVector* b = CVectorScript::ToValue(L, 3);
    if (a == nullptr || b == nullptr)
        return luaL_error(L, "not vectors");
    lua_pushnumber(L, a->x + b->x);
    lua_pushnumber(L, a->y + b->y);
    lua_pushnumber(L, a->z + b->z);
    return 3;
}

// Whether an entity has the id.
int BareExists(lua_State* L)
{
    size_t size = 0;
    const char* id = lua_tolstring(L, 2, &size);
    lua_pushboolean(L, id != nullptr && ScriptWorld::FindAnyUnit(std::string_view(id, size)) != nullptr);
    return 1;
}

// A vector object as the value classes make it, without a lookup.
int BareVector(lua_State* L)
{
    CVectorScript::Push(L, CVector(1, 2, 3));
    return 1;
}

struct SWorld : SEngineUnits
{
    explicit SWorld(bool bigHeap) : SEngineUnits(kEntities)
    {
        lua_State* L = state->GetCState();
        lua_register(L, "bareNumber", &BareNumber);
        lua_register(L, "bareComponents", &BareComponents);
        lua_register(L, "bareVector", &BareVector);
        lua_register(L, "bareAdd", &BareAdd);
        lua_register(L, "bareExists", &BareExists);
        if (bigHeap &&
            luaL_dostring(
                L, "live = {} for i = 1, 200000 do live[i] = { x = i, y = i, name = 'n' .. i } end") != 0)
            std::abort();
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
};

const std::string kPrelude =
    "local ids, count, W, M = ids, #ids, IWorld, IMisc local bareNumber, bareComponents, bareVector = "
    "bareNumber, bareComponents, bareVector local bareAdd, bareExists = bareAdd, bareExists "
    "local a, b = M:vectorCreate(1, 2, 3), M:vectorCreate(4, 5, 6)";

// Arg 0 / 1: the heap. plain: the plain bindings in place of the engine's
// fast wrappers (PlainBindings.h).
void Run(benchmark::State& run, const char* body, bool plain = false)
{
    SWorld world(run.range(0) != 0);
    RunScriptLoop(run, world.state, (plain ? kPlainBindingsPrelude : "") + kPrelude, body, kCalls);
}

void BM_BareNumber(benchmark::State& run)
{
    Run(run, "local id = ids[i % count + 1] s = s + bareNumber(W, id)");
}
BENCHMARK(BM_BareNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareComponents(benchmark::State& run)
{
    Run(run, "local id = ids[i % count + 1] local x = bareComponents(W, id) s = s + x");
}
BENCHMARK(BM_BareComponents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareVector(benchmark::State& run)
{
    Run(run, "local id = ids[i % count + 1] local p = bareVector(W, id) s = s + 1");
}
BENCHMARK(BM_BareVector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetEntityPosition(benchmark::State& run)
{
    Run(run, "local id = ids[i % count + 1] local p = W:getEntityPosition(id) s = s + 1");
}
BENCHMARK(BM_GetEntityPosition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetEntityPosition_Bindings(benchmark::State& run)
{
    Run(run, "local id = ids[i % count + 1] local p = W:getEntityPosition(id) s = s + 1", true);
}
BENCHMARK(BM_GetEntityPosition_Bindings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareAdd(benchmark::State& run)
{
    Run(run, "local x = bareAdd(M, a, b) s = s + x");
}
BENCHMARK(BM_BareAdd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VectorAdd(benchmark::State& run)
{
    Run(run, "local v = M:vectorAdd(a, b) s = s + 1");
}
BENCHMARK(BM_VectorAdd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VectorAdd_Bindings(benchmark::State& run)
{
    Run(run, "local v = M:vectorAdd(a, b) s = s + 1", true);
}
BENCHMARK(BM_VectorAdd_Bindings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What fewer collector passes would buy a result at the big heap: the
// collector's pause (Arg 1, percent; the state's own is 200) raised, and
// never reached (100000: no pass at all, every result on fresh memory).
// The heap grows to about pause/100 times what is live before each pass.
void BM_VectorAdd_CollectorPause(benchmark::State& run)
{
    SWorld world(true);
    const std::string pause = " collectgarbage('setpause', " + std::to_string(run.range(0)) + ")";
    RunScriptLoop(run, world.state, kPrelude + pause, "local v = M:vectorAdd(a, b) s = s + 1", kCalls);
}
BENCHMARK(BM_VectorAdd_CollectorPause)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_BareExists(benchmark::State& run)
{
    Run(run, "if bareExists(W, ids[i % count + 1]) then s = s + 1 end");
}
BENCHMARK(BM_BareExists)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EntityExists(benchmark::State& run)
{
    Run(run, "if W:entityExists(ids[i % count + 1]) then s = s + 1 end");
}
BENCHMARK(BM_EntityExists)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EntityExists_Bindings(benchmark::State& run)
{
    Run(run, "if W:entityExists(ids[i % count + 1]) then s = s + 1 end", true);
}
BENCHMARK(BM_EntityExists_Bindings)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
