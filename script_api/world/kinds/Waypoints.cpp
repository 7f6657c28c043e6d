/*
 * Gives Lua scripts a waypoint's type and its list of connections, each with an id, a destination
 * waypoint id and a cost. Functions that reach the destination waypoint itself go through
 * Destination. Destination looks the destination id up among the world's waypoints and throws the
 * unit-not-found error when none is there. Functions that only read or set the id do no lookup, so
 * a connection may name a waypoint that does not exist yet.
 */
#include "script_api/world/kinds/Waypoints.h"

#include "script_api/world/EntityArguments.h"
#include "world/ManagedWaypoint.h"
#include "world/navigation/WaypointGraph.h"

#include "core/script/lua/LuaObject.h"
#include "core/script/lua/ScriptNumbers.h"

#include <string>

using LuaPlus::LuaObject;
using LuaPlus::LuaState;

namespace
{

using Waypoint = ScriptWorld::Unit<Misc::World::kTypeIdWaypoint, CManagedWaypoint>;

// The waypoint a connection leads to; "[CWorldMap::GetUnit] Unit not found
// [%s]" when the graph holds none under its destination id.
CManagedWaypoint& Destination(Waypoint waypoint, const std::string& connectionId)
{
    const std::string& id = waypoint->GetConnection(connectionId).GetWaypoint();
    auto* destination =
        ScriptWorld::AsEntity<CManagedWaypoint>(ScriptWorld::FindUnit(Misc::World::kTypeIdWaypoint, id));
    // Throws rather than returning null, so both callers use the reference directly.
    if (destination == nullptr)
        ScriptWorld::ThrowUnitNotFound(id);
    return *destination;
}

std::wstring getWaypointType(LuaState*, Waypoint waypoint)
{
    return waypoint->GetWaypointType();
}

void setWaypointType(LuaState*, Waypoint waypoint, const std::wstring& type)
{
    waypoint->SetWaypointType(type);
}

std::string createWaypointConnection(LuaState*, Waypoint waypoint)
{
    // A default-constructed connection; the id returned is read from this local after
    // AddConnection, so the script gets the id the connection was made with.
    const CWaypointConnection connection;
    waypoint->AddConnection(connection);
    return std::string(connection.GetId());
}

void deleteWaypointConnection(LuaState*, Waypoint waypoint, const std::string& connectionId)
{
    waypoint->RemoveConnection(connectionId);
}

int32_t getWaypointConnectionCount(LuaState*, Waypoint waypoint)
{
    return static_cast<int32_t>(waypoint->GetConnections().size());
}

// An index at or past the end, or below 0, names the last connection.
LuaObject getWaypointConnectionId(LuaState* state, Waypoint waypoint, LuaPlus::Index index)
{
    const std::vector<CWaypointConnection>& connections = waypoint->GetConnections();
    LuaObject id;
    // With no connections the object is returned unassigned, and the clamp below, which subtracts
    // 1 from the size, is never reached.
    if (connections.empty())
        return id;
    // A negative index becomes the size, one past the end, so the clamp picks the last connection.
    // With 3 connections, index 5 gives min(5, 2) = 2, index -1 gives min(3, 2) = 2, and index 1
    // gives 1.
    const size_t at = index.value >= 0 ? static_cast<size_t>(index.value) : connections.size();
    id.Assign(state, std::string_view(connections[std::min(at, connections.size() - 1)].GetId()));
    return id;
}

std::string getWaypointConnectionDestinationId(LuaState*, Waypoint waypoint, const std::string& connectionId)
{
    // Reads only the stored id, so it answers even when no waypoint of that id exists, unlike
    // getWaypointConnectionDestinationName.
    return waypoint->GetConnection(connectionId).GetWaypoint();
}

std::wstring getWaypointConnectionDestinationName(LuaState*, Waypoint waypoint,
                                                  const std::string& connectionId)
{
    return Destination(waypoint, connectionId).GetName();
}

float getWaypointConnectionCost(LuaState*, Waypoint waypoint, const std::string& connectionId)
{
    return waypoint->GetConnection(connectionId).GetCost();
}

// No check that a waypoint of that id exists: graphs are built in any
// order.
void setWaypointConnectionDestinationId(LuaState*, Waypoint waypoint, const std::string& connectionId,
                                        const std::string& destinationId)
{
    waypoint->GetConnection(connectionId).SetWaypoint(destinationId);
}

// Renames the waypoint the connection leads to.
void setWaypointConnectionDestinationName(LuaState*, Waypoint waypoint, const std::string& connectionId,
                                          const std::wstring& name)
{
    // The name belongs to the destination waypoint, so every connection leading there shows the
    // new name.
    Destination(waypoint, connectionId).SetName(name);
}

void setWaypointConnectionCost(LuaState*, Waypoint waypoint, const std::string& connectionId, float cost)
{
    waypoint->GetConnection(connectionId).SetCost(cost);
}

} // namespace

void RegisterIWorldWaypointFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("getWaypointType", &getWaypointType);
    table.RegisterHelper("setWaypointType", &setWaypointType);
    table.RegisterHelper("createWaypointConnection", &createWaypointConnection);
    table.RegisterHelper("deleteWaypointConnection", &deleteWaypointConnection);
    table.RegisterHelper("getWaypointConnectionCount", &getWaypointConnectionCount);
    table.RegisterHelper("getWaypointConnectionId", &getWaypointConnectionId);
    table.RegisterHelper("getWaypointConnectionDestinationId", &getWaypointConnectionDestinationId);
    table.RegisterHelper("getWaypointConnectionDestinationName", &getWaypointConnectionDestinationName);
    table.RegisterHelper("getWaypointConnectionCost", &getWaypointConnectionCost);
    table.RegisterHelper("setWaypointConnectionDestinationId", &setWaypointConnectionDestinationId);
    table.RegisterHelper("setWaypointConnectionDestinationName", &setWaypointConnectionDestinationName);
    table.RegisterHelper("setWaypointConnectionCost", &setWaypointConnectionCost);
    RegisterIWorldWaypointNavigatorFunctions(table);
}
