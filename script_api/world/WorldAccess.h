#pragma once

// How the IWorld functions reach the world object, its data and the engines
// its entities enter and leave (world/WorldEngines.h).

#include "core/world/EntityInterface.h"

#include "core/script/lua/LuaObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataBag;
class CFog;
class IWorldMap;
class CWorldMapGroup;
class CSky;
class CWorld;
class CWorldData;
class CWorldEngines;

namespace ScriptWorld
{

// The engine object's world; an error when there is none.
CWorld& GetScriptWorld();
CWorldData& GetScriptWorldData();
// Where the world's entities enter, rejoin and leave the engines.
const CWorldEngines& GetScriptWorldEngines();
// The world's sky and fog, for the files that need no more of its data.
CSky& GetScriptSky();
CFog& GetScriptFog();
// The world's collection of the kind (CWorldData::GetMap).
IWorldMap* GetScriptWorldMap(uint32_t typeId);
// The world's group of every collection.
CWorldMapGroup& GetScriptWorldGroup();

// After entities were erased: the active camera id is dropped when no
// camera bears it any more, and connections to erased waypoints go.
void ForgetErased(bool waypointsErased);

// The ids of the entities, copied, so that a walk survives callbacks that
// erase entities.
std::vector<std::string> IdsOf(const std::vector<Misc::World::IEntityInterface*>& entities);

// Calls the callback with (key, value, user data) for each entry of the bag
// in key order, with the id first when one is given, until it returns true.
// The walk goes over a copy of the keys, so that a callback may change the
// bag: an entry deleted before its turn is skipped, one changed before its
// turn is given with its new value. The bag is asked for again before each
// call (null when it has gone with its entity, which ends the walk).
void WalkDataBag(const CDataBag* (*bag)(const std::string* id), const LuaPlus::LuaStackObject& callback,
                 const LuaPlus::LuaStackObject& userData, const std::string* id);

} // namespace ScriptWorld
