// An entity function of the kind the world interfaces are made of, called
// from a script: an entity id resolved to the entity's graphical part,
// then a setter (and a getter) of the part. Through the binding layer's
// argument types and a method row, beside a bare lua_CFunction doing the
// same map lookup and call by hand. Then a getter that hands its value out
// through a reference (the world data bag's GetInt), as a row of its own
// beside the engine function that wrapped it before.

#include "bench/BenchEntityWorld.h"
#include "bench/ScriptLoop.h"

#include "core/io/DataBag.h"
#include "core/script/lua/LuaState.h"
#include "core/script/lua/ScriptResolved.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "graphics/scene/GraphicalTrigger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{

using Graphics::Scene::CGraphicalEntity;

constexpr int kEntities = 1000;

using CWorld = CBenchWorld<Graphics::Scene::CGraphicalTrigger>;

CWorld* g_world = nullptr;

int BareSetVisible(lua_State* L)
{
    g_world->BarePart(L)->SetVisible(lua_toboolean(L, 3) != 0);
    return 0;
}

int BareIsVisible(lua_State* L)
{
    lua_pushboolean(L, g_world->BarePart(L)->IsVisible() ? 1 : 0);
    return 1;
}

CDataBag* g_bag = nullptr;

CDataBag& BenchBag()
{
    return *g_bag;
}
using TheBenchBag = LuaPlus::Resolved<LuaPlus::Current<CDataBag, &BenchBag>>;

int32_t WrappedGetInt(LuaPlus::LuaState*, const std::wstring& key)
{
    int32_t value = 0;
    BenchBag().GetInt(key, value);
    return value;
}

// The floor: the key read and widened by hand (it is ASCII here), the value
// pushed.
int BareGetDataInt(lua_State* L)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    int32_t value = 0;
    BenchBag().GetInt(std::wstring(text, text + length), value);
    lua_pushinteger(L, value);
    return 1;
}

void RunLoop(benchmark::State& run, const char* call)
{
    CWorld world(kEntities);
    g_world = &world;
    CDataBag bag;
    bag.SetInt(L"score", 1);
    g_bag = &bag;
    LuaPlus::LuaState* state = LuaPlus::LuaState::Create(true);
    CScriptMetaTable table(state);
    table.SetScriptName("T");
    table.RegisterMethod<ScriptWorld::GraphicalPart>("setEntityVisible", &CGraphicalEntity::SetVisible);
    table.RegisterMethod<ScriptWorld::GraphicalPart>("isEntityVisible", &CGraphicalEntity::IsVisible);
    table.RegisterHelper("bareSetVisible", &BareSetVisible);
    table.RegisterHelper("bareIsVisible", &BareIsVisible);
    table.RegisterHelper("bareGetDataInt", &BareGetDataInt);
    table.RegisterHelper("wrappedGetDataInt", &WrappedGetInt);
    table.RegisterOutGetter<TheBenchBag>("getDataInt", &CDataBag::GetInt);
    table.SetGlobalObject(&world, "T");
    table.Seal();
    world.PublishIds(state->GetCState());
    RunScriptLoop(run, state, "local T, ids = T, ids", std::string("local id = ids[i % 1000 + 1] ") + call);
    LuaPlus::LuaState::Destroy(state);
    g_world = nullptr;
    g_bag = nullptr;
}

void BM_Setter_BareCFunction(benchmark::State& run)
{
    RunLoop(run, "T:bareSetVisible(id, true) s = s + 1");
}
void BM_Setter_ArgumentTypes(benchmark::State& run)
{
    RunLoop(run, "T:setEntityVisible(id, true) s = s + 1");
}
void BM_Getter_BareCFunction(benchmark::State& run)
{
    RunLoop(run, "if T:bareIsVisible(id) then s = s + 1 end");
}
void BM_Getter_ArgumentTypes(benchmark::State& run)
{
    RunLoop(run, "if T:isEntityVisible(id) then s = s + 1 end");
}

void BM_OutGetter_BareCFunction(benchmark::State& run)
{
    RunLoop(run, "s = s + T:bareGetDataInt('score')");
}
void BM_OutGetter_Wrapper(benchmark::State& run)
{
    RunLoop(run, "s = s + T:wrappedGetDataInt('score')");
}
void BM_OutGetter_Row(benchmark::State& run)
{
    RunLoop(run, "s = s + T:getDataInt('score')");
}

BENCHMARK(BM_Setter_BareCFunction);
BENCHMARK(BM_Setter_ArgumentTypes);
BENCHMARK(BM_Getter_BareCFunction);
BENCHMARK(BM_Getter_ArgumentTypes);
BENCHMARK(BM_OutGetter_BareCFunction);
BENCHMARK(BM_OutGetter_Wrapper);
BENCHMARK(BM_OutGetter_Row);

} // namespace
