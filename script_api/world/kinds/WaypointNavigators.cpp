/*
 * Exposes waypoint path searches to Lua scripts as numbered handles. CNavigators is a process-wide
 * singleton that owns each CWaypointNavigator in a map, keyed by the handle the handle registry
 * gives it. Every navigator is made with the one CScriptWaypointGraph, which finds waypoints among
 * the world's units. Two subscribers, one to world unload and one to world data load, destroy
 * every navigator. Each script function takes an optional handle and answers a fixed fallback for
 * 0: false, -1, -1.0, an empty string, or nothing.
 */
#include "script_api/world/kinds/Waypoints.h"

#include "script_api/world/EntityArguments.h"
#include "world/ManagedWaypoint.h"
#include "world/navigation/WaypointNavigator.h"

#include "core/events/Multicast.h"
#include "core/foundation/HandleRegistry.h"
#include "core/script/lua/ScriptHandle.h"

#include <memory>
#include <string>
#include <unordered_map>

using LuaPlus::LuaState;
using Misc::Multicast::CMulticast;
namespace Kind = Misc::Multicast::Kind;

// Lets LuaPlus's script-handle templates, which Navigator below is built on, resolve handles to
// CWaypointNavigator; kName is the type name given to them.
template <> struct LuaPlus::ScriptHandleTraits<CWaypointNavigator>
{
    static constexpr const char* kName = "waypoint navigator";
};

namespace
{

// The world's waypoints as the script functions find them.
class CScriptWaypointGraph final : public IWaypointGraph
{
public:
    CManagedWaypoint* FindWaypoint(const std::string& id) override
    {
        return ScriptWorld::AsEntity<CManagedWaypoint>(
            ScriptWorld::FindUnit(Misc::World::kTypeIdWaypoint, id));
    }
    // The navigator never asks.
    bool IsWaypointSelected(const std::string&) const override { return false; }
    uint64_t GetRevision() const override { return GetWaypointRevision(); }
};

// One world channel that ends every navigator.
template <class K> class CWorldChange : public Misc::Multicast::CSubscriber<K>
{
public:
    // The subscription lasts exactly as long as the member. The callback is a plain function
    // pointer, so the members below pass capture-less lambdas that reach the singleton through
    // Get().
    explicit CWorldChange(void (*onChange)()) : m_onChange(onChange) { CMulticast<K>::Subscribe(this, 0); }
    ~CWorldChange() override { CMulticast<K>::Unsubscribe(this); }
    bool OnEvent(const CEvtWorld&) override
    {
        m_onChange();
        return false;
    }

private:
    void (*m_onChange)();
};

// The navigators scripts hold, by handle. They search the world they were
// made in: once it is unloaded or another is loaded their handles name
// nothing and every use is refused with the invalid-handle message.
class CNavigators
{
public:
    static CNavigators& Get()
    {
        // Never destroyed: a script may end the process from inside the
        // loop, and the handle registry goes at exit.
        static CNavigators* navigators = new CNavigators;
        return *navigators;
    }

    // The registry gives out the handle for the raw pointer, and the map then owns the navigator
    // under that same number. One handle therefore finds it both from scripts and here.
    uint32_t Create()
    {
        auto navigator = std::make_unique<CWaypointNavigator>(m_graph);
        const uint32_t handle = Misc::CHandleRegistry::GetInstance().Add(navigator.get());
        m_navigators.emplace(handle, std::move(navigator));
        return handle;
    }
    void Destroy(uint32_t handle)
    {
        // The handle leaves the registry before its navigator is freed, so no lookup reaches a
        // destroyed object; erasing a handle the map lacks changes nothing.
        Misc::CHandleRegistry::GetInstance().Remove(handle);
        m_navigators.erase(handle);
    }
    void DestroyAll()
    {
        // Same order as Destroy: registry entries first, then the owning map.
        for (const auto& entry : m_navigators)
            Misc::CHandleRegistry::GetInstance().Remove(entry.first);
        m_navigators.clear();
        // The ids of the world that goes are no use to the next one.
        m_graph.DropIndex();
    }

private:
    CNavigators() = default;

    // Declared before the map, so it is built before, and would be destroyed after, every
    // navigator made with it.
    CScriptWaypointGraph m_graph;
    std::unordered_map<uint32_t, std::unique_ptr<CWaypointNavigator>> m_navigators;
    // Either event empties the map, so loading a world on top of another also ends the old world's
    // navigators.
    CWorldChange<Kind::WorldUnload> m_unload{[] { Get().DestroyAll(); }};
    CWorldChange<Kind::WorldDataLoad> m_load{[] { Get().DestroyAll(); }};
};

// 0 is no navigator; the functions answer their fallback for it.
using Navigator = LuaPlus::OptionalScriptHandle<CWaypointNavigator>;

// The uint32_t handle converts exactly to a Lua number.
lua_Number createWaypointNavigator(LuaState*)
{
    return CNavigators::Get().Create();
}

// False only for handle 0; otherwise the number is narrowed back to the registry's uint32_t and
// destroyed.
bool destroyWaypointNavigator(LuaState*, Navigator navigator)
{
    if (!navigator)
        return false;
    CNavigators::Get().Destroy(static_cast<uint32_t>(navigator.GetNumber()));
    return true;
}

// The waypoint is looked up only for a navigator.
void addWaypointNavigatorStart(LuaState*, Navigator navigator, const std::string& waypointId)
{
    if (!navigator)
        return;
    // The result is unused: whatever GetWaypoint does for an unknown id happens before AddStart
    // changes the navigator.
    navigator->GetGraph().GetWaypoint(waypointId);
    navigator->AddStart(waypointId);
}

void setWaypointNavigatorGoal(LuaState*, Navigator navigator, const std::string& waypointId)
{
    if (!navigator)
        return;
    // As in addWaypointNavigatorStart, the id is looked up before the goal is set.
    navigator->GetGraph().GetWaypoint(waypointId);
    navigator->SetGoal(waypointId);
}

void resetWaypointNavigator(LuaState*, Navigator navigator)
{
    if (navigator)
        navigator->Reset();
}

bool doWaypointNavigatorSearch(LuaState*, Navigator navigator)
{
    return navigator && navigator->Search();
}

bool doWaypointNavigatorSearchStep(LuaState*, Navigator navigator)
{
    // True for every step result except kFailed, including one that has not reached kFound yet.
    return navigator && navigator->SearchStep() != CWaypointNavigator::kFailed;
}

bool isWaypointNavigatorSearchComplete(LuaState*, Navigator navigator)
{
    // With no navigator this answers true, unlike the other queries' false, so a script polling
    // for completion stops; with one, only kFound counts.
    return !navigator || navigator->GetState() == CWaypointNavigator::kFound;
}

int32_t getWaypointNavigatorSearchIterations(LuaState*, Navigator navigator)
{
    return navigator ? navigator->GetSearchIterations() : -1;
}

int32_t getWaypointNavigatorSolutionCount(LuaState*, Navigator navigator)
{
    return navigator ? navigator->GetSolutionCount() : -1;
}

float getWaypointNavigatorSolutionCost(LuaState*, Navigator navigator)
{
    return navigator ? navigator->GetSolutionCost() : -1.0f;
}

bool moveWaypointNavigatorSolutionStart(LuaState*, Navigator navigator)
{
    return navigator && navigator->MoveSolutionStart();
}

bool moveWaypointNavigatorSolutionEnd(LuaState*, Navigator navigator)
{
    return navigator && navigator->MoveSolutionEnd();
}

bool moveWaypointNavigatorSolutionNext(LuaState*, Navigator navigator)
{
    return navigator && navigator->MoveSolutionNext();
}

bool moveWaypointNavigatorSolutionPrevious(LuaState*, Navigator navigator)
{
    return navigator && navigator->MoveSolutionPrevious();
}

bool isWaypointNavigatorSolutionValid(LuaState*, Navigator navigator)
{
    return navigator && navigator->IsSolutionValid();
}

// "Invalid solution iterator" while the cursor is not set.
std::string getWaypointNavigatorSolutionCurrentId(LuaState*, Navigator navigator)
{
    return navigator ? navigator->GetSolutionCurrentId() : std::string();
}

} // namespace

// Called at the end of RegisterIWorldWaypointFunctions, so both sets land in the same table under
// the script names shown.
void RegisterIWorldWaypointNavigatorFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("createWaypointNavigator", &createWaypointNavigator);
    table.RegisterHelper("destroyWaypointNavigator", &destroyWaypointNavigator);
    table.RegisterHelper("addWaypointNavigatorStart", &addWaypointNavigatorStart);
    table.RegisterHelper("setWaypointNavigatorGoal", &setWaypointNavigatorGoal);
    table.RegisterHelper("resetWaypointNavigator", &resetWaypointNavigator);
    table.RegisterHelper("doWaypointNavigatorSearch", &doWaypointNavigatorSearch);
    table.RegisterHelper("doWaypointNavigatorSearchStep", &doWaypointNavigatorSearchStep);
    table.RegisterHelper("isWaypointNavigatorSearchComplete", &isWaypointNavigatorSearchComplete);
    table.RegisterHelper("getWaypointNavigatorSearchIterations", &getWaypointNavigatorSearchIterations);
    table.RegisterHelper("getWaypointNavigatorSolutionCount", &getWaypointNavigatorSolutionCount);
    table.RegisterHelper("getWaypointNavigatorSolutionCost", &getWaypointNavigatorSolutionCost);
    table.RegisterHelper("moveWaypointNavigatorSolutionStart", &moveWaypointNavigatorSolutionStart);
    table.RegisterHelper("moveWaypointNavigatorSolutionEnd", &moveWaypointNavigatorSolutionEnd);
    table.RegisterHelper("moveWaypointNavigatorSolutionNext", &moveWaypointNavigatorSolutionNext);
    table.RegisterHelper("moveWaypointNavigatorSolutionPrevious", &moveWaypointNavigatorSolutionPrevious);
    table.RegisterHelper("isWaypointNavigatorSolutionValid", &isWaypointNavigatorSolutionValid);
    table.RegisterHelper("getWaypointNavigatorSolutionCurrentId", &getWaypointNavigatorSolutionCurrentId);
}
