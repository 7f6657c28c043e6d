/*
 * Resolves the engine's world and the parts of its data that the IWorld script functions reach.
 * Every accessor goes through GetScriptWorld, so each one throws the same error when the engine
 * holds no world. Beyond lookups, the file tidies the camera and waypoints after entities are
 * erased, copies entity ids, and walks a data bag while the script callback is free to change or
 * destroy it.
 */
#include "script_api/world/WorldAccess.h"

#include "core/foundation/KVOError.h"
#include "core/io/DataBag.h"
#include "core/script/lua/LuaStackFunction.h"
#include "core/script/ScriptManager.h"
#include "script_api/core/EngineAccess.h"
#include "world/World.h"
#include "world/Sky.h"
#include "world/WorldData.h"

namespace ScriptWorld
{

CWorld& GetScriptWorld()
{
    CWorld* world = GetScriptEngine().GetPart<CWorld>();
    // A script call with no world loaded gets a CKVOError here rather than a null reference.
    if (world == nullptr)
        throw Misc::Error::CKVOError(L"[CScriptManager::GetWorld] There is no world");
    return *world;
}

CWorldData& GetScriptWorldData()
{
    return GetScriptWorld().GetData();
}

const CWorldEngines& GetScriptWorldEngines()
{
    return GetScriptWorld().GetEngines();
}

CSky& GetScriptSky()
{
    return GetScriptWorldData().GetSky();
}

CFog& GetScriptFog()
{
    return GetScriptWorldData().GetFog();
}

IWorldMap* GetScriptWorldMap(uint32_t typeId)
{
    return GetScriptWorldData().GetMap(typeId);
}

CWorldMapGroup& GetScriptWorldGroup()
{
    return GetScriptWorldData().GetGroup();
}

void ForgetErased(bool waypointsErased)
{
    CWorld& world = GetScriptWorld();
    // An empty id means no camera is active, so there is nothing to drop and the camera map is not
    // searched.
    if (!world.GetActiveCameraId().empty() && !world.GetData().GetCameras().Exists(world.GetActiveCameraId()))
        world.ForgetActiveCamera();
    if (waypointsErased)
        world.GetData().RemoveInvalidWaypointConnections();
}

std::vector<std::string> IdsOf(const std::vector<Misc::World::IEntityInterface*>& entities)
{
    std::vector<std::string> ids;
    ids.reserve(entities.size());
    for (const Misc::World::IEntityInterface* entity : entities)
        ids.emplace_back(entity->GetId());
    return ids;
}

void WalkDataBag(const CDataBag* (*bag)(const std::string* id), const LuaPlus::LuaStackObject& callback,
                 const LuaPlus::LuaStackObject& userData, const std::string* id)
{
    // The Lua callback is wrapped once for the whole walk; each call's bool result decides whether
    // the walk stops.
    const LuaPlus::LuaStackFunction<bool> function(callback);
    std::vector<std::wstring> keys;
    // A bag that is absent from the start leaves the key list empty, so the callback is never
    // called.
    if (const CDataBag* start = bag(id))
    {
        keys.reserve(start->GetCount());
        for (const auto& entry : *start)
            keys.push_back(entry.first);
    }
    for (const std::wstring& key : keys)
    {
        // The bag is looked up again on each turn because an earlier callback may have erased the
        // entity that owned it.
        const CDataBag* current = bag(id);
        if (current == nullptr)
            break;
        std::wstring value;
        // Get fails for a key deleted by an earlier callback, and that entry is skipped without a
        // call.
        if (!current->Get(key, value))
            continue;
        // With an id, the callback receives (id, key, value, user data); without one, (key, value,
        // user data).
        const bool stop =
            id != nullptr
                ? function(std::string_view(*id), std::wstring_view(key), std::wstring_view(value), userData)
                : function(std::wstring_view(key), std::wstring_view(value), userData);
        if (stop)
            break;
    }
}

} // namespace ScriptWorld
