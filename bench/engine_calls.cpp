// The engine's hot calls from a game loop on LuaJIT, beside floors of the
// same work made of bare C functions called through the FFI (compiled into
// the loop's trace, as the engine's own wrappers are):
// - a frame's body of the game-logic engine loop (get an entity's position,
//   read its three parts, set them, set the position) on the engine's
//   1,000 units, beside a loop shaped as LOVE's body:getPosition and
//   body:setPosition on 1,000 bodies: each body a handle to the entity (no
//   id to look up), its position got into three numbers and set from three
//   (the same work on the entity, no vector object); that floor with the
//   vector object added, and with the entity found by its id instead;
//   and LOVE's own shape of those two calls (classic C methods on a
//   userdata body), the figure a game ported from LOVE compares with;
// - the same body through the plain bindings (the calls as they were before
//   the wrappers), with the JIT off (the bindings in place), and with the
//   loop itself kept from compiling (jit.off on the loop: the wrappers' own
//   traces entered from the interpreter) beside the bindings so;
// - IApp:getTime beside its binding and a bare clock function shaped as
//   LOVE's love.timer.getTime (the same steady clock, in seconds).
// Compare with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=N.
#include "EngineUnits.h"
#include "PlainBindings.h"
#include "ScriptLoop.h"

#include "core/script/lua/LuaState.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/world/EntityArguments.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The floors' C functions, found by the FFI in the program.
extern "C" void bench_body_get(void* body, double* out)
{
    const CVector& position = static_cast<Misc::World::IEntityInterface*>(body)->GetPosition();
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
}

extern "C" void bench_body_set(void* body, double x, double y, double z)
{
    static_cast<Misc::World::IEntityInterface*>(body)->SetPosition(
        CVector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

// The same by id, found as the engine's bindings find it.
extern "C" void bench_id_get(const char* id, size_t size, double* out)
{
    if (Misc::World::IEntityInterface* entity = ScriptWorld::FindAnyUnit(std::string_view(id, size)))
        bench_body_get(entity, out);
}

extern "C" void bench_id_set(const char* id, size_t size, double x, double y, double z)
{
    if (Misc::World::IEntityInterface* entity = ScriptWorld::FindAnyUnit(std::string_view(id, size)))
        bench_body_set(entity, x, y, z);
}

namespace
{

// LOVE's own shape of body:getPosition and body:setPosition: classic C
// functions on a full userdata holding the body, checked by its metatable,
// reached through the metatable's __index (a method call).
const char* const kLoveBodyType = "bench.Body";

Misc::World::IEntityInterface* CheckLoveBody(lua_State* L)
{
    return *static_cast<Misc::World::IEntityInterface**>(luaL_checkudata(L, 1, kLoveBodyType));
}

int LoveBodyGetPosition(lua_State* L)
{
    const CVector& position = CheckLoveBody(L)->GetPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    lua_pushnumber(L, position.z);
    return 3;
}

int LoveBodySetPosition(lua_State* L)
{
    Misc::World::IEntityInterface* body = CheckLoveBody(L);
    body->SetPosition(CVector(static_cast<float>(luaL_checknumber(L, 2)),
                              static_cast<float>(luaL_checknumber(L, 3)),
                              static_cast<float>(luaL_checknumber(L, 4))));
    return 0;
}

} // namespace

extern "C" double bench_clock_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace
{

constexpr int kEntities = 1000;
constexpr int kSteps = 100000;

// The units as LOVE-shaped bodies and the FFI functions of the floors, as
// globals (bench/lua/engine_call_floors.lua).
const char* const kFloors = HALVANE_SOURCE_DIR "/bench/lua/engine_call_floors.lua";

struct SWorld : SEngineUnits
{
    SWorld() : SEngineUnits(kEntities)
    {
        lua_State* L = state->GetCState();
        if (luaL_loadfile(L, kFloors) != 0 || !PushScriptFfi(L))
            std::abort();
        lua_getglobal(L, "ids");
        lua_createtable(L, kEntities, 0);
        for (int i = 1; i <= kEntities; ++i)
        {
            lua_rawgeti(L, -2, i);
            lua_pushlightuserdata(L, ScriptWorld::FindAnyUnit(lua_tostring(L, -1)));
            lua_rawseti(L, -3, i);
            lua_pop(L, 1);
        }
        lua_remove(L, -2);
        if (lua_pcall(L, 2, 0, 0) != 0)
        {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        MakeLoveBodies(L);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }

    // The global `loveBodies`: a LOVE-shaped body object per unit.
    static void MakeLoveBodies(lua_State* L)
    {
        luaL_newmetatable(L, kLoveBodyType);
        lua_newtable(L);
        lua_pushcfunction(L, LoveBodyGetPosition);
        lua_setfield(L, -2, "getPosition");
        lua_pushcfunction(L, LoveBodySetPosition);
        lua_setfield(L, -2, "setPosition");
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
        lua_getglobal(L, "ids");
        lua_createtable(L, kEntities, 0);
        for (int i = 1; i <= kEntities; ++i)
        {
            lua_rawgeti(L, -2, i);
            Misc::World::IEntityInterface* entity = ScriptWorld::FindAnyUnit(lua_tostring(L, -1));
            lua_pop(L, 1);
            *static_cast<Misc::World::IEntityInterface**>(lua_newuserdata(L, sizeof(entity))) = entity;
            luaL_getmetatable(L, kLoveBodyType);
            lua_setmetatable(L, -2);
            lua_rawseti(L, -2, i);
        }
        lua_setglobal(L, "loveBodies");
        lua_pop(L, 1);
    }
};

const std::string kPrelude = "local ids, count, W, A, M = ids, #ids, IWorld, IApp, IMisc "
                             "local idGet, idSet = idGet, idSet "
                             "local bodies, bodyGet, bodySet, out = bodies, bodyGet, bodySet, out "
                             "local clockSeconds = clockSeconds";

const char* const kEngineBody = "local id = ids[i % count + 1] local position = W:getEntityPosition(id) "
                                "position:set(position:getX() + 0.1, position:getY(), position:getZ() - 0.1) "
                                "W:setEntityPosition(id, position) s = s + 1";

void Run(benchmark::State& run, const std::string& prelude, const char* body, int steps = kSteps)
{
    SWorld world;
    RunScriptLoop(run, world.state, kPrelude + " " + prelude, body, steps);
}

void BM_LoopBody_Engine(benchmark::State& run)
{
    Run(run, "", kEngineBody);
}
BENCHMARK(BM_LoopBody_Engine)->Unit(benchmark::kMillisecond);

void BM_LoopBody_BareBodies(benchmark::State& run)
{
    Run(run, "",
        "local body = bodies[i % count + 1] bodyGet(body, out) "
        "bodySet(body, out[0] + 0.1, out[1], out[2] - 0.1) s = s + 1");
}
BENCHMARK(BM_LoopBody_BareBodies)->Unit(benchmark::kMillisecond);

// The same work as LOVE does it: classic C methods on a userdata body,
// which end the trace at each call as the engine's bindings did.
void BM_LoopBody_LoveClassic(benchmark::State& run)
{
    Run(run, "local loveBodies = loveBodies",
        "local body = loveBodies[i % count + 1] local x, y, z = body:getPosition() "
        "body:setPosition(x + 0.1, y, z - 0.1) s = s + 1");
}
BENCHMARK(BM_LoopBody_LoveClassic)->Unit(benchmark::kMillisecond);

// The floor and the one thing the engine's body has besides: the vector
// object getEntityPosition answers (made as IMisc:vectorCreate makes it).
void BM_LoopBody_BareBodiesAndVector(benchmark::State& run)
{
    Run(run, "",
        "local body = bodies[i % count + 1] bodyGet(body, out) "
        "local v = M:vectorCreate(out[0], out[1], out[2]) "
        "bodySet(body, v:getX() + 0.1, v:getY(), v:getZ() - 0.1) s = s + 1");
}
BENCHMARK(BM_LoopBody_BareBodiesAndVector)->Unit(benchmark::kMillisecond);

// The floor by id: the entity looked up by its id as the bindings do.
void BM_LoopBody_BareIds(benchmark::State& run)
{
    Run(run, "",
        "local id = ids[i % count + 1] idGet(id, #id, out) "
        "idSet(id, #id, out[0] + 0.1, out[1], out[2] - 0.1) s = s + 1");
}
BENCHMARK(BM_LoopBody_BareIds)->Unit(benchmark::kMillisecond);

void BM_LoopBody_Bindings(benchmark::State& run)
{
    Run(run, kPlainBindingsPrelude, kEngineBody);
}
BENCHMARK(BM_LoopBody_Bindings)->Unit(benchmark::kMillisecond);

void BM_LoopBody_JitOff(benchmark::State& run)
{
    Run(run, "jit.off()", kEngineBody);
}
BENCHMARK(BM_LoopBody_JitOff)->Unit(benchmark::kMillisecond);

void BM_LoopBody_LoopNotCompiled(benchmark::State& run)
{
    Run(run, "jit.off(true, true)", kEngineBody);
}
BENCHMARK(BM_LoopBody_LoopNotCompiled)->Unit(benchmark::kMillisecond);

void BM_LoopBody_LoopNotCompiledBindings(benchmark::State& run)
{
    Run(run, std::string(kPlainBindingsPrelude) + " jit.off(true, true)", kEngineBody);
}
BENCHMARK(BM_LoopBody_LoopNotCompiledBindings)->Unit(benchmark::kMillisecond);

void BM_GetTime_Engine(benchmark::State& run)
{
    Run(run, "", "s = s + A:getTime()", 1000000);
}
BENCHMARK(BM_GetTime_Engine)->Unit(benchmark::kMillisecond);

void BM_GetTime_Binding(benchmark::State& run)
{
    Run(run, kPlainBindingsPrelude, "s = s + A:getTime()", 1000000);
}
BENCHMARK(BM_GetTime_Binding)->Unit(benchmark::kMillisecond);

void BM_GetTime_BareClock(benchmark::State& run)
{
    Run(run, "", "s = s + clockSeconds()", 1000000);
}
BENCHMARK(BM_GetTime_BareClock)->Unit(benchmark::kMillisecond);

} // namespace
